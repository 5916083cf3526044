// The tutorial stage's dialog box and pointing hand over the stage HUD, drawn headless on
// llvmpipe in English and Korean. A missing reference, or UPDATE_REFERENCES=1, writes the
// picture to tests/tutorial/render/references/ and fails, so every new reference is looked
// at before it is committed.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Input.h"
#include "engine/render/Renderer.h"
#include "tests/hud/HudFixture.h"
#include "tests/support/ScreenCheck.h"
#include "tutorial/StageTutorial.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

engine::GraphicsDevice& Device() {
  static std::unique_ptr<engine::GraphicsDevice> device = engine::GraphicsDevice::create(
      {.width = kWidth, .height = kHeight, .title = "tutorial pictures", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

struct Language {
  ELanguage language;
  const char* suffix;
};
void PrintTo(const Language& l, std::ostream* os) { *os << l.suffix; }

class TutorialPictures : public hudtest::HudTest, public ::testing::WithParamInterface<Language> {
 protected:
  TutorialPictures() : renderer_(Device().backend()) {}
  ~TutorialPictures() override {
    script_.reset();
    hud_.reset();
    ui_.detachRenderer();
  }

  void SetUp() override {
    build();
    gm_->LocalSettings.Language = GetParam().language;
    texts_->clearLocalizeDic();
    makeHud();
    ui_.setScreenSize(kWidth, kHeight);
    ui_.attachRenderer(renderer_);
    engine::GameObject* camera = eng_.scene.CreateObject("UICamera");
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->nearClipPlane = 1;
    cam->farClipPlane = 1000;
    cam->backgroundColor = engine::Color(0.16f, 0.24f, 0.18f, 1);  // a field of grass under the HUD
    gm_->uiroot->layer = engine::Layers::UI;
    gm_->uiroot->GetComponent<engine::ui::Canvas>()->setWorldCamera(cam);
    StageParts parts;
    useStageTutorial(parts, *gm_, &input_, nullptr);
    script_ = parts.makeScript("tutorial-1");
  }

  // Frames of the script; the pointer goes down on the last one when `tap`.
  void frames(int n, bool tap = false) {
    for (int i = 1; i <= n; ++i) {
      input_.pointerDown = tap && i == n;
      script_->process();
      eng_.runFrame(1.0f / 60);
    }
    input_.pointerDown = false;
  }

  ::testing::AssertionResult matches(const std::string& name) {
    eng_.runFrame(0.0f);
    ui_.Rebuild();
    renderer_.renderFrame(eng_.scene.roots());
    Device().Present();
    return test_support::ScreenMatches(Device().backend(), "tests/tutorial/render/references",
                                       name + "_" + GetParam().suffix, 8, 0.01);
  }

  engine::AudioSystem audio_{eng_, {.headless = true}};
  engine::Input input_;
  std::unique_ptr<IStageScript> script_;
  engine::Renderer renderer_;
};

// The first dialog typed out whole, waiting for a tap (its caret blinked off).
TEST_P(TutorialPictures, FirstDialog) {
  frames(120);
  EXPECT_TRUE(matches("tutorial_dialog"));
}

// After the tap: the dialog hidden and the hand half-way along its swipe.
TEST_P(TutorialPictures, MoveHint) {
  frames(120);
  frames(1, true);
  frames(18);
  EXPECT_TRUE(matches("tutorial_hand"));
}

INSTANTIATE_TEST_SUITE_P(Languages, TutorialPictures,
                         ::testing::Values(Language{ELanguage::EN, "en"}, Language{ELanguage::KR, "kr"}),
                         [](const auto& info) { return std::string(info.param.suffix); });

}  // namespace
