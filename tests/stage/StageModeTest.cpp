// The stage mode: six loading steps one a frame, the stage loop's order, pause, queued
// experience and skill boxes, the skill box's end, the camera's edge clamps, the warning and
// boss banners, the game-over status and release.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "actors/Actor.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "stage/StageProgram.h"
#include "stage/gamemode.h"
#include "tests/stage/StageFakes.h"

namespace {

using stagefake::Calls;
using stagefake::StageTest;

class ModeTest : public StageTest {
 protected:
  std::unique_ptr<gamemode> mode() { return std::make_unique<gamemode>(world(), parts_.make(), start_); }
  // init and the six loading frames; the engine's clock ticks a 60th each frame.
  std::unique_ptr<gamemode> loaded() { return loaded(parts_.make()); }
  std::unique_ptr<gamemode> loaded(StageParts parts) {
    auto m = std::make_unique<gamemode>(world(), std::move(parts), start_);
    m->init();
    while (m->isLoading()) frame(*m);
    calls_.clear();
    return m;
  }
  // One frame as the driver runs it.
  void frame(gamemode& m) {
    eng_.clock.tick(1.0f / 60);
    if (m.isLoading())
      m.loadingupdate();
    else
      m.update();
  }
  // The calls of the loop itself, without the shell's and HUD's queries.
  static Calls since(const Calls& all, size_t from) { return Calls(all.begin() + static_cast<long>(from), all.end()); }
};

TEST_F(ModeTest, LoadsInSixFramesAndRunsNothingOfTheLoopBefore) {
  auto m = mode();
  m->init();
  EXPECT_TRUE(m->isLoading());
  EXPECT_EQ(calls_, (Calls{"shell.loadingBack.show", "shell.layout OutGameLoading/Loading_Indigate", "shell.dna"}));

  // What each frame adds; the loop's own steps never appear while loading.
  const std::vector<Calls> perFrame = {
      {"input.init", "hud.display", "waves.make wave_1", "hud.icons"},
      {},
      {"shell.bgm bgm_1"},
      {},
      {},
      {"shell.loadingBack.hide", "hud.intro"},
  };
  for (size_t f = 0; f < perFrame.size(); ++f) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(m->isLoading());
    const size_t before = calls_.size();
    m->update();  // a driver that calls update too early changes nothing
    EXPECT_EQ(calls_.size(), before);
    m->loadingupdate();
    EXPECT_EQ(since(calls_, before), perFrame[f]);
    if (f >= 1) {
      // The player and the pet exist from step 1, registered first and second.
      const auto& actors = m->session()->unitmanager->actors();
      ASSERT_EQ(actors.size(), 2u);
      EXPECT_EQ(actors[0]._id, 1000);
      EXPECT_EQ(actors[0].team, Team::TEAM_A);
      EXPECT_EQ(actors[0].playerType, PlayerType::PLAYER);
      EXPECT_EQ(m->player(), &actors[0]);
      EXPECT_EQ(actors[1]._id, 1100);
      EXPECT_TRUE(actors[1].isPet());
      EXPECT_EQ(actors[1].team, Team::TEAM_A);
      EXPECT_EQ(actors[1].playerType, PlayerType::PLAYER);
      EXPECT_FLOAT_EQ(actors[1].position.x, -0.5f);
    }
  }
  EXPECT_FALSE(m->isLoading());
  EXPECT_EQ(m->loadingIndex(), 5);
  ASSERT_FALSE(shell_.destroyed.empty());
  EXPECT_EQ(shell_.destroyed.back(), (std::pair<std::string, float>{"OutGameLoading/Loading_Indigate", 0.1f}));
  EXPECT_FALSE(m->loadingObject);
  m->loadingupdate();  // an extra call after loading does nothing
  EXPECT_EQ(m->loadingIndex(), 5);
}

// A press during loading would stop the clock under the loading steps: the HUD's pause button
// is held off from the HUD's making until the first running frame, where the tutorial script
// runs first (and may hold it off itself).
TEST_F(ModeTest, ThePauseButtonGoesLiveInTheFirstRunningFrameAfterTheScript) {
  start_.playerStep = 1;  // with a tutorial script
  auto m = mode();
  m->init();
  while (m->isLoading()) {
    frame(*m);
    SCOPED_TRACE(m->loadingIndex());
    ASSERT_NE(parts_.hud, nullptr);
    EXPECT_FALSE(parts_.hud->pauseButtonLive);
  }
  calls_.clear();
  frame(*m);
  EXPECT_TRUE(parts_.hud->pauseButtonLive);
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(calls_.front(), "script");
  EXPECT_GE(parts_.hud->liveAfterCalls, 1u) << "the script runs before the button goes live";
}

