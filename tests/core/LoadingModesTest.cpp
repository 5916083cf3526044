// The loading screen (cimode) and the opening video (openingmode), driven by the manager's
// frame driver on the shipped layouts, clips and video.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PlayerStateFixture.h"
#include "core/cimode.h"
#include "core/gamemanager.h"
#include "core/openingmode.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "engine/video/VideoPlayer.h"
#include "net/NetworkUi.h"
#include "ui/AnimationPlayer.h"

namespace {

using engine::GameObject;
using Mode = gamemanager::GameMode;

// The source path is relative, so the tests must run from the folder that holds "resources".
// Leaving out "movies" gives a world whose opening video cannot be loaded, which is how the
// failure path is reached.
void copyPack(const std::filesystem::path& root, bool withMovies) {
  std::vector<const char*> folders = {"ui", "Sounds", "fx", "shaders"};
  if (withMovies) folders.push_back("movies");
  for (const char* folder : folders)
    std::filesystem::copy(std::filesystem::path("resources") / folder, root / folder,
                          std::filesystem::copy_options::recursive);
}

// Stands in for the popups without any UI: it counts network errors, lets a test hold the guest
// warning open through a plain flag, and ignores the other calls.
class FakeUi : public NetworkUi {
 public:
  void ShowMaintenance() override {}
  void ShowNetworkError() override { ++networkErrors; }
  void ShowUpdate(const std::string&) override {}
  void ShowGuestWarning() override {}
  bool GuestWarningOpen() const override { return guestWarning; }
  void ShowRestart() override {}
  void LeaveForSignIn() override {}
  bool InLobby() const override { return false; }
  int networkErrors = 0;
  bool guestWarning = false;
};

// A mode that only says it exists.
struct MarkerMode : gameprocess {
  // Counts constructions in the caller's slot, so a test can tell a newly made mode from one that
  // was already current. The reference is used here and not kept.
  explicit MarkerMode(int& made) { ++made; }
};

// Builds the world both modes need: the copied resources, a canvas root, a camera, and a factory
// for each mode a test can reach. The lobby and the stage are markers, so a route ends there
// without loading either one.
class ModesTest : public fixture::PlayerStateTest {
 protected:
  // The folder copy is handed to the base as a callback, and withMovies is captured by value
  // because the constructor's parameter may be gone when the callback runs.
  explicit ModesTest(bool withMovies = true)
      : PlayerStateTest([withMovies](const std::filesystem::path& root) { copyPack(root, withMovies); }),
        ui_(eng_.scene) {
    engine::ui::registerUiComponents(eng_.scene.registry());
    engine::VideoPlayer::Register(eng_.scene.registry());
    ui_.setScreenSize(1080, 1920);
    GameObject* root = eng_.scene.CreateObject("uiroot");
    root->AddComponent<engine::ui::Canvas>();
    GameObject* camera = eng_.scene.CreateObject("Main Camera");
    camera_ = camera->AddComponent<engine::Camera>();
    gamemanager& gm = manager();
    gm.uiroot = root;
    gm.mainCamera = camera;
    // ci_ is a plain pointer to the newest loading screen; ownership leaves with the returned
    // unique_ptr. Each switch to CIMode overwrites it, so a test that needs something from an
    // earlier screen must save it first.
    gm.SetModeFactory(Mode::CIMode, [this] {
      auto mode = std::make_unique<cimode>(manager(), &fakeUi_);
      ci_ = mode.get();
      return mode;
    });
    gm.SetModeFactory(Mode::Opening, [this] { return std::make_unique<openingmode>(manager(), &input_); });
    for (Mode m : {Mode::LobbyMode, Mode::GameMode})
      gm.SetModeFactory(m, [this, m] { return std::make_unique<MarkerMode>(made_[static_cast<int>(m)]); });
  }

  void frames(int n, float delta = 0.1f) { eng_.runFrames(n, delta); }
  // Plays the arrival of the initial data. It only sets state: the loading screen acts on it in
  // the next frame, so callers run one before they check the route.
  void initialData(int32_t step) {
    manager().playerStep = step;
    manager().isEndInitialize = manager().isEndInitialize2 = true;
  }
  // An indicator that was already released counts as not shown.
  bool indicatorShown() { return ci_->loadingIndicator && ci_->loadingIndicator->activeSelf(); }

