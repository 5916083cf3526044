#pragma once
// How the local server answers the account's requests: every rule in one place (Rules.cpp),
// over one Account, with the clock handed in so tests can move it.
//
//   Rules rules(file.account, [] { return unixSeconds(); });
//   if (auto answer = rules.PlayStage(request)) send(*answer);
//   else log(rules.why());                 // nothing applied, nothing to answer
//   if (auto levelUp = rules.TakeLevelUp()) send(*levelUp);
//
// A request that cannot be applied gets the refusal its answer can carry (`canPlay` false,
// revive code 101); one whose answer has no refusal returns nothing and says why.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "localserver/Account.h"
#include "net/messages/AccountMessages.h"
#include "net/messages/EquipmentMessages.h"
#include "net/messages/InitialDataMessages.h"
#include "net/messages/RevivalMessages.h"
#include "net/messages/StageMessages.h"

namespace localserver {

// The numbers the rules use; documented where they are applied.
struct RuleNumbers {
  static constexpr int64_t EnergyRechargeSeconds = 300;
  static constexpr int32_t PlayCostEnergy = 5;
  static constexpr int32_t EnergyPerPurchase = 10;
  static constexpr int32_t EnergyGemPrice = 100;
  static constexpr int32_t EnergyAdsPerDay = 3;
  static constexpr int32_t EnergyBuysPerDay = 3;
  static constexpr int32_t StageCount = 50;
  static constexpr int32_t StageClearGoldPerStage = 100;
  static constexpr int32_t StageClearExp = 60;
  static constexpr int32_t ExpPerLevel = 100;  // times the level: level 1 needs 100, level 2 needs 200
  static constexpr int32_t LevelUpGemsPerLevel = 10;
  static constexpr int32_t SkillboxMaxGold = 500;
  static constexpr int32_t DropGoldMax = 1000;
  static constexpr int32_t MaxRevival = 2;
  static constexpr int32_t RevivalAdsPerStage = 1;
  static constexpr int32_t RevivalCoinCost = 1;
  static constexpr int32_t RevivalGemCost = 50;
  static constexpr int32_t EquipGoldPerLevel = 100;  // times the level the piece has
  static constexpr int32_t MaxEquipLevel = 30;
  static constexpr size_t MaxNicknameLength = 15;
  static constexpr int32_t NicknameGemPrice = 100;
};

class Rules {
 public:
  Rules(Account& account, std::function<int64_t()> now) : account_(account), now_(std::move(now)) {}

  S_InitializeDatas InitialData();
  S_EditNickname EditNickname(const C_EditNickname& request);
  S_ResettingCurrency ResettingCurrency() const;
  S_CurrentEnergy CurrentEnergy();
  S_BuyEnergy BuyEnergy(const C_BuyEnergy& request);
  S_CurrentLevelExp LevelExp() const;
  S_Currency Currency();
  S_PlayStage PlayStage(const C_PlayStage& request);
  std::optional<S_ClearStage> ClearStage(const C_ClearStage& request);
  std::optional<S_FailStage> FailStage(const C_FailStage& request);
  S_UnlockStage UnlockStage() const;
  std::optional<S_UnlockShowStage> UnlockShowStage(const C_UnlockShowStage& request);
  std::optional<S_DoRevival> DoRevival(const C_DoRevival& request);
  S_EquipList EquipList() const;
  S_WearEquip WearEquip() const;
  std::optional<S_TakeOnEquip> TakeOnEquip(const C_TakeOnEquip& request);
  std::optional<S_LevelUpEquip> LevelUpEquip(const C_LevelUpEquip& request);
  std::optional<S_LevelUpAllEquip> LevelUpAllEquip(const C_LevelUpAllEquip& request);
  std::optional<S_ResetExpected> ResetExpected(const C_ResetExpected& request);
  std::optional<S_ResetEquip> ResetEquip(const C_ResetEquip& request);

  // The level-up a grant caused, once; the server sends it unasked after the answer.
  std::optional<S_LevelUpReward> TakeLevelUp();
  // Why the last request returned nothing.
  const std::string& why() const { return why_; }

 private:
  struct EnergyTimes {
    int64_t full = 0;
    int64_t one = 0;
  };
  EnergyTimes recharge();
  void newDayCounts();
  void grantExp(int32_t amount);
  float levelPercent() const;
  int32_t stageGold(int32_t skillboxGold, int32_t dropGold) const;
  void recordSurvival(int32_t stage, int64_t seconds);
  bool endStage(int32_t& stageValue, const char* what);
  void fillRevival(S_DoRevival& answer) const;
  std::nullopt_t refuse(std::string why);
  OwnedEquip* equip(int32_t index);
  void copyScrolls(ScrollCounts& out) const;
  bool levelUpOnce(OwnedEquip& piece);
  template <class Answer>
  std::optional<Answer> levelUp(int32_t index, bool all);
  std::optional<std::vector<Reward>> resetReturn(const C_ResetEquip& request);

  Account& account_;
  std::function<int64_t()> now_;
  std::optional<S_LevelUpReward> levelUp_;
  std::string why_;
};

}  // namespace localserver