TEST_F(ModeTest, AFreeSkillPickAndTheTutorialScriptDependOnTheStart) {
  struct Case {
    float skillPlus;
    int32_t playerStep;
    int selects;
    std::vector<std::string> scripts;
  } cases[] = {
      {0.0f, -1, 0, {}}, {0.5f, -1, 1, {}}, {3.0f, -1, 1, {}},
      {0.0f, 0, 0, {}},  {0.0f, 1, 0, {"tutorial-1"}}, {0.0f, 2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.skillPlus << " / " << c.playerStep);
    start_.dnaValues.skillPlus = c.skillPlus;
    start_.playerStep = c.playerStep;
    parts_.scripts.clear();
    calls_.clear();
    auto m = mode();
    m->init();
    while (m->isLoading()) m->loadingupdate();
    EXPECT_EQ(stagefake::count(calls_, "hud.skillSelect"), c.selects);
    EXPECT_EQ(parts_.scripts, c.scripts);
    calls_.clear();
    m->update();
    EXPECT_EQ(stagefake::count(calls_, "script"), c.scripts.empty() ? 0 : 1);
  }
}

TEST_F(ModeTest, TheLoopRunsInItsFixedOrder) {
  start_.playerStep = 1;  // with a tutorial script
  auto m = loaded();
  m->process = [this](float) { calls_.push_back("status"); };
  m->session()->playerInfo->tempexp = 5;
  m->session()->playerInfo->tempGetSkill = 1;
  parts_.hud->showing = true;
  parts_.hud->state = "End";
  frame(*m);
  // The player's hit-point bar is loaded in its first frame, inside the session's update.
  EXPECT_EQ(calls_, (Calls{"script", "input.pre", "status", "shell.layout hpbar", "hud.display", "input.post", "camera.set",
                           "camera.corners", "camera.clamp", "waves.process", "hud.time", "shell.sound baseitem",
                           "hud.skillGet", "shell.sound skillbox3", "hud.boxEnd"}));
  EXPECT_EQ(m->session()->playerInfo->tempexp, 0);
  EXPECT_EQ(m->session()->playerInfo->tempGetSkill, 0);
  ASSERT_EQ(parts_.waves->deltas.size(), 1u);
  EXPECT_FLOAT_EQ(parts_.waves->deltas[0], 1.0f / 60);
  EXPECT_FLOAT_EQ(parts_.hud->times.back(), 1.0f / 60) << "the clock shows the waves' time";
}

TEST_F(ModeTest, PauseStopsTimeButTheLoopStillRuns) {
  auto m = loaded();
  IngamePlayerInfo& info = *m->session()->playerInfo;
  parts_.hud->Pause();  // the pause button
  EXPECT_TRUE(m->isPause());
  EXPECT_FLOAT_EQ(eng_.clock.timeScale, 0.0f);
  parts_.hud->Pause();  // pauses do not nest

  info.tempexp = 40;
  info.tempGetSkill = 2;
  frame(*m);
  EXPECT_TRUE(stagefake::has(calls_, "input.pre"));
  EXPECT_TRUE(stagefake::has(calls_, "hud.time"));
  ASSERT_EQ(parts_.waves->deltas.size(), 1u);
  EXPECT_FLOAT_EQ(parts_.waves->deltas[0], 0.0f);
  EXPECT_EQ(info.exp, 40) << "queued experience is applied while paused";
  EXPECT_EQ(stagefake::count(calls_, "shell.sound baseitem"), 1);
  EXPECT_EQ(info.tempGetSkill, 2) << "skill boxes wait for the stage to resume";
  EXPECT_FALSE(stagefake::has(calls_, "hud.skillGet"));

  parts_.hud->Resume();  // one resume ends both pauses
  EXPECT_FALSE(m->isPause());
  EXPECT_FLOAT_EQ(eng_.clock.timeScale, 1.0f);
  frame(*m);
  EXPECT_EQ(info.tempGetSkill, 1);
}

