// The account's routines: patrol, attendance, the tutorial, quests and achievements.
#include "localserver/RuleTables.h"
#include "tests/localserver/RulesFixture.h"

namespace {

using namespace localserver_test;
using localserver::QuestProgress;

class ProgressRulesTest : public RulesFixture {
 protected:
  // Stamps the quests with the current day and week. With older stamps the rules would take the
  // seeded progress for a past day's or week's and reset it.
  void seedQuests(std::vector<QuestProgress> quests) {
    account.questDay = now / 86400;
    // Whole weeks counted from unix day 0.
    account.questWeek = now / 86400 / 7;
    account.quests = std::move(quests);
  }
  // ADD_FAILURE does not stop the test, so a missing quest is reported by its id and the -1 then
  // fails the caller's comparison as well.
  int32_t value(const S_QuestAndAchieveChange& all, int32_t qId) {
    for (const auto& u : all.questUnits)
      if (u.qId == qId) return u.qValue;
    ADD_FAILURE() << "no quest " << qId;
    return -1;
  }
};

// A scroll's item code is the base plus its slot, and its grade is 0.
Reward scroll(int32_t part, int32_t n) { return item(RuleNumbers::ScrollItemBase + part, 0, n); }
Reward exp(int32_t n) { return {8, n, 0, 0}; }

// A step is 600 seconds and brings 5 experience and 50 gold, up to 43200 seconds or 72 steps. 3900
// seconds are 6 whole steps: 30 experience and 300 gold. The half step left over pays nothing yet.
TEST_F(ProgressRulesTest, PatrolGathersInWholeStepsUpToItsMaximum) {
  struct Case {
    int64_t elapsed;
    int32_t exp, gold;
    // Seconds until the patrol is full and until the next step. At 3900 they are 43200 - 3900 =
    // 39300 and 600 - 300 = 300, and once the patrol is full both are 0.
    int64_t full, one;
  } cases[] = {
      {0, 0, 0, 43200, 600},       {599, 0, 0, 42601, 1},       {600, 5, 50, 42600, 600},
      {3600, 30, 300, 39600, 600}, {3900, 30, 300, 39300, 300}, {13 * 3600, 360, 3600, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    account.patrolSince = now - c.elapsed;
    C_Patrol request;
    request.type = 0;
    auto answer = rules.Patrol(request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, 0);
    EXPECT_EQ(answer->exp, c.exp);
    EXPECT_EQ(answer->gold, c.gold);
    EXPECT_EQ(answer->RemainFullTime, c.full);
    EXPECT_EQ(answer->RemainOneTime, c.one);
    EXPECT_EQ(answer->hourGold, RuleNumbers::PatrolHourGold);
  }
  C_Patrol quick;
  // Type 1 asks what a quick patrol would bring. No ad has been used yet, so the whole daily count
  // remains.
  quick.type = 1;
  auto answer = rules.Patrol(quick);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->patrolTime, RuleNumbers::QuickPatrolSeconds);
  EXPECT_EQ(answer->gold, 600);
  EXPECT_EQ(answer->adremain, RuleNumbers::QuickPatrolAdsPerDay);
  C_Patrol bad;
  bad.type = 2;
  EXPECT_FALSE(rules.Patrol(bad));
}

TEST_F(ProgressRulesTest, PatrolClaimPaysTheWholeStepsAndKeepsThePartStep) {
  account.patrolSince = now - 3900;
  C_PatrolReward claim;
  claim.type = 0;
  auto answer = rules.PatrolReward(claim);
  ASSERT_TRUE(answer);
  // 3900 seconds pay 6 steps, and the full hour in them adds the scroll of the first slot.
  EXPECT_EQ(answer->rewards, (std::vector<Reward>{gold(300), exp(30), scroll(0, 1)}));
  EXPECT_EQ(account.gold, 300);
  EXPECT_EQ(account.exp, 30);
  EXPECT_EQ(account.scrolls[0], 1);
  C_Patrol ask;
  // The claim moves the start forward by the 3600 seconds it paid for and not to now, so 300
  // seconds go on counting towards the next step.
  EXPECT_EQ(rules.Patrol(ask)->patrolTime, 300);

  // Compared as JSON, which covers the stored account as a whole: a claim that pays nothing must
  // not move the start either, or the part step would be lost.
  localserver::Account before = account;
  EXPECT_TRUE(rules.PatrolReward(claim)->rewards.empty());  // not a whole step yet
  EXPECT_EQ(nlohmann::json(account), nlohmann::json(before));

  // 20 hours is past the maximum of 12, so the claim pays 72 steps, 3600 gold. Twelve hours give
  // twelve scrolls, two for each of the six slots.
  account.patrolSince = now - 20 * 3600;  // long past full
  answer = rules.PatrolReward(claim);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->rewards[0], gold(3600));
  EXPECT_EQ(answer->rewards.size(), 2u + 6u);  // two scrolls of every slot
  // Time beyond the maximum is not carried over. Otherwise the 8 hours left would fill most of the
  // next patrol at once.
  EXPECT_EQ(account.patrolSince, now);
  EXPECT_TRUE(rules.TakeLevelUp());  // 360 experience reach level 3
}

