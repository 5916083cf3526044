/*
 * Checks each rule by seeding an account directly, sending requests and comparing the answer and
 * the account afterwards. The rules work on the account and clock the fixture holds, so a test's
 * writes to either count at the next call. Many tests walk a table of cases and reseed what a row
 * depends on, because the account carries over between rows. Stage results and revivals need a
 * stage in play, which play() sets up. A refusal that still answers with current figures is kept
 * apart from a request that gets no answer.
 */
#include "localserver/Rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using localserver::RuleNumbers;

constexpr int64_t Start = 1'800'000'000;  // some afternoon, far from a day boundary

class RulesTest : public ::testing::Test {
 protected:
  RulesTest() { account.energyCountedAt = Start; }
  // Starts `stage` with enough energy; the stage is then in play.
  void play(int32_t stage) {
    account.unlockStage = std::max(account.unlockStage, stage);
    account.energy = account.energyMax;
    C_PlayStage request;
    request.stageValue = stage;
    ASSERT_TRUE(rules.PlayStage(request).canPlay);
  }
  // Days are counted as now / 86400. This moment is 68,800 seconds into one, so the few hundred
  // seconds a test adds do not reach the next.
  int64_t now = Start + 40'000;
  localserver::Account account;
  // Declared last because it is built from account; the lambda reads now through this on each
  // call, so a test moves the clock by assigning to now.
  localserver::Rules rules{account, [this] { return now; }};
};