TEST_F(ModeTest, TwoExperiencePickupsInAFrameAreOneAddExpAndOneSound) {
  auto m = loaded();
  IngamePlayerInfo& info = *m->session()->playerInfo;
  // With a half share on top, one call of 6 gives 9 and two calls of 3 give 4 + 4.
  info.addExpRate = 0.5f;
  info.tempexp += 3;
  info.tempexp += 3;
  frame(*m);
  EXPECT_EQ(info.exp, 9);
  ASSERT_EQ(stagefake::count(calls_, "shell.sound baseitem"), 1);
  const stagefake::Sound& s = shell_.sounds.back();
  EXPECT_EQ(s.name, "baseitem");
  EXPECT_FALSE(s.stop);
  EXPECT_FLOAT_EQ(s.pitch, 1.0f);
  const engine::Vector3 at = m->player()->position;
  EXPECT_FLOAT_EQ(s.at.x, at.x);
  EXPECT_FLOAT_EQ(s.at.z, at.z);
  calls_.clear();
  frame(*m);
  EXPECT_EQ(info.exp, 9);
  EXPECT_FALSE(stagefake::has(calls_, "shell.sound baseitem")) << "nothing queued, nothing played";
}

TEST_F(ModeTest, ThreeSkillBoxesOpenOneAfterAnother) {
  auto m = loaded();
  IngamePlayerInfo& info = *m->session()->playerInfo;
  info.tempGetSkill = 3;
  for (int box = 0; box < 3; ++box) {
    SCOPED_TRACE(box);
    frame(*m);
    EXPECT_EQ(stagefake::count(calls_, "hud.skillGet"), box + 1) << "one box opens, which pauses";
    EXPECT_TRUE(m->isPause());
    frame(*m);
    frame(*m);
    EXPECT_EQ(stagefake::count(calls_, "hud.skillGet"), box + 1) << "the next waits while this one is open";
    parts_.hud->Resume();  // CLAIM
  }
  frame(*m);
  EXPECT_EQ(stagefake::count(calls_, "hud.skillGet"), 3);
  EXPECT_EQ(info.tempGetSkill, 0);
}

TEST_F(ModeTest, AtMostOneSkillBoxOpensPerFrame) {
  parts_.hudPausesOnBox = false;
  auto m = loaded();
  m->session()->playerInfo->tempGetSkill = 2;
  frame(*m);
  EXPECT_EQ(stagefake::count(calls_, "hud.skillGet"), 1);
  frame(*m);
  EXPECT_EQ(stagefake::count(calls_, "hud.skillGet"), 2);
}

TEST_F(ModeTest, TheSkillBoxPresentationEndsAtEndOrAHoldAfterTwoSeconds) {
  struct Case {
    const char* state;
    double shownFor;
    bool held;
    bool ends;
  } cases[] = {
      {"End", 0.1, false, true},   {"End", 5.0, true, true},    {"Open", 1.9, true, false},
      {"Open", 2.1, true, true},   {"Open", 2.1, false, false}, {"Open", 30.0, false, false},
  };
  auto m = loaded();
  for (int count : {0, 1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.state << " " << c.shownFor << " held " << c.held << " count " << count);
      stagefake::Hud& hud = *parts_.hud;
      hud.showing = true;
      hud.state = c.state;
      hud.drawCount = count;
      shell_.held = c.held;
      shell_.sounds.clear();
      eng_.clock.tick(0.0f);
      // The update's frame ticks another 60th; the box opened shownFor before that.
      hud.openedAt = eng_.clock.realtimeSinceStartup() + 1.0 / 60 - c.shownFor;
      calls_.clear();
      frame(*m);
      EXPECT_EQ(stagefake::has(calls_, "hud.boxEnd"), c.ends);
      EXPECT_EQ(hud.showing, !c.ends);
      if (c.ends) {
        ASSERT_EQ(shell_.sounds.size(), 1u);
        EXPECT_EQ(shell_.sounds[0].name, "skillbox" + std::to_string(2 * count + 1));
        EXPECT_TRUE(shell_.sounds[0].stop);
        EXPECT_FLOAT_EQ(shell_.sounds[0].at.y, shell_.mainCamera.y);
      } else {
        EXPECT_TRUE(shell_.sounds.empty());
      }
    }
  }
  // Not showing: nothing is asked or ended.
  parts_.hud->showing = false;
  parts_.hud->state = "End";
  calls_.clear();
  frame(*m);
  EXPECT_FALSE(stagefake::has(calls_, "hud.boxEnd"));
}

