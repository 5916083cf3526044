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
// `canplay` false, code 101 or 2, a claim answered with no rewards); one whose answer has
// no refusal returns nothing and says why. The rules in short (numbers in RuleNumbers,
// tables in RuleTables.h):
//   energy      one point per EnergyRechargeSeconds up to the maximum; bought by ad or gems
//               within the daily counts.
//   level       level L needs ExpPerLevel * L experience and, completed, pays gems.
//   stages      an unlocked stage costs PlayCostEnergy; a clear pays the gold collected and
//               the gold, experience and scrolls of the stage table, and opens the next of the
//               StageCount stages; missions become claimable (state 1) by a clear or a survival
//               time, and claimed ones read -1.
//   revives     MaxRevival per run, one by ad; coins first, then gems, else 101.
//   challenges  stage s at difficulty d (as the client sends it, Normal 0) once stage s is
//               cleared and d - 1 completed; no energy; every finished run starts a cool-down
//               of ChallengeCoolDownSeconds, which an ad removes within its daily count.
//               The status answer names each variant by d, which the client reads as the
//               difficulty below it completed and d cooling; a clear and the initial data
//               name a completed variant as the client's difficulty (Normal 1), d + 1.
//   equipment   level-ups for gold and scrolls of the slot, priced as the client's equipment
//               table prices them; a level reset returns them.
//   merges      the main piece goes up one grade; every material its variant names is used
//               up: a piece (S) of the same item and grade, not worn, or one from the stack (A)
//               of the main piece's slot and grade tier (Epic, Legend, Mythic). Merge-all
//               joins pairs of identical unworn pieces below Epic.
//   DNA         the client's artifact table: normal steps in order, then the special DNA of
//               an artifact whose steps are all unlocked, each for genes.
//   patrol      gathers hourly rates in PatrolStepSeconds steps up to PatrolMaxSeconds; a
//               claim pays and restarts it; a quick patrol pays QuickPatrolSeconds at once, by
//               ad or for energy, within the daily counts.
//   attendance  one check a day moves the calendar (1 to 7, then 1 again) and pays its day;
//               a missed day breaks the streak until it is restored (an ad) or reset.
//   quests      progress counted by the requests themselves; daily ones reset each UTC day,
//               weekly ones each week; claims pay trophies (achievements gems), boxes open at
//               their trophy thresholds.
//   mail        a claim pays the mail's rewards once; mail -1 claims every unclaimed mail.
//   shop        FREE, AD, GOLD and GEM products within their daily, weekly or lifetime stock;
//               store products (None) are not sold here. A chest gives the next piece of
//               its table, Common from the common chest and Rare from the premium one, Epic
//               on every ChestEpicEvery-th opening.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "localserver/Account.h"
#include "net/messages/AccountMessages.h"
#include "net/messages/AttendanceMessages.h"
#include "net/messages/ChallengeMessages.h"
#include "net/messages/DnaMessages.h"
#include "net/messages/EquipmentMessages.h"
#include "net/messages/InitialDataMessages.h"
#include "net/messages/MailMessages.h"
#include "net/messages/MergeMessages.h"
#include "net/messages/PatrolMessages.h"
#include "net/messages/QuestMessages.h"
#include "net/messages/RevivalMessages.h"
#include "net/messages/ShopMessages.h"
#include "net/messages/StageMessages.h"
#include "net/messages/TutorialMessages.h"

namespace localserver {

namespace tables {
struct ProductDef;
}

// The numbers the rules use; documented where they are applied.
struct RuleNumbers {
  static constexpr int64_t EnergyRechargeSeconds = 300;
  static constexpr int32_t PlayCostEnergy = 5;
  static constexpr int32_t EnergyPerPurchase = 10;
  static constexpr int32_t EnergyGemPrice = 100;
  static constexpr int32_t EnergyAdsPerDay = 3;
  static constexpr int32_t EnergyBuysPerDay = 3;
  static constexpr int32_t StageCount = 5;  // the rows of the client's stage table
  static constexpr int32_t MaxLevel = 10;   // the rows of its player level table
  static constexpr int32_t StageClearGoldPerStage = 100;
  static constexpr int32_t StageClearExpPerStage = 50;     // times the stage, as the stage table has it
  static constexpr int32_t StageClearScrollsPerStage = 1;  // likewise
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

  static constexpr int32_t ChallengeDifficulties = 3;  // Normal 0, Hard 1, Challenge 2
  static constexpr int64_t ChallengeCoolDownSeconds = 1800;
  static constexpr int32_t ChallengeAdsPerDay = 3;
  static constexpr int32_t ChallengeClearGoldPerStage = 200;  // times the difficulty plus one
  static constexpr int32_t ChallengeClearGems = 10;           // times the difficulty plus one

  // Pieces an account can own, so that every list of them fits in one frame.
  static constexpr size_t MaxOwnedPieces = 1000;
  static constexpr int32_t MaxGrade = 11;  // Mythic1; the top grade merges no further
  static constexpr int32_t EpicGrade = 3;
  static constexpr int32_t LegendGrade = 6;
  static constexpr int32_t MythicGrade = 10;
  // Item codes the server knows without an item table: the scroll and material of slot p
  // are ScrollItemBase + p and MaterialItemBase + p; a piece's slot is its code / 10000 - 1.
  static constexpr int32_t ScrollItemBase = 101;
  static constexpr int32_t MaterialItemBase = 201;

