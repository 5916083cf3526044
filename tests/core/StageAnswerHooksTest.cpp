// Patrol, tutorial, challenge and revive answers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "AnswerHooksFixture.h"

namespace {

using namespace answer_fixture;
using D = EDifficulty;

// Both times are in seconds; the countdown asks the server again once the shorter one runs out.
S_Patrol patrol(EPatrolExpectType type, int64_t full, int64_t one) {
  S_Patrol m;
  m.type = static_cast<int32_t>(type);
  m.RemainFullTime = full;
  m.RemainOneTime = one;
  return m;
}

// A Normal answer reports its times once itself, and a countdown it starts reports them again at
// once, so 3600 and 30 arrive twice. With nothing left only the first report comes, and a Quick
// answer sends neither.
TEST_F(AnswerHooksTest, PatrolAnswersFireTheLobbyEventsAndOnlyANormalOneTouchesTheCountdown) {
  struct Case {
    const char* name;
    bool running;  // a countdown runs before the answer
    S_Patrol answer;
    size_t twoParams;  // by the answer, and by a new countdown's first step
    bool runningAfter;
  } cases[] = {
      {"normal restarts the countdown", false, patrol(EPatrolExpectType::Normal, 3600, 30), 2, true},
      {"normal with nothing left stops it and starts none", true, patrol(EPatrolExpectType::Normal, 0, 0), 1,
       false},
      {"quick leaves a running countdown alone", true, patrol(EPatrolExpectType::Quick, 0, 0), 0, true},
      {"quick starts none", false, patrol(EPatrolExpectType::Quick, 100, 50), 0, false},
  };
  gamemanager& gm = manager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the starting state, 500 s running or stopped with zeros. It comes before the
    // subscriptions, so the first step of this countdown is not counted as the answer's.
    gm.StartPatrolRecoveryTimer(c.running ? 500 : 0, c.running ? 500 : 0);
    int one = 0;
    std::vector<std::pair<int64_t, int64_t>> two;
    auto a = gm.OnPatrolOneParam.Subscribe([&](const S_Patrol&) { ++one; });
    auto b = gm.OnPatrolTwoParams.Subscribe([&](int64_t f, int64_t o) { two.emplace_back(f, o); });
    receive(c.answer);
    EXPECT_EQ(one, 1);
    // Count and value in round brackets: a twoParams of 2 gives two copies of the pair, and 0
    // gives an empty list.
    std::vector<std::pair<int64_t, int64_t>> expected(c.twoParams,
                                                      {c.answer.RemainFullTime, c.answer.RemainOneTime});
    EXPECT_EQ(two, expected);
    EXPECT_EQ(gm.patrolTimerRunning(), c.runningAfter);
    // The handlers refer to variables of this loop pass, so they must be removed before those go
    // out of scope.
    gm.OnPatrolOneParam.Unsubscribe(a);
    gm.OnPatrolTwoParams.Unsubscribe(b);
  }
}

TEST_F(AnswerHooksTest, PatrolAnswersWithoutListenersStillRestartTheCountdownAndRewardsPassUnchanged) {
  gamemanager& gm = manager();
  receive(patrol(EPatrolExpectType::Normal, 100, 2));
  EXPECT_TRUE(gm.patrolTimerRunning());
  seconds(2.0f);
  EXPECT_EQ(requests_.patrol, 1);  // ran out: asks again

  std::vector<size_t> seen;
  gm.OnPatrolRewardOneParam.Subscribe([&](const S_PatrolReward& m) { seen.push_back(m.rewards.size()); });
  // An answer without rewards must still reach the listener, hence the 0 in the expected list.
  receive(S_PatrolReward{});
  S_PatrolReward paid;
  paid.rewards.resize(3);
  receive(paid);
  EXPECT_EQ(seen, (std::vector<size_t>{0, 3}));
}