  engine::ui::UiSystem ui_;
  engine::Camera* camera_ = nullptr;
  engine::Input input_;
  FakeUi fakeUi_;
  cimode* ci_ = nullptr;
  // Indexed by the mode's enum value, so a mode with a marker factory must have a value below 5.
  int made_[5] = {};
};

// The first frame loads the screen and adds nothing to the gauge. Then 0.05 s of the 0.1 s gives
// 0.5, and another 0.06 s makes 0.11 s, which must stop at exactly 1.
TEST_F(ModesTest, TheSplashShowsTheVersionAndFillsItsGaugeInATenthOfASecond) {
  gamemanager& gm = manager();
  gm.setmode(Mode::CIMode);
  ASSERT_TRUE(ci_->MainUI);
  auto* label = ci_->MainUI->Find("bottomright/Text (TMP)")->GetComponent<engine::ui::Label>();
  EXPECT_EQ(label->text(), cimode::VersionText());
  const std::string version = cimode::VersionText();
  // With position 0, rfind tests only the start of the string, so any result but 0 means the text
  // does not begin with "0.0.0".
  EXPECT_NE(version.rfind("0.0.0", 0), 0u) << "the project version reaches the label";
  // The suffix is eight characters long. A shorter version text would make the subtraction wrap
  // and substr throw, which also fails the test.
  EXPECT_EQ(version.substr(version.size() - 8), " - 1.2.1");
  ASSERT_TRUE(ci_->loadingIndicator);
  EXPECT_FALSE(ci_->loadingIndicator->activeSelf());
  frames(1);  // loading
  frames(1, 0.05f);
  EXPECT_NEAR(ci_->_loadingBar->fillAmount(), 0.5f, 1e-4f);
  frames(1, 0.06f);
  EXPECT_EQ(ci_->_loadingBar->fillAmount(), 1.0f);
}

// When the initial data arrives decides whether the indicator shows; routing is at once.
TEST_F(ModesTest, TheIndicatorShowsOnlyWhenTheDataTakesOverThreeSeconds) {
  struct Case {
    float arrivesAfter;
    bool indicatorBefore;  // on the frame before the data arrives
  } cases[] = {{0.0f, false}, {2.0f, false}, {3.0f, false}, {5.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arrivesAfter);
    gamemanager& gm = manager();
    // One manager serves all the cases, so the flags of the previous case must be cleared before
    // the new screen loads; otherwise it would route at once.
    gm.isEndInitialize = gm.isEndInitialize2 = false;
    gm.setmode(Mode::CIMode);
    cimode* ci = ci_;
    frames(1);  // loading
    // The count grows over the cases, so each one compares with its own starting value.
    const int lobbies = made_[static_cast<int>(Mode::LobbyMode)];
    // Turns seconds into frames of 0.1 s, with 0.5 added to round: 3.0 gives 30.5 and so 30
    // frames. At 30 frames the indicator is still hidden, at 50 it shows.
    frames(static_cast<int>(c.arrivesAfter * 10.0f + 0.5f));
    EXPECT_EQ(indicatorShown(), c.indicatorBefore);
    EXPECT_EQ(made_[static_cast<int>(Mode::LobbyMode)], lobbies);
    initialData(-1);
    frames(1);
    EXPECT_EQ(made_[static_cast<int>(Mode::LobbyMode)], lobbies + 1);
    EXPECT_EQ(gm.currentmode, Mode::LobbyMode);
    EXPECT_EQ(ci->loadingIndicator.get(), nullptr);  // released with the mode
  }
}

TEST_F(ModesTest, TheLoadingScreenRoutesByThePlayerStep) {
  struct Case {
    int32_t step;
    Mode mode;
    bool outro;  // the splash stays over the new mode while its outro plays
    int dnaRequests;
  } cases[] = {{1, Mode::GameMode, true, 1}, {-1, Mode::LobbyMode, true, 1}, {0, Mode::Opening, false, 0},
               {4, Mode::Opening, false, 0}, {-2, Mode::CIMode, false, 0},   {-7, Mode::CIMode, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    gamemanager& gm = manager();
    gm.setmode(Mode::CIMode);
    // Taken before the route, since the handle must outlive the switch to show whether the splash
    // object is still there.
    engine::Handle<GameObject> splash = ci_->MainUI;
    // A weapon and a stage level that differ from the starting ones, so both a reset and its
    // absence can be seen below.
    player().Parts[static_cast<int>(EParts::Weapon)] =
        std::make_shared<ItemInfo>(77, ItemGrade::Rare, 9, 12, 1);
    player().Stage.setCurrentStageLevel(6);
    requests_.dna = 0;
    frames(1);
    initialData(c.step);
    frames(1);
    EXPECT_EQ(gm.currentmode, c.mode);
    EXPECT_EQ(requests_.dna, c.dnaRequests);
    if (c.mode == Mode::CIMode) {
      EXPECT_TRUE(splash);
      frames(20);
      EXPECT_EQ(gm.currentmode, Mode::CIMode) << "a step below -1 keeps waiting";
    } else {
      EXPECT_EQ(static_cast<bool>(splash), c.outro);
    }
    if (c.outro) {
      // The last child of a canvas is drawn over its siblings, so the splash has to be last to
      // cover the new mode.
      EXPECT_EQ(splash->parent()->children().back().get(), splash.get()) << "on top";
      frames(20);  // the outro's second and a little
      EXPECT_FALSE(splash) << "the outro's end destroys the splash";
    }
    const ItemInfo* weapon = player().Parts[static_cast<int>(EParts::Weapon)].get();
    // Step 1 alone replaces the weapon with item 4 and sets the stage level to 1. For the other
    // steps the planted weapon 77 and level 6 must survive.
    if (c.step == 1) {
      ASSERT_NE(weapon, nullptr);
      EXPECT_EQ(weapon->id, 4);
      EXPECT_EQ(weapon->grade, ItemGrade::Common);
      EXPECT_EQ(weapon->level, 1);
      EXPECT_EQ(weapon->index, -1);
      EXPECT_EQ(weapon->count, 1);
      EXPECT_EQ(player().Stage.CurrentStageLevel(), 1);
    } else {
      EXPECT_EQ(weapon->id, 77);
      EXPECT_EQ(player().Stage.CurrentStageLevel(), 6);
    }
    // Clears the way for the next case. With the flags down, a step of -2 and no mode, nothing
    // left from this case can route the next loading screen.
    gm.isEndInitialize = gm.isEndInitialize2 = false;
    gm.playerStep = -2;
    gm.setmode(Mode::None);
    frames(1);
  }
}

// The data is complete, so only the warning can hold the screen for these 30 frames. The first
// frame after it closes must route, without new data arriving.
TEST_F(ModesTest, AnOpenGuestWarningHoldsTheRoute) {
  gamemanager& gm = manager();
  gm.setmode(Mode::CIMode);
  frames(1);
  fakeUi_.guestWarning = true;
  initialData(-1);
  frames(30);
  EXPECT_EQ(gm.currentmode, Mode::CIMode);
  fakeUi_.guestWarning = false;
  frames(1);
  EXPECT_EQ(gm.currentmode, Mode::LobbyMode);
}

TEST_F(ModesTest, NoInitialDataFifteenSecondsAfterSignInLeadsBackToSignIn) {
  gamemanager& gm = manager();
  gm.setmode(Mode::CIMode);
  frames(1);
  // The loading frame does not count towards the wait. 149 frames make 14.9 s and two more 15.1 s,
  // so small rounding errors in summing 0.1f cannot decide the result.
  frames(149);  // 14.9 s
  EXPECT_EQ(fakeUi_.networkErrors, 0);
  frames(2);
  EXPECT_EQ(fakeUi_.networkErrors, 1);
  frames(200);
  EXPECT_EQ(fakeUi_.networkErrors, 1) << "once per loading screen";
  EXPECT_EQ(gm.currentmode, Mode::CIMode);
  // A new loading screen counts again.
  gm.setmode(Mode::CIMode);
  // One loading frame and 151 counted ones, 15.1 s again. The fake's counter is not reset, so the
  // second error brings it to 2.
  frames(152);
  EXPECT_EQ(fakeUi_.networkErrors, 2);
}

// The video's way out: a tap once it plays, its end, a failure, or not playing in 5 s.
class OpeningTest : public ModesTest {
 protected:
  explicit OpeningTest(bool withMovies = true) : ModesTest(withMovies) {}
  // Searches the scene on each call instead of keeping a pointer, so it gives null before the
  // movie is made and after it is released.
  engine::VideoPlayer* video() {
    GameObject* movie = eng_.scene.FindByName("movie");
    return movie ? movie->GetComponent<engine::VideoPlayer>() : nullptr;
  }
  int lobbies() { return made_[static_cast<int>(Mode::LobbyMode)]; }
};

// The same world without the movies folder, so the player finds no file to open.
class OpeningWithoutVideoTest : public OpeningTest {
 protected:
  OpeningWithoutVideoTest() : OpeningTest(false) {}
};

TEST_F(OpeningTest, ATapLeavesOnlyOnceTheVideoPlays) {
  gamemanager& gm = manager();
  gm.setmode(Mode::Opening);
  input_.pointerDown = true;  // held down from the start: a tap before it plays
  frames(1);                  // loading: the movie is made
  ASSERT_NE(video(), nullptr);
  EXPECT_EQ(camera_->backgroundColor.r, 1.0f);
  EXPECT_EQ(camera_->backgroundColor.g, 1.0f);
  frames(1);  // the player starts on its first frame; the mode sees it on the next
  EXPECT_EQ(gm.currentmode, Mode::Opening);
  input_.pointerDown = false;
  // The pointer is up while the video gets under way, so the press that follows is a new tap and
  // not the one held from the start.
  frames(2);
  ASSERT_TRUE(video()->isPlaying());
  EXPECT_EQ(gm.currentmode, Mode::Opening);
  input_.pointerDown = true;
  frames(1);
  input_.pointerDown = false;
  EXPECT_EQ(gm.currentmode, Mode::LobbyMode);
  frames(1);
  EXPECT_EQ(video(), nullptr) << "released with the mode";
}

TEST_F(OpeningTest, TheVideosEndLeavesForTheLobby) {
  gamemanager& gm = manager();
  gm.setmode(Mode::Opening);
  frames(3);
  ASSERT_TRUE(video() && video()->isPlaying());
  const double length = video()->length();
  ASSERT_GT(length, 0.0);
  // Counts frames of 0.25 s. The limit of 1000, or 250 s, turns a video that never ends into a
  // failed check instead of an endless loop.
  int guard = 0;
  while (gm.currentmode == Mode::Opening && ++guard < 1000) frames(1, 0.25f);
  EXPECT_EQ(gm.currentmode, Mode::LobbyMode);
  EXPECT_EQ(lobbies(), 1);
  // The tolerance is three of these frames. It also takes in the 0.3 s that ran before the
  // counting began.
  EXPECT_NEAR(guard * 0.25, length, 0.75);
}

TEST_F(OpeningTest, AVideoThatNeverStartsLeavesAfterFiveSeconds) {
  gamemanager& gm = manager();
  gm.setmode(Mode::Opening);
  frames(1);
  ASSERT_NE(video(), nullptr);
  video()->setEnabled(false);  // never plays, never fails
  // A disabled player reports neither an end nor a failure, which leaves the time limit as the
  // only way out: still waiting at 4.9 s, gone by 5.1 s.
  frames(49);                  // 4.9 s
  EXPECT_EQ(gm.currentmode, Mode::Opening);
  frames(2);
  EXPECT_EQ(gm.currentmode, Mode::LobbyMode);
  EXPECT_EQ(lobbies(), 1);
}

TEST_F(OpeningWithoutVideoTest, AVideoThatFailsLeavesAtOnce) {
  gamemanager& gm = manager();
  gm.setmode(Mode::Opening);
  frames(1);
  // These two frames are only 0.2 s, far from the five-second limit, so it must be the failure
  // that ends the mode.
  frames(2);
  EXPECT_EQ(gm.currentmode, Mode::LobbyMode);
  EXPECT_EQ(lobbies(), 1);
}

}  // namespace