// A quick patrol pays two hours' worth: 600 gold, 60 experience and two scrolls, one each for the
// first two slots. Type 1 is paid with an ad and type 2 with energy, each with its own daily
// count.
TEST_F(ProgressRulesTest, QuickPatrolPaysByAdOrEnergyWithinTheDailyCounts) {
  struct Case {
    const char* name;
    int32_t type, energy, adsUsed, energyUsed;
    bool paid;
    int32_t energyAfter;
  } cases[] = {
      {"ad", 1, 30, 0, 0, true, 30},
      {"ad past the count", 1, 30, RuleNumbers::QuickPatrolAdsPerDay, 0, false, 30},
      {"energy", 2, 20, 0, 0, true, 20 - RuleNumbers::QuickPatrolEnergyCost},
      {"short of energy", 2, RuleNumbers::QuickPatrolEnergyCost - 1, 0, 0, false,
       RuleNumbers::QuickPatrolEnergyCost - 1},
      {"energy past the count", 2, 30, 0, RuleNumbers::QuickPatrolEnergyPerDay, false, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // Marks the daily counts as today's. Otherwise the seeded uses would belong to an earlier day,
    // and the rows past the count would be paid.
    account.purchaseDay = now / 86400;
    account.energy = c.energy;
    account.quickPatrolAdsUsed = c.adsUsed;
    account.quickPatrolEnergyUsed = c.energyUsed;
    account.patrolSince = now - 5000;
    C_PatrolReward request;
    request.type = c.type;
    auto answer = rules.PatrolReward(request);
    // A quick patrol that cannot be paid for is still answered, with no rewards. Only an unknown
    // type gets no answer.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, c.type);
    if (c.paid) {
      EXPECT_EQ(answer->rewards, (std::vector<Reward>{gold(600), exp(60), scroll(0, 1), scroll(1, 1)}));
    } else {
      EXPECT_TRUE(answer->rewards.empty());
    }
    EXPECT_EQ(account.gold, c.paid ? 600 : 0);
    EXPECT_EQ(account.energy, c.energyAfter);
    EXPECT_EQ(account.patrolSince, now - 5000);  // the running patrol goes on
  }
  C_PatrolReward bad;
  bad.type = 3;
  EXPECT_FALSE(rules.PatrolReward(bad));
}

// Two counters move separately. The calendar goes one day on with each first check of a day and
// returns to 1 after day 7, even when days were missed. The streak stands still after a missed day
// until it is restored, which counts today's login, or reset to 1.
TEST_F(ProgressRulesTest, AttendanceMovesTheCalendarDailyAndCountsTheStreak) {
  enum Action { Check, Restore, Reset };
  struct Step {
    const char* name;
    int day;
    Action action;
    bool dailycheck;
    // nday is the calendar's day and loginCount the streak. After the missed day the calendar
    // reaches 3 while the streak stays at 2, and the milestone of 2 is not paid again.
    int32_t nday, loginCount;
    bool unbroken = false;
    std::vector<Reward> rewards;
  } steps[] = {
      {"first check", 0, Check, true, 1, 1, true, {gold(1000)}},
      {"again the same day", 0, Check, false, 1, 1, true, {}},
      {"next day", 1, Check, true, 2, 2, true, {gems(20), gold(500)}},
      {"after a missed day", 3, Check, true, 3, 2, false, {{3, 1, 0, 0}}},
      {"restored", 3, Restore, false, 3, 3, true, {}},
      {"checked after the restore", 3, Check, false, 3, 3, true, {}},
      {"restore of an unbroken streak", 3, Restore, false, 3, 3, true, {}},
      {"day four", 4, Check, true, 4, 4, true, {gold(3000), gems(10)}},
      {"day five", 5, Check, true, 5, 5, true, {{5, 1, 0, 0}}},
      {"day six", 6, Check, true, 6, 6, true, {gems(50), {3, 1, 0, 0}}},
      {"day seven", 7, Check, true, 7, 7, true, {{3, 1, 1, 0}}},
      {"the calendar starts again", 8, Check, true, 1, 8, true, {gold(1000), gems(30)}},
      {"broken again", 10, Check, true, 2, 8, false, {gems(20)}},
      {"given up", 10, Reset, false, 2, 1, true, {}},
      {"a clock gone back", 9, Check, false, 2, 1, true, {}},
  };
  // One hour past midnight UTC on the fixture's day, so adding whole days lands once in each day.
  int64_t today = now - now % 86400 + 3600;
  // The steps share one account and have to run in this order. The last one sets the clock back a
  // day and must neither check in nor break the streak.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    now = today + s.day * 86400;
    bool dailycheck = false;
    // Restoring and resetting return no calendar day here, so the account's own value is taken.
    // That also shows that neither of them moves the calendar.
    int32_t nday = account.calendarDay, endday = 0, startday = 0;
    bool unbroken = false;
    std::vector<Reward> rewards;
    if (s.action == Check) {
      S_CounterCheck a = rules.CounterCheck();
      dailycheck = a.dailycheck;
      nday = a.nday;
      endday = a.endday;
      startday = a.startday;
      unbroken = a.continueSuccess;
      rewards = a.rewards;
    } else if (s.action == Restore) {
      S_ContinueRestart a = rules.ContinueRestart();
      endday = a.endday;
      startday = a.startday;
      unbroken = a.continueSuccess;
      rewards = a.rewards;
    } else {
      S_ResetContinue a = rules.ResetContinue();
      endday = a.endday;
      startday = a.startday;
      // Read from the account, where the other two branches take it from the answer.
      unbroken = !account.streakBroken;
      rewards = a.rewards;
    }
    EXPECT_EQ(dailycheck, s.dailycheck);
    EXPECT_EQ(nday, s.nday);
    EXPECT_EQ(endday, s.loginCount);
    // Both fields carry the streak count in all three answers.
    EXPECT_EQ(startday, s.loginCount);
    EXPECT_EQ(unbroken, s.unbroken);
    EXPECT_EQ(rewards, s.rewards);
    // Once today's check is done, the initial data must stop sending the client to the calendar.
    // This is tested after checks only.
    EXPECT_FALSE(rules.InitialData().goToCalender && s.action == Check);
  }
}

