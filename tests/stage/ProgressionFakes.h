/*
 * These fakes let a test drive a real IngamePlayerInfo with nothing left to chance. Random draws
 * come from lists the test fills, and the calls made to the actors, the HUD and the equipment
 * player are recorded for comparison. The row helpers build small skill and level tables.
 * ProgressionFixture owns the tables and the fakes: a test fills the tables, calls make(), and
 * only then uses hold() or slotIds(), because both read the progression that make() creates.
 */
#pragma once
// Scripted random source, recording fakes of the actors, the HUD, the player state and the
// player's equipment side, and a table fixture for the progression tests.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/tables/battleexp.h"
#include "core/tables/item.h"
#include "core/tables/skills.h"
#include "engine/core/Random.h"
#include "stage/IngamePlayerInfo.h"
#include "stage/StageLinks.h"

// Hands out the values a test lists, in order; an unlisted draw fails the test unless a
// value to repeat was given.
class ScriptedRandom final : public engine::IRandom {
 public:
  // Range and Index take from this one list, so the values must stand in the order the code under
  // test draws them, whichever of the two it calls.
  std::deque<int> ints;      // Range(int, int) and Index
  std::deque<float> floats;  // Value and Range(float, float)
  // Used only once ints is empty; float draws have no such fallback.
  std::optional<int> repeatInt;
  // Counts int and float draws together, including those that were not scripted.
  int drawn = 0;

  // The upper bound is exclusive. A scripted 3 for Range(0, 3) fails the test but is still
  // returned, since EXPECT does not stop the run. An empty range (b <= a) accepts whatever is
  // listed.
  int Range(int a, int b) override {
    const int v = nextInt();
    EXPECT_TRUE(b <= a || (v >= a && v < b)) << "scripted " << v << " outside [" << a << ", " << b << ")";
    return v;
  }
  // The bounds are ignored, so a listed float comes back unchecked.
  float Range(float, float) override { return nextFloat(); }
  float Value() override { return nextFloat(); }
  size_t Index(size_t n) override {
    const int v = nextInt();
    EXPECT_TRUE(n == 0 || (v >= 0 && static_cast<size_t>(v) < n)) << "scripted index " << v << " of " << n;
    return static_cast<size_t>(v);
  }
  // Ignored, so that seeding cannot disturb the scripted values.
  void Seed(uint64_t) override {}

 private:
  // The list comes first, then the repeat value; with neither, the test is marked failed and 0
  // lets the code run on.
  int nextInt() {
    ++drawn;
    if (!ints.empty()) {
      const int v = ints.front();
      ints.pop_front();
      return v;
    }
    if (repeatInt) return *repeatInt;
    ADD_FAILURE() << "an int draw that the test did not script";
    return 0;
  }
  float nextFloat() {
    ++drawn;
    if (!floats.empty()) {
      const float v = floats.front();
      floats.pop_front();
      return v;
    }
    ADD_FAILURE() << "a float draw that the test did not script";
    return 0.0f;
  }
};

// A part with no entry in worn counts as nothing worn. Tests change worn after make() and the
// progression sees it at its next question.
class FakePlayerState final : public IStagePlayerState {
 public:
  std::map<int, WornItem> worn;
  float heal = 0.0f;
  std::optional<WornItem> wornItem(int part) const override {
    auto it = worn.find(part);
    if (it == worn.end()) return std::nullopt;
    return it->second;
  }
  float levelUpHeal() const override { return heal; }
};

// The defaulted comparison lets a test check a whole vector of calls at once, order included.
struct SkillCall {
  int actor;
  int32_t id;
  int32_t level;
  bool operator==(const SkillCall&) const = default;
};

// Only the player has health here: other actors read 0 and setHp for them is dropped.
class FakeActors final : public IStageActors {
 public:
  float playerHp = 100.0f;
  float playerMax = 100.0f;
  bool present = true;
  std::vector<SkillCall> skillCalls;
  std::vector<int> released;

  bool hasActor(int) const override { return present; }
  float hp(int actor) const override { return actor == kPlayerActor ? playerHp : 0.0f; }
  float maxhp(int actor) const override { return actor == kPlayerActor ? playerMax : 0.0f; }
  void setHp(int actor, float hp) override {
    if (actor == kPlayerActor) playerHp = hp;
  }
  void EquipmentSkill(int actor, int32_t id, int32_t level) override {
    skillCalls.push_back({actor, id, level});
  }
  void ReleaseAllSkill(int actor) override { released.push_back(actor); }
};

