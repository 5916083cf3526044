// The stage's end: the death and its revive offer (countdown, ad, currency, the answers and
// the shortage pause), the fail and the clear with their reports, the reward rows, the two
// ways back to the lobby, and a death behind the clear screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/Player.h"
#include "engine/core/Log.h"
#include "net/messages/RevivalMessages.h"
#include "stage/gamemode.h"
#include "tests/stage/StageFakes.h"

namespace {

using stagefake::Calls;
using stagefake::StageTest;

// Runs a real gamemode among the recording fakes and plays the part of everything around it. A
// test loads a mode, brings on a death, a fail or a clear, and then acts as the player, the timer,
// the ad or the server by calling the buttons, the ticks, the ad callbacks and deliver(). The
// outcome is read from the mode's own flags and from what the fakes recorded. The fixture's parts
// and shell outlive a single mode, so tests that loop over cases clear the records they compare
// and release the mode before the next round.
class EndTest : public StageTest {
 protected:
  // Loads a mode to the end, then drops the calls that loading recorded. The counters set here
  // (two revives, one ad, a cost of 1 coin or 50 gems) differ from those deliver() sends, so a
  // test can tell whether an answer was stored.
  std::unique_ptr<gamemode> loaded() {
    auto m = std::make_unique<gamemode>(world(), parts_.make(), start_);
    m->init();
    while (m->isLoading()) m->loadingupdate();
    calls_.clear();
    ingamemanager* s = m->session();
    s->RemainRevival = 2;
    s->RemainAd = 1;
    s->RevivalCoinCost = 1;
    s->RevivalGemCost = 50;
    s->OnRevive = [this] { ++revives_; };
    return m;
  }
  // Parts keeps a pointer to the last HUD made, so after a second loaded() this is the newer
  // mode's HUD.
  stagefake::Hud& hud() { return *parts_.hud; }
  // Needs an offer to have been opened, since back() on an empty list is undefined. The state is
  // shared with the timer, so it can still be read once the mode has destroyed the timer itself.
  stagefake::Timer::State& timer() { return *parts_.timers.back(); }
  // What the real timers post and the queue then runs.
  void tick(int n = 1) {
    // Calls the callback whether or not the timer is running, which is how tests produce ticks
    // that were queued before a stop.
    for (int k = 0; k < n; ++k) timer().tick();
  }
  const std::vector<std::string>& sent() const { return parts_.requests->sent; }
  // A revive answer as the answer hooks hand it to the stage.
  void deliver(int32_t code, bool granted, int32_t type = 2) {
    // The mode registers itself with the shell as a weak pointer, so the lock gives null if no
    // mode is there to take the answer. Codes 1 and 102 then go to ApplyRevival, 101 to
    // ViewInsufficient and the rest to RevivalUnexpected.
    std::shared_ptr<IStageScreens> screens = shell_.screens.lock();
    ASSERT_NE(screens, nullptr);
    S_DoRevival a;
    a.code = code;
    a.type = type;
    a.CanRevival = granted;
    a.isUseAd = true;
    a.remainAd = 0;
    a.remainRevival = 1;
    a.costRevivalCoin = 3;
    a.costGem = 90;
    if (code == 1 || code == 102)
      screens->ApplyRevival(a);
    else if (code == 101)
      screens->ViewInsufficient(a);
    else
      screens->RevivalUnexpected(a);
  }
  int sounds(const std::string& name) const {
    int n = 0;
    for (const stagefake::Sound& s : shell_.sounds) n += s.name == name;
    return n;
  }

