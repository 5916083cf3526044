// Start-up, the mode switch, the frame driver and the reply watchdog of gamemanager.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PlayerStateFixture.h"
#include "core/Rewarded.h"
#include "core/gamemanager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "render/SpriteMeshRenderer.h"

namespace {

using engine::GameObject;
using Mode = gamemanager::GameMode;
using Calls = std::vector<std::string>;

// Handed to the base fixture's constructor, so both layouts are in place before a test starts the
// manager. The source path is relative, so the tests must run from the directory that holds
// resources. copy_file throws if the source is missing or the target already exists, so each test
// needs a root without these files.
void copyLayouts(const std::filesystem::path& root) {
  for (const char* path :
       {"lobbyitem/popup_OutGame_NetworkError.json", "OutGameLoading/Loading_Indigate.json"}) {
    std::filesystem::path to = root / "ui/prefab" / path;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(std::filesystem::path("resources/ui/prefab") / path, to);
  }
}

// Writes to the same list as the recording modes, so one comparison covers the order of platform
// steps and mode steps together. It keeps a reference, so the list must be declared before it in
// the fixture and outlive it.
struct RecordingPlatform : IStartupPlatform {
  explicit RecordingPlatform(Calls& calls) : calls(calls) {}
  Calls& calls;
  void ApplyEngineSettings() override { calls.push_back("engine settings"); }
  void InitVibration() override { calls.push_back("vibration"); }
  void DisableLog() override { calls.push_back("log off"); }
  void LoadTables() override { calls.push_back("tables"); }
  Settings ReadLocalSettings() override {
    calls.push_back("settings");
    Settings s;
    // The start-up test looks for this value in LocalSettings, which shows that the settings read
    // here are kept.
    s.Language = ELanguage::KR;
    return s;
  }
  void InitRenderers() override { calls.push_back("renderers"); }
  void ActivateGameServices() override { calls.push_back("game services"); }
  void LoginGooglePlayGames() override { calls.push_back("sign-in"); }
  void CheckStatus() override { calls.push_back("check status"); }
};

// A mode that records its steps; loads for `loadingFrames` frames; its update may run a
// step (a mode switch, say) and then writes to itself, as code after a switch does.
struct RecordingMode : gameprocess {
  RecordingMode(std::string name, Calls& calls, bool& destroyed)
      : name(std::move(name)), calls(calls), destroyed(destroyed) {}
  ~RecordingMode() override { destroyed = true; }
  std::string name;
  Calls& calls;
  bool& destroyed;
  int loadingFrames = 1;
  int updates = 0;
  std::function<void()> onUpdate;
  void init() override {
    gameprocess::init();
    calls.push_back(name + " init");
  }
  void loadingupdate() override {
    calls.push_back(name + " loading");
    // The base call is what ends loading. With loadingFrames at 3, the first two calls only record
    // themselves and the third reaches 0 and clears the flag, so update() first runs on the fourth
    // frame. A start value of 0 or less still takes one loading frame.
    if (--loadingFrames <= 0) gameprocess::loadingupdate();
  }
  void update() override {
    calls.push_back(name + " update");
    if (onUpdate) onUpdate();
    ++updates;  // after a switch inside onUpdate: this object must still be alive
  }
  void release() override { calls.push_back(name + " release"); }
};

// Counts the calls that allow buying again; the watchdog test expects one for each press of the
// retry button in the lobby.
struct PurchaseLockedLobby : fixture::RecordingLobby {
  int cleared = 0;
  void ClearDisableBuy() override { ++cleared; }
};

class FrameDriverTest : public fixture::PlayerStateTest {
 protected:
  // The component types are registered and the three named objects created here because start()
  // needs them: start-up looks up uiroot, CameraParent and Main Camera, and builds its two hidden
  // windows from the copied layouts.
  FrameDriverTest() : PlayerStateTest(copyLayouts), ui_(eng_.scene), platform_(calls_) {
    engine::ui::registerUiComponents(eng_.scene.registry());
    ui_.setScreenSize(1080, 1920);
    eng_.scene.CreateObject("uiroot")->AddComponent<engine::ui::Canvas>();
    eng_.scene.CreateObject("CameraParent");
    eng_.scene.CreateObject("Main Camera");
    SpriteMeshRenderer::init();
  }
  // The renderer's state is static and would otherwise carry over into the next test.
  ~FrameDriverTest() override { SpriteMeshRenderer::Reset(); }