TEST_F(AnswerHooksTest, TutorialStageClearOpensTheLevelUpOnlyInTheLobbyAndTheEchoChangesNothing) {
  gamemanager& gm = manager();
  gm.playerStep = 4;
  receive([] {
    S_TutorialNext m;
    // Differs from the step of 4 set above, so a handler that copied it would be noticed.
    m.isNewUser = 9;
    return m;
  }());
  EXPECT_EQ(gm.playerStep, 4);

  S_TutorialStageClear clear;
  clear.level = 3;
  clear.percent = 0.5f;
  clear.rewards = {{1, 200, 0, 0}, {0, 5, 0, 0}};
  // The same answer is sent first in a stage and then in the lobby. The first must leave no trace,
  // so only two calls are expected below.
  gm.currentmode = gamemanager::GameMode::GameMode;
  receive(clear);  // the stage is current: dropped
  fixture::RecordingLobby& lobby = fixture::enterLobby(gm);
  receive(clear);
  S_TutorialStageClear empty;
  empty.level = 2;
  receive(empty);
  // The text holds the level and then each reward's first two numbers: {1, 200, 0, 0} becomes
  // 1x200.
  EXPECT_EQ(lobby.calls, (std::vector<std::string>{"OnLevelUp(3 1x200 0x5)", "OnLevelUp(2)"}));
  EXPECT_EQ(player().Level(), 0);  // the popup's claim asks for the level; the answer sets nothing
}

S_Challenge::Challenge record(int16_t stage, int16_t difficulty, int64_t seconds) {
  S_Challenge::Challenge c;
  c.stage = stage;
  c.difficulty = difficulty;
  // Seconds left to wait, not a point in time: a record of 3 runs out after three seconds.
  c.timestamp = seconds;
  return c;
}

// The difficulty marks that many flags from Normal upwards, and the cool-down belongs to the next
// one. So 2 marks Normal and Hard and counts down for Challenge, while 3 marks the full set and
// has no next difficulty to wait for.
TEST_F(AnswerHooksTest, ChallengeStatusMarksWithTheDifficultyAsSentAndCoolsDownWithItPlusOne) {
  struct Case {
    const char* name;
    S_Challenge::Challenge record;
    std::tuple<bool, bool, bool> flags;               // normal, hard, challenge of the record's stage
    // Empty when no countdown may be running after the answer.
    std::optional<std::tuple<int32_t, D>> countdown;  // stage and difficulty of the running countdown
  } cases[] = {
      {"1 marks Normal, cools Hard", record(4, 1, 90), {true, false, false}, std::make_tuple(4, D::Hard)},
      {"0 marks nothing, cools Normal",
       record(5, 0, 10),
       {false, false, false},
       std::make_tuple(5, D::Normal)},
      {"2 marks Normal and Hard, cools Challenge",
       record(6, 2, 5),
       {true, true, false},
       std::make_tuple(6, D::Challenge)},
      {"3 marks all; no cool-down difficulty above Challenge",
       record(7, 3, 20),
       {true, true, true},
       std::nullopt},
      {"no time left: no countdown", record(8, 1, 0), {true, false, false}, std::nullopt},
      {"a negative difficulty marks and cools nothing",
       record(9, -1, 20),
       {false, false, false},
       std::nullopt},
      {"above 3 marks and cools nothing", record(10, 9, 20), {false, false, false}, std::nullopt},
      {"a stage without a status entry still cools",
       record(99, 1, 30),
       {false, false, false},
       std::make_tuple(99, D::Hard)},
  };
  gamemanager& gm = manager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stops the countdown left by the previous row; without this a row that expects none could
    // find the old one running.
    gm.StartChallengeRecoveryTimer(0, D::Easy, 0);
    std::vector<std::tuple<int32_t, D>> ticks;
    auto token =
        gm.OnChallengeFailedThreeParams.Subscribe([&](int32_t s, D d, int64_t) { ticks.emplace_back(s, d); });
    S_Challenge m;
    m.challenges = {c.record};
    receive(m);
    // Statuses are keyed from zero, so stage 4 is found under key 3.
    int32_t key = c.record.stage - 1;
    // Looks before it reads, because operator[] would add the missing entry for stage 99 to the
    // player's data. A missing entry compares as nothing completed.
    auto status =
        player().challengeStatus.count(key) ? player().challengeStatus[key] : ChallengeStageStatus{};
    EXPECT_EQ(std::make_tuple(status.bNormalCompleted, status.bHardCompleted, status.bChallengeCompleted),
              c.flags);
    EXPECT_EQ(gm.challengeTimerRunning(), c.countdown.has_value());
    if (c.countdown) {
      // No frame has run yet, so the single tick is the one a countdown sends as it starts.
      EXPECT_EQ(ticks, (std::vector<std::tuple<int32_t, D>>{*c.countdown}));
    }
    gm.OnChallengeFailedThreeParams.Unsubscribe(token);
  }
}