  static constexpr int32_t MaxNormalDna = 36;  // three steps for each of twelve artifacts
  static constexpr int32_t MaxSpecialDna = 3;

  static constexpr int64_t PatrolStepSeconds = 600;
  static constexpr int64_t PatrolMaxSeconds = 12 * 3600;
  static constexpr int32_t PatrolHourGold = 300;
  static constexpr int32_t PatrolHourExp = 30;
  static constexpr int32_t PatrolHourScrolls = 1;
  static constexpr int64_t QuickPatrolSeconds = 2 * 3600;
  static constexpr int32_t QuickPatrolAdsPerDay = 3;
  static constexpr int32_t QuickPatrolEnergyPerDay = 3;
  static constexpr int32_t QuickPatrolEnergyCost = 15;

  static constexpr int32_t StreakCycle = 10;  // milestones on days 2, 4, 6, 8 and 10 of each ten

  static constexpr int32_t TutorialClearExp = 100;  // exactly level 2 for a fresh account
  static constexpr int32_t ChestEpicEvery = 10;     // every tenth opening gives an Epic piece
  static constexpr int32_t ChestSepicEvery = 50;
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
  S_UpgradeOneEquip UpgradeOneEquip(const C_UpgradeOneEquip& request);
  S_UpgradeAllEquip UpgradeAllEquip();

  S_InitializeDatas2 InitialData2();
  std::optional<S_StageRewardGet> StageRewardGet(const C_StageRewardGet& request);
  std::optional<S_Patrol> Patrol(const C_Patrol& request);
  std::optional<S_PatrolReward> PatrolReward(const C_PatrolReward& request);
  S_CounterCheck CounterCheck();
  S_ContinueRestart ContinueRestart();
  S_ResetContinue ResetContinue();
  std::optional<S_TutorialNext> TutorialNext(const C_TutorialNext& request);
  S_TutorialStageClear TutorialStageClear();

  S_Challenge Challenge();
  S_PlayChallenge PlayChallenge(const C_PlayChallenge& request);
  std::optional<S_ClearChallenge> ClearChallenge(const C_ClearChallenge& request);
  std::optional<S_FailChallenge> FailChallenge(const C_FailChallenge& request);
  std::optional<S_RemoveCoolTimeChallenge> RemoveCoolTimeChallenge(const C_RemoveCoolTimeChallenge& request);

  S_UnlcokDna UnlockNormalDna();
  S_UnlcokDna UnlockSpecialDna();
  S_CheckDna CheckDna() const;

  S_MailList MailList() const;
  std::optional<S_GetMailReward> GetMailReward(const C_GetMailReward& request);

  std::optional<S_GetQuestTrophy> GetQuestTrophy(const C_GetQuestTrophy& request);
  std::optional<S_QuestRewardGet> QuestRewardGet(const C_QuestRewardGet& request);
  std::optional<S_QuestAllRewardGet> QuestAllRewardGet(const C_QuestAllRewardGet& request);
  std::optional<S_AchieveRewardGet> AchieveRewardGet(const C_AchieveRewardGet& request);
  S_QuestAndAchieveChange QuestAndAchieveChange();

  std::optional<S_BuyProduct> BuyProduct(const C_BuyProduct& request);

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
  bool fail(std::string why);
  OwnedEquip* equip(int32_t index);
  void copyScrolls(ScrollCounts& out) const;
  bool levelUpOnce(OwnedEquip& piece);
  template <class Answer>
  std::optional<Answer> levelUp(int32_t index, bool all);
  std::optional<std::vector<Reward>> resetReturn(const C_ResetEquip& request);
  std::vector<S_PlayStage::EquipTakeOn> wornPieces() const;
  DnaStats dnaStats() const;
  S_UnlcokDna unlockFor(int32_t price, int32_t& count, int32_t next);
  int32_t nextEquipIndex() const;

  // Granting and paying, shared by every family.
  bool grant(const Reward& reward);  // false: a reward the server cannot give, logged
  std::vector<Reward> give(const std::vector<Reward>& rewards);  // what was given, chests opened
  std::optional<Reward> openChest(int32_t kind);
  S_InitializeDatas::Product product(const tables::ProductDef& def) const;

  // Merges.
  bool mergeOnce(OwnedEquip& main, const std::vector<int32_t>& pieces, int32_t stackCount);
  int32_t* materialStack(const OwnedEquip& main);

  // Challenges.
  ChallengeRecord& challenge(int32_t stage, int32_t difficulty);
  bool challengeOpen(int32_t stage, int32_t difficulty);
  bool endChallenge(int32_t stage, int32_t difficulty, const char* what);

  // Stage missions.
  void reachMissions(int32_t stage, int64_t survived, bool cleared);

  // Patrol and attendance.
  int64_t patrolSeconds();
  std::vector<Reward> streakStep();

  // Quests.
  void questResets();
  void progress(int32_t qId, int64_t amount);
  QuestProgress& quest(int32_t qId);
  std::vector<S_QuestRewardGet::RewardBox> boxes(int32_t type) const;
  std::vector<Reward> claimQuest(int32_t type, int32_t qId);
  std::vector<Reward> openBox(int32_t type, int32_t trophy);
  int32_t& trophies(int32_t type);

  Account& account_;
  std::function<int64_t()> now_;
  std::optional<S_LevelUpReward> levelUp_;
  std::string why_;
};

}  // namespace localserver
