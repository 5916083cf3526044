// A hero's script fires at a monster: the script's muzzle effect stands in front of the hero,
// and the plain projectile's hit shows the pooled hit effect on the monster. Drawn headless on
// llvmpipe under an orthographic stage camera and compared with a reference in
// tests/skills/render/references/. A missing reference, or UPDATE_REFERENCES=1, writes the
// picture there and fails, so it is looked at before it is committed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "actors/skill.h"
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
#include "skills/SkillScriptRunner.h"
#include "skills/SkillStats.h"
#include "skills/compiledskills.h"
#include "tests/actors/FakeActorStage.h"
#include "tests/skills/SkillFakes.h"
#include "tests/support/ScreenCheck.h"
#include "tests/support/SourceRoot.h"

namespace {

using namespace engine;

constexpr int kWidth = 480;
constexpr int kHeight = 360;

GraphicsDevice& Device() {
  static std::unique_ptr<GraphicsDevice> device =
      GraphicsDevice::create({.width = kWidth, .height = kHeight, .title = "skill effects", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

// The monster's hits show their effect from the pool, as the stage's own side does.
struct PoolStage : actortest::FakeActorStage {
  EffectPool* pool = nullptr;
  void playEffect(std::string_view name, Vector3 at, float life) override {
    FakeActorStage::playEffect(name, at, life);
    if (GameObject* fx = pool->GetPrefab(name, life)) fx->transform()->setPosition(at);
  }
};

TEST(SkillEffectPictures, MuzzleFlashBeforeTheHeroAndAHitOnTheMonster) {
  Engine eng({.resourcesRoot = test_support::SourceRoot() / "resources"});
  registerParticleComponents(eng.scene.registry());
  Renderer renderer(Device().backend());
  ParticleRenderHook particles(renderer, eng.scene);
  EffectPool* pool = eng.scene.CreateObject("app")->AddComponent<EffectPool>();

  // The stage camera: orthographic, tilted 50 degrees down, 30 units back from the ground.
  GameObject* camObject = eng.scene.CreateObject("Main Camera");
  camObject->transform()->setLocalEulerAngles({50, 0, 0});
  camObject->transform()->localPosition = Vector3(0, 0.6f, 0) - camObject->transform()->forward() * 30.0f;
  auto* cam = camObject->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 2.5f;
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
  g->mesh = Primitives::Plane(7);
  g->setSharedMaterial(lit(Color(0.45f, 0.5f, 0.4f)));

  UnitManager units;
  skilltest::TestSkills skills(units, &eng.scene);
  SOTable::SkillInfo& row = skills.addRow(1, 1);
  row.bulletspd = {0.0f};  // the shot stays where it lands its hit
  row.lifetime = {5.0f};
  auto script = std::make_shared<compiledskills>();
  ASSERT_TRUE(script
                  ->compile("0,CreateProjectile,projectile,NearDirection,2.2,0,0,0\n"
                            "0,CreateFx,muzzle_flash,NearDirection,0.6,0,0.5,0\n",
                            "fire")
                  .empty());
  skills.scripts["s_1_1"] = script;
  row.scriptfilename = {"s_1_1"};
  SOTable::skills table;
  table.setItems({row});
  ProjectileFactory factory;
  SkillScriptRunner runner(skills, factory);
  SkillStats stats(skills);
  skill::services() = {.table = &table, .runner = &runner, .stats = &stats, .Pool = pool};

  PoolStage actorStage;
  actorStage.pool = pool;
  actorStage.addRow(2001).Pelvis = 0.6f;
  auto hero = std::make_unique<skilltest::TestHero>();
  hero->position = {-1.3f, 0, 0};
  hero->hp = hero->maxhp = 100;
  hero->setDirection(Quaternion::AngleAxis(90, Vector3::up()));  // facing the monster
  Actor& h = units.insertActor(std::move(hero));
  auto monster = std::make_unique<actortest::CountingActor>();
  monster->attach(actorStage);
  ASSERT_TRUE(monster->init(Vector3(1.3f, 0, 0), 2001, "idle", Direction::L));
  monster->team = Team::TEAM_B;
  Actor& m = units.insertActor(std::move(monster));
  const struct {
    Vector3 at;
    Color body;
  } bodies[] = {{{-1.3f, 0, 0}, Color(0.3f, 0.45f, 0.8f)}, {{1.3f, 0, 0}, Color(0.8f, 0.35f, 0.3f)}};
  for (const auto& b : bodies) {
    GameObject* body = eng.scene.CreateObject("body");
    body->transform()->localPosition = b.at + Vector3(0, 0.6f, 0);
    body->transform()->localScale = {0.7f, 1.2f, 0.1f};  // a standing card, as sprites are
    auto* r = body->AddComponent<MeshRenderer>();
    r->mesh = Primitives::Cube();
    r->setSharedMaterial(lit(b.body));
  }

  skill slot(1, 1);
  for (int f = 0; f < 8; ++f) {
    slot.process(h, 0.02f, false);
    units.ProcessActor(0.02f);
    eng.runFrame(0.02f);
  }
  ASSERT_FALSE(actorStage.effects.empty()) << "the shot hit the monster";
  EXPECT_EQ(actorStage.effects[0].name, "hit");
  EXPECT_GT(pool->outCount("hit"), 0u);

  renderer.renderFrame(eng.scene.roots());
  Device().Present();
  EXPECT_TRUE(test_support::ScreenMatches(Device().backend(), "tests/skills/render/references", "muzzle_and_hit"));
  units.release();
  skill::ResetServices();
  (void)m;
}

}  // namespace