// The real rig: a camera straight down, orthographic with half height 5 on a square screen,
// sees x and z from 5 below to 5 above the rig's.
TEST_F(ModeTest, EdgeClampsMoveTheRigAndNeverTheTarget) {
  engine::GameObject* rigObject = eng_.scene.CreateObject("CameraParent");
  engine::GameObject* cam = eng_.scene.CreateObject("Main Camera", rigObject);
  cam->transform()->localPosition = {0, 10, 0};
  cam->transform()->setLocalEulerAngles({90, 0, 0});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  camera->setScreenSize(512, 512);
  RigLink realRig{engine::Handle<engine::GameObject>(rigObject), engine::Handle<engine::GameObject>(cam)};
  ASSERT_NE(realRig.rig(), nullptr);
  rig = &realRig;

  struct Case {
    const char* name;
    engine::Vector3 target;
    CameraLimits limits;
    engine::Vector3 expected;
  } cases[] = {
      {"no limits", {40, 0, 40}, {}, {40, 0, 40}},
      {"top", {0, 0, 18}, {.isTopLimit = true, .topLimitPos = 20}, {0, 0, 15}},
      {"top, inside", {0, 0, 5}, {.isTopLimit = true, .topLimitPos = 20}, {0, 0, 5}},
      {"top, switched off", {0, 0, 18}, {.isTopLimit = false, .topLimitPos = 20}, {0, 0, 18}},
      {"bottom", {0, 0, -18}, {.isBottomlimit = true, .bottomLimitPos = -20}, {0, 0, -15}},
      {"left", {-18, 0, 0}, {.isLeftLimit = true, .leftLimitPos = -20}, {-15, 0, 0}},
      {"right", {18, 0, 0}, {.isRightLimit = true, .rightLimitPos = 20}, {15, 0, 0}},
      {"far-left corner", {-30, 0, 30},
       {.isLeftLimit = true, .leftLimitPos = -20, .isTopLimit = true, .topLimitPos = 20}, {-15, 0, 15}},
      {"near-right corner", {30, 0, -30},
       {.isRightLimit = true, .rightLimitPos = 20, .isBottomlimit = true, .bottomLimitPos = -20}, {15, 0, -15}},
      // A view wider than the ground: both sides push, each from the corners before any push.
      {"narrow ground", {1, 0, 0},
       {.isLeftLimit = true, .leftLimitPos = -2, .isRightLimit = true, .rightLimitPos = 2}, {-1, 0, 0}},
  };
  // A player that leaves the camera target alone: the real one eases it onto itself.
  StageParts parts = parts_.make();
  parts.makePlayer = [] { return std::make_unique<Actor>(); };
  auto m = loaded(std::move(parts));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    realRig.limits() = c.limits;  // as the ground writes them
    m->session()->cameraPosition = c.target;
    frame(*m);
    const engine::Vector3 at = rigObject->transform()->position();
    EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(at.y, 0.0f, 1e-3f);
    EXPECT_NEAR(at.z, c.expected.z, 1e-3f);
    EXPECT_FLOAT_EQ(m->session()->cameraPosition.x, c.target.x) << "the target keeps following the player";
    EXPECT_FLOAT_EQ(m->session()->cameraPosition.z, c.target.z);
    EXPECT_EQ(realRig.rig()->isTopLimit, c.limits.isTopLimit) << "the rig holds the limits it clamped with";
  }
  rig = nullptr;
}

// The program's teardown frees the rig's object before the mode: releasing the stage then
// must not write the ground's limits into the freed rig.
TEST_F(ModeTest, AStageReleasedAfterItsRigIsGoneTouchesNothingOfIt) {
  engine::GameObject* rigObject = eng_.scene.CreateObject("CameraParent");
  engine::GameObject* cam = eng_.scene.CreateObject("Main Camera", rigObject);
  cam->AddComponent<engine::Camera>();
  RigLink realRig{engine::Handle<engine::GameObject>(rigObject), engine::Handle<engine::GameObject>(cam)};
  rig = &realRig;
  auto m = loaded();
  realRig.limits().isTopLimit = true;
  eng_.scene.Destroy(rigObject);
  eng_.runFrame(1.0f / 60);  // freed at the end of the frame
  EXPECT_EQ(realRig.rig(), nullptr);
  frame(*m);  // the loop goes on without a rig
  m->release();
  EXPECT_FALSE(realRig.limits().isTopLimit) << "the ground's release cleared the link's own limits";
  m.reset();
  rig = nullptr;
}