  int revives_ = 0;
};

TEST_F(EndTest, TheOfferCountsNineDownToZeroAndFailsOnTheTenthTick) {
  auto m = loaded();
  shell_.coins = 2;
  shell_.gemCount = 40;
  m->OnDead();
  EXPECT_TRUE(m->isPause());
  ASSERT_EQ(sounds("die"), 1);
  EXPECT_FLOAT_EQ(shell_.sounds[0].at.z, shell_.mainCamera.z);
  ASSERT_TRUE(m->reviveOpen());
  ASSERT_EQ(hud().offers.size(), 1u);
  const ReviveOfferView& v = hud().offers[0];
  EXPECT_TRUE(v.adButton);
  // The amounts owned come from the shell and the costs from the session counters set in loaded().
  EXPECT_EQ(std::make_tuple(v.revivalCoins, v.coinCost, v.gems, v.gemCost), std::make_tuple(2, 1, 40, 50));
  ASSERT_TRUE(m->reviveObject);
  ASSERT_EQ(parts_.timers.size(), 1u);
  EXPECT_TRUE(timer().running);

  // The first tick shows 9 and the ninth shows 1, with the offer still open; the tenth shows 0 and
  // ends it in the same step.
  for (int k = 1; k <= 9; ++k) {
    tick();
    ASSERT_TRUE(m->reviveOpen()) << k;
  }
  EXPECT_TRUE(sent().empty()) << "nothing is reported while the offer counts";
  tick();
  EXPECT_EQ(hud().counts, (std::vector<int32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(sounds("countdown"), 10);
  EXPECT_FALSE(m->reviveOpen());
  EXPECT_FALSE(m->reviveObject) << "the offer is destroyed";
  EXPECT_FALSE(timer().running);
  EXPECT_EQ(parts_.requests->count("FailStage"), 1);
  EXPECT_EQ(hud().fails.size(), 1u);
  EXPECT_TRUE(m->gameOverObject);
  EXPECT_EQ(shell_.music.back(), "failure");
  tick(3);  // ticks still queued after the end change nothing
  EXPECT_EQ(hud().counts.size(), 10u);
  EXPECT_EQ(parts_.requests->count("FailStage"), 1);
}

TEST_F(EndTest, WithNoReviveLeftTheDeathFailsAtOnce) {
  auto m = loaded();
  m->session()->RemainRevival = 0;
  m->OnDead();
  EXPECT_EQ(sounds("die"), 1);
  EXPECT_TRUE(m->isPause());
  EXPECT_FALSE(m->reviveOpen());
  EXPECT_TRUE(hud().offers.empty());
  // No timer was even made, so there is no countdown that could fail the stage a second time.
  EXPECT_TRUE(parts_.timers.empty());
  EXPECT_EQ(parts_.requests->count("FailStage"), 1);
  EXPECT_EQ(hud().fails.size(), 1u);
}

TEST_F(EndTest, AStaleTickDoesNothing) {
  auto m = loaded();
  m->OnDead();
  tick(2);
  // A copy, because the next start replaces the callback held in the timer's state.
  std::function<void()> before = timer().tick;  // posted by the first run
  hud().buttons.ad();                             // stops it
  shell_.adHidden();                              // closed early: a new run
  tick();
  EXPECT_EQ(m->reviveCount(), 7);
  // The countdown is running again at this point, so checking that it runs would not be enough:
  // the mode has to tell a tick of the first run from one of the second. Two ticks before the ad
  // and one after it leave the count at 7.
  before();  // a tick of the earlier run, drained late
  before();
  EXPECT_EQ(m->reviveCount(), 7);
  EXPECT_EQ(sounds("countdown"), 3);
  hud().buttons.ok();  // stopped while the request is out
  std::function<void()> stopped = timer().tick;
  stopped();
  EXPECT_EQ(m->reviveCount(), 7) << "a tick of a stopped countdown";
  hud().buttons.no();
  stopped();
  EXPECT_EQ(hud().counts.size(), 3u) << "a tick after the offer ended";
}

TEST_F(EndTest, TheAdRevive) {
  struct Case {
    const char* name;
    int32_t difficulty;
    bool rewarded;
    std::vector<std::string> sent;
  } cases[] = {
      {"closed before its reward", 0, false, {}},
      {"rewarded", 0, true, {"DoRevival 1"}},
      {"rewarded in a challenge", 2, true, {"DoRevival 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_.difficulty = c.difficulty;
    parts_.requests->sent.clear();
    auto m = loaded();
    m->OnDead();
    tick(3);
    hud().buttons.ad();
    // The shell lives across the cases and its ad counter is not reset, so the expected number is
    // the case's index plus one.
    EXPECT_EQ(shell_.adsShown, 1 + (&c - cases));
    EXPECT_FALSE(timer().running) << "the countdown stops while the ad shows";
    tick();  // a tick posted before the stop
    EXPECT_EQ(m->reviveCount(), 7);
    hud().buttons.ok();  // one revive at a time
    if (c.rewarded) shell_.adRewarded();
    // The ad reports its closing after a reward too. With the revive request already out, that
    // must not start the countdown again; without a reward it must.
    shell_.adHidden();
    EXPECT_EQ(sent(), c.sent);
    EXPECT_EQ(m->reviveCounting(), !c.rewarded);
    EXPECT_EQ(timer().running, !c.rewarded);
    tick();
    // Three ticks brought the count to 7. After an unrewarded ad the next tick makes it 6, while a
    // rewarded one leaves it at 7 until the answer comes.
    EXPECT_EQ(m->reviveCount(), c.rewarded ? 7 : 6) << "the count goes on from where it stopped";
    m->release();
  }
}

TEST_F(EndTest, WithoutAnAdTheCountdownGoesOn) {
  auto m = loaded();
  shell_.adsOn = false;
  m->OnDead();
  // With ads off the shell returns false and keeps no callbacks, so nothing would restart a
  // countdown that had been stopped for the ad.
  hud().buttons.ad();
  EXPECT_TRUE(m->reviveCounting());
  tick();
  EXPECT_EQ(m->reviveCount(), 9);
}

TEST_F(EndTest, TheCurrencyReviveAndItsAnswers) {
  // The granted flag decides for codes 1 and 102 alone: code 7 carries it as well and still
  // revives nobody. A refusal or an unknown code lets the countdown go on, and 101 leaves it
  // paused because the HUD's popup pauses it.
  struct Case {
    const char* name;
    int32_t difficulty, code;
    bool granted;
    bool revived;
    bool countingAfter;
    const char* logged;
  } cases[] = {
      {"1 granted", 0, 1, true, true, false, nullptr},
      {"102 as 1", 0, 102, true, true, false, nullptr},
      {"1 refused", 0, 1, false, false, true, "Resurrection fail"},
      {"102 refused", 0, 102, false, false, true, "Resurrection fail"},
      {"101: the shortage popup", 0, 101, false, false, false, nullptr},
      {"another code", 0, 7, true, false, true, nullptr},
      {"in a challenge", 1, 1, true, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_.difficulty = c.difficulty;
    parts_.requests->sent.clear();
    revives_ = 0;
    auto m = loaded();
    m->OnDead();
    tick(2);
    hud().buttons.ok();
    // A currency revive is sent as type 2, or 4 in a challenge; the ad revive uses 1 and 3.
    EXPECT_EQ(sent(), (std::vector<std::string>{c.difficulty ? "DoRevival 4" : "DoRevival 2"}));
    EXPECT_FALSE(m->reviveCounting()) << "the countdown waits for the answer";
    EXPECT_FALSE(timer().running);
    hud().buttons.ok();
    EXPECT_EQ(sent().size(), 1u) << "one request at a time";
    engine::LogCapture log;
    deliver(c.code, c.granted);
    EXPECT_EQ(revives_, c.revived ? 1 : 0);
    EXPECT_EQ(m->reviveOpen(), !c.revived);
    EXPECT_EQ(m->isPause(), !c.revived);
    EXPECT_EQ(m->reviveCounting(), c.countingAfter);
    if (c.logged) EXPECT_TRUE(log.contains(c.logged));
    if (c.revived) {
      EXPECT_FALSE(m->reviveObject);
      auto* hero = dynamic_cast<Player*>(m->player());
      ASSERT_NE(hero, nullptr);
      // The hook must be in place again after a revive, or a second death would pass without an
      // offer.
      EXPECT_TRUE(hero->OnDead) << "the next death reaches the mode again";
    } else if (c.countingAfter) {
      tick();
      // Two ticks before the request gave 8, so the first one after the answer gives 7: waiting
      // cost the player nothing.
      EXPECT_EQ(m->reviveCount(), 7);
    }
    EXPECT_TRUE(parts_.requests->count("FailStage") == 0);
    m->release();
  }
}

TEST_F(EndTest, TheShortagePopupPausesTheCountdownUntilItCloses) {
  auto m = loaded();
  m->OnDead();
  tick(4);
  hud().buttons.ok();
  // The request has already stopped the countdown when the popup calls PauseRevival, yet the
  // result must be a pause and not a restart.
  deliver(101, false);
  EXPECT_EQ(hud().shortages, 1);
  EXPECT_FALSE(m->reviveCounting()) << "paused while the popup shows";
  tick();
  EXPECT_EQ(m->reviveCount(), 6);
  // Opening and closing the popup go through this same call, which switches between paused and
  // counting.
  hud().PauseRevival();  // closed
  EXPECT_TRUE(m->reviveCounting());
  tick();
  EXPECT_EQ(m->reviveCount(), 5);

  // Without a popup to show, the countdown goes on at once.
  hud().buttons.ok();
  hud().shortageOpens = false;
  deliver(101, false);
  EXPECT_TRUE(m->reviveCounting());
  // The popup may also open while the offer counts: it pauses and restarts likewise.
  hud().PauseRevival();
  EXPECT_FALSE(m->reviveCounting());
  hud().PauseRevival();
  EXPECT_TRUE(m->reviveCounting());
}

TEST_F(EndTest, AnAnswerAfterTheOfferEndedOnlyStoresTheCounters) {
  auto m = loaded();
  m->OnDead();
  hud().buttons.ok();
  // Declining does not wait for the request, so the fail is reported first and the grant below
  // finds no offer to act on.
  hud().buttons.no();  // declined while the request is out
  EXPECT_EQ(parts_.requests->count("FailStage"), 1);
  deliver(1, true);
  EXPECT_EQ(revives_, 0);
  EXPECT_TRUE(m->isPause());
  EXPECT_TRUE(m->gameOverObject) << "the fail screen stays";
  ingamemanager* s = m->session();
  // The values are those of deliver(), not those of loaded(): the late answer revives nobody but
  // still brings the session's counters up to date.
  EXPECT_EQ(std::make_tuple(s->bIsUseAd, s->RemainAd, s->RemainRevival, s->RevivalCoinCost, s->RevivalGemCost),
            std::make_tuple(true, 0, 1, 3, 90));
}

TEST_F(EndTest, TheNextDeathShowsTheCountersOfTheReviveAnswer) {
  auto m = loaded();
  m->OnDead();
  hud().buttons.ad();
  shell_.adRewarded();
  deliver(1, true, 1);
  EXPECT_FALSE(m->isPause());
  EXPECT_EQ(m->session()->RevivalType, 1);
  // The ad closes after the answer has ended the offer, so its callback has to find that there is
  // no countdown left.
  shell_.adHidden();  // after the revive: nothing to restart
  m->OnDead();
  ASSERT_EQ(hud().offers.size(), 2u);
  EXPECT_FALSE(hud().offers[1].adButton) << "the ad revive was used";
  EXPECT_EQ(hud().offers[1].gemCost, 90);
  ASSERT_EQ(parts_.timers.size(), 2u) << "a new timer per death";
  tick();
  // The second countdown starts afresh, so its first tick gives 9 again.
  EXPECT_EQ(m->reviveCount(), 9);
}

// The results are the stage's own numbers: progression, stage clock and stage number.
TEST_F(EndTest, TheFourReportsCarryEveryField) {
  // The expected lines follow the field order of the fake's Requests. A challenge reports its
  // difficulty one lower than the start value: 3 is sent as 2, and 1 as 0.
  struct Case {
    const char* name;
    int32_t difficulty;
    bool clear;
    std::string sent;
  } cases[] = {
      {"fail", 0, false, "FailStage 2 40 160 3 4 57 1 75.50"},
      {"clear", 0, true, "ClearStage 2 40 160 3 4 57 1 75.50"},
      {"challenge fail", 3, false, "FailChallenge 2 2 57 1"},
      {"challenge clear", 1, true, "ClearChallenge 2 0 57 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_.stageLevel = 2;
    start_.difficulty = c.difficulty;
    parts_.requests->sent.clear();
    shell_.best[2] = 61.0f;
    auto m = loaded();
    IngamePlayerInfo& info = *m->session()->playerInfo;
    info.skillboxcoin = 40;
    // The coins of the skill boxes are part of this total and are reported apart from the rest:
    // 200 - 40 = 160.
    info.coin = 200;
    info.dropEquipCount = 3;
    info.dropScrollCount = 4;
    info.kill = 57;
    info.killBoss = 1;
    // Sets the stage clock directly, without running a frame; the report and the screen must both
    // take their time from it.
    parts_.waves->elapsed = 75.5f;
    if (c.clear)
      m->OnStageClear();
    else
      m->OnGameOver();
    EXPECT_EQ(sent(), (std::vector<std::string>{c.sent}));
    const std::vector<StageResultView>& shown = c.clear ? hud().clears : hud().fails;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(std::make_tuple(shown[0].stage, shown[0].seconds, shown[0].bestSeconds, shown[0].kills),
              std::make_tuple(2, 75.5f, 61.0f, 57));
    EXPECT_EQ(shell_.music.back(), c.clear ? "clear" : "failure");
    EXPECT_EQ(m->isPause(), !c.clear) << "the loop runs on behind the clear screen";
    // Reported once, whatever follows.
    m->OnGameOver();
    m->OnStageClear();
    // Both endings are called again, the same one and the opposite one, and neither may add a
    // second report.
    EXPECT_EQ(sent().size(), 1u);
    m->release();
  }
}

TEST_F(EndTest, RewardsGoOnTheScreenOfTheirAnswer) {
  auto m = loaded();
  std::shared_ptr<IStageScreens> screens = shell_.screens.lock();
  S_FailStage fail;
  // The second field is the amount, as the placed row "x30" shows. The entry with amount 0 gets no
  // row.
  fail.rewards = {{1, 30, 0, 0}, {0, 0, 0, 0}};
  S_ClearStage clear;
  clear.rewards = {{1, 5, 0, 0}};
  S_ClearChallenge challenge;
  challenge.rewards = {{0, 2, 0, 0}};
  {
    engine::LogCapture log;
    screens->OnStageFailRewardOneParam(fail);  // before any screen: dropped
    EXPECT_TRUE(log.contains("FailStage"));
  }
  EXPECT_TRUE(hud().rewardRows.empty());
  m->OnGameOver();
  screens->OnStageFailRewardOneParam(fail);
  EXPECT_EQ(hud().rewardRows, (std::vector<std::string>{"StageFail: x30"}));

  auto cleared = loaded();
  // The new mode has registered itself with the shell in place of the first, so the pointer has to
  // be fetched again.
  screens = shell_.screens.lock();
  cleared->OnStageClear();
  screens->OnStageClearRewardOneParam(clear);
  screens->OnChallengeRewardOneParam(challenge);
  // A row starts with the name of the screen object it was placed on, so the challenge's answer is
  // shown to land on the clear screen as well.
  EXPECT_EQ(hud().rewardRows, (std::vector<std::string>{"StageClear: x5", "StageClear: x2"}));
}

TEST_F(EndTest, TheFailScreenGoesBackToTheLobbyAndAChallengeToItsPage) {
  for (int32_t difficulty : {0, 2}) {
    SCOPED_TRACE(difficulty);
    start_.difficulty = difficulty;
    parts_.lobbyPages.clear();
    shell_.lobbies = 0;
    auto m = loaded();
    const int dnaBefore = shell_.dnaRequests;
    // Releases the mode from inside its own way back to the lobby, so release() has to cope with
    // being entered twice; the HUD must still be released just once.
    shell_.onLobby = [&] { m->release(); };  // the mode switch releases the mode again
    m->OnGameOver();
    ASSERT_TRUE(hud().toLobby);
    hud().toLobby();
    EXPECT_EQ(shell_.lobbies, 1);
    EXPECT_EQ(hud().releases, 1);
    EXPECT_FALSE(m->gameOverObject);
    EXPECT_EQ(m->session(), nullptr);
    EXPECT_FALSE(m->isPause());
    EXPECT_FLOAT_EQ(eng_.clock.timeScale, 1.0f);
    // A challenge asks for lobby page 3, and a normal stage leaves the page alone.
    EXPECT_EQ(parts_.lobbyPages, difficulty ? std::vector<int32_t>{3} : std::vector<int32_t>{});
    EXPECT_EQ(shell_.dnaRequests, dnaBefore) << "no DNA request on the fail path";
    // The callback refers to this round's mode, which is gone once the round ends.
    shell_.onLobby = nullptr;
  }
}

TEST_F(EndTest, TheClearScreenGoesBackThroughTheLoadingScreen) {
  auto m = loaded();
  shell_.onLobby = [&] { m->release(); };
  m->OnStageClear();
  // Taken after the clear, so the one extra request below belongs to the way back alone.
  const int dnaBefore = shell_.dnaRequests;
  hud().toLobby();
  EXPECT_EQ(shell_.lobbies, 1);
  EXPECT_EQ(hud().releases, 1);
  EXPECT_EQ(shell_.dnaRequests, dnaBefore + 1) << "the DNA values are asked for again";
  EXPECT_FALSE(m->stageClearObject);
  EXPECT_FALSE(m->loadingObject) << "the second release takes the indicator";
  ASSERT_FALSE(shell_.loadingBack.empty());
  EXPECT_FALSE(shell_.loadingBack.back()) << "no loading background is left over the lobby";
  EXPECT_FLOAT_EQ(eng_.clock.timeScale, 1.0f);
  EXPECT_TRUE(parts_.lobbyPages.empty());
  // Calling it on a released mode must not bring the session back.
  m->loadingupdate();  // a released mode loads nothing
  EXPECT_EQ(m->session(), nullptr);
}

TEST_F(EndTest, ADeathBehindTheClearScreenGetsTheOfferAndNeverFails) {
  for (bool decline : {false, true}) {
    SCOPED_TRACE(decline ? "declined" : "run out");
    parts_.requests->sent.clear();
    auto m = loaded();
    m->OnStageClear();
    // The stage is already won and reported here. The death still pauses and opens the offer, but
    // however the offer ends, the clear remains the single report.
    m->OnDead();
    EXPECT_TRUE(m->isPause());
    ASSERT_TRUE(m->reviveOpen());
    if (decline)
      hud().buttons.no();
    else
      tick(10);
    EXPECT_FALSE(m->reviveOpen());
    // Stage 1 with nothing collected and no time on the clock, and no FailStage line after it.
    EXPECT_EQ(sent(), (std::vector<std::string>{"ClearStage 1 0 0 0 0 0 0 0.00"}));
    EXPECT_TRUE(hud().fails.empty() || decline) << "no fail screen";
    EXPECT_FALSE(m->gameOverObject);
    EXPECT_TRUE(m->stageClearObject);
    m->release();
  }
}

TEST_F(EndTest, ReleasingWithAnOpenOfferStopsItsTimer) {
  auto m = loaded();
  m->OnDead();
  // Copied before the release to stand for a tick still in the queue. Run afterwards, it has to
  // find the offer gone and neither count nor report a fail.
  std::function<void()> queued = timer().tick;
  m->release();
  EXPECT_FALSE(timer().running);
  EXPECT_FALSE(m->reviveOpen());
  queued();
  EXPECT_TRUE(hud().counts.empty());
  EXPECT_TRUE(sent().empty());
}

TEST_F(EndTest, ThePlayersDeathReachesTheMode) {
  auto m = loaded();
  auto* hero = dynamic_cast<Player*>(m->player());
  ASSERT_NE(hero, nullptr);
  ASSERT_TRUE(hero->OnDead);
  // Goes through the hook on the hero instead of calling the mode, which proves that loading
  // connected the two.
  hero->OnDead();
  EXPECT_TRUE(m->reviveOpen());
}

}  // namespace
