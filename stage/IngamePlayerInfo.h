#pragma once
// The player's progress inside one stage: level and experience, gold, kills, the twelve
// skill slots with the level-up offers and the skill-box lists, the equipment options in
// force and the drop rolls of monsters. Made by the stage session, gone with it.
//
//   IngamePlayerInfo info({data.battleexpTable, data.skills, data.items}, engine.random,
//                         playerState, actors, hud);
//   info.setLevel(1);
//   info.addExp(25);                     // may level up, heal and open the skill choice
//   std::array<int32_t, 3> cards = info.getVisibleSkills();
//   info.EquipSkill(cards[0]);
//   int gem = info.getBolt();            // 1 to 3, or -1 for none
//
// Every draw goes through the random service it was given. Table arrays read by level or
// position are bounds-checked: an index out of range is logged once and that entry skipped.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "actors/equipmentskill.h"
#include "core/tables/battleexp.h"
#include "core/tables/item.h"
#include "core/tables/skills.h"
#include "stage/ItemOptionList.h"
#include "stage/OnceLog.h"
#include "stage/StageLinks.h"

namespace engine {
class IRandom;
}

// The tables the progression reads; the data manager's, or a test's own.
struct ProgressionTables {
  SOTable::battleexp& battleexp;
  SOTable::skills& skills;
  SOTable::item& items;
};

class IngamePlayerInfo {
 public:
  static constexpr int kSlots = 12;
  static constexpr int kActiveSlots = 6;  // 0 to 5 active, 6 to 11 passive
  static constexpr int kHighestSkillLevel = 5;
  static constexpr int kBoltSlots = 1000;

  IngamePlayerInfo(ProgressionTables tables, engine::IRandom& random, IStagePlayerState& playerState,
                   IStageActors& actors, IStageHud& hud);

  // Level and experience.
  bool setLevel(int32_t level);
  void addExp(int32_t amount);
  float getExpRate() const;
  void genBoltRate();
  int32_t getBolt();

  // Gold.
  int32_t addGold(int32_t amount);
  void addSkillBoxGold(int32_t amount);

  // Drops, rolled on a monster's death.
  int32_t getDropGold();
  bool isDropEquip();
  bool isDropScoll();

  // Skills.
  int32_t getEquipmentSkill(int32_t id) const;
  bool getEquipmentedIgnoreskill(int32_t id) const;
  void EquipSkill(int32_t id);
  void SetEquipMentPassiveSkill(int slot, const SOTable::SkillInfo& row);
  void ResetEquipSkill(int32_t id);
  void SetEquipmentSkillSetLevel(int32_t id, int32_t level);
  void ReleasePlayerEquipSkills();
  float getPassiveSkillMultiply(int32_t id) const;
  // A passive skill's number at its equipped level, with option 28 where it applies; 0 when
  // the skill is not equipped.
  float getPassiveValue(int32_t id);

  // Level-up offers and skill-box lists.
  std::array<int32_t, 3> getVisibleSkills();
  bool isVisibleSkill(const std::array<int32_t, 3>& offers, int32_t id);
  int32_t getEquipmentVisibleSkill(const std::array<int32_t, 3>& offers, const SOTable::skills::Dic& rows);
  std::vector<int32_t> getSkills(int n);
  int32_t getEvolutionSkill(int32_t id);
  int32_t getRandEquipSkill(const std::vector<int32_t>& list, int index);
  int32_t gettempLevel(const std::vector<int32_t>& list, int index, int32_t id) const;

  // Options in force.
  std::optional<OptionValues> getOptionValue(int32_t id) const { return options.getOptionValue(id); }

  int32_t level = 0;
  int32_t exp = 0;
  int32_t maxexp = 0;
  int32_t coin = 0;
  int32_t skillboxcoin = 0;
  int32_t kill = 0;
  int32_t killBoss = 0;
  int32_t tempexp = 0;
  int32_t tempGetSkill = 0;
  int32_t refreshSkillCount = 0;
  ItemOptionList options;
  float meatHealRate = 0.2f;
  std::array<int32_t, kBoltSlots> boltRate{};
  float addExpRate = 0.0f;
  float addMoneyRate = 0.0f;
  std::array<std::optional<equipmentskill>, kSlots> equipSkills;
  std::vector<int32_t> visibleSkills;
  std::vector<int32_t> disableSkills;
  float dropGoldRate = 0.0f;
  std::optional<std::vector<int32_t>> boxFormGold;
  float dropEquipRate = 0.0f;
  int32_t dropEquipMax = 0;
  int32_t dropEquipCount = 0;
  float dropScrollRate = 0.0f;
  int32_t dropScrollMax = 0;
  int32_t dropScrollCount = 0;

  ProgressionTables tables() const { return tables_; }
  IStagePlayerState& playerState() const { return playerState_; }
  OnceLog& onceLog() { return log_; }

 private:
  const SOTable::SkillInfo* skillRow(int32_t id);
  bool isEvolved(const SOTable::SkillInfo& row) const { return row.Combine.size() >= 2; }
  bool partnerQualifies(int32_t partner);
  int filledSlots(int first, int last) const;
  void compactActiveSlots();
  void equipActive(int32_t id, const SOTable::SkillInfo& row);
  void equipPassive(int32_t id, const SOTable::SkillInfo& row);
  void levelUpHealOnce();
  bool rollCapped(float rate, int32_t max, int32_t& count);

  ProgressionTables tables_;
  engine::IRandom& random_;
  IStagePlayerState& playerState_;
  IStageActors& actors_;
  IStageHud& hud_;
  OnceLog log_;
};
