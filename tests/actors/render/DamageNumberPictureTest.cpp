// Damage numbers from two actors' hits, drawn headless on llvmpipe under a slanted stage
// camera and compared with a reference in tests/actors/render/references/. A missing
// reference, or UPDATE_REFERENCES=1, writes the picture there and fails, so it is looked at
// before it is committed.

#include <gtest/gtest.h>

#include <cstdlib>

#include "actors/DamageHud.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "stage/CameraParent.h"
#include "tests/actors/FakeActorStage.h"
#include "tests/support/ScreenCheck.h"

namespace {

using namespace engine;

constexpr int kWidth = 480;
constexpr int kHeight = 360;

GraphicsDevice& Device() {
  static std::unique_ptr<GraphicsDevice> device = GraphicsDevice::create(
      {.width = kWidth, .height = kHeight, .title = "damage numbers", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

// The stage hands its numbers to the real pool.
struct PictureStage : actortest::FakeActorStage {
  DamageHudPool* pool = nullptr;
  void showDamageNumber(Vector3 at, EDamageFxType kind, std::string_view text, Color color) override {
    FakeActorStage::showDamageNumber(at, kind, text, color);
    pool->show(at, kind, text, color);
  }
};

TEST(DamageNumberPictures, NumbersStandOverTheActorsTheyHit) {
  Engine eng({.resourcesRoot = "resources"});
  ui::UiSystem uis(eng.scene);
  Renderer renderer(Device().backend());
  ui::registerUiComponents(eng.scene.registry());
  uis.setScreenSize(kWidth, kHeight);
  uis.attachRenderer(renderer);
  {
    // The stage camera under its rig: orthographic, tilted 50 degrees down, 30 units back
    // from the rig, which stands between the two actors.
    GameObject* rigObject = eng.scene.CreateObject("CameraParent");
    rigObject->transform()->localPosition = {0, 0.6f, 0};
    GameObject* camObject = eng.scene.CreateObject("Main Camera", rigObject);
    camObject->transform()->setLocalEulerAngles({50, 0, 0});
    camObject->transform()->localPosition = camObject->transform()->forward() * -30.0f;
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 3.0f;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 100;
    cam->backgroundColor = Color(0.1f, 0.1f, 0.14f, 1);
    auto* rig = rigObject->AddComponent<CameraParent>();
    rig->mainCamera = cam;

    GameObject* sun = eng.scene.CreateObject("sun");
    sun->transform()->setLocalEulerAngles({45, -30, 0});
    sun->AddComponent<Light>();
    auto lit = [&](Color c) {
      auto m = std::make_shared<Material>(LoadShader(eng.resources, "Lit"));
      m->SetColor("_Color", c);
      return m;
    };
    GameObject* ground = eng.scene.CreateObject("ground");
    auto* g = ground->AddComponent<MeshRenderer>();
    g->mesh = Primitives::Plane(7);
    g->setSharedMaterial(lit(Color(0.45f, 0.5f, 0.4f)));

    // The hud node faces the camera, as the UI root does.
    GameObject* uiroot = eng.scene.CreateObject("uiroot");
    uiroot->layer = Layers::UI;
    GameObject* hud = eng.scene.CreateObject("hud", uiroot);
    hud->transform()->localRotation = camObject->transform()->rotation();
    DamageHudPool pool(eng.resources, eng.scene, hud);
    ASSERT_TRUE(pool.hudPool);

    PictureStage stage;
    stage.pool = &pool;
    stage.addRow(2001).Pelvis = 0.9f;
    stage.critical = 1.0f;  // every DNA roll is a critical...
    actortest::CountingActor left, right;
    const struct {
      actortest::CountingActor* actor;
      Vector3 at;
      Color body;
    } bodies[] = {{&left, {-1.3f, 0, 0}, Color(0.3f, 0.45f, 0.8f)},
                  {&right, {1.3f, 0, 0}, Color(0.8f, 0.35f, 0.3f)}};
    for (const auto& b : bodies) {
      b.actor->attach(stage);
      ASSERT_TRUE(b.actor->init(b.at, 2001, "idle", Direction::L));
      GameObject* body = eng.scene.CreateObject("body");
      body->transform()->localPosition = b.at + Vector3(0, 0.6f, 0);
      body->transform()->localScale = {0.7f, 1.2f, 0.7f};
      auto* r = body->AddComponent<MeshRenderer>();
      r->mesh = Primitives::Cube();
      r->setSharedMaterial(lit(b.body));
    }
    stage.critical = -1.0f;  // ...but not the left one's: a plain white 12
    left.OnDamage(12.0f, std::nullopt, Color(1, 1, 1, 1), 0, true);
    stage.critical = 1.0f;  // the right one takes a DNA critical: 2 x 3000 shows "6000" in red
    right.OnDamage(3000.0f, std::nullopt, Color(1, 1, 1, 1), 0, true);
    ASSERT_EQ(stage.numbers.size(), 2u);
    EXPECT_EQ(stage.numbers[1].kind, EDamageFxType::Critical2);

    eng.runFrames(3, 0.1f);  // each number's hud places it toward the viewer
    rig->RefreshWorldCorners();
    for (const auto& b : bodies)
      EXPECT_TRUE(rig->worldCorners[3].x < b.at.x && b.at.x < rig->worldCorners[2].x);
    uis.Rebuild();
    renderer.renderFrame(eng.scene.roots());
    Device().Present();
    EXPECT_TRUE(
        test_support::ScreenMatches(Device().backend(), "tests/actors/render/references", "damage_numbers"));
  }
  uis.detachRenderer();
}

}  // namespace
