/*
 * Drives the manager's countdowns, action queues, answer routers and stage and product records
 * with a hand-run clock and a recorder in place of the server. Countdowns move only when frames
 * are run, and report through events until the end, when they ask the server. Routers post their
 * work to the main thread, so a test has to drain that queue before it looks at the lobby. The
 * lobby gets a call only if it is both the current mode and the current object; some answers are
 * instead queued or applied to the kept data.
 */
#include "core/gamemanager.h"

#include <gtest/gtest.h>

#include <thread>

#include "PlayerStateFixture.h"
#include "engine/core/Log.h"

namespace {

using fixture::enterLobby;
using fixture::RecordingLobby;
using Mode = gamemanager::GameMode;

class GameManagerTest : public fixture::PlayerStateTest {
 protected:
  // Runs frames of a quarter second: a one-second wait ends on the fourth.
  void seconds(float s) { eng_.runFrames(static_cast<int>(s * 4.0f + 0.5f), 0.25f); }
};

TEST_F(GameManagerTest, EnergyCountdownFiresAtOnceThenEachSecondAndAsksTheServerAtTheEnd) {
  gamemanager& gm = manager();
  std::vector<int64_t> seenByListeners;
  gm.OnEnergyChanged.Subscribe([&] { seenByListeners.push_back(player().Energy.RechargeTime); });
  // A value the countdown would not produce by itself, so that what the listener reads can be told
  // apart from what is stored afterwards.
  player().Energy.RechargeTime = 77;
  gm.StartEnergyRecoveryTimer(3);
  // At once: the listener reads the previous value, then the countdown's is stored.
  EXPECT_EQ(seenByListeners, (std::vector<int64_t>{77}));
  EXPECT_EQ(player().Energy.RechargeTime, 3);
  // What must hold after waiting `after` more seconds; the totals count from the start. The waits
  // of 0.75 and 0.25 stand on either side of a full second. At 3.0 s the request goes out without
  // another firing, so the stored time stays at 1, and five more seconds bring no second request.
  struct Step {
    float after;
    size_t firings;
    int64_t recharge;
    int requests;
  } steps[] = {{0.75f, 1, 3, 0}, {0.25f, 2, 2, 0}, {1.0f, 3, 1, 0},
               {0.75f, 3, 1, 0}, {0.25f, 3, 1, 1}, {5.0f, 3, 1, 1}};
  float at = 0;
  for (const Step& s : steps) {
    at += s.after;
    SCOPED_TRACE(at);
    seconds(s.after);
    EXPECT_EQ(seenByListeners.size(), s.firings);
    EXPECT_EQ(player().Energy.RechargeTime, s.recharge);
    EXPECT_EQ(requests_.energy, s.requests);
  }
  // Each firing comes before the new value is stored, so listeners read one step behind: 77, 3 and
  // 2, while 3, 2 and 1 are stored.
  EXPECT_EQ(seenByListeners, (std::vector<int64_t>{77, 3, 2}));
  EXPECT_FALSE(gm.energyTimerRunning());
}

TEST_F(GameManagerTest, CountdownsStandStillWhileTheTimeScaleIsZero) {
  gamemanager& gm = manager();
  int fired = 0;
  gm.OnEnergyChanged.Subscribe([&] { ++fired; });
  gm.StartEnergyRecoveryTimer(2);
  eng_.clock.timeScale = 0.0f;
  // These countdowns run on scaled time and stop in a pause, unlike the reply watchdog, which
  // counts on the real clock.
  seconds(30.0f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(requests_.energy, 0);
  eng_.clock.timeScale = 1.0f;
  seconds(2.0f);
  // One firing at the start and one after the first second; the second second ends the countdown
  // with a request and does not fire.
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(requests_.energy, 1);
}

TEST_F(GameManagerTest, AStartReplacesTheRunningCountdownAndZeroStopsIt) {
  gamemanager& gm = manager();
  std::vector<std::pair<int64_t, int64_t>> patrol;
  gm.OnPatrolTwoParams.Subscribe([&](int64_t full, int64_t one) { patrol.emplace_back(full, one); });
  gm.StartPatrolRecoveryTimer(500, 50);
  gm.StartPatrolRecoveryTimer(100, 2);
  seconds(1.0f);
  // Both starts fire at once, but only the second goes on counting. Both numbers drop together,
  // and the second one decides the end: it runs out after 2 seconds although the first still has
  // 98 left.
  EXPECT_EQ(patrol, (std::vector<std::pair<int64_t, int64_t>>{{500, 50}, {100, 2}, {99, 1}}));
  EXPECT_EQ(requests_.patrol, 0);
  seconds(1.0f);
  EXPECT_EQ(requests_.patrol, 1);
  EXPECT_FALSE(gm.patrolTimerRunning());
  EXPECT_EQ(patrol.size(), 3u);

  struct Case {
    const char* name;
    std::function<void()> start, stop;
    std::function<bool()> running;
    std::function<int()> requested;
  } cases[] = {
      {"energy", [&] { gm.StartEnergyRecoveryTimer(100); }, [&] { gm.StartEnergyRecoveryTimer(0); },
       [&] { return gm.energyTimerRunning(); }, [&] { return requests_.energy; }},
      {"patrol", [&] { gm.StartPatrolRecoveryTimer(100, 100); }, [&] { gm.StartPatrolRecoveryTimer(0, 0); },
       [&] { return gm.patrolTimerRunning(); }, [&] { return requests_.patrol; }},
      {"challenge", [&] { gm.StartChallengeRecoveryTimer(3, EDifficulty::Hard, 100); },
       [&] { gm.StartChallengeRecoveryTimer(3, EDifficulty::Hard, -5); },
       [&] { return gm.challengeTimerRunning(); }, [&] { return requests_.challenge; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The patrol part above has already made a request, so the count is compared with its value
    // before the start, not with 0.
    int before = c.requested();
    c.start();
    EXPECT_TRUE(c.running());
    c.stop();
    EXPECT_FALSE(c.running());
    // Twice the length of the countdowns, so a timer that survived the stop would have made its
    // request by now.
    seconds(200.0f);
    EXPECT_EQ(c.requested(), before);
  }
}

TEST_F(GameManagerTest, OnlyTheLastChallengeCooldownCountsDown) {
  gamemanager& gm = manager();
  std::vector<std::tuple<int32_t, EDifficulty, int64_t>> ticks;
  gm.OnChallengeFailedThreeParams.Subscribe(
      [&](int32_t stage, EDifficulty d, int64_t left) { ticks.emplace_back(stage, d, left); });
  gm.StartChallengeRecoveryTimer(2, EDifficulty::Normal, 40);
  gm.StartChallengeRecoveryTimer(5, EDifficulty::Challenge, 2);
  seconds(2.0f);
  using T = std::tuple<int32_t, EDifficulty, int64_t>;
  // Each start reports its full time at once. After that stage 2 is heard of no more, because
  // there is one challenge timer and stage 5 has taken it over.
  EXPECT_EQ(ticks, (std::vector<T>{{2, EDifficulty::Normal, 40},
                                   {5, EDifficulty::Challenge, 2},
                                   {5, EDifficulty::Challenge, 1}}));
  EXPECT_EQ(requests_.challenge, 1);
  // Past the 40 seconds of the replaced cooldown, which would have ticked or asked the server by
  // now.
  seconds(60.0f);
  EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(GameManagerTest, CountdownsGoOnAcrossModeSwitchesAndEndWithTheManager) {
  gamemanager& gm = manager();
  gm.StartEnergyRecoveryTimer(5);
  enterLobby(gm);
  gm.currentmode = Mode::GameMode;
  // The lobby is left by changing the fields directly. The countdown belongs to the manager and
  // not to the mode, so it still ends on time.
  gm.currentgameprocess.reset();
  seconds(5.0f);
  EXPECT_EQ(requests_.energy, 1);
  gm.StartEnergyRecoveryTimer(5);
  eng_.scene.Destroy(gm.gameObject());
  gm_ = nullptr;
  // Twice the remaining time. The countdown must end with its manager, or it would run on with an
  // object that is gone.
  seconds(10.0f);
  EXPECT_EQ(requests_.energy, 1);
}

TEST_F(GameManagerTest, ALevelUpIsAlwaysShownBeforeANewStage) {
  // While a level-up waits, ProcessUnlockStageActions leaves its own queue as it is. An early call
  // therefore loses nothing, but it has to be repeated once the level-ups are done.
  gamemanager& gm = manager();
  std::vector<std::string> shown;
  gm.EnqueueUnlockStageAction([&] { shown.push_back("stage 4"); });
  gm.EnqueueLevelUpAction([&] {
    shown.push_back("level 7");
    gm.EnqueueLevelUpAction([&] { shown.push_back("level 8"); });  // queued while running: runs too
  });
  gm.EnqueueUnlockStageAction([&] { shown.push_back("stage 5"); });
  // The lobby's init: new stages first, which waits for the level-ups.
  gm.ProcessUnlockStageActions();
  EXPECT_TRUE(shown.empty());
  gm.ProcessLevelUpActions();
  EXPECT_EQ(shown, (std::vector<std::string>{"level 7", "level 8"}));
  // Closing the level-up popup.
  gm.ProcessUnlockStageActions();
  EXPECT_EQ(shown, (std::vector<std::string>{"level 7", "level 8", "stage 4", "stage 5"}));
  EXPECT_TRUE(gm.levelUpActionsQueue.empty());
  EXPECT_TRUE(gm.unlockStageActionsQueue.empty());
}

// Each router with the lobby call it makes when the lobby is current.
struct RouterCase {
  const char* name;
  std::function<void(gamemanager&)> route;
  std::vector<std::string> inLobby;
};

// The code in an answer decides its route. For a purchase 101 leads to ViewInsufficient, 1 to
// ViewReward, and 7 to no call. The helper lambdas are captured by value because the returned
// functions run after this function has ended.
std::vector<RouterCase> routerCases() {
  auto buy = [](int32_t code) {
    S_BuyProduct p;
    p.denyCode = code;
    return p;
  };
  // A merge needs both code 1 and at least one reward to be shown, so the cases take away one
  // condition at a time.
  auto merge = [](int32_t code, bool rewards) {
    S_UpgradeOneEquip p;
    p.code = code;
    if (rewards) p.rewards.resize(1);
    return p;
  };
  auto dna = [](int32_t code) {
    S_UnlcokDna p;
    p.code = code;
    return p;
  };
  return {
      {"buy 101", [=](gamemanager& gm) { gm.OnBuy(buy(101)); }, {"ViewInsufficient(buy)"}},
      {"buy 1", [=](gamemanager& gm) { gm.OnBuy(buy(1)); }, {"ViewReward(buy)"}},
      {"buy 7", [=](gamemanager& gm) { gm.OnBuy(buy(7)); }, {}},
      {"level up one",
       [](gamemanager& gm) { gm.OnLevelUpResult(S_LevelUpEquip{}); },
       {"EquipmentLevelUp(one)"}},
      {"level up all",
       [](gamemanager& gm) { gm.OnLevelUpResult(S_LevelUpAllEquip{}); },
       {"EquipmentLevelUp(all)"}},
      {"merge 1 with rewards",
       [=](gamemanager& gm) { gm.OnMergeResult(merge(1, true)); },
       {"ViewReward(merge)"}},
      {"merge 1 without rewards", [=](gamemanager& gm) { gm.OnMergeResult(merge(1, false)); }, {}},
      {"merge 2", [=](gamemanager& gm) { gm.OnMergeResult(merge(2, true)); }, {}},
      {"merge all 1",
       [](gamemanager& gm) {
         S_UpgradeAllEquip p;
         p.code = 1;
         p.rewards.resize(2);
         gm.OnMergeAllResult(p);
       },
       {"ViewReward(mergeAll)"}},
      {"daily rewards",
       [](gamemanager& gm) { gm.OnDailyRewardsAcquired(S_CounterCheck{}); },
       {"ViewRewards(counter)"}},
      {"quest update", [](gamemanager& gm) { gm.OnQuestUpdate(S_QuestAndAchieveChange{}); }, {"UpdateQuest"}},
      {"quest complete", [](gamemanager& gm) { gm.OnQuestComplete(S_GetQuestTrophy{}); }, {"CompleteQuest"}},
      {"quest box",
       [](gamemanager& gm) { gm.OnQuestBoxRewardsAcquired(S_QuestRewardGet{}); },
       {"ViewRewards(questBox)"}},
      {"quest all",
       [](gamemanager& gm) { gm.OnQuestRewardsAcquired(S_QuestAllRewardGet{}); },
       {"ViewRewards(questAll)"}},
      {"achievements",
       [](gamemanager& gm) { gm.OnAcheivementsRewardsAcquired(S_AchieveRewardGet{}); },
       {"ViewRewards(achieve)"}},
      {"dna 101", [=](gamemanager& gm) { gm.OnUnlockDna(dna(101)); }, {"ViewInsufficient(dna)"}},
      {"dna 1", [=](gamemanager& gm) { gm.OnUnlockDna(dna(1)); }, {"UnlockDna"}},
      {"dna 0", [=](gamemanager& gm) { gm.OnUnlockDna(dna(0)); }, {}},
  };
}

TEST_F(GameManagerTest, RoutersActOnTheMainThreadOnlyWhileTheLobbyIsCurrent) {
  gamemanager& gm = manager();
  for (const RouterCase& c : routerCases()) {
    SCOPED_TRACE(c.name);
    // Each case starts with a lobby of its own, so the recorded calls are those of one answer.
    RecordingLobby& lobby = enterLobby(gm);
    c.route(gm);
    EXPECT_TRUE(lobby.calls.empty());  // nothing before the main thread drains
    eng_.mainThread.Drain();
    EXPECT_EQ(lobby.calls, c.inLobby);

    // The same answer in the stage, on the loading screen, and with the lobby's value but no lobby.
    for (Mode other : {Mode::GameMode, Mode::CIMode, Mode::None}) {
      // The lobby object stays in place while the mode says otherwise, so a router that tests only
      // the pointer would call it and fail here.
      RecordingLobby& stale = enterLobby(gm);
      gm.currentmode = other;
      c.route(gm);
      eng_.mainThread.Drain();
      EXPECT_TRUE(stale.calls.empty()) << static_cast<int>(other);
    }
    // The opposite state: the mode says lobby but there is no object. Nothing can be recorded, so
    // the check is that the drain gets through without using a null lobby.
    gm.currentmode = Mode::LobbyMode;
    gm.currentgameprocess.reset();
    c.route(gm);
    eng_.mainThread.Drain();
  }
}

TEST_F(GameManagerTest, RoutersMayBeCalledFromASocketThread) {
  gamemanager& gm = manager();
  RecordingLobby& lobby = enterLobby(gm);
  std::thread socket([&] {
    // The calls only post work from this thread; the lobby is touched later, when the test's own
    // thread drains. All fifty must arrive, so none may be lost or merged.
    for (int i = 0; i < 50; ++i) gm.OnQuestUpdate(S_QuestAndAchieveChange{});
  });
  socket.join();
  eng_.mainThread.Drain();
  EXPECT_EQ(lobby.calls.size(), 50u);
}

TEST_F(GameManagerTest, AnAnswerPostedBeforeTheManagerWentIsDroppedSafely) {
  gamemanager& gm = manager();
  RecordingLobby* lobby = &enterLobby(gm);
  // Taking the lobby out of the manager keeps its call list readable after the manager is
  // destroyed.
  auto keep = std::move(gm.currentgameprocess);  // the lobby outlives the manager here
  gm.currentgameprocess = nullptr;
  gm.OnQuestUpdate(S_QuestAndAchieveChange{});
  eng_.scene.Destroy(gm.gameObject());
  gm_ = nullptr;
  eng_.runFrames(1, 0.0f);
  // The posted work still refers to the manager, so it has to notice that the manager has gone
  // before it uses it.
  eng_.mainThread.Drain();
  EXPECT_TRUE(lobby->calls.empty());
}

TEST_F(GameManagerTest, ANewStageWaitsInItsQueueInEveryModeUntilTheLobbyRunsIt) {
  gamemanager& gm = manager();
  gm.currentmode = Mode::GameMode;
  S_ClearStage clear;
  clear.stageValue = 6;
  gm.OnUnlockNewStage(clear);
  eng_.mainThread.Drain();
  ASSERT_EQ(gm.unlockStageActionsQueue.size(), 1u);
  // The lobby is entered only after the action was queued, so the action must look up the lobby
  // when it runs, not when the answer arrives.
  RecordingLobby& lobby = enterLobby(gm);
  gm.ProcessUnlockStageActions();
  EXPECT_EQ(lobby.calls, (std::vector<std::string>{"UnlockNewStage(6)"}));
}

TEST_F(GameManagerTest, APurchaseOutsideTheLobbyIsAppliedToTheKeptData) {
  gamemanager& gm = manager();
  gm.currentmode = Mode::GameMode;
  gm.products.resize(3);
  // The keys are 10, 11 and 12, so the answer's key 12 matches the entry at index 2.
  for (int i = 0; i < 3; ++i) gm.products[i].keyId = 10 + i;
  gm.products[2].value = 42.0f;
  S_BuyProduct answer;
  answer.pdkey = 12;
  answer.denyCode = 1;
  answer.completeepic = 3;
  answer.completeSepic = 9;
  answer.gem = 70;
  answer.gold = 800;
  answer.commonkey = 1;
  answer.premiumkey = 2;
  answer.platinumkey = 3;
  S_BuyProduct::Product product;
  product.keyId = 12;
  product.PdType = 4;
  product.marketPdId = "box_platinum";
  product.costType = 4;
  product.costValue = 300.0f;
  product.discount = 0.25f;
  product.value = 1.0f;
  product.soldout = true;
  Reward r;
  r.type = 2;
  r.count = 1;
  r.itemcode = 26;
  r.grade = 6;
  product.rewards = {r, r};
  answer.products = {product};
  // The lobby is not current, so no reward is shown, but the currencies, the counters and the
  // matching product must still be brought up to date.
  gm.OnBuy(answer);
  eng_.mainThread.Drain();
  EXPECT_EQ(gm.completeepic, 3);
  EXPECT_EQ(gm.completeSepic, 9);
  EXPECT_EQ(player().Gem, 70);
  EXPECT_EQ(player().Gold, 800);
  EXPECT_EQ(player().BoxKeys, (std::array<int32_t, 3>{1, 2, 3}));
  const auto& kept = gm.products[2];
  EXPECT_EQ(kept.PdType, 4);
  EXPECT_EQ(kept.marketPdId, "box_platinum");
  EXPECT_EQ(kept.costType, 4);
  EXPECT_EQ(kept.costValue, 300.0f);
  EXPECT_EQ(kept.discount, 0.25f);
  EXPECT_TRUE(kept.soldout);
  EXPECT_EQ(kept.value, 42.0f);  // stays
  ASSERT_EQ(kept.rewards.size(), 2u);
  EXPECT_EQ(kept.rewards[1].itemcode, 26);
  EXPECT_EQ(kept.rewards[1].grade, 6);

  // A key the list does not hold changes the currencies only.
  answer.pdkey = 99;
  answer.gem = 5;
  // Called directly, so it takes effect at once and needs no drain.
  gm.InfomationImplant(answer);
  EXPECT_EQ(player().Gem, 5);
  EXPECT_EQ(gm.products[0].marketPdId, "");
}

TEST_F(GameManagerTest, ProductLookupsFindTheFirstUnsoldEntryAndTheStartOfItsSection) {
  gamemanager& gm = manager();
  // Entries with one key stand next to each other, as do those of one type; the lookups are
  // checked against positions in this list.
  struct P {
    int32_t key, type;
    bool soldout;
  } list[] = {{1, 0, false}, {2, 2, true}, {2, 2, true}, {2, 2, false},
              {3, 2, false}, {4, 3, true}, {4, 3, true}, {5, 4, false}};
  for (const P& p : list) {
    S_InitializeDatas::Product product;
    product.keyId = p.key;
    product.PdType = p.type;
    product.soldout = p.soldout;
    gm.products.push_back(product);
  }
  struct Case {
    // Key 2 gives index 3, since the entries at 1 and 2 are sold out, and category 1, where type 2
    // begins. Key 4 is sold out everywhere and gives its last entry, 6, while its section begins
    // at 5. A key that is not in the list gives -1 for both.
    int32_t key, index, category;
  } cases[] = {{1, 0, 0}, {2, 3, 1}, {3, 4, 1}, {4, 6, 5}, {5, 7, 7}, {6, -1, -1}, {-1, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(gm.getProductIndex(c.key), c.index);
    EXPECT_EQ(gm.getProductCartegoryIndex(c.key), c.category);
  }
}

TEST_F(GameManagerTest, ClearingAndSelectingStagesKeepsTheRecordsInsideTheTable) {
  gamemanager& gm = manager();
  StageInfo& s = player().Stage;
  // The table ends at stage 20. Clearing 5 opens 6 and clearing 19 opens 20, but 30 is held at 20
  // for both records. INT32_MAX must be limited before the next stage is worked out, because
  // adding 1 to it would overflow. The row for 0 relies on the one before it: the cleared level
  // stays at 5 and the current stage goes back to 1.
  struct Case {
    int32_t stageLevel;
    int32_t clear, current;
  } cases[] = {{30, 20, 20}, {5, 5, 6}, {0, 5, 1}, {INT32_MAX, 20, 20}, {19, 19, 20}, {-3, -3, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stageLevel);
    // A marker that shows whether clearing writes the stored stage: level 0 stores 1, and the
    // other rows leave the 9 alone.
    stored_->SetCurrentStage(9);
    gm.OnClearStage(c.stageLevel);
    EXPECT_EQ(s.ClearStageLevel(), c.clear);
    EXPECT_EQ(s.CurrentStageLevel(), c.current);
    EXPECT_EQ(stored_->CurrentStage(), c.stageLevel == 0 ? 1 : 9);
  }
  EXPECT_EQ(s.TimeInSeconds[19], 600.0f);

  int selected = 0;
  gm.OnStageSelected.Subscribe([&] { ++selected; });
  // Set to another difficulty so that the reset to Easy when a stage is selected can be seen.
  s.CurrenfDifficulty = EDifficulty::Hard;
  engine::LogCapture log;
  // A stage below 1 is logged and taken as 1, and the selection still goes ahead: it is stored and
  // the event fires. That is why two selections are counted at the end.
  gm.SetCurrentStage(-4);
  EXPECT_TRUE(log.contains("stage is less than 1"));
  EXPECT_EQ(s.CurrentStageLevel(), 1);
  EXPECT_EQ(stored_->CurrentStage(), 1);
  EXPECT_EQ(s.CurrenfDifficulty, EDifficulty::Easy);
  gm.SetCurrentStage(7);
  EXPECT_EQ(s.CurrentStageLevel(), 7);
  EXPECT_EQ(selected, 2);
}

TEST_F(GameManagerTest, TheLevelReachesTheLobbysTutorialOnlyInTheLobby) {
  gamemanager& gm = manager();
  player().setLevel(3);
  RecordingLobby& lobby = enterLobby(gm);
  player().setLevel(4);
  gm.currentmode = Mode::GameMode;
  player().setLevel(5);
  EXPECT_EQ(player().Level(), 5);
  // Level 3 was set before there was a lobby, and level 5 while the mode was the stage, although
  // the lobby object still existed. Only the 4 may arrive.
  EXPECT_EQ(lobby.tutorialLevels, (std::vector<int32_t>{4}));
}

TEST_F(GameManagerTest, RequestsWithoutARequestPathAreLoggedAndDropped) {
  gamemanager& gm = manager();
  gm.requests = nullptr;
  engine::LogCapture log;
  // A cooldown of one second, so the next wait brings it to the point where it asks the server.
  // With no request path it must log that and carry on, not use the null pointer.
  gm.StartChallengeRecoveryTimer(1, EDifficulty::Normal, 1);
  seconds(1.0f);
  player().EquipItemUI(-1, false, EParts::Weapon);
  EXPECT_TRUE(log.contains("CheckChallenge: no request path"));
  EXPECT_TRUE(log.contains("GetEquipList: no request path"));
}

}  // namespace