TEST_F(ModeTest, WarningAndBossBannersComeFromTheWaves) {
  auto m = loaded();
  for (auto& f : parts_.waves->OnWarning) f();
  ASSERT_FALSE(shell_.layouts.empty());
  EXPECT_EQ(shell_.layouts.back().path, "Warning");
  EXPECT_EQ(shell_.layouts.back().parent, "");
  EXPECT_EQ(m->warningObject, shell_.layouts.back().object);
  EXPECT_EQ(shell_.destroyed.back(), (std::pair<std::string, float>{"Warning", 2.0f}));
  ASSERT_FALSE(shell_.sounds.empty());
  EXPECT_EQ(shell_.sounds.back().name, "warning");
  EXPECT_FLOAT_EQ(shell_.sounds.back().at.z, shell_.mainCamera.z);

  for (auto& f : parts_.waves->OnBoss) f();
  EXPECT_EQ(shell_.layouts.back().path, "Boss");
  EXPECT_EQ(shell_.layouts.back().parent, "hud");
  EXPECT_EQ(shell_.destroyed.back(), (std::pair<std::string, float>{"Boss", 1.33f}));

  for (auto& f : parts_.waves->OnStageClear) f();
  EXPECT_TRUE(m->cleared());
  EXPECT_EQ(parts_.requests->count("ClearStage"), 1);
}

TEST_F(ModeTest, TheRealWaveGeneratorRunsOnTheStageClockAndRaisesTheBanners) {
  start_.stageLevel = 3;
  StageParts parts = parts_.make();
  parts.makeWaves = nullptr;  // the session's own generator
  auto m = std::make_unique<gamemode>(world(), std::move(parts), start_);
  m->init();
  while (m->isLoading()) frame(*m);
  IStageWaves& waves = *m->session()->waveGenerator;
  EXPECT_EQ(waves.waveDirection(), (std::array<int32_t, 4>{0, 1, 2, 3}));
  for (int k = 0; k < 30; ++k) frame(*m);
  m->OnPause();
  for (int k = 0; k < 60; ++k) frame(*m);
  EXPECT_NEAR(waves.ElapsedTime(), 30.0f / 60, 1e-4f) << "the clock stands still while paused";
  auto clears = [&] { return parts_.requests->count("ClearStage"); };
  m->OnResume();
  for (int k = 0; k < 60; ++k) frame(*m);
  EXPECT_NEAR(waves.ElapsedTime(), 90.0f / 60, 1e-3f);
  EXPECT_EQ(clears(), 0);
  for (int k = 0; k < 120; ++k) frame(*m);
  EXPECT_EQ(clears(), 1) << "the end of the script reaches the mode once";
  EXPECT_FLOAT_EQ(parts_.hud->times.back(), waves.ElapsedTime()) << "the HUD clock shows the waves' time";
  int banners = 0;
  for (const stagefake::Layout& l : shell_.layouts) banners += l.path == "Warning";
  EXPECT_EQ(banners, 1) << "the warning line raises the mode's banner once";
  EXPECT_EQ(stagefake::count(calls_, "shell.sound warning"), 1);
}

TEST_F(ModeTest, GameOverWaitsForThePointerThenStartsAgain) {
  auto m = loaded();
  eng_.clock.tick(0.5f);
  m->setGameStatus(gamemode::GameStatus::GameOver);
  EXPECT_EQ(m->gameStatus(), gamemode::GameStatus::GameOver);
  EXPECT_TRUE(stagefake::has(calls_, "input.release"));
  EXPECT_DOUBLE_EQ(m->lstGameOverTime, eng_.clock.realtimeSinceStartup());
  camera_.pos = {7, 0, 7};
  frame(*m);
  EXPECT_EQ(m->gameStatus(), gamemode::GameStatus::GameOver) << "waits for the pointer";
  EXPECT_EQ(m->session()->unitmanager->actors().size(), 2u);

  shell_.held = true;  // held from before: not a press
  frame(*m);
  EXPECT_EQ(m->gameStatus(), gamemode::GameStatus::GameOver);
  shell_.down = true;
  calls_.clear();
  frame(*m);
  EXPECT_EQ(m->gameStatus(), gamemode::GameStatus::None);
  const auto& actors = m->session()->unitmanager->actors();
  ASSERT_EQ(actors.size(), 1u) << "every unit released, a new player made";
  EXPECT_EQ(actors[0]._id, 1000);
  EXPECT_EQ(actors[0].playerType, PlayerType::PLAYER);
  EXPECT_EQ(m->player(), &actors[0]);
  EXPECT_TRUE(stagefake::has(calls_, "input.init"));
}

