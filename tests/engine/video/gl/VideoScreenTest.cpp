// The opening drawn by a camera through the GL back end, compared with a reference picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoScreen.h"
#include "tests/support/ScreenCheck.h"

namespace engine {
namespace {

GraphicsDevice& Device() {
  // Context creation is the slow part on llvmpipe: one for the whole program.
  static std::unique_ptr<GraphicsDevice> device =
      GraphicsDevice::create({.width = 256, .height = 256, .title = "video tests", .headless = true});
  if (!device) std::abort();
  return *device;
}

// Compares the screen with tests/engine/video/gl/<name>.png.
testing::AssertionResult matchesReference(const std::string& name) {
  return test_support::ScreenMatches(Device().backend(), "tests/engine/video/gl", name);
}

class MovieScene : public testing::Test {
 protected:
  MovieScene() : engine({.resourcesRoot = "resources"}), renderer(Device().backend()) {
    GameObject* go = engine.scene.CreateObject("Main Camera");
    go->transform()->localPosition = {3, 1, -10};
    camera = go->AddComponent<Camera>();
    camera->backgroundColor = Color::white();
    GameObject* movie = engine.scene.CreateObject("movie");
    player = movie->AddComponent<VideoPlayer>();
    player->clip = "movies/Opening";
    screen = movie->AddComponent<VideoScreen>();
    screen->targetCamera = camera;
  }

  void frames(int quarters) {
    for (int i = 0; i < quarters; ++i) {
      engine.runFrame(0.25f);
      renderer.renderFrame(engine.scene.roots());
    }
  }

  Engine engine;
  Renderer renderer;
  Camera* camera = nullptr;
  VideoPlayer* player = nullptr;
  VideoScreen* screen = nullptr;
};

TEST_F(MovieScene, MidClipPictureFillsTheCameraInFrontOfTheScene) {
  // A red cube right in front of the camera must stay hidden behind the picture; beside
  // the picture (kept in shape) the white clear colour shows.
  GameObject* cube = engine.scene.CreateObject("cube");
  cube->transform()->localPosition = {3, 1, -8};
  auto* r = cube->AddComponent<MeshRenderer>();
  r->mesh = Primitives::Cube(1);
  auto red = std::make_shared<Material>(LoadShader(engine.resources, "Unlit"));
  red->SetColor("_Color", Color::red());
  r->setSharedMaterial(red);

  frames(5);  // the first frame starts the player; four more reach 1 s
  ASSERT_TRUE(player->isPlaying());
  ASSERT_TRUE(player->frame());
  EXPECT_NEAR(player->frame()->time, 1.0, 1e-6);
  EXPECT_TRUE(matchesReference("opening_at_1s"));
}

TEST_F(MovieScene, NothingShowsBeforeTheFirstPictureOrWithoutACamera) {
  screen->targetCamera = nullptr;
  frames(3);
  EXPECT_TRUE(player->isPlaying());
  std::vector<Color32> px;
  ASSERT_TRUE(Device().backend().ReadPixels(*Device().backend().screen(), px));
  EXPECT_EQ(px[128 * 256 + 128], (Color32{255, 255, 255, 255})) << "only the camera's clear colour";
}

}  // namespace
}  // namespace engine