// The streak pays on the days its list names, which are the days the lobby's milestone boxes
// name (every second day of ten), the tenth included, and again in the next ten.
TEST_F(ProgressRulesTest, StreakMilestonesFallOnTheDaysTheLobbyNames) {
  std::vector<int32_t> listed;
  for (const auto& r : rules.InitialData2().stackcountrewards) listed.push_back(r.day);
  EXPECT_EQ(listed, (std::vector<int32_t>{2, 4, 6, 8, 10}));
  const std::vector<Reward> none;
  const Reward commonKey{3, 1, 0, 0}, premiumKey{3, 1, 1, 0};
  // What the streak adds on days 1 to 12. Day 12 is the second day of the next ten, so it pays the
  // 500 gold of day 2 again.
  const std::vector<Reward> paid[] = {none, {gold(500)}, none, {gems(10)},   none, {commonKey},
                                      none, {gems(30)},  none, {premiumKey}, none, {gold(500)}};
  int64_t today = now - now % 86400 + 3600;
  for (int32_t day = 1; day <= 12; ++day) {
    SCOPED_TRACE(day);
    now = today + day * 86400;
    S_CounterCheck a = rules.CounterCheck();
    ASSERT_EQ(a.endday, day);
    ASSERT_FALSE(a.rewards.empty());  // the calendar's reward first
    // Skips the calendar's reward, a single entry in front, and compares the rest with the
    // streak's list for that day.
    EXPECT_EQ(std::vector<Reward>(a.rewards.begin() + 1, a.rewards.end()), paid[day - 1]);
  }
}