// One point comes back per 300 seconds, up to 30. With 27 points and 350 seconds gone, one
// interval gives 28 and leaves 50 seconds, so the next point is 250 away and the full bar 250 +
// 300 = 550. Both times are 0 once the bar is full, energy above the maximum is kept, and a clock
// that went back counts as no time passed.
TEST_F(RulesTest, EnergyRechargesOnePointPerIntervalUpToTheMaximum) {
  struct Case {
    const char* name;
    int32_t energy;
    int64_t elapsed;  // since the energy was last counted
    int32_t energyAfter;
    int64_t one, full;
  } cases[] = {
      {"full stays full", 30, 5000, 30, 0, 0},     {"part of an interval", 27, 100, 27, 200, 800},
      {"one interval", 27, 300, 28, 300, 600},     {"an interval and a bit", 27, 350, 28, 250, 550},
      {"long enough to fill", 27, 1000, 30, 0, 0}, {"above the maximum after a purchase", 45, 1000, 45, 0, 0},
      {"clock went back", 27, -500, 27, 300, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    account.energy = c.energy;
    account.energyCountedAt = now - c.elapsed;
    S_CurrentEnergy answer = rules.CurrentEnergy();
    EXPECT_EQ(answer.energyAmount, c.energyAfter);
    EXPECT_EQ(answer.RemainOneTime, c.one);
    EXPECT_EQ(answer.RemainFullTime, c.full);
    EXPECT_EQ(account.energy, c.energyAfter);
  }
}

TEST_F(RulesTest, EnergyKeepsCountingAcrossRequests) {
  account.energy = 20;
  account.energyCountedAt = now;
  now += 299;
  // Asking one second early must not restart the interval, or the point due at 300 seconds would
  // not come with the next second.
  EXPECT_EQ(rules.CurrentEnergy().energyAmount, 20);
  now += 1;
  EXPECT_EQ(rules.Currency().energyAmount, 21);
  now += 299;
  S_CurrentEnergy answer = rules.CurrentEnergy();
  EXPECT_EQ(answer.energyAmount, 21);
  EXPECT_EQ(answer.RemainOneTime, 1);
}

// An ad or 100 gems buys 10 energy, each up to three times a day. adcount and buycount are what is
// left of the day, not what is used: with 1 ad and 2 purchases used they read 2 and 1. A refused
// purchase still answers, with amount 0.
TEST_F(RulesTest, EnergyPurchaseTakesItsPriceWithinTheDailyCounts) {
  struct Case {
    const char* name;
    int32_t type, gem, adsUsed, buysUsed;
    int32_t amount, gemAfter, adcount, buycount;
  } cases[] = {
      {"check only reports", 0, 500, 1, 2, 0, 500, 2, 1},
      {"ad", 1, 0, 0, 0, 10, 0, 2, 3},
      {"ad past the daily count", 1, 0, 3, 0, 0, 0, 0, 3},
      {"gem", 2, 150, 0, 0, 10, 50, 3, 2},
      {"gem without the gems", 2, 99, 0, 0, 0, 99, 3, 3},
      {"gem past the daily count", 2, 500, 0, 3, 0, 500, 3, 0},
      {"unknown type", 7, 500, 0, 0, 0, 500, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    account.energy = 12;
    account.energyCountedAt = now;
    account.gem = c.gem;
    // The counts belong to a day; with today set here, the seeded ones are not started again.
    account.purchaseDay = now / 86400;
    account.energyAdsUsed = c.adsUsed;
    account.energyBuysUsed = c.buysUsed;
    C_BuyEnergy request;
    request.type = c.type;
    S_BuyEnergy answer = rules.BuyEnergy(request);
    EXPECT_EQ(answer.type, c.type);
    EXPECT_EQ(answer.amount, c.amount);
    EXPECT_EQ(answer.energyAmount, 12 + c.amount);
    EXPECT_EQ(account.energy, 12 + c.amount);
    EXPECT_EQ(account.gem, c.gemAfter);
    EXPECT_EQ(answer.adcount, c.adcount);
    EXPECT_EQ(answer.buycount, c.buycount);
  }
}

TEST_F(RulesTest, EnergyPurchaseCountsStartAgainOnANewDay) {
  // Both counts are used up, but yesterday. The ad then leaves 2 of 3, and purchases are back at 3
  // though none is made, so one request renews both.
  account.purchaseDay = now / 86400 - 1;
  account.energyAdsUsed = 3;
  account.energyBuysUsed = 3;
  C_BuyEnergy ad;
  ad.type = 1;
  S_BuyEnergy answer = rules.BuyEnergy(ad);
  EXPECT_EQ(answer.amount, RuleNumbers::EnergyPerPurchase);
  EXPECT_EQ(answer.adcount, RuleNumbers::EnergyAdsPerDay - 1);
  EXPECT_EQ(answer.buycount, RuleNumbers::EnergyBuysPerDay);
}

// A start costs 5 energy: 5 is just enough and 4 is not. The last row unlocks up to INT32_MAX, so
// only the limit of StageCount can refuse it.
TEST_F(RulesTest, StageStartNeedsAnUnlockedStageAndTheEnergy) {
  struct Case {
    const char* name;
    int32_t stage, unlockStage, energy;
    bool canPlay;
  } cases[] = {
      {"unlocked with energy", 3, 3, 5, true},
      {"below the cost", 1, 3, 4, false},
      {"locked", 4, 3, 30, false},
      {"stage 0", 0, 3, 30, false},
      {"negative stage", -1, 3, 30, false},
      {"past the last stage", RuleNumbers::StageCount + 1, INT32_MAX, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    account.unlockStage = c.unlockStage;
    account.energy = c.energy;
    // Otherwise time already passed could recharge the row with 4 energy up to the cost.
    account.energyCountedAt = now;
    account.playingStage = 0;
    C_PlayStage request;
    request.stageValue = c.stage;
    S_PlayStage answer = rules.PlayStage(request);
    EXPECT_EQ(answer.canPlay, c.canPlay);
    int32_t energyAfter = c.canPlay ? c.energy - RuleNumbers::PlayCostEnergy : c.energy;
    EXPECT_EQ(answer.energyAmount, energyAfter);
    EXPECT_EQ(account.energy, energyAfter);
    EXPECT_EQ(account.playingStage, c.canPlay ? c.stage : 0);
    EXPECT_EQ(answer.remainRevival, RuleNumbers::MaxRevival);
  }
}

// The gold is 100 times the stage plus the two reported amounts, each held between 0 and its own
// limit: stage 2 with 30 and 70 gives 300. The next stage opens only when the highest unlocked one
// is cleared, and not past StageCount.
TEST_F(RulesTest, ClearGrantsGoldWithinTheBudgetsAndOpensTheNextStage) {
  struct Case {
    const char* name;
    int32_t unlockStage, stage, skillboxGold, dropGold;
    int32_t goldAfter, unlockAfter;
  } cases[] = {
      {"highest stage opens the next", 2, 2, 30, 70, 300, 3},
      {"an earlier stage opens nothing", 5, 2, 0, 0, 200, 5},
      {"gold over the budgets is cut", 1, 1, 100000, 100000,
       RuleNumbers::SkillboxMaxGold + RuleNumbers::DropGoldMax + 100, 2},
      {"negative gold counts as none", 1, 1, -50, -1, 100, 2},
      {"the last stage opens nothing", RuleNumbers::StageCount, RuleNumbers::StageCount, 0, 0,
       100 * RuleNumbers::StageCount, RuleNumbers::StageCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    account = localserver::Account{};
    account.unlockStage = c.unlockStage;
    play(c.stage);
    C_ClearStage request;
    request.stageValue = c.stage;
    request.skillboxGold = c.skillboxGold;
    request.dropGold = c.dropGold;
    request.recordtime = 95;
    auto answer = rules.ClearStage(request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->stageValue, c.stage);
    EXPECT_EQ(account.gold, c.goldAfter);
    EXPECT_EQ(account.unlockStage, c.unlockAfter);
    EXPECT_EQ(account.playingStage, 0);
    // Gold and experience come first, then as many further entries as the stage number, but at
    // most 6: stage 2 gives 2 + 2 = 4.
    ASSERT_EQ(answer->rewards.size(), 2u + std::min(c.stage, 6));
    EXPECT_EQ(answer->rewards[0], (Reward{1, c.goldAfter, 0, 0}));
    EXPECT_EQ(answer->rewards[1], (Reward{8, RuleNumbers::StageClearExpPerStage * c.stage, 0, 0}));
    EXPECT_EQ(answer->rewards[2], (Reward{2, 1, RuleNumbers::ScrollItemBase, 0}));  // a weapon scroll first
    EXPECT_EQ(account.scrolls[0], 1);
    EXPECT_EQ(answer->stageRewardInfos, (std::vector<StageRewardInfo>{{c.stage, 1, 1}}));
    EXPECT_EQ(answer->recordstage, c.stage);
    EXPECT_EQ(answer->recordtime, 95);
    EXPECT_EQ(rules.UnlockStage().stageValue, c.unlockAfter);
  }
}

// A result is taken once, for the stage in play; anything else changes nothing.
TEST_F(RulesTest, ResultForAStageNotInPlayIsIgnored) {
  struct Case {
    const char* name;
    int32_t playing;  // 0: none
    int32_t stageValue;
    bool clear;
  } cases[] = {
      {"clear with nothing in play", 0, 1, true},
      {"clear of another stage", 2, 1, true},
      {"clear of stage -1", 2, -1, true},
      {"fail with nothing in play", 0, 1, false},
      {"fail from pause with nothing in play", 0, -1, false},
      {"fail of another stage", 2, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    account = localserver::Account{};
    if (c.playing) play(c.playing);
    // Taken after play(), which spends energy and sets playingStage. Comparing with this copy
    // therefore also shows that a wrong result leaves the right stage in play for its own result.
    localserver::Account before = account;
    bool answered;
    if (c.clear) {
      C_ClearStage request;
      request.stageValue = c.stageValue;
      request.dropGold = 500;
      answered = rules.ClearStage(request).has_value();
    } else {
      C_FailStage request;
      request.stageValue = c.stageValue;
      request.dropGold = 500;
      answered = rules.FailStage(request).has_value();
    }
    EXPECT_FALSE(answered);
    EXPECT_FALSE(rules.why().empty());
    EXPECT_EQ(nlohmann::json(account), nlohmann::json(before));
  }
}

TEST_F(RulesTest, SecondClearOfTheSameRunIsIgnored) {
  play(1);
  C_ClearStage request;
  request.stageValue = 1;
  request.dropGold = 40;
  ASSERT_TRUE(rules.ClearStage(request));
  int32_t gold = account.gold;
  EXPECT_FALSE(rules.ClearStage(request));
  EXPECT_EQ(account.gold, gold);
}

// A failed run pays 10 + 25 = 35 gold, without the 100 per stage of a clear. The record compares
// stages first: 80 seconds in stage 2 replace 500 in stage 1.
TEST_F(RulesTest, FailKeepsTheGoldAndTheSurvivalRecordButOpensNothing) {
  account.recordstage = 1;
  account.recordtime = 500;
  play(2);
  C_FailStage request;
  request.stageValue = 2;
  request.skillboxGold = 10;
  request.dropGold = 25;
  request.recordtime = 80;
  auto answer = rules.FailStage(request);
  ASSERT_TRUE(answer);
  EXPECT_EQ(account.gold, 35);
  EXPECT_EQ(account.unlockStage, 2);
  EXPECT_EQ(answer->recordstage, 2);
  EXPECT_EQ(answer->recordtime, 80);
  // Entry i belongs to stage i + 1; stage 1 has no time yet, so its place is filled with 0.
  EXPECT_EQ(account.stageMaxTimes, (std::vector<int64_t>{0, 80}));
  EXPECT_EQ(answer->rewards, (std::vector<Reward>{{1, 35, 0, 0}}));
}

// A stageValue of -1 ends whatever stage is in play. Unlike a stage that does not match, it is
// answered and clears playingStage.
TEST_F(RulesTest, LeavingFromThePauseWindowEndsTheStageWithNothing) {
  play(3);
  C_FailStage leave;
  leave.stageValue = -1;
  auto answer = rules.FailStage(leave);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->stageValue, -1);
  EXPECT_TRUE(answer->rewards.empty());
  EXPECT_EQ(account.gold, 0);
  EXPECT_EQ(account.playingStage, 0);
}

// Level 1 needs ExpPerLevel, and the account is 10 short. The clear fills those 10 and the rest
// carries over into level 2, which needs 200.
TEST_F(RulesTest, ClearExperienceLevelsUpWithGemsAnnouncedOnce) {
  account.exp = RuleNumbers::ExpPerLevel - 10;
  account.gem = 5;
  play(1);
  C_ClearStage request;
  request.stageValue = 1;
  ASSERT_TRUE(rules.ClearStage(request));
  EXPECT_EQ(account.level, 2);
  EXPECT_EQ(account.exp, RuleNumbers::StageClearExpPerStage - 10);
  EXPECT_EQ(account.gem, 5 + RuleNumbers::LevelUpGemsPerLevel);
  auto levelUp = rules.TakeLevelUp();
  ASSERT_TRUE(levelUp);
  EXPECT_EQ(levelUp->level, 2);
  EXPECT_EQ(levelUp->rewards, (std::vector<Reward>{{0, RuleNumbers::LevelUpGemsPerLevel, 0, 0}}));
  EXPECT_FALSE(rules.TakeLevelUp());
  S_CurrentLevelExp level = rules.LevelExp();
  EXPECT_EQ(level.level, 2);
  EXPECT_FLOAT_EQ(level.percent, 100.0f * (RuleNumbers::StageClearExpPerStage - 10) / 200.0f);
}

// Levels stop at the top row of the level table; experience still gathers there.
TEST_F(RulesTest, LevelStopsAtTheLastLevel) {
  account.level = RuleNumbers::MaxLevel - 1;
  // Level n needs n times ExpPerLevel, so this is 10 short of the last step. The first run takes
  // the step and uses that amount up; the other two only add experience.
  account.exp = RuleNumbers::ExpPerLevel * (RuleNumbers::MaxLevel - 1) - 10;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    play(1);
    C_ClearStage request;
    request.stageValue = 1;
    ASSERT_TRUE(rules.ClearStage(request));
    EXPECT_EQ(account.level, RuleNumbers::MaxLevel);
    EXPECT_EQ(rules.TakeLevelUp().has_value(), run == 0);
  }
  EXPECT_EQ(account.exp, 3 * RuleNumbers::StageClearExpPerStage - 10);
  EXPECT_FLOAT_EQ(rules.LevelExp().percent, 100.0f * (3 * RuleNumbers::StageClearExpPerStage - 10) /
                                                (RuleNumbers::ExpPerLevel * RuleNumbers::MaxLevel));
}

// A revival by currency takes a coin if there is one and otherwise 50 gems: 60 gems become 10.
// With only 20, the answer names the missing 30 in rewards. A run allows two revivals in total and
// only one by ad, and a refusal leaves the balances and the count as they were.
TEST_F(RulesTest, ReviveCountsAgainstTheStageAndPaysCoinsThenGems) {
  struct Case {
    const char* name;
    int32_t type, coins, gems, used;
    bool adUsed;
    int32_t code;
    bool can;
    int32_t coinsAfter, gemsAfter, remainAfter;
    std::vector<Reward> shortfall;
  } cases[] = {
      {"ad", 1, 0, 0, 0, false, 102, true, 0, 0, 1, {}},
      {"second ad", 1, 0, 0, 1, true, 102, false, 0, 0, 1, {}},
      {"coins first", 2, 3, 100, 0, false, 1, true, 2, 100, 1, {}},
      {"gems without coins", 2, 0, 60, 1, false, 1, true, 0, 10, 0, {}},
      {"neither", 2, 0, 20, 0, false, 101, false, 0, 20, 2, {{0, 30, 0, 0}}},
      {"past the limit", 2, 5, 500, 2, false, 1, false, 5, 500, 0, {}},
      {"ad past the limit", 1, 0, 0, 2, false, 102, false, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    account = localserver::Account{};
    play(1);
    // Set after play(), so that starting the stage cannot overwrite the seeded values.
    account.revivalcoin = c.coins;
    account.gem = c.gems;
    account.revivalsUsed = c.used;
    account.revivalAdUsed = c.adUsed;
    C_DoRevival request;
    request.type = c.type;
    auto answer = rules.DoRevival(request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, c.type);
    EXPECT_EQ(answer->code, c.code);
    EXPECT_EQ(answer->CanRevival, c.can);
    EXPECT_EQ(account.revivalcoin, c.coinsAfter);
    EXPECT_EQ(account.gem, c.gemsAfter);
    EXPECT_EQ(answer->CurrencyRevivalCoin, c.coinsAfter);
    EXPECT_EQ(answer->CurrencyGem, c.gemsAfter);
    EXPECT_EQ(answer->remainRevival, c.remainAfter);
    EXPECT_EQ(answer->rewards, c.shortfall);
  }
}

// These requests get no answer at all, unlike a revival refused for lack of money or at the limit.
// In a stage run, types 3 and 4 are ignored just like 0 and 9.
TEST_F(RulesTest, ReviveThatCannotApplyIsIgnored) {
  struct Case {
    const char* name;
    int32_t type;
    bool inPlay;
  } cases[] = {{"no stage in play", 2, false},
               {"type 0", 0, true},
               {"type 9", 9, true},
               {"challenge ad", 3, true},
               {"challenge currency", 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    account = localserver::Account{};
    account.gem = 500;
    if (c.inPlay) play(1);
    C_DoRevival request;
    request.type = c.type;
    EXPECT_FALSE(rules.DoRevival(request));
    EXPECT_FALSE(rules.why().empty());
    EXPECT_EQ(account.gem, 500);
    EXPECT_EQ(account.revivalsUsed, 0);
  }
}

// Whatever a seeded account holds, the rules neither wrap a balance nor index past a list.
TEST_F(RulesTest, ExtremeAccountValuesSaturate) {
  // Ten below the top, while the clear brings 100 + 900 gold; the sum has to stop at INT32_MAX
  // instead of wrapping to a negative.
  account.gold = INT32_MAX - 10;
  account.exp = INT32_MAX;
  account.level = INT32_MAX;
  account.energy = INT32_MAX - 1;
  play(1);
  C_ClearStage request;
  request.stageValue = 1;
  request.dropGold = 900;
  ASSERT_TRUE(rules.ClearStage(request));
  EXPECT_EQ(account.gold, INT32_MAX);

  account.playingStage = 100000;  // a file that names a stage past the last
  C_FailStage fail;
  fail.stageValue = 100000;
  // The result names the stage in play, but that stage lies past the last one, so it is refused
  // and playingStage is cleared. A mere mismatch would leave playingStage alone.
  EXPECT_FALSE(rules.FailStage(fail));
  EXPECT_EQ(account.playingStage, 0);

  account.energy = INT32_MAX - 1;
  C_BuyEnergy ad;
  ad.type = 1;
  EXPECT_EQ(rules.BuyEnergy(ad).energyAmount, INT32_MAX);
}

TEST_F(RulesTest, ShownStageOnlyMovesForwardWithinTheUnlocked) {
  account.unlockStage = 4;
  account.unlockShowStage = 2;
  struct Case {
    int32_t shown;
    bool answered;
    int32_t after;
  } cases[] = {{3, true, 3}, {1, true, 3}, {5, false, 3}, {0, false, 3}, {4, true, 4}};
  // The rows share one account, so their order counts: once 3 is shown, asking for 1 is answered
  // with 3 still. 5 lies above the 4 unlocked and 0 below the first stage, so these get no answer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    C_UnlockShowStage request;
    request.unlockShowStage = c.shown;
    auto answer = rules.UnlockShowStage(request);
    EXPECT_EQ(answer.has_value(), c.answered);
    if (answer) {
      EXPECT_EQ(answer->unlockShowStage, c.after);
    }
    EXPECT_EQ(account.unlockShowStage, c.after);
  }
}

TEST_F(RulesTest, InitialDataCarriesTheAccount) {
  account.nickname = "Runner";
  account.level = 3;
  account.exp = 150;  // half of the 300 level 3 needs
  account.gold = 77;
  account.unlockStage = 6;
  account.stageMaxTimes = {40, 90};
  S_InitializeDatas data = rules.InitialData();
  EXPECT_EQ(data.nickname, "Runner");
  EXPECT_FLOAT_EQ(data.percent, 0.5f);  // a fraction here, percent elsewhere
  EXPECT_EQ(data.gold, 77);
  EXPECT_EQ(data.unlockStage, 6);
  EXPECT_EQ(data.playCostEnergy, RuleNumbers::PlayCostEnergy);
  ASSERT_EQ(data.stageMaxTimes.size(), 2u);
  EXPECT_EQ(data.stageMaxTimes[1].time, 90);
}

TEST_F(RulesTest, WearingNeedsAnOwnedPieceMadeForTheSlot) {
  struct Case {
    const char* name;
    int32_t index, part;
    bool answered;
    int32_t before, wornAfter;
  } cases[] = {
      {"owned piece in its slot", 12, 3, true, 7, 12},
      {"take the slot off", -1, 3, true, 7, 0},
      {"the slot it is not made for", 12, 2, false, 0, 0},
      {"a piece not owned", 99, 3, false, 0, 7},
      {"slot 6", 12, 6, false, 0, 7},
      {"slot -1", 12, -1, false, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both pieces are made for slot 3 and 7 is worn there, so wearing 12 is a swap, while index -1
    // empties the slot. In both cases the answer carries the piece worn before, 7.
    account.equips = {{7, 3001, 1, 1, 3}, {12, 3002, 2, 1, 3}};
    account.worn = {0, 0, 0, 7, 0, 0};
    C_TakeOnEquip request;
    request.index = c.index;
    request.part = c.part;
    auto answer = rules.TakeOnEquip(request);
    ASSERT_EQ(answer.has_value(), c.answered);
    if (answer) {
      EXPECT_EQ(answer->index, c.before);
      EXPECT_EQ(answer->part, c.part);
    }
    if (c.answered || c.part == 3) {
      EXPECT_EQ(account.worn[3], c.wornAfter);
    }
    EXPECT_EQ(rules.WearEquip().armor, account.worn[3]);
  }
}

// Going up from level n costs 100 * n gold and one scroll, or two from level 5 on. From level 3 to
// 6 that is 300 + 400 + 500 = 1200 gold and 1 + 1 + 2 = 4 scrolls, so 5000 gold ends at 3800.
// Leveling all the way stops before the first step it cannot pay in full. A request that can pay
// for nothing is still answered, with nothing changed.
TEST_F(RulesTest, LevelUpSpendsGoldAndAScrollOfTheSlot) {
  struct Case {
    const char* name;
    int32_t level, gold, scrolls;
    bool all;
    int32_t levelAfter, goldAfter, scrollsAfter;
  } cases[] = {
      {"one level", 1, 150, 2, false, 2, 50, 1},
      {"short of gold", 2, 199, 2, false, 2, 199, 2},
      {"no scroll", 1, 500, 0, false, 1, 500, 0},
      {"all it can pay for", 1, 1000, 10, true, 5, 0, 6},
      {"all stops at the scrolls", 1, 1000, 2, true, 3, 700, 0},
      {"at the top level", RuleNumbers::MaxEquipLevel, 100000, 5, true, RuleNumbers::MaxEquipLevel, 100000,
       5},
      {"level 5 takes two scrolls", 5, 1000, 1, false, 5, 1000, 1},
      {"level 5 with two scrolls", 5, 500, 2, false, 6, 0, 0},
      {"all across level 5", 3, 5000, 4, true, 6, 3800, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    account.equips = {{4, 1001, 0, c.level, 0}};
    account.gold = c.gold;
    // The other slots hold plenty, so a row short of scrolls fails if the wrong slot pays.
    account.scrolls = {c.scrolls, 50, 50, 50, 50, 50};
    EquipLevelUpResult answer;
    if (c.all) {
      C_LevelUpAllEquip request;
      request.index = 4;
      auto all = rules.LevelUpAllEquip(request);
      ASSERT_TRUE(all);
      answer = *all;
    } else {
      C_LevelUpEquip request;
      request.index = 4;
      auto one = rules.LevelUpEquip(request);
      ASSERT_TRUE(one);
      answer = *one;
    }
    EXPECT_EQ(answer.index, 4);
    EXPECT_EQ(answer.level, c.levelAfter);
    EXPECT_EQ(answer.gold, c.goldAfter);
    EXPECT_EQ(answer.weaponscroll, c.scrollsAfter);
    EXPECT_EQ(answer.necklacescroll, 50);
    EXPECT_EQ(account.equips[0].level, c.levelAfter);
    EXPECT_EQ(account.gold, c.goldAfter);
  }
}

// Piece 4 exists but has slot 9, outside 0 to 5; piece 5 does not exist. Gold and scrolls suffice
// and level 3 leaves something to reset, so only the piece or its slot can be the reason.
TEST_F(RulesTest, EquipmentRequestsForUnknownOrSlotlessPiecesAreIgnored) {
  account.equips = {{4, 1001, 0, 3, 9}};  // a seeded piece with no slot
  account.gold = 10000;
  account.scrolls = {9, 9, 9, 9, 9, 9};
  C_LevelUpEquip levelUp;
  for (int32_t index : {4, 5}) {
    SCOPED_TRACE(index);
    levelUp.index = index;
    EXPECT_FALSE(rules.LevelUpEquip(levelUp));
    C_ResetEquip reset;
    reset.index = index;
    EXPECT_FALSE(rules.ResetEquip(reset));
  }
  EXPECT_EQ(account.equips[0].level, 3);
  EXPECT_EQ(account.gold, 10000);
}

TEST_F(RulesTest, LevelResetReturnsWhatTheLevelUpsTook) {
  account.equips = {{4, 1001, 0, 4, 2}};
  account.gold = 5;
  account.scrolls = {};
  C_ResetExpected preview;
  preview.index = 4;
  auto expected = rules.ResetExpected(preview);
  ASSERT_TRUE(expected);
  // Three level-ups from 1 to 4 took 100 + 200 + 300 gold. The preview leaves the piece as it is
  // and lists the gold alone; the reset returns the scrolls too, but only the account shows them.
  EXPECT_EQ(expected->rewards, (std::vector<Reward>{{1, 600, 0, 0}}));
  EXPECT_EQ(account.equips[0].level, 4);

  C_ResetEquip gradeReset;
  gradeReset.index = 4;
  gradeReset.type = 1;
  EXPECT_FALSE(rules.ResetEquip(gradeReset));

  C_ResetEquip reset;
  reset.index = 4;
  auto answer = rules.ResetEquip(reset);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->rewards, expected->rewards);
  EXPECT_EQ(account.equips[0].level, 1);
  EXPECT_EQ(account.gold, 605);
  EXPECT_EQ(account.scrolls[2], 3);
  EXPECT_TRUE(rules.ResetEquip(reset)->rewards.empty());  // nothing left to return
}

TEST_F(RulesTest, LevelResetReturnsTheScrollsOfEveryLevel) {
  // Level 7 lies beyond the point where a step starts to take two scrolls, so giving back one per
  // level-up, 6 in all, would fail.
  account.equips = {{4, 1001, 0, 7, 2}};
  account.scrolls = {};
  C_ResetEquip reset;
  reset.index = 4;
  auto answer = rules.ResetEquip(reset);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->rewards, (std::vector<Reward>{{1, 100 * (1 + 2 + 3 + 4 + 5 + 6), 0, 0}}));
  EXPECT_EQ(account.scrolls[2], 4 * 1 + 2 * 2);  // levels 1 to 4 took one each, 5 and 6 two
}

// The first accepted change is free and later ones cost 100 gems. Length is counted in characters,
// not bytes: fifteen two-byte characters take 30 bytes and pass. Text that is not valid UTF-8 is
// refused, even when its bytes look well formed: C0 AF spells a slash in two bytes, ED A0 80
// decodes to the surrogate U+D800, and F4 90 80 80 to U+110000, one past the last code point.
TEST_F(RulesTest, NicknameChangeIsFreeOnceThenCostsGems) {
  struct Case {
    const char* name;
    std::string nickname;
    bool usedFree;
    int32_t gem;
    bool isEdit;
    int32_t gemAfter;
  } cases[] = {
      {"free change", "Runner", false, 0, true, 0},
      {"paid change", "Runner", true, 130, true, 30},
      {"paid without the gems", "Runner", true, 99, false, 99},
      {"the same name", "Player", false, 500, false, 500},
      {"empty", "", false, 500, false, 500},
      {"fifteen characters", std::string(15, 'a'), false, 0, true, 0},
      {"sixteen characters", std::string(16, 'a'), false, 0, false, 0},
      {"fifteen two-byte characters",
       [] {
         std::string s;
         for (int i = 0; i < 15; ++i) s += "\xC3\xA9";
         return s;
       }(),
       false, 0, true, 0},
      {"a stray continuation byte", "Run\x80ner", false, 0, false, 0},
      {"a cut two-byte character", "Runner\xC3", false, 0, false, 0},
      {"an overlong slash", "\xC0\xAF", false, 0, false, 0},
      {"a surrogate", "\xED\xA0\x80", false, 0, false, 0},
      {"past the last code point", "\xF4\x90\x80\x80", false, 0, false, 0},
      {"a four-byte character", "\xF0\x9F\x98\x80", false, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    account.nickname = "Player";
    account.freeEditnickname = c.usedFree;
    account.gem = c.gem;
    C_EditNickname request;
    request.nickname = c.nickname;
    S_EditNickname answer = rules.EditNickname(request);
    EXPECT_EQ(answer.isEdit, c.isEdit);
    EXPECT_EQ(answer.nickname, c.isEdit ? c.nickname : "Player");
    EXPECT_EQ(account.nickname, answer.nickname);
    // An accepted change uses up the free one; a refused name leaves the flag as it was.
    EXPECT_EQ(answer.freeEditnickname, c.isEdit || c.usedFree);
    EXPECT_EQ(answer.CurrencyGem, c.gemAfter);
    EXPECT_EQ(account.gem, c.gemAfter);
  }
}

}  // namespace