  // The manager on an inactive object, with the modes' factories, then enabled.
  gamemanager& start() {
    GameObject* go = eng_.scene.CreateObject("gamemanager");
    // Start-up runs when the object becomes active, and it already calls the platform and creates
    // the first mode. Bind, the platform and the factories must therefore be set while the object
    // is still inactive.
    go->SetActive(false);
    gm_ = go->AddComponent<gamemanager>();
    gm_->Bind(*data_, *stored_);
    gm_->requests = &requests_;
    gm_->platform = &platform_;
    GameObject* bgm = eng_.scene.CreateObject("BGM", go);
    bgmSource_ = bgm->AddComponent<engine::AudioSource>();
    for (Mode mode : {Mode::CIMode, Mode::LobbyMode, Mode::GameMode, Mode::Opening})
      gm_->SetModeFactory(mode, [this, mode] {
        auto m = std::make_unique<RecordingMode>(name(mode), calls_, destroyed_[static_cast<int>(mode)]);
        // Read when the mode is created, not when the factory is registered, so a test has to
        // change loadingFrames_ before the switch it is meant for.
        m->loadingFrames = loadingFrames_;
        // The manager owns the mode through the returned pointer. This raw copy is for looking
        // inside and dangles once the mode has been destroyed.
        modes_[static_cast<int>(mode)] = m.get();
        return m;
      });
    go->SetActive(true);
    return *gm_;
  }
  static std::string name(Mode mode) {
    switch (mode) {
      case Mode::CIMode: return "ci";
      case Mode::LobbyMode: return "lobby";
      case Mode::GameMode: return "stage";
      case Mode::Opening: return "opening";
      default: return "?";
    }
  }
  // A quarter second is exact in binary, so sums of frames hit limits such as 3.0 without rounding
  // error.
  void frames(int n, float delta = 0.25f) { eng_.runFrames(n, delta); }
  // A handle whose object is gone tests false, so this gives false for a hidden window and for a
  // destroyed one.
  bool shown(const engine::Handle<GameObject>& ui) { return ui && ui->activeSelf(); }

