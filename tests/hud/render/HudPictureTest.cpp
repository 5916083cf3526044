// The stage HUD drawn headless on llvmpipe in English and Korean: mid-stage, the level-up
// cards, a skill box of five, the damage statistics, the revive offer and the fail and clear
// screens with their rewards. A missing reference, or
// UPDATE_REFERENCES=1, writes the picture to tests/hud/render/references/ and fails, so
// every new reference is looked at before it is committed.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ScreenCanvas.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "tests/hud/HudFixture.h"
#include "tests/support/ScreenCheck.h"

namespace hudtest {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

engine::GraphicsDevice& Device() {
  static std::unique_ptr<engine::GraphicsDevice> device = engine::GraphicsDevice::create(
      {.width = kWidth, .height = kHeight, .title = "hud pictures", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

struct Language {
  ELanguage language;
  const char* suffix;
};
void PrintTo(const Language& l, std::ostream* os) { *os << l.suffix; }

class HudPictures : public HudTest, public ::testing::WithParamInterface<Language> {
 protected:
  HudPictures() : renderer_(Device().backend()) {}
  ~HudPictures() override {
    hud_.reset();
    ui_.detachRenderer();
  }

  void SetUp() override {
    build();
    gm_->LocalSettings.Language = GetParam().language;
    texts_->clearLocalizeDic();
    makeHud();  // the layouts read their texts in the language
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
    for (int32_t id : {101, 104, 104, 301, 302}) info_->EquipSkill(id);
    info_->kill = 148;
    info_->addGold(2350);
    info_->setLevel(3);
    info_->exp = info_->maxexp / 3;
    hud_->Display(*info_);
    hud_->SetTime(754.0f);
  }

  ::testing::AssertionResult matches(const std::string& name) {
    eng_.runFrame(0.0f);
    ui_.Rebuild();
    renderer_.renderFrame(eng_.scene.roots());
    Device().Present();
    return test_support::ScreenMatches(Device().backend(), "tests/hud/render/references",
                                       name + "_" + GetParam().suffix, 8, 0.01);
  }

  engine::Renderer renderer_;
};

TEST_P(HudPictures, MidStage) {
  hud_->SetBossHpVisible(true);
  hud_->SetBossHp(0.6f);
  EXPECT_TRUE(matches("hud_midstage"));
}

TEST_P(HudPictures, LevelUpCards) {
  dna_.skillEefresh = 1.0f;
  hud_->setLevelupCount(1);
  hud_->OnSkillSelect(*info_);
  EXPECT_TRUE(matches("hud_cards"));
}

TEST_P(HudPictures, SkillBoxOfFive) {
  bonusGold_ = std::vector<int32_t>{180};
  random_.ints = {2, 0};
  hud_->OnSkillGet(*info_);
  hud_->endSkillGetAnimation();
  EXPECT_TRUE(matches("hud_skillbox5"));
}

TEST_P(HudPictures, DamageStatistics) {
  hud_->CalculateDamage(101, 5200.0f);
  hud_->CalculateDamage(104, 3100.0f);
  hud_->CalculateDamage(303, 1700.0f);
  hud_->SetTotalDamageUI();
  EXPECT_TRUE(matches("hud_damage"));
}

TEST_P(HudPictures, ReviveOffer) {
  engine::GameObject* offer = hud_->openRevive({true, 0, 1, 30, 50}, {}).get();
  hud_->setReviveCount(offer, 7);
  EXPECT_TRUE(matches("hud_revive"));
}

TEST_P(HudPictures, FailScreen) {
  engine::GameObject* screen = hud_->openStageFail({1, 754.0f, 912.0f, 148}, {}).get();
  hud_->placeRewards(screen, {{1, 350, 0, 0}, {0, 0, 0, 0}, {8, 120, 0, 0}});
  EXPECT_TRUE(matches("hud_fail"));
}

TEST_P(HudPictures, ClearScreen) {
  engine::GameObject* screen = hud_->openStageClear({1, 754.0f, 0.0f, 148}, {}).get();
  hud_->placeRewards(screen, {{1, 1200, 0, 0}, {0, 30, 0, 0}, {3, 1, 0, 0}});
  EXPECT_TRUE(matches("hud_clear"));
}

// The camera and canvas stand as the program sets them, and a skeleton-like actor (blended,
// in the transparent pass the canvas sorts with) stands at the point the camera follows, wider
// than the panel: its ends show either side, and the panel covers its middle.
TEST_P(HudPictures, ReviveOfferCoversTheActorUnderIt) {
  engine::GameObject* camera = eng_.scene.FindByName("UICamera");
  ASSERT_NE(camera, nullptr);
  camera->transform()->localPosition = {0, 20, -20};
  camera->transform()->setLocalEulerAngles({45, 0, 0});
  gm_->uiroot->GetComponent<engine::ui::Canvas>()->planeDistance = app::kScreenCanvasDistance;

  auto material = std::make_shared<engine::Material>(engine::LoadShader(eng_.resources, "Unlit"));
  material->blend = engine::BlendMode::Alpha;
  material->setRenderQueue(engine::RenderQueue::Transparent);
  material->SetColor("_Color", engine::Color(0.9f, 0.1f, 0.8f, 1));
  material->SetTexture("_BaseMap", renderer_.whiteTexture());
  engine::GameObject* actor = eng_.scene.CreateObject("actor");
  actor->transform()->setLocalEulerAngles({45, 0, 0});  // faces the camera
  actor->transform()->localScale = {8, 3, 1};
  auto* body = actor->AddComponent<engine::MeshRenderer>();
  body->mesh = engine::Primitives::Quad();
  body->setSharedMaterial(material);

  engine::GameObject* offer = hud_->openRevive({true, 0, 1, 30, 50}, {}).get();
  hud_->setReviveCount(offer, 7);
  EXPECT_TRUE(matches("hud_revive_over_actor"));
}

INSTANTIATE_TEST_SUITE_P(Languages, HudPictures,
                         ::testing::Values(Language{ELanguage::EN, "en"}, Language{ELanguage::KR, "kr"}),
                         [](const auto& info) { return std::string(info.param.suffix); });

}  // namespace
}  // namespace hudtest