// levelAtSelect keeps the level as it was when the selection opened, so a later level-up does not
// change it.
class FakeHud final : public IStageHud {
 public:
  int levelupCount = 0;
  int skillSelects = 0;
  int levelAtSelect = 0;
  void setLevelupCount(int count) override { levelupCount = count; }
  void OnSkillSelect(IngamePlayerInfo& info) override {
    ++skillSelects;
    levelAtSelect = info.level;
  }
};

struct BuffCall {
  int32_t type;
  float interval;
  float duration;
  float value;
};

struct WeaponCall {
  int32_t id;
  int32_t level;
  std::string script;
};

struct FieldCall {
  OptionField field;
  float value0;
  float value1;
};

// buffs holds only what was inserted since the last clearBuffs, while weapon and fields keep
// growing for the life of the fake.
class FakeEquipmentPlayer final : public IEquipmentPlayer {
 public:
  int clears = 0;
  std::vector<BuffCall> buffs;
  std::map<int32_t, int32_t> levels;  // the skills the player holds
  std::vector<WeaponCall> weapon;
  std::vector<FieldCall> fields;

  void clearBuffs() override {
    ++clears;
    buffs.clear();
  }
  void insertBuff(int32_t type, float interval, float duration, float value) override {
    buffs.push_back({type, interval, duration, value});
  }
  // A skill that is not in levels reads as level 0.
  int32_t skillLevel(int32_t id) const override {
    auto it = levels.find(id);
    return it == levels.end() ? 0 : it->second;
  }
  void setWeaponSkill(int32_t id, int32_t level, const std::string& script) override {
    weapon.push_back({id, level, script});
  }
  void createField(OptionField field, float value0, float value1) override {
    fields.push_back({field, value0, value1});
  }
};

// The row is visible, needs no weapon and replaces nothing. ignoreSkill holds -1 instead of being
// empty because an empty list is logged as a missing entry. Level n reads passivevalue[n - 1], so
// level 3 gives 0.3.
inline SOTable::SkillInfo skillRow(int32_t id, SOTable::SkillInfo::eType type,
                                   SOTable::SkillInfo::eOwnerType owner) {
  SOTable::SkillInfo r;
  r.id = id;
  r.skillType = type;
  r.owner = owner;
  r.visible = true;
  r.OwnerWeapon = -1;
  r.ignoreSkill = {-1};
  r.passivevalue = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  return r;
}
inline SOTable::SkillInfo active(
    int32_t id, SOTable::SkillInfo::eOwnerType owner = SOTable::SkillInfo::eOwnerType::Player) {
  return skillRow(id, SOTable::SkillInfo::eType::Active, owner);
}
inline SOTable::SkillInfo passive(int32_t id) {
  return skillRow(id, SOTable::SkillInfo::eType::Passive, SOTable::SkillInfo::eOwnerType::Player);
}

inline SOTable::BattleExp expRow(int32_t level, int32_t exp, std::vector<int32_t> rates = {0, 0, 0}) {
  SOTable::BattleExp r;
  r.Level = level;
  r.Exp = exp;
  r.ExpRate = std::move(rates);
  return r;
}

// A progression over tables the test fills before its first lookup.
struct ProgressionFixture : ::testing::Test {
  SOTable::battleexp battleexp;
  SOTable::skills skills;
  SOTable::item items;
  ScriptedRandom random;
  FakePlayerState state;
  FakeActors actors;
  FakeHud hud;
  std::optional<IngamePlayerInfo> info;

  // A second call throws away the earlier progression with its slots, but the fakes keep their
  // records and the tables keep their rows.
  IngamePlayerInfo& make() {
    info.emplace(ProgressionTables{battleexp, skills, items}, random, state, actors, hud);
    return *info;
  }
  // Puts skills into slots directly, as a stage in progress would hold them.
  void hold(int slot, int32_t id, int32_t level) {
    // EquipSkill is bypassed: no actor is told, nothing is replaced and the kind of skill is not
    // checked against the slot.
    info->equipSkills[static_cast<size_t>(slot)] = equipmentskill{id, level};
  }
  // An empty slot is listed as 0, so positions stay visible in the result.
  std::vector<int32_t> slotIds() const {
    std::vector<int32_t> ids;
    for (const auto& s : info->equipSkills) ids.push_back(s ? s->id : 0);
    return ids;
  }
};
