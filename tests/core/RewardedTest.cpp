/*
 * Runs the rewarded-ad component against an AdService object whose Deliver calls stand for the ad
 * network's answers and whose request log shows what the component asked for. The fixture
 * registers the service, adds the component to the manager's object and runs one frame, so a test
 * body starts with the first load already requested. Tests then deliver an event and look at three
 * things: new load requests, the retry counter, and the strings that slots push into small screen
 * components. Time passes only by running engine frames, which is how back-off delays and deferred
 * destruction are reached.
 */
#include "core/Rewarded.h"

#include <gtest/gtest.h>

#include <cctype>

#include "PlayerStateFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/AdService.h"

namespace {

class RewardedTest : public fixture::PlayerStateTest {
 protected:
  // The service has to be in place before the first frame runs, because that frame sends it the
  // init and load requests.
  RewardedTest() {
    eng_.services.set<engine::AdService>(&ads_);
    rewarded_ = manager().gameObject()->AddComponent<Rewarded>();
    eng_.runFrames(1, 0.0f);  // its first frame
  }
  // The registry was given the address of ads_, a member that is destroyed before the base class
  // and its engine. Clearing the entry first leaves no pointer to a dead service.
  ~RewardedTest() override { eng_.services.set<engine::AdService>(nullptr); }

  // Runs scaled seconds in quarter steps.
  void seconds(float s) { eng_.runFrames(static_cast<int>(s * 4.0f + 0.5f), 0.25f); }
  const std::string& unit() const { return rewarded_->AdUnitID; }