  engine::ui::UiSystem ui_;
  Calls calls_;
  RecordingPlatform platform_;
  int loadingFrames_ = 1;
  // Indexed by the mode's enum value, like modes_. A flag is set by the mode's destructor and
  // never goes back to false, so it tells only that some mode of that kind has been destroyed.
  bool destroyed_[5] = {};
  RecordingMode* modes_[5] = {};
  engine::AudioSource* bgmSource_ = nullptr;
};

TEST_F(FrameDriverTest, StartUpRunsItsStepsInOrderAndShowsTheLoadingMode) {
  gamemanager& gm = start();
  // The list is compared as a whole, so an extra or repeated step fails too. No frame has run yet,
  // which is why the first mode shows its init but no loading step.
  EXPECT_EQ(calls_, (Calls{"engine settings", "vibration", "log off", "tables", "settings", "renderers",
                           "ci init", "game services", "sign-in"}));
  EXPECT_EQ(gamemanager::Instance(), &gm);
  EXPECT_EQ(gm.currentmode, Mode::CIMode);
  EXPECT_EQ(gm.LocalSettings.Language, ELanguage::KR);
  EXPECT_EQ(gm.uiroot.get(), eng_.scene.FindByName("uiroot"));
  EXPECT_EQ(gm.cameraParent.get(), eng_.scene.FindByName("CameraParent"));
  EXPECT_EQ(gm.mainCamera.get(), eng_.scene.FindByName("Main Camera"));
  EXPECT_EQ(gm.bgmaudioSource.get(), bgmSource_);
  EXPECT_NE(gm.gameObject()->GetComponent<engine::MainThreadDrain>(), nullptr);
  EXPECT_EQ(gm.RewardedADs, gm.gameObject()->GetComponent<Rewarded>());
  EXPECT_NE(gm.RewardedADs, nullptr);
  ASSERT_NE(gm.playerinfo, nullptr);
  ASSERT_TRUE(gm.LoadingUI);
  ASSERT_TRUE(gm.NetworkErrorUI);
  EXPECT_FALSE(gm.LoadingUI->activeSelf());
  EXPECT_FALSE(gm.NetworkErrorUI->activeSelf());
  EXPECT_EQ(
      gm.NetworkErrorUI->Find("panel/btn_bottom/btn_yes/Label")->GetComponent<engine::ui::Label>()->text(),
      "Try Again");
  EXPECT_EQ(gm.NetworkErrorUI->Find("panel/title/Label")->GetComponent<engine::ui::Label>()->text(),
            "NETWORK ERROR");
  EXPECT_EQ(gm.playerStep, -2);
  // True means that no reply is awaited, so the watchdog has nothing to count after start-up.
  EXPECT_TRUE(gm.bIsPacketReceived());
}

TEST_F(FrameDriverTest, ASecondStartUpChangesNothing) {
  gamemanager& gm = start();
  const Calls first = calls_;
  // If enabling the object again built the windows a second time, the number of children under the
  // root would grow.
  const size_t underRoot = gm.uiroot->children().size();
  gm.gameObject()->SetActive(false);
  gm.gameObject()->SetActive(true);
  // Another instance, enabled later.
  GameObject* other = eng_.scene.CreateObject("gamemanager 2");
  other->SetActive(false);
  auto* second = other->AddComponent<gamemanager>();
  // It shares the recording platform, so any start-up step the second manager ran would appear in
  // calls_.
  second->platform = &platform_;
  other->SetActive(true);
  EXPECT_EQ(calls_, first);
  EXPECT_EQ(gamemanager::Instance(), &gm);
  EXPECT_EQ(gm.uiroot->children().size(), underRoot);
  EXPECT_EQ(second->currentgameprocess, nullptr);
}

TEST_F(FrameDriverTest, ALoadingModeGetsOnlyItsLoadingStepUntilTheFlagClears) {
  loadingFrames_ = 3;
  gamemanager& gm = start();
  gm.setmode(Mode::LobbyMode);
  gm.bIsPacketReceived() = false;  // a loading frame runs no watchdog
  calls_.clear();
  // Fifteen seconds pass in these three frames, more than the ten after which the popup would
  // appear, yet LastPacketTime stays at 0 because the loading step is all that runs.
  frames(3, 5.0f);
  EXPECT_EQ(calls_, (Calls{"lobby loading", "lobby loading", "lobby loading"}));
  EXPECT_EQ(gm.LastPacketTime, 0.0f);
  EXPECT_TRUE(SpriteMeshRenderer::isCleared());  // no batches drawn while loading
  frames(1);
  EXPECT_EQ(calls_.back(), "lobby update");
  EXPECT_FALSE(SpriteMeshRenderer::isCleared());
}

TEST_F(FrameDriverTest, SwitchingToNoneReleasesTheModeAndLeavesNone) {
  gamemanager& gm = start();
  // One loading frame and one update, so the mode is released while it is running normally.
  frames(2);
  gm.setmode(Mode::None);
  EXPECT_EQ(calls_.back(), "ci release");
  EXPECT_EQ(gm.currentgameprocess, nullptr);
  EXPECT_EQ(gm.currentmode, Mode::None);
  calls_.clear();
  frames(3);
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(SpriteMeshRenderer::isCleared());
  // Release happens inside setmode, but destruction is checked only after further frames, because
  // a replaced mode is kept alive until the next one.
  EXPECT_TRUE(destroyed_[static_cast<int>(Mode::CIMode)]);
  EXPECT_EQ(gm.getGameMode(), nullptr);
}

TEST_F(FrameDriverTest, AModeThatSwitchesInsideItsUpdateStaysAliveUntilTheNextFrame) {
  gamemanager& gm = start();
  frames(1);  // the loading step
  RecordingMode* ci = modes_[static_cast<int>(Mode::CIMode)];
  // Starts as true so that the test also fails if the callback never runs.
  bool destroyedDuringUpdate = true;
  ci->onUpdate = [&] {
    gm.setmode(Mode::GameMode);
    destroyedDuringUpdate = destroyed_[static_cast<int>(Mode::CIMode)];
  };
  calls_.clear();
  frames(1);
  EXPECT_FALSE(destroyedDuringUpdate);
  // All three steps belong to one frame: the switch inside the update releases the old mode and
  // initialises the new one at once, while the new mode's first loading step waits for the next
  // frame.
  EXPECT_EQ(calls_, (Calls{"ci update", "ci release", "stage init"}));
  EXPECT_EQ(gm.getGameMode(), modes_[static_cast<int>(Mode::GameMode)]);
  frames(1);
  EXPECT_TRUE(destroyed_[static_cast<int>(Mode::CIMode)]);
  EXPECT_EQ(calls_.back(), "stage loading");
}

TEST_F(FrameDriverTest, AModeWithoutAFactoryLeavesNoModeCurrent) {
  gamemanager& gm = start();
  // An empty factory takes the place of the one from start(). The switch still records the mode,
  // but creates no object for it, so code that reads currentmode must not assume that
  // currentgameprocess is set.
  gm.SetModeFactory(Mode::Opening, nullptr);
  gm.setmode(Mode::Opening);
  EXPECT_EQ(gm.currentmode, Mode::Opening);
  EXPECT_EQ(gm.currentgameprocess, nullptr);
  // Total was given no factory in start(), and ends the same way.
  gm.setmode(Mode::Total);
  EXPECT_EQ(gm.currentgameprocess, nullptr);
}

// The watchdog's timeline, in frames of a quarter second. Each step runs one frame at `at`
// seconds after the request, after its action.
TEST_F(FrameDriverTest, WatchdogShowsTheIndicatorAfterThreeSecondsAndThePopupAfterTen) {
  enum class Act { None, Answer, TryAgain, Request };
  // One point on the timeline. The times in a case must rise in steps of a quarter second. The
  // action happens just before the frame that ends at `at`, and the two flags are what must be
  // visible after that frame. Both limits are exclusive: at 3.0 s the indicator is still hidden
  // and at 3.25 s it shows, and the popup likewise shows at 10.25 s, not at 10.0 s.
  struct Check {
    float at;
    Act act;
    bool indicator, popup;
  };
  struct Case {
    const char* name;
    float timeScale;
    std::vector<Check> checks;
  } cases[] = {
      {"answered at 3.5 s",
       1.0f,
       {{0.25f, Act::None, false, false},
        {3.0f, Act::None, false, false},
        {3.25f, Act::None, true, false},
        {3.5f, Act::None, true, false},
        {3.75f, Act::Answer, false, false},
        {12.0f, Act::None, false, false}}},
      {"never answered",
       1.0f,
       {{3.0f, Act::None, false, false},
        {3.25f, Act::None, true, false},
        {10.0f, Act::None, true, false},
        {10.25f, Act::None, true, true},
        {11.0f, Act::Answer, false, true},  // an answer hides the indicator, never the popup
        {11.25f, Act::TryAgain, false, false}}},
      {"try again, then quiet until the next request",
       1.0f,
       {{10.25f, Act::None, true, true},
        {10.5f, Act::TryAgain, false, false},
        {30.0f, Act::None, false, false},
        {30.25f, Act::Request, false, false},
        {33.0f, Act::None, false, false},
        {33.25f, Act::None, true, false}}},
      {"paused: counted on the real clock",
       0.0f,
       {{3.0f, Act::None, false, false}, {3.25f, Act::None, true, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Start-up runs once; the later cases go on with the same manager.
    gamemanager* gm = gamemanager::Instance();
    if (!gm) gm = &start();
    PurchaseLockedLobby* lobby = nullptr;
    // The factory writes to this case's local variable, so it may be used only during this pass of
    // the loop. The next case installs its own before it switches.
    gm->SetModeFactory(Mode::LobbyMode, [&lobby] {
      auto m = std::make_unique<PurchaseLockedLobby>();
      lobby = m.get();
      return m;
    });
    // Switches even when a lobby is already current, so each case gets a new one whose counter
    // starts at 0.
    gm->setmode(Mode::LobbyMode);
    gm->bIsPacketReceived() = true;
    frames(2);                        // loaded, and one quiet frame
    gm->bIsPacketReceived() = false;  // the request
    eng_.clock.timeScale = c.timeScale;
    // Drops what the switch recorded, since the retry step compares the whole list.
    calls_.clear();
    float at = 0;
    for (const Check& check : c.checks) {
      SCOPED_TRACE(check.at);
      // Stops one frame short, so that the action comes before the last frame. For 3.0 the loop
      // ends at 2.75, and the frame below completes the 3 seconds.
      while (at + 0.25f < check.at) {
        frames(1);
        at += 0.25f;
      }
      switch (check.act) {
        case Act::None: break;
        case Act::Answer: gm->bIsPacketReceived() = true; break;
        // In the case with a second request this happens at 30.0 s, before the frame that ends at
        // 30.25 s. The indicator is therefore still hidden at 33.0 s, after 3 seconds, and shows
        // at 33.25 s.
        case Act::Request: gm->bIsPacketReceived() = false; break;
        case Act::TryAgain:
          ASSERT_TRUE(shown(gm->NetworkErrorUI));
          // The press does its work directly: the popup is hidden, the status check made and the
          // lobby told before any frame runs.
          gm->NetworkErrorUI->Find("panel/btn_bottom/btn_yes")->GetComponent<engine::ui::Button>()->Press();
          EXPECT_FALSE(shown(gm->NetworkErrorUI));
          EXPECT_EQ(calls_, Calls{"check status"});
          EXPECT_EQ(lobby->cleared, 1);
          break;
      }
      frames(1);
      at += 0.25f;
      EXPECT_EQ(shown(gm->LoadingUI), check.indicator);
      EXPECT_EQ(shown(gm->NetworkErrorUI), check.popup);
    }
    eng_.clock.timeScale = 1.0f;
    // Closes a popup left open and ends the wait for a reply, so that the next case does not begin
    // with this one's count.
    gm->RetryAfterNetworkError();
    frames(1);
  }
}

TEST_F(FrameDriverTest, TheLoadingScreenRunsNoWatchdog) {
  gamemanager& gm = start();
  gm.bIsPacketReceived() = false;
  // Twenty seconds, twice the popup's limit. The mode has finished loading after the first frame
  // and gets updates from then on, so it is the mode itself that keeps the watchdog off here, not
  // the loading flag.
  frames(80);
  EXPECT_EQ(gm.LastPacketTime, 0.0f);
  EXPECT_FALSE(shown(gm.LoadingUI));
  EXPECT_FALSE(shown(gm.NetworkErrorUI));
}

TEST_F(FrameDriverTest, TryAgainOutsideTheLobbyChecksTheConnectionOnly) {
  gamemanager& gm = start();
  gm.setmode(Mode::GameMode);
  calls_.clear();
  gm.RetryAfterNetworkError();
  // The stage mode is no lobby, so the retry must not try to reach one; the status check is the
  // only recorded step.
  EXPECT_EQ(calls_, Calls{"check status"});
  EXPECT_TRUE(gm.bIsPacketReceived());
}

// Only notes what is handed back and destroys nothing, so the test still owns the effect
// afterwards.
struct RecordingPool : IEffectPool {
  std::vector<std::pair<std::string, GameObject*>> returned;
  void DestroyPrefab(const std::string& filename, GameObject* effect) override {
    returned.emplace_back(filename, effect);
  }
};

// A wait that is no positive number counts as no wait. NaN has its own case because every
// comparison with it is false, and a loop that waits for the time to be reached would never
// finish.
TEST_F(FrameDriverTest, SpentEffectsGoBackToThePoolAfterTheirWait) {
  struct Case {
    const char* name;
    float wait;
    int framesBefore;  // frames of 0.25 s without a return
  } cases[] = {{"half a second", 0.5f, 1},
               {"negative", -3.0f, 0},
               {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
               {"zero", 0.0f, 0}};
  gamemanager& gm = start();
  RecordingPool pool;
  gm.effectPool = &pool;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pool.returned.clear();
    GameObject* effect = eng_.scene.CreateObject("fx");
    gm.DestroyGameObject("fx/hit", effect, c.wait);
    // With framesBefore at 0 no frame runs, so the next check shows that even a zero wait does not
    // hand the effect back inside the call. For 0.5 s the first frame passes without a return and
    // the second brings it.
    frames(c.framesBefore);
    EXPECT_TRUE(pool.returned.empty());
    frames(1);
    ASSERT_EQ(pool.returned.size(), 1u);
    EXPECT_EQ(pool.returned[0].first, "fx/hit");
    EXPECT_EQ(pool.returned[0].second, effect);
    // The pool took no ownership, so the effect is removed here before the next case.
    eng_.scene.Destroy(effect);
  }
  // An effect destroyed meanwhile is not handed back; without a pool it is destroyed.
  pool.returned.clear();
  GameObject* gone = eng_.scene.CreateObject("fx");
  gm.DestroyGameObject("fx/hit", gone, 0.25f);
  // Destroyed before its quarter second is over. The pending return must notice this, as the pool
  // would otherwise get a pointer to a dead object.
  eng_.scene.Destroy(gone);
  frames(3);
  EXPECT_TRUE(pool.returned.empty());
  gm.effectPool = nullptr;
  // The handle turns empty when its object is destroyed, which makes the destruction visible
  // without touching the object.
  engine::Handle<GameObject> orphan(eng_.scene.CreateObject("fx"));
  gm.DestroyGameObject("fx/hit", orphan.get(), 0.0f);
  frames(1);
  EXPECT_FALSE(orphan);
}

}  // namespace