// -1 is the lowest step accepted. The two lower values get no answer and leave the stored step as
// the row before set it.
TEST_F(ProgressRulesTest, TutorialStepIsStoredAndTheTutorialStagePaysOnce) {
  struct Case {
    int32_t step;
    bool answered;
    int32_t stored;
  } cases[] = {{3, true, 3}, {0, true, 0}, {-1, true, -1}, {-2, false, -1}, {INT32_MIN, false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    C_TutorialNext request;
    request.isNewUser = c.step;
    auto answer = rules.TutorialNext(request);
    ASSERT_EQ(answer.has_value(), c.answered);
    if (answer) {
      EXPECT_EQ(answer->isNewUser, c.step);
    }
    EXPECT_EQ(account.isNewUser, c.stored);
    EXPECT_EQ(rules.InitialData().isNewUser, c.stored);
  }

  S_TutorialStageClear first = rules.TutorialStageClear();
  EXPECT_EQ(first.level, 2);
  EXPECT_EQ(first.rewards, (std::vector<Reward>{gems(RuleNumbers::LevelUpGemsPerLevel)}));
  // The tutorial's answer already tells of the new level, so no level-up may be left waiting to be
  // told a second time.
  EXPECT_FALSE(rules.TakeLevelUp());  // this answer is the level-up
  // Clearing the tutorial stage again keeps level 2 and pays nothing, so the gems are given once.
  S_TutorialStageClear second = rules.TutorialStageClear();
  EXPECT_EQ(second.level, 2);
  EXPECT_TRUE(second.rewards.empty());
  EXPECT_EQ(account.gem, RuleNumbers::LevelUpGemsPerLevel);
}

// Type 1 is the daily tab and 2 the weekly one. Each row starts with 5 daily trophies, so a daily
// claim of 10 ends at 15, and a weekly claim of 20 leaves the daily count at 5.
TEST_F(ProgressRulesTest, QuestClaimPaysTrophiesOnceWhenTheGoalIsMet) {
  struct Case {
    const char* name;
    int32_t type, qId;
    std::vector<QuestProgress> seeded;
    // A quest that is unmet or already taken is answered without rewards. One that is unknown or
    // not on the tab asked for gets no answer, even if its goal is met.
    bool answered;
    std::vector<Reward> rewards;
    int32_t dailyAfter, weeklyAfter;
  } cases[] = {
      {"daily quest met", 1, 1, {{1, 1, false}}, true, {{6, 10, 0, 0}}, 15, 0},
      {"daily quest taken", 1, 1, {{1, 1, true}}, true, {}, 5, 0},
      {"daily quest not met", 1, 2, {{2, 99, false}}, true, {}, 5, 0},
      {"weekly quest met", 2, 4, {{4, 5, false}}, true, {{6, 20, 0, 0}}, 5, 20},
      {"a daily quest on the weekly tab", 2, 1, {{1, 1, false}}, false, {}, 5, 0},
      {"an achievement as a quest", 1, 6, {{6, 50, false}}, false, {}, 5, 0},
      {"tab 3", 3, 6, {{6, 50, false}}, false, {}, 5, 0},
      {"tab 0", 0, 1, {{1, 1, false}}, false, {}, 5, 0},
      {"unknown quest", 1, 77, {}, false, {}, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    seedQuests(c.seeded);
    account.dailyTrophy = 5;
    C_GetQuestTrophy request;
    request.type = c.type;
    request.qId = c.qId;
    auto answer = rules.GetQuestTrophy(request);
    ASSERT_EQ(answer.has_value(), c.answered);
    if (answer) {
      EXPECT_EQ(answer->rewards, c.rewards);
      EXPECT_EQ(answer->qId, c.qId);
      // Expected to be true once the quest's reward is taken, whether by this claim or by an
      // earlier one, and false while the goal is not met.
      EXPECT_EQ(answer->qHasReward, !c.seeded.empty() && (c.seeded[0].isGet || !c.rewards.empty()));
      EXPECT_EQ(answer->CurrencyTrophy, c.type == 1 ? c.dailyAfter : c.weeklyAfter);
    }
    EXPECT_EQ(account.dailyTrophy, c.dailyAfter);
    EXPECT_EQ(account.weeklyTrophy, c.weeklyAfter);
  }
}

TEST_F(ProgressRulesTest, BoxesOpenOnceAtTheirTrophies) {
  seedQuests({});
  // 25 lies between the daily boxes of 20 and 40, so the first can be opened and the second
  // cannot. Asking for 25 itself gets no answer, because no box has that number.
  account.dailyTrophy = 25;
  struct Case {
    int32_t type, trophy;
    bool answered;
    std::vector<Reward> rewards;
  } cases[] = {
      {1, 20, true, {gems(20)}}, {1, 20, true, {}}, {1, 40, true, {}},
      {1, 25, false, {}},        {2, 30, true, {}}, {3, 20, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.trophy));
    C_QuestRewardGet request;
    request.type = c.type;
    request.targetTrophy = c.trophy;
    auto answer = rules.QuestRewardGet(request);
    ASSERT_EQ(answer.has_value(), c.answered);
    if (!answer) continue;
    EXPECT_EQ(answer->rewards, c.rewards);
    ASSERT_EQ(answer->rewardBoxs.size(), 2u);
    // The first daily box stays open after the first row, so later daily answers show it too. The
    // weekly tab has boxes of its own, none of them opened.
    EXPECT_EQ(answer->rewardBoxs[0].isGet, c.type == 1);
    EXPECT_FALSE(answer->rewardBoxs[1].isGet);
  }
  EXPECT_EQ(account.gem, 20);
}

// The quests are claimed first because their trophies count towards the boxes: 15 + 10 + 10 = 35
// reaches the box of 20, which 15 alone would not, but not the one of 40.
TEST_F(ProgressRulesTest, ClaimAllTakesEveryMetQuestOfTheTabThenTheBoxesReached) {
  // Quest 5 is met but already taken, and 4 is met but weekly. Both must be passed over.
  seedQuests({{1, 3, false}, {2, 100, false}, {3, 1, false}, {5, 1, true}, {9, 0, false}, {4, 9, false}});
  account.dailyTrophy = 15;
  C_QuestAllRewardGet request;
  request.type = 1;
  auto answer = rules.QuestAllRewardGet(request);
  ASSERT_TRUE(answer);
  // quests 1 and 2 are met (3 is not), then 35 trophies open the box of 20
  EXPECT_EQ(answer->rewards, (std::vector<Reward>{{6, 10, 0, 0}, {6, 10, 0, 0}, gems(20)}));
  EXPECT_EQ(answer->CurrencyTrophy, 35);
  // The answer lists the tab's five quests, whether or not they were claimed.
  ASSERT_EQ(answer->questUnits.size(), 5u);
  EXPECT_EQ(answer->questUnits[0].qId, 1);
  EXPECT_TRUE(answer->questUnits[0].isGet);
  EXPECT_FALSE(answer->questUnits[2].isGet);
  EXPECT_EQ(account.weeklyTrophy, 0);  // the weekly quest met is not on this tab
  request.type = 3;
  EXPECT_FALSE(rules.QuestAllRewardGet(request));
}

// Type 1 claims the achievement named by aId and type 2 all that are met. Of the seeded ones 6 is
// met and 10 is not. Quest 1 is a daily quest, so claiming it here gets no answer.
TEST_F(ProgressRulesTest, AchievementsPayGemsOneOrAll) {
  struct Case {
    const char* name;
    int32_t type, aId;
    bool answered;
    std::vector<Reward> rewards;
  } cases[] = {
      {"one met", 1, 6, true, {gems(50)}}, {"one not met", 1, 10, true, {}}, {"all", 2, -1, true, {gems(50)}},
      {"a daily quest", 1, 1, false, {}},  {"kind 3", 3, 6, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    seedQuests({{6, 12, false}, {10, 4, false}, {1, 1, false}});
    C_AchieveRewardGet request;
    request.type = c.type;
    request.aId = c.aId;
    auto answer = rules.AchieveRewardGet(request);
    ASSERT_EQ(answer.has_value(), c.answered);
    if (!answer) continue;
    EXPECT_EQ(answer->rewards, c.rewards);
    EXPECT_EQ(answer->CurrencyGem, account.gem);
    EXPECT_EQ(account.gem, c.rewards.empty() ? 0 : 50);
    ASSERT_EQ(answer->achieveUnits.size(), 2u);
    EXPECT_EQ(answer->achieveUnits[0].isGet, !c.rewards.empty());
  }
}

// Each request counts towards its quest; daily progress starts again the next day, weekly
// progress the next week, achievements never.
TEST_F(ProgressRulesTest, QuestProgressIsCountedByTheRequestsAndReset) {
  account.unlockStage = 2;
  // Enough of every currency and scroll that none of the requests below is refused for want of
  // them.
  account.gold = 100000;
  account.gem = 100000;
  account.gene = 100;
  account.scrolls = {9, 9, 9, 9, 9, 9};
  account.equips = {{1, 10001, 0, 1, 0}, {2, 10001, 0, 1, 0}};
  C_PlayStage play;
  play.stageValue = 1;
  ASSERT_TRUE(rules.PlayStage(play).canPlay);
  C_ClearStage clear;
  clear.stageValue = 1;
  clear.killmob = 30;
  // The boss counts as a defeated monster too, which is why 31 is expected from 30 and 1.
  clear.killboss = 1;
  ASSERT_TRUE(rules.ClearStage(clear));
  C_LevelUpAllEquip levelUp;
  levelUp.index = 1;
  ASSERT_TRUE(rules.LevelUpAllEquip(levelUp));
  // Uses up piece 2, so this has to come after the level-ups of piece 1, which is the main piece
  // here and stays.
  C_UpgradeOneEquip merge;
  merge.type = 1;
  merge.mainindex = 1;
  merge.index1 = 2;
  ASSERT_EQ(rules.UpgradeOneEquip(merge).code, 1);
  C_BuyEnergy energy;
  energy.type = 2;
  rules.BuyEnergy(energy);
  C_BuyProduct chest;
  // The chest opened by an ad counts as an opening but not as a daily deal, so that quest is
  // raised only by product 1 below.
  chest.pdcode = 4;
  rules.BuyProduct(chest);
  C_BuyProduct daily;
  daily.pdcode = 1;
  rules.BuyProduct(daily);
  rules.UnlockNormalDna();
  C_PlayChallenge challenge;
  challenge.stage = 1;
  ASSERT_TRUE(rules.PlayChallenge(challenge).canplay);

  using namespace localserver::tables;
  S_QuestAndAchieveChange all = rules.QuestAndAchieveChange();
  ASSERT_EQ(all.questUnits.size(), Quests.size());
  EXPECT_EQ(value(all, ClearStages), 1);
  EXPECT_EQ(value(all, DefeatMonsters), 31);
  EXPECT_EQ(value(all, LevelUpEquipment),
            7);  // ten scrolls with the clear's: four levels for one, three for two
  EXPECT_EQ(value(all, MergeEquipment), 1);
  EXPECT_EQ(value(all, BuyEnergy), 1);
  EXPECT_EQ(value(all, OpenChests), 1);
  EXPECT_EQ(value(all, BuyDailyDeal), 1);
  EXPECT_EQ(value(all, EvolveDna), 1);
  EXPECT_EQ(value(all, PlayChallenges), 1);
  // No patrol was claimed, so this quest must still be at 0 after all the other requests.
  EXPECT_EQ(value(all, ClaimPatrol), 0);
  // Set to something other than 0, so that the resets below can be seen.
  account.dailyTrophy = 10;
  account.weeklyTrophy = 10;

  // One day later the daily quests and trophies are cleared and the weekly ones remain. This holds
  // as long as the fixture's day is not the last of a quest week, so keep that in mind when
  // changing Start.
  now += 86400;
  all = rules.QuestAndAchieveChange();
  EXPECT_EQ(value(all, ClearStages), 0);
  EXPECT_EQ(value(all, MergeEquipment), 1);
  EXPECT_EQ(value(all, OpenChests), 1);
  EXPECT_EQ(account.dailyTrophy, 0);
  EXPECT_EQ(account.weeklyTrophy, 10);
  // Seven more days always reach another week, so the weekly merge count and trophies are cleared.
  // The achievement for opened chests keeps its count.
  now += 7 * 86400;
  all = rules.QuestAndAchieveChange();
  EXPECT_EQ(value(all, MergeEquipment), 0);
  EXPECT_EQ(value(all, OpenChests), 1);
  EXPECT_EQ(account.weeklyTrophy, 0);
}

}  // namespace