  engine::AdService ads_;
  // Belongs to the scene, not to the fixture; one test destroys it and must not use it afterwards.
  Rewarded* rewarded_ = nullptr;
};

// A screen that offers an ad: its slots act on it.
struct Screen : engine::Component {
  // What the slots did, in the order they ran.
  std::vector<std::string> got;
};

TEST_F(RewardedTest, TheFirstFrameStartsTheServiceAndLoadsWithoutWaiting) {
  // Compares the whole log, so a second init would fail, and so would a load held back until the
  // service reports that it is ready.
  EXPECT_EQ(ads_.requests(), (std::vector<std::string>{"init", "load:" + unit()}));
  EXPECT_EQ(ads_.sdkKey(), Rewarded::kPlaceholderSdkKey);
  EXPECT_TRUE(ads_.callbacks.onInitialized);
  EXPECT_TRUE(ads_.callbacks.onRewardReceived);
  // The placeholders have the shape of the real configuration.
  std::string key = Rewarded::kPlaceholderSdkKey;
  EXPECT_EQ(key.size(), 86u);
  // The cast matters: isalnum is undefined for a negative char, which a plain char can be.
  for (char c : key) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  std::string id = Rewarded::kPlaceholderUnitId;
  EXPECT_EQ(id.size(), 16u);
  for (char c : id) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'));
}

TEST_F(RewardedTest, StoredSettingsConfigureTheUnitAndTheKey) {
  store_->SetString("AdUnitID", "0123456789abcdef");
  store_->SetString("AdSdkKey", "k");
  // A second manager and component share the same stores. The settings are written first, since
  // the new component picks them up by the end of its first frame.
  auto* other = eng_.scene.CreateObject("app2");
  other->AddComponent<gamemanager>()->Bind(*data_, *stored_);
  auto* configured = other->AddComponent<Rewarded>();
  eng_.runFrames(1, 0.0f);
  EXPECT_EQ(configured->AdUnitID, "0123456789abcdef");
  EXPECT_EQ(ads_.sdkKey(), "k");
  // Only the last request is compared, because the fixture's own component has already put its
  // requests in the log.
  EXPECT_EQ(ads_.requests().back(), "load:0123456789abcdef");
}

// The wait doubles with each failure in a row, 2, 4, 8 and so on, and stops growing at 64 s, while
// RetryAttempt goes on counting: the seventh failure makes it 7 but still waits 64 s.
TEST_F(RewardedTest, FailedLoadsBackOffOnTheScaledClockAndASuccessResetsTheDelay) {
  struct Step {
    float wait;  // seconds after the failure before the reload is asked
  } expected[] = {{2}, {4}, {8}, {16}, {32}, {64}, {64}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    int loads = ads_.loadCount();
    ads_.DeliverLoadFailed(unit(), -1);
    EXPECT_EQ(rewarded_->RetryAttempt, static_cast<int32_t>(i + 1));
    // Stops one quarter step before the reload is due. For the first wait of 2 s that is 1.75 s,
    // or 7 frames without a new load; the eighth frame asks for it.
    seconds(expected[i].wait - 0.25f);
    EXPECT_EQ(ads_.loadCount(), loads);
    seconds(0.25f);
    EXPECT_EQ(ads_.loadCount(), loads + 1);
  }
  ads_.DeliverLoaded(unit());
  EXPECT_EQ(rewarded_->RetryAttempt, 0);
  int loads = ads_.loadCount();
  ads_.DeliverLoadFailed(unit(), -1);
  eng_.clock.timeScale = 0.0f;  // paused: the back-off waits too
  // These 40 frames add no scaled time, so the full 2 s, the first delay again after the success,
  // still has to pass once the scale is back to 1.
  seconds(10.0f);
  EXPECT_EQ(ads_.loadCount(), loads);
  eng_.clock.timeScale = 1.0f;
  seconds(2.0f);
  EXPECT_EQ(ads_.loadCount(), loads + 1);
}

TEST_F(RewardedTest, CallbacksReachTheSlotsOfTheScreenThatSetThemLast) {
  auto* revive = eng_.scene.CreateObject("revive")->AddComponent<Screen>();
  auto* shop = eng_.scene.CreateObject("shop")->AddComponent<Screen>();
  rewarded_->SetSlots(revive, {.OnRewardHidden = [revive] { revive->got.push_back("hidden"); },
                               .OnRewardReceived = [revive] { revive->got.push_back("reward"); }});
  // Replaces the whole set, not just the slots named here. The shop gives no OnRewardHidden, so
  // the revive screen's one is dropped and does not run in its place.
  rewarded_->SetSlots(shop, {.OnRewardedAdLoadFailed = [shop] { shop->got.push_back("failed"); },
                             .OnRewardReceived = [shop] { shop->got.push_back("reward"); }});
  engine::LogCapture log;
  struct Case {
    const char* name;
    std::function<void()> deliver;
    std::vector<std::string> shop;
    // Text the log must contain after the event; null skips the check.
    const char* trace;
    // Loads requested during the delivery itself. A failed load counts 0 because its reload waits
    // for the back-off, whereas a hidden ad or a failed display asks at once.
    int reloads;
  } cases[] = {
      {"reward", [&] { ads_.DeliverRewardReceived(unit()); }, {"reward"}, "Check Reward", 0},
      {"hidden: the revive offer's slot was cleared",
       [&] { ads_.DeliverHidden(unit()); },
       {},
       "Ad Hidden",
       1},
      {"display failed runs no slot", [&] { ads_.DeliverDisplayFailed(unit(), 3); }, {}, "Ad Failed", 1},
      {"load failed", [&] { ads_.DeliverLoadFailed(unit(), 2); }, {"failed"}, nullptr, 0},
      {"displayed, clicked, revenue",
       [&] {
         ads_.DeliverDisplayed(unit());
         ads_.DeliverClicked(unit());
         ads_.DeliverRevenuePaid(unit(), 0.01);
       },
       {},
       nullptr,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shop->got.clear();
    log.clear();
    int loads = ads_.loadCount();
    c.deliver();
    EXPECT_EQ(shop->got, c.shop);
    EXPECT_EQ(ads_.loadCount(), loads + c.reloads);
    if (c.trace) EXPECT_TRUE(log.contains(c.trace));
  }
  EXPECT_TRUE(revive->got.empty());
}

TEST_F(RewardedTest, ASlotOfAScreenThatIsGoneDoesNothing) {
  auto* revive = eng_.scene.CreateObject("revive")->AddComponent<Screen>();
  int ran = 0;
  rewarded_->SetSlots(revive, {.OnRewardHidden = [revive, &ran] {
                        ++ran;
                        revive->got.push_back("hidden");  // would touch a freed screen
                      }});
  eng_.scene.Destroy(revive->gameObject());
  eng_.runFrames(1, 0.0f);  // the stage ended: the offer is freed
  ads_.DeliverHidden(unit());
  EXPECT_EQ(ran, 0);

  // A screen that clears its own slots on release leaves a later screen's alone.
  auto* a = eng_.scene.CreateObject("a")->AddComponent<Screen>();
  auto* b = eng_.scene.CreateObject("b")->AddComponent<Screen>();
  rewarded_->SetSlots(a, {.OnRewardReceived = [a] { a->got.push_back("reward"); }});
  rewarded_->ReleaseSlots(a);
  rewarded_->SetSlots(b, {.OnRewardReceived = [b] { b->got.push_back("reward"); }});
  // By now the slots belong to b, so this second release by a must change nothing; otherwise the
  // reward below would reach nobody.
  rewarded_->ReleaseSlots(a);
  ads_.DeliverRewardReceived(unit());
  EXPECT_TRUE(a->got.empty());
  EXPECT_EQ(b->got, (std::vector<std::string>{"reward"}));
}

TEST_F(RewardedTest, ACallbackAfterTheWrapperIsGoneIsSafe) {
  // Taken before the destruction, which empties the service's own callbacks.
  auto onHidden = ads_.callbacks.onHidden;  // a service that kept a copy
  eng_.scene.Destroy(rewarded_);
  eng_.runFrames(1, 0.0f);
  EXPECT_FALSE(ads_.callbacks.onHidden);
  int loads = ads_.loadCount();
  onHidden(unit());
  ads_.DeliverLoadFailed(unit(), 1);
  // Longer than the first back-off of 2 s, so a retry still pending from the destroyed component
  // would show up as an extra load.
  seconds(3.0f);
  EXPECT_EQ(ads_.loadCount(), loads);
}

TEST_F(RewardedTest, AFilledServiceAnswersAShowWithTheRewardAndTheNextLoad) {
  // With this set the service answers requests by itself, so the test needs no Deliver call: the
  // frame below is enough for the reward and the next load.
  ads_.fill = true;
  auto* energy = eng_.scene.CreateObject("energy")->AddComponent<Screen>();
  rewarded_->SetSlots(energy, {.OnRewardReceived = [energy] { energy->got.push_back("reward"); }});
  rewarded_->ShowRewardedAd();
  eng_.runFrames(1, 0.0f);
  EXPECT_EQ(energy->got, (std::vector<std::string>{"reward"}));
  EXPECT_EQ(ads_.requests().back(), "load:" + unit());
}

}  // namespace