TEST_F(AnswerHooksTest, ChallengeStatusWithTwoCoolDownsKeepsTheLastCounting) {
  gamemanager& gm = manager();
  std::vector<int32_t> stages;
  gm.OnChallengeFailedThreeParams.Subscribe([&](int32_t s, D, int64_t) { stages.push_back(s); });
  S_Challenge m;
  // Two of the three records have time left, stage 2 with 50 s and stage 4 with 3 s. There is one
  // challenge countdown, so the later record replaces the earlier.
  m.challenges = {record(2, 0, 50), record(3, 1, 0), record(4, 1, 3)};
  receive(m);
  // Drops the ticks sent while the records were handled; from here on only the countdown still
  // running can add one.
  stages.clear();
  seconds(1.0f);
  EXPECT_EQ(stages, (std::vector<int32_t>{4}));
  // With the second already passed this uses up the 3 s of stage 4, which ends the countdown and
  // asks for the status once.
  seconds(2.0f);
  EXPECT_EQ(requests_.challenge, 1);
  EXPECT_FALSE(gm.challengeTimerRunning());
}

S_PlayStage::EquipTakeOn piece(int32_t itemcode, int32_t grade, int32_t level) {
  S_PlayStage::EquipTakeOn e;
  e.itemcode = itemcode;
  e.grade = grade;
  e.level = level;
  return e;
}