TEST_F(ModeTest, ReleaseIsSafeTwiceAndWhilePausedAndEndsTheScreens) {
  auto m = loaded();
  std::shared_ptr<IStageScreens> screens = shell_.screens.lock();
  ASSERT_NE(screens, nullptr);
  screens->OnStageClearRewardOneParam(S_ClearStage{});
  screens->OnStageFailRewardOneParam(S_FailStage{});
  EXPECT_EQ(parts_.hud->clearRewards, 1);
  EXPECT_EQ(parts_.hud->failRewards, 1);
  screens.reset();
  EXPECT_EQ(ingamemanager::Instance(), m->session());

  m->OnPause();
  m->session()->cameraPosition = {3, 0, 4};
  ingamemanager* session = m->inGameManager.get();
  m->release();
  EXPECT_FLOAT_EQ(eng_.clock.timeScale, 1.0f) << "the next mode never starts frozen";
  EXPECT_FALSE(m->isPause());
  EXPECT_TRUE(shell_.screens.expired()) << "a late answer finds no stage";
  EXPECT_EQ(ingamemanager::Instance(), nullptr);
  EXPECT_EQ(m->session(), nullptr);
  EXPECT_FLOAT_EQ(session->cameraPosition.x, 0.0f);
  EXPECT_EQ(parts_.hud->releases, 1);

  m->release();
  EXPECT_EQ(parts_.hud->releases, 1);
  EXPECT_FLOAT_EQ(eng_.clock.timeScale, 1.0f);
  const size_t before = calls_.size();
  frame(*m);
  EXPECT_EQ(calls_.size(), before) << "a released mode runs no loop";
}

TEST_F(ModeTest, ReleaseDuringLoadingDestroysTheIndicator) {
  auto m = mode();
  m->init();
  m->loadingupdate();
  m->release();
  ASSERT_FALSE(shell_.destroyed.empty());
  EXPECT_EQ(shell_.destroyed.back().first, "OutGameLoading/Loading_Indigate");
  EXPECT_FALSE(m->loadingObject);
  m->loadingupdate();  // a driver that still calls it changes nothing
  EXPECT_EQ(m->loadingIndex(), 1);
}

}  // namespace

namespace {

// A processed revive: the offer's action runs with the grant and kind of the answer but the
// previous counters; the new counters and prices are stored after it.
TEST_F(ModeTest, AProcessedReviveRunsTheOfferBeforeTakingTheNewCounters) {
  auto m = loaded();
  std::shared_ptr<IStageScreens> screens = shell_.screens.lock();
  ASSERT_NE(screens, nullptr);
  ingamemanager* s = m->session();
  s->RemainRevival = 2;
  s->RemainAd = 1;
  s->RevivalGemCost = 50;
  struct Seen {
    bool granted;
    int32_t kind, remain, ads, gems;
  };
  std::vector<Seen> seen;
  s->DoRevival = [&] {
    seen.push_back({s->bCanRevival, s->RevivalType, s->RemainRevival, s->RemainAd, s->RevivalGemCost});
  };
  S_DoRevival answer;
  answer.type = static_cast<int32_t>(ERevivalType::StageAd);
  answer.CanRevival = true;
  answer.isUseAd = true;
  answer.remainAd = 0;
  answer.remainRevival = 1;
  answer.costRevivalCoin = 2;
  answer.costGem = 80;
  screens->ApplyRevival(answer);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].granted);
  EXPECT_EQ(std::make_tuple(seen[0].kind, seen[0].remain, seen[0].ads, seen[0].gems),
            std::make_tuple(1, 2, 1, 50));
  EXPECT_EQ(
      std::make_tuple(s->bIsUseAd, s->RemainAd, s->RemainRevival, s->RevivalCoinCost, s->RevivalGemCost),
      std::make_tuple(true, 0, 1, 2, 80));
  m->release();
  screens->ApplyRevival(answer);  // a late answer on a released stage touches nothing
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
