// The loading screen's outro on the splash at three clip times, drawn headless on llvmpipe and
// compared with references in tests/ui/render/references/. A missing reference, or
// UPDATE_REFERENCES=1, writes the picture there and fails, so each is looked at first.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/ScreenCheck.h"
#include "ui/AnimationPlayer.h"

namespace {

using namespace engine;
using namespace engine::ui;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kStep = 0.05f;

GraphicsDevice& Device() {
  static std::unique_ptr<GraphicsDevice> device =
      GraphicsDevice::create({.width = kWidth, .height = kHeight, .title = "ui clips", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

TEST(LoadingOutroPictures, TheSplashSlidesGrowsAndFadesThenIsGone) {
  Engine eng({.resourcesRoot = "resources"});
  UiSystem ui(eng.scene);
  Renderer renderer(Device().backend());
  registerUiComponents(eng.scene.registry());
  ui.setScreenSize(kWidth, kHeight);
  ui.attachRenderer(renderer);
  {
    auto* cam = eng.scene.CreateObject("UICamera")->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->backgroundColor = Color(0, 0, 0, 1);
    GameObject* root = eng.scene.CreateObject("uiroot");
    root->layer = Layers::UI;
    root->AddComponent<Canvas>()->setWorldCamera(cam);
    GameObject* splash =
        loadLayout(eng.resources, eng.scene, "ui/prefab/demo_Loding", root, LayoutPlacement::Stretch);
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->Find("bottom/lodingbar/gauge"), nullptr);
    ASSERT_NE(splash->Find("bottomright/Text (TMP)"), nullptr);
    Handle<GameObject> splashHandle(splash);

    auto* player = splash->AddComponent<AnimationPlayer>();
    player->Load("ui/Animations/cioutro");
    ASSERT_GT(player->getcliplength("cioutro"), 0);
    int ended = 0;
    player->Play("cioutro", 0, [&] {
      ++ended;
      eng.scene.Destroy(splashHandle.get());
    });

    auto draw = [&] {
      ui.Rebuild();
      renderer.renderFrame(eng.scene.roots());
      Device().Present();
    };
    // Frame 1 reads the clock; frame n then applies the tracks at clip time (n - 2) x step.
    struct Shot {
      int frames;
      const char* name;
    };
    const Shot shots[] = {{2, "cioutro_000"}, {7, "cioutro_035"}, {7, "cioutro_070"}};
    for (const Shot& shot : shots) {
      SCOPED_TRACE(shot.name);
      for (int i = 0; i < shot.frames; ++i) eng.runFrame(kStep);
      draw();
      EXPECT_TRUE(test_support::ScreenMatches(Device().backend(), "tests/ui/render/references", shot.name));
    }
    for (int i = 0; i < 10 && !ended; ++i) eng.runFrame(kStep);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(splashHandle.gone());
  }
  ui.detachRenderer();
}

}  // namespace