TEST_F(AnswerHooksTest, ChallengeStartBecomesAFreshStageStartWithoutEnergyGoldOrDrops) {
  gamemanager& gm = manager();
  std::vector<gamemanager::GameMode> modes;
  // Records the requested mode changes, so the test can tell that a refused start asks for none
  // and an accepted one asks once.
  gm.setmode = [&](gamemanager::GameMode m) { modes.push_back(m); };
  // An ordinary stage start with energy, gold, drops and a piece of equipment filled in. A value
  // carried over from it into the challenge start would show in the zero checks below.
  auto earlier = std::make_shared<S_PlayStage>();
  earlier->canPlay = true;
  earlier->energyAmount = 40;
  earlier->skillboxMaxGold = 900;
  earlier->dropGoldMax = 50;
  earlier->dropEquipRate = 0.5f;
  earlier->equipTakeOns = {piece(fixture::kArmor, 1, 1)};
  gm.gameInitialzePacket = earlier;
  player().Energy.Amount = 17;
  gm.StartEnergyRecoveryTimer(100);

  // canplay keeps its default, which makes this a refusal. The weapon is there to prove that a
  // refused answer does not dress the player.
  S_PlayChallenge refused;
  refused.equipTakeOns = {piece(fixture::kWeapon, 2, 2)};
  receive(refused);
  EXPECT_EQ(gm.gameInitialzePacket, earlier);
  EXPECT_EQ(gm.ChallengeInitialzePacket, nullptr);
  EXPECT_EQ(player().Parts[PartIndex(EParts::Weapon)], nullptr);
  EXPECT_TRUE(modes.empty());

  S_PlayChallenge run;
  run.canplay = true;
  run.maxRevival = 3;
  run.remainRevival = 2;
  run.countRevival = 1;
  run.isUseAd = true;
  run.remainAd = 1;
  run.costRevivalCoin = 4;
  run.costGem = 30;
  run.atk = 12.5f;
  run.hp = 300;
  run.def = 7;
  run.bulletSpeed = 0.25f;
  run.dropHealRate = 0.1f;
  // The second piece has an item code without a slot; it must not disturb the weapon before it.
  run.equipTakeOns = {piece(fixture::kWeapon, 6, 8), piece(kNoSlot, 0, 1)};
  receive(run);

  ASSERT_NE(gm.ChallengeInitialzePacket, nullptr);
  EXPECT_EQ(gm.ChallengeInitialzePacket->costGem, 30);
  const auto& s = gm.gameInitialzePacket;
  ASSERT_NE(s, nullptr);
  // A new object is expected, not the earlier one overwritten, so code still holding the earlier
  // start keeps its values.
  ASSERT_NE(s, earlier);
  EXPECT_TRUE(s->canPlay);
  // Revival, ad and cost values are copied one by one. Most differ from their neighbours, so
  // fields swapped in the copy would show.
  EXPECT_EQ(std::make_tuple(s->maxRevival, s->remainRevival, s->countRevival, s->isUseAd, s->remainAd,
                            s->costRevivalCoin, s->costGem),
            std::make_tuple(3, 2, 1, true, 1, 4, 30));
  EXPECT_EQ(std::make_tuple(s->atk, s->hp, s->def, s->bulletSpeed, s->dropHealRate),
            std::make_tuple(12.5f, 300.0f, 7.0f, 0.25f, 0.1f));
  // A challenge costs no energy and the answer carries none of these fields, so they have to be
  // zero and not left from the earlier stage.
  EXPECT_EQ(std::make_tuple(s->energyAmount, s->RemainFullTime, s->RemainOneTime, s->skillboxMaxGold),
            std::make_tuple(0, int64_t{0}, int64_t{0}, 0));
  EXPECT_EQ(std::make_tuple(s->dropGoldMax, s->dropGoldRate, s->dropEquipMax, s->dropEquipRate,
                            s->dropScrollMax, s->dropScrollRate),
            std::make_tuple(0, 0.0f, 0, 0.0f, 0, 0.0f));
  // The pieces go to the player's Parts, checked next, and are not repeated in the stage start.
  EXPECT_TRUE(s->equipTakeOns.empty());
  const auto& weapon = player().Parts[PartIndex(EParts::Weapon)];
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(std::make_tuple(weapon->id, static_cast<int32_t>(weapon->grade), weapon->level),
            std::make_tuple(fixture::kWeapon, 6, 8));
  EXPECT_EQ(player().Energy.Amount, 17);  // energy and its countdown untouched
  EXPECT_TRUE(gm.energyTimerRunning());
  EXPECT_EQ(modes, (std::vector<gamemanager::GameMode>{gamemanager::GameMode::GameMode}));
}

TEST_F(AnswerHooksTest, ChallengeClearMarksAndShowsItsRewardsAndALateOneStillMarks) {
  gamemanager& gm = manager();
  auto screens = std::make_shared<RecordingScreens>();
  gm.stageScreens = screens;
  S_ClearChallenge clear;
  clear.stage = 3;
  clear.difficulty = 2;
  clear.rewards.resize(2);
  receive(clear);
  EXPECT_EQ(screens->calls, (std::vector<std::string>{"challenge 3 2"}));
  // Stage 3 of the answer is index 2 here. Difficulty 2 completes Hard but not Challenge, so
  // unlike the cool-down the mark is not moved up by one.
  EXPECT_TRUE(player().IsStageCompleted(2, D::Hard));
  EXPECT_FALSE(player().IsStageCompleted(2, D::Challenge));

  // The mark belongs to the player, not to the screens, so a clear that arrives after the stage
  // has been left still counts.
  screens.reset();  // released
  clear.stage = 4;
  clear.difficulty = 3;
  receive(clear);
  EXPECT_TRUE(player().IsStageCompleted(3, D::Challenge));

  clear.stage = 5;
  clear.difficulty = 7;  // out of range: nothing marked
  receive(clear);
  // Normal is the lowest mark, so if it is unset the value 7 was not cut down to a valid
  // difficulty.
  EXPECT_FALSE(player().IsStageCompleted(4, D::Normal));
}

