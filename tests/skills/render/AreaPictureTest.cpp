// A poison pool, a fire arena and a gravity aura round the hero, each from the shipped effect
// templates as the classes place and scale them, under the stage camera. Drawn headless on
// llvmpipe and compared with a reference in tests/skills/render/references/ (a missing
// reference, or UPDATE_REFERENCES=1, writes the picture there and fails, so it is looked at
// before it is committed).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "skills/EffectPool.h"
#include "skills/ProjectileFactory.h"
#include "skills/projectile.h"
#include "tests/skills/SkillFakes.h"
#include "tests/support/ScreenCheck.h"
#include "tests/support/SourceRoot.h"

namespace {

using namespace engine;

constexpr int kWidth = 480;
constexpr int kHeight = 360;

GraphicsDevice& Device() {
  static std::unique_ptr<GraphicsDevice> device =
      GraphicsDevice::create({.width = kWidth, .height = kHeight, .title = "area effects", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

TEST(AreaEffectPictures, APoisonPoolAFireArenaAndAnAuraRoundTheHero) {
  Engine eng({.resourcesRoot = test_support::SourceRoot() / "resources"});
  registerParticleComponents(eng.scene.registry());
  Renderer renderer(Device().backend());
  ParticleRenderHook particles(renderer, eng.scene);
  eng.scene.CreateObject("app")->AddComponent<EffectPool>();

  // The stage camera: orthographic, tilted 50 degrees down, 30 units back from the ground.
  GameObject* camObject = eng.scene.CreateObject("Main Camera");
  camObject->transform()->setLocalEulerAngles({50, 0, 0});
  camObject->transform()->localPosition = Vector3(0, 0.3f, 0) - camObject->transform()->forward() * 30.0f;
  auto* cam = camObject->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 2.4f;
  cam->nearClipPlane = 0.3f;
  cam->farClipPlane = 100;
  cam->backgroundColor = Color(0.1f, 0.1f, 0.14f, 1);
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
  g->mesh = Primitives::Plane(10);
  g->setSharedMaterial(lit(Color(0.45f, 0.5f, 0.4f)));

  UnitManager units;
  skilltest::TestSkills skills(units, &eng.scene);
  for (int32_t id : {1, 2}) {
    SOTable::SkillInfo& row = skills.addRow(id, 1);
    row.impactsize = {id == 1 ? 2.0f : 2.5f};
    row.lifetime = {30.0f};
  }
  skills.bulletSize = -0.6f;  // the fire arena's 2.5 comes down to 1, so all three fit the view
  auto hero = std::make_unique<skilltest::TestHero>();
  hero->hp = hero->maxhp = 100;
  hero->radius = 0.3f;
  Actor& h = units.insertActor(std::move(hero));
  GameObject* body = eng.scene.CreateObject("hero");
  body->transform()->localPosition = Vector3(0, 0.6f, 0);
  body->transform()->localScale = {0.5f, 1.2f, 0.1f};  // a standing card, as sprites are
  auto* r = body->AddComponent<MeshRenderer>();
  r->mesh = Primitives::Cube();
  r->setSharedMaterial(lit(Color(0.3f, 0.45f, 0.8f)));

  ProjectileFactory factory;
  const struct {
    const char* cls;
    int32_t row;
    Vector3 at;
    float range;
  } areas[] = {{"poisonbottleground", 1, {-2.5f, 0.01f, 0.2f}, 0.8f},
               {"prometheusfirearena", 1, {2.5f, 0.01f, 0.2f}, 1.0f},
               {"gravityfield", 2, {0, 0.01f, 0}, 1.0f}};
  for (const auto& a : areas) {
    SCOPED_TRACE(a.cls);
    std::unique_ptr<projectile> made = factory.make(a.cls);
    made->attach(skills);
    projectile& p = skills.insertProjectile(std::move(made));
    p.init(0, &h, nullptr, a.at, {1, 0, 0}, a.row, 1);
    EXPECT_NEAR(p.range, a.range, 1e-5f);
    ASSERT_NE(p.prefab.get(), nullptr) << "the shipped effect is there";
  }
  for (int f = 0; f < 60; ++f) {  // the discs fill up with their dots
    units.ProcessActor(1.0f / 30.0f);
    eng.runFrame(1.0f / 30.0f);
  }

  renderer.renderFrame(eng.scene.roots());
  Device().Present();
  EXPECT_TRUE(test_support::ScreenMatches(Device().backend(), "tests/skills/render/references", "area_effects"));
  units.release();
}

}  // namespace
