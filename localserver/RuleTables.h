#pragma once
// The local server's tables: stage missions, attendance rewards, quests and their trophy
// boxes, the shop catalogue and the chest's pieces. Plain data the rules read; the initial
// data sends them to the client, so both always agree.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "net/messages/ShopMessages.h"
#include "net/wire/Reward.h"

namespace localserver::tables {

inline Reward gold(int32_t count) { return {static_cast<int32_t>(RewardType::GOLD), count, 0, 0}; }
inline Reward gems(int32_t count) { return {static_cast<int32_t>(RewardType::GEM), count, 0, 0}; }
// Keys by kind: 0 common, 1 premium, 2 platinum.
inline Reward keys(int32_t kind, int32_t count) {
  return {static_cast<int32_t>(RewardType::KEY), count, kind, 0};
}

// `count` scrolls spread over the slots in turn, Weapon first, as item rewards.
inline std::vector<Reward> scrollsInTurn(int32_t count, int32_t scrollItemBase) {
  std::vector<Reward> out;
  for (int32_t part = 0; part < 6; ++part) {
    int32_t n = count / 6 + (part < count % 6 ? 1 : 0);
    if (n > 0) out.push_back({static_cast<int32_t>(RewardType::ITEM), n, scrollItemBase + part, 0});
  }
  return out;
}

// Three missions per stage: 1 clears it, 2 and 3 survive a time in it.
struct Mission {
  int32_t time = 0;  // seconds to survive; 0: clear the stage
  int32_t ckey = 0, pkey = 0, gem = 0, gold = 0;
};
inline Mission mission(int32_t stage, int32_t level) {
  switch (level) {
    case 1: return {0, 0, 0, 0, 100 * stage};
    case 2: return {300, 1, 0, 0, 0};
    default: return {600, 0, 0, 20, 0};
  }
}
inline std::vector<Reward> missionRewards(const Mission& m) {
  std::vector<Reward> out;
  if (m.ckey > 0) out.push_back(keys(0, m.ckey));
  if (m.pkey > 0) out.push_back(keys(1, m.pkey));
  if (m.gem > 0) out.push_back(gems(m.gem));
  if (m.gold > 0) out.push_back(gold(m.gold));
  return out;
}

// The seven calendar days, one reward each.
inline const std::array<Reward, 7> CalendarRewards = {
    gold(1000), gems(20),  keys(0, 1), gold(3000), Reward{static_cast<int32_t>(RewardType::REVIVAL), 1, 0, 0},
    gems(50),   keys(1, 1)};

// Streak milestones by the day within a cycle of RuleNumbers::StreakCycle (1 to 10): every
// second day, the days the lobby's five milestone boxes name and look their rewards up by.
struct StreakReward {
  int32_t day = 0;
  Reward reward;
};
inline const std::array<StreakReward, 5> StreakRewards = {
    {{2, gold(500)}, {4, gems(10)}, {6, keys(0, 1)}, {8, gems(30)}, {10, keys(1, 1)}}};

// Quests and achievements; the ids are the quest text table's, one use each.
struct QuestDef {
  int32_t type = 0;  // EQuestType
  int32_t qId = 0;
  int32_t goal = 0;
  int32_t reward = 0;  // trophies, gems for an achievement
};
enum QuestId : int32_t {
  ClearStages = 1,
  DefeatMonsters = 2,
  LevelUpEquipment = 3,
  MergeEquipment = 4,
  ClaimPatrol = 5,
  OpenChests = 6,
  PlayChallenges = 7,
  EvolveDna = 8,
  BuyEnergy = 9,
  BuyDailyDeal = 10,
};
inline constexpr std::array<QuestDef, 10> Quests = {{
    {1, ClearStages, 1, 10},
    {1, DefeatMonsters, 100, 10},
    {1, LevelUpEquipment, 3, 10},
    {1, ClaimPatrol, 1, 10},
    {1, BuyEnergy, 1, 10},
    {2, MergeEquipment, 5, 20},
    {2, PlayChallenges, 3, 20},
    {2, EvolveDna, 3, 20},
    {3, OpenChests, 10, 50},
    {3, BuyDailyDeal, 5, 50},
}};
inline const QuestDef* questDef(int32_t qId) {
  for (const QuestDef& q : Quests)
    if (q.qId == qId) return &q;
  return nullptr;
}

// Trophy boxes per tab (EQuestType Daily 1, Weekly 2).
struct TrophyBox {
  int32_t type = 0;
  int32_t trophy = 0;
  std::vector<Reward> rewards;
};
inline const std::array<TrophyBox, 4> Boxes = {{
    {1, 20, {gems(20)}},
    {1, 40, {keys(0, 1)}},
    {2, 30, {gems(50)}},
    {2, 60, {keys(1, 1)}},
}};

// The shop. A stock of 0 is unlimited; the daily stock starts again each UTC day, the weekly
// one each Monday (the lobby's premium chest counts its free chest down to it).
struct ProductDef {
  int32_t keyId = 0;
  EPDType type = EPDType::GOLD;
  const char* marketPdId = "";
  ECostType cost = ECostType::FREE;
  int32_t price = 0;
  std::vector<Reward> rewards;  // BOX: chests opened on purchase
  int32_t dailyStock = 0;
  int32_t lifetimeStock = 0;
  float discount = -1;
  float value = 0;
  int32_t weeklyStock = 0;  // starts again each Monday, UTC
};
// The chests, by the box codes the client's odds popups use; a BOX reward names its chest in
// its item code.
enum ChestKind : int32_t { CommonChest = 1, PremiumChest = 2, PlatinumChest = 3 };
inline Reward chests(int32_t count, ChestKind kind) {
  return {static_cast<int32_t>(RewardType::BOX), count, kind, 0};
}
// The chest products come as the client's chest section pairs them: the common chest's ad
// product, its open product, then the premium chest's two.
inline const std::array<ProductDef, 9> Products = {{
    {1, EPDType::DAILY, "daily_free_gold", ECostType::FREE, 0, {gold(500)}, 1, 0, -1, 0},
    {2, EPDType::DAILY, "daily_ad_gems", ECostType::AD, 0, {gems(20)}, 3, 0, -1, 0},
    {3, EPDType::GOLD, "gold_pile", ECostType::GEM, 50, {gold(5000)}, 0, 0, -1, 0},
    {4, EPDType::BOX, "common_chest_ad", ECostType::AD, 0, {chests(1, CommonChest)}, 1, 0, -1, 0},
    {5, EPDType::BOX, "common_chest", ECostType::GEM, 150, {chests(1, CommonChest)}, 0, 0, -1, 0},
    {8, EPDType::BOX, "premium_chest_ad", ECostType::AD, 0, {chests(1, PremiumChest)}, 0, 0, -1, 0, 1},
    {9, EPDType::BOX, "premium_chest", ECostType::GEM, 600, {chests(1, PremiumChest)}, 0, 0, -1, 0},
    {6, EPDType::STARTER, "starter_pack", ECostType::GOLD, 10000, {gems(300), keys(1, 2)}, 0, 1, -1, 3.0f},
    {7, EPDType::GEM, "gems_100", ECostType::None, 0, {gems(100)}, 0, 0, -1, 0},
}};
inline const ProductDef* productDef(int32_t keyId) {
  for (const ProductDef& p : Products)
    if (p.keyId == keyId) return &p;
  return nullptr;
}

// DNA, as the client's artifact table has it: twelve artifacts unlocked in order, three normal
// steps each (attack 5a, health 20a, move speed 0.02 for artifact a, each for 10a genes), and a
// special DNA on artifacts 4, 8 and 12 for 30a genes once their three steps are unlocked.
inline constexpr int32_t Artifacts = 12;
inline constexpr std::array<int32_t, 3> SpecialArtifacts = {4, 8, 12};
inline int32_t artifactOfStep(int32_t step) { return (step - 1) / 3 + 1; }  // step from 1
inline int32_t normalStepGenes(int32_t step) { return 10 * artifactOfStep(step); }
inline int32_t specialGenes(int32_t special) {
  return 30 * SpecialArtifacts[static_cast<size_t>(special - 1)];
}
inline Reward genes(int32_t count) { return {static_cast<int32_t>(RewardType::GENE), count, 0, 0}; }

// The pieces a chest gives, in turn; the chances the shop shows are even. A common chest's
// pieces are Common and a premium chest's Rare, but Epic on every ChestEpicEvery-th opening.
inline constexpr std::array<int32_t, 8> ChestPieces = {10001, 20001, 30001, 40001,
                                                       50001, 60001, 10002, 60002};
inline constexpr int32_t chestGrade(int32_t kind) { return kind == PremiumChest ? 2 : 0; }

}  // namespace localserver::tables