TEST_F(AnswerHooksTest, ChallengeFailIsOnlyTracedAndTheAdAnswerClearsTheCoolDownDisplay) {
  gamemanager& gm = manager();
  S_FailChallenge fail;
  fail.stage = 6;
  fail.difficulty = 1;
  fail.timestamp = 1800;
  fail.rewards.resize(1);
  // The trace names the stage, the difficulty and the cool-down in seconds; the reward is not
  // mentioned.
  EXPECT_EQ(hooks_.Trace(fail), "챌린지 실패 6 난이도 1 쿨타임 1800");
  auto screens = std::make_shared<RecordingScreens>();
  gm.stageScreens = screens;
  // The failure neither opens a screen nor marks stage 6, which is index 5 below.
  receive(fail);
  EXPECT_TRUE(screens->calls.empty());
  EXPECT_FALSE(player().IsStageCompleted(5, D::Normal));

  int cleared = 0;
  gm.OnChallengeAdRewarded.Assign([&] { ++cleared; });
  receive(S_RemoveCoolTimeChallenge{});
  EXPECT_EQ(cleared, 1);
}

// The balances of 70 and 2 differ from those the tests set beforehand, which shows whether they
// were stored. The one reward entry doubles as the missing amount when the code means a shortage.
S_DoRevival revival(int32_t code, bool granted) {
  S_DoRevival m;
  m.type = static_cast<int32_t>(ERevivalType::StageCurrency);
  m.code = code;
  m.CanRevival = granted;
  m.remainRevival = 1;
  m.CurrencyGem = 70;
  m.CurrencyRevivalCoin = 2;
  m.rewards = {{1, 30, 0, 0}};
  return m;
}

// The code decides whether balances are stored; CanRevival only decides what the screens are told.
// Codes 1 and 102 therefore store 70 and 2 even when the revive is refused, while 101, 0 and 7
// leave the player's 5 and 9.
TEST_F(AnswerHooksTest, ReviveCodesOneAndOneHundredTwoApplyShortageShowsAndOthersOnlyEndTheWait) {
  struct Case {
    const char* name;
    S_DoRevival answer;
    std::vector<std::string> screens;
    int32_t gem, coin;
  } cases[] = {
      {"1 granted", revival(1, true), {"revive granted 1"}, 70, 2},
      {"102 as 1", revival(102, true), {"revive granted 1"}, 70, 2},
      {"1 refused still stores the counters and balances", revival(1, false), {"revive refused 1"}, 70, 2},
      {"101 shows the shortfall only", revival(101, false), {"short 1:30"}, 5, 9},
      {"0 is traced and only ends the offer's wait", revival(0, true), {"unexpected 0"}, 5, 9},
      {"another code likewise", revival(7, true), {"unexpected 7"}, 5, 9},
  };
  gamemanager& gm = manager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New screens for each row, so the recorded calls come from this answer alone.
    auto screens = std::make_shared<RecordingScreens>();
    gm.stageScreens = screens;
    // Put back for each row, as an earlier one may have stored 70 and 2.
    player().Gem = 5;
    player().RevivalCoin = 9;
    receive(c.answer);
    EXPECT_EQ(screens->calls, c.screens);
    EXPECT_EQ(std::make_tuple(player().Gem, player().RevivalCoin), std::make_tuple(c.gem, c.coin));
  }
}

TEST_F(AnswerHooksTest, ALateReviveAfterTheStageIsReleasedSkipsTheSessionAndKeepsTheBalances) {
  gamemanager& gm = manager();
  auto screens = std::make_shared<RecordingScreens>();
  gm.stageScreens = screens;
  screens.reset();
  player().Gem = 5;
  receive(revival(1, true));
  // The balances are the player's and are stored even though no screen is left to hear of the
  // revive.
  EXPECT_EQ(std::make_tuple(player().Gem, player().RevivalCoin), std::make_tuple(70, 2));
  // A shortage carries the same balances but does not store them, so the gems stay as the previous
  // answer left them.
  receive(revival(101, false));  // no popup to open: nothing happens
  EXPECT_EQ(player().Gem, 70);
}

}  // namespace
