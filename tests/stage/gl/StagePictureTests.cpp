// A stage run headless through the game manager's frame driver: stage 1 of the shipped
// content loads in six frames on its ground, with the player and the pet registered first
// and second, and its picture after two frames of the loop is compared with a reference.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "core/Settings.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "stage/StageProgram.h"
#include "stage/gamemode.h"
#include "tests/support/ScreenCheck.h"

namespace {

using namespace engine;

GraphicsDevice& Device() {
  static std::unique_ptr<GraphicsDevice> device =
      GraphicsDevice::create({.width = 256, .height = 256, .title = "stage pictures", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

TEST(StagePictures, StageOneLoadsOnTheContentGroundWithThePlayerAndPetFirst) {
  std::string pattern = (std::filesystem::temp_directory_path() / "stage-run-XXXXXX").string();
  const std::filesystem::path folder = mkdtemp(pattern.data());
  {
    Engine eng({.resourcesRoot = "resources"});
    Renderer renderer(Device().backend());
    eng.services.set(&renderer);

    // The scene the program starts with: the rig with the main camera, the UI root, a light.
    GameObject* rig = eng.scene.CreateObject("CameraParent");
    GameObject* cam = eng.scene.CreateObject("Main Camera", rig);
    cam->transform()->localPosition = {0, 16, -16};
    cam->transform()->setLocalEulerAngles({45, 0, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 50;
    camera->backgroundColor = Color(0.1f, 0.1f, 0.15f);
    eng.scene.CreateObject("Main Light")->AddComponent<Light>();
    GameObject* uiroot = eng.scene.CreateObject("uiroot");

    datamanager data(eng.resources, nullptr);
    data.load();
    SettingsStore store(folder / "settings.json");
    StoredSettings stored(store);
    auto* gm = eng.scene.CreateObject("gamemanager")->AddComponent<gamemanager>();
    gm->Bind(data, stored);
    gm->MakePlayerInfo();
    gm->uiroot = uiroot;
    gm->cameraParent = rig;
    gm->mainCamera = cam;
    gm->playerinfo->Stage.setCurrentStageLevel(1);
    gm->playerStep = -1;
    auto answer = std::make_shared<S_PlayStage>();
    answer->remainRevival = 1;
    answer->skillboxMaxGold = 1800;
    // Nobody steers the player: it stands the first minute's monsters, since a death would
    // pause the stage at its revive offer.
    answer->hp = 1.0e6f;
    gm->gameInitialzePacket = answer;
    gm->SetModeFactory(gamemanager::GameMode::GameMode, [gm] { return makeStageMode(*gm, nullptr, {}); });

    gm->SwitchMode(gamemanager::GameMode::GameMode);
    auto* mode = dynamic_cast<gamemode*>(gm->currentgameprocess.get());
    ASSERT_NE(mode, nullptr);
    for (int frame = 0; frame < 6; ++frame) {
      ASSERT_TRUE(mode->isLoading()) << frame;
      eng.runFrame(1.0f / 60);
    }
    EXPECT_FALSE(mode->isLoading());

    ingamemanager* session = mode->session();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->world, nullptr);
    EXPECT_TRUE(session->world->loaded()) << "stage 1's ground, map_01";
    EXPECT_EQ(session->waveFile(), "stage_01");
    const auto& actors = session->unitmanager->actors();
    ASSERT_GE(actors.size(), 2u);
    EXPECT_EQ(actors[0]._id, 1000);
    EXPECT_EQ(actors[0].playerType, PlayerType::PLAYER);
    EXPECT_EQ(actors[1]._id, 1100);
    EXPECT_TRUE(actors[1].isPet());
    EXPECT_EQ(session->RemainRevival, 1);
    EXPECT_EQ(ingamemanager::Instance(), session);
    EXPECT_FALSE(gm->stageScreens.expired());

    // Two frames of the loop: the ground scrolls under the view the rig refreshed in the
    // first, and queues its draws.
    eng.runFrame(1.0f / 60);
    eng.runFrame(1.0f / 60);
    EXPECT_GT(session->world->count, 0);
    renderer.renderFrame(eng.scene.roots());
    EXPECT_TRUE(test_support::ScreenMatches(Device().backend(), "tests/stage/gl/references", "stage_01_loaded"));

    // The shipped waves run on the stage clock: the first group is out within a second, and
    // the warning before the elite comes once the clock reaches 60 seconds (it stands still
    // while the player walks into the cap at 55).
    int warnings = 0;
    float warnedAt = -1.0f;
    session->waveGenerator->OnWarning.push_back([&] {
      ++warnings;
      warnedAt = session->waveGenerator->ElapsedTime();
    });
    for (int frame = 0; frame < 60; ++frame) eng.runFrame(1.0f / 60);
    EXPECT_GT(actors.size(), 2u) << "monsters of the first line";
    EXPECT_EQ(actors[0]._id, 1000);
    EXPECT_NEAR(session->waveGenerator->ElapsedTime(), 62.0f / 60, 1e-3f);
    for (int frame = 0; frame < 200 * 20 && warnings == 0; ++frame) eng.runFrame(1.0f / 20);
    EXPECT_EQ(warnings, 1);
    EXPECT_GE(warnedAt + 0.05f, 60.0f);
    EXPECT_NE(mode->warningObject.get(), nullptr) << "the banner is up";

    gm->SwitchMode(gamemanager::GameMode::None);
    EXPECT_TRUE(gm->stageScreens.expired()) << "the stage's result screens end with it";
    EXPECT_EQ(ingamemanager::Instance(), nullptr);
    eng.runFrame(1.0f / 60);
    eng.services.set<Renderer>(nullptr);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace
