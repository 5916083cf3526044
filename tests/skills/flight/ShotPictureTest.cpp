// Shots in flight among the shipped monsters, drawn headless on llvmpipe from the shipped
// effect templates, sprite clips and mesh models, and compared with
// tests/skills/flight/references/: the saws in a barricade arena, the gun shots and cans
// on their way, and a zeus chain over three monsters with a rocket's blast beside it. A
// missing reference, or UPDATE_REFERENCES=1, writes the picture there and fails, so it is
// looked at before it is committed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "actors/BaseMonster.h"
#include "actors/barricade.h"
#include "core/tables/datamanager.h"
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
#include "render/Avarta.h"
#include "render/BatchTarget.h"
#include "render/RenderFactory.h"
#include "render/SpriteMeshRenderer.h"
#include "render/SpritesPool.h"
#include "skills/EffectPool.h"
#include "skills/ProjectileFactory.h"
#include "skills/SkillScriptCompiler.h"
#include "stage/BossArena.h"
#include "stage/meshmodel.h"
#include "tests/actors/FakeMonsterStage.h"
#include "tests/skills/SkillFakes.h"
#include "tests/support/ScreenCheck.h"
#include "tests/support/SourceRoot.h"

namespace {

using namespace engine;

constexpr int kWidth = 480;
constexpr int kHeight = 360;
constexpr float kDt = 1.0f / 60.0f;
constexpr int32_t kSkill = 1;

GraphicsDevice& Device() {
  static std::unique_ptr<GraphicsDevice> device = GraphicsDevice::create(
      {.width = kWidth, .height = kHeight, .title = "shots in flight", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

// The monsters draw through the shipped sprite clips, barricades through the shipped mesh,
// and hits show their effect from the pool, as the stage's own side does.
struct PictureStage : actortest::FakeMonsterStage {
  meshmodel* models = nullptr;
  EffectPool* pool = nullptr;
  Avarta::Cache cache;
  std::unique_ptr<ActorRenderer> makeRenderer(const SOTable::CharacterInfo& row, std::string_view action,
                                              Direction facing) override {
    return Avarta::fromCache(cache, row.FileName, nullptr, action, facing);
  }
  const MeshData* GetMesh(std::string_view name) override { return models->GetMesh(name); }
  void playEffect(std::string_view name, Vector3 at, float life) override {
    FakeActorStage::playEffect(name, at, life);
    if (GameObject* fx = pool->GetPrefab(name, life)) fx->transform()->setPosition(at);
  }
};

// The skills' stage with the shipped rocket curves.
struct PictureSkills : skilltest::TestSkills {
  using TestSkills::TestSkills;
  const datamanager* data = nullptr;
  const MissileData* missileData() const override { return &data->missileData; }
};

class ShotPictures : public ::testing::Test {
 protected:
  ShotPictures()
      : eng({.resourcesRoot = test_support::SourceRoot() / "resources"}),
        renderer(Device().backend()),
        particles(renderer, eng.scene),
        data(eng.resources, &compiler),
        models(eng.resources),
        skills(units, &eng.scene) {
    registerParticleComponents(eng.scene.registry());
    eng.services.set(&renderer);
    BatchTarget::Bind(eng);
    SpritesPool::Reset();
    SpriteMeshRenderer::init();
    RenderFactory::init();
    SequenceAnimation::clearView();
    data.load();
    skills.data = &data;
    pool = eng.scene.CreateObject("app")->AddComponent<EffectPool>();
    models.LoadAndCache("meshes/barricade", 1.0f);
    stage.models = &models;
    stage.pool = pool;
    for (auto [id, file] : {std::pair{2000, "monster_slime"}, std::pair{2001, "monster_zombie"},
                            std::pair{2002, "monster_rat"}, std::pair{2005, "monster_brute"}}) {
      SOTable::CharacterInfo& r = stage.addRow(id, 0.0f);
      r.FileName = file;
      r.Hp = 100000;
      r.Radius = 0.4f;
      r.basecolor = {1.0f, 1.0f, 1.0f};
      r.resourceType = SOTable::CharacterInfo::eResourceType::sequence;
    }
    SOTable::SkillInfo& row = skills.addRow(kSkill, 1);
    row.bulletspd = {3.0f};
    row.impactsize = {0.5f};
    row.lifetime = {10.0f};
    row.knockback = {0.0f};
    auto h = std::make_unique<skilltest::TestHero>();
    h->position = {0, 0, -2.2f};
    h->hp = h->maxhp = 1000;
    hero = &static_cast<skilltest::TestHero&>(units.insertActor(std::move(h)));
    units.viewCorners = {Vector3(-8, 0, 6), Vector3(8, 0, 6), Vector3(8, 0, -6), Vector3(-8, 0, -6)};
  }
  ~ShotPictures() override {
    units.release();
    SequenceAnimation::clearView();
    SpriteMeshRenderer::Reset();
    RenderFactory::Reset();
    SpritesPool::Reset();
    BatchTarget::Unbind();
    eng.services.set<Renderer>(nullptr);
  }

  // The stage camera: 40 degrees of view, tilted down onto the ground.
  void Camera(Vector3 at, float tilt) {
    GameObject* go = eng.scene.CreateObject("Main Camera");
    go->transform()->localPosition = at;
    go->transform()->setLocalEulerAngles({tilt, 0, 0});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->fieldOfView = 40;
    cam->backgroundColor = Color(0.1f, 0.1f, 0.15f);
    GameObject* ground = eng.scene.CreateObject("ground");
    auto* g = ground->AddComponent<MeshRenderer>();
    g->mesh = Primitives::Plane(30);
    auto m = std::make_shared<Material>(LoadShader(eng.resources, "Lit"));
    m->SetColor("_Color", Color(0.42f, 0.46f, 0.4f));
    g->setSharedMaterial(m);
    GameObject* sun = eng.scene.CreateObject("sun");
    sun->transform()->setLocalEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
  }

  Actor& monster(int32_t id, Vector3 at) {
    auto m = std::make_unique<BaseMonster>();
    m->attach(stage);
    EXPECT_TRUE(m->init(at, id, "idle", at.x < 0 ? Direction::R : Direction::L));
    m->team = Team::TEAM_B;
    return units.insertActor(std::move(m));
  }
  void wall(Vector3 at) {
    auto b = std::make_unique<barricade>();
    b->attach(stage);
    b->init(0, at);
    b->mask = 15;
    b->team = Team::TEAM_B;
    units.insertActor(std::move(b));
  }
  projectile& fire(const std::string& name, Vector3 at, Vector3 dir, Actor* target = nullptr) {
    std::unique_ptr<projectile> made = factory.make(name);
    EXPECT_NE(made, nullptr) << name;
    made->attach(skills);
    projectile& p = skills.insertProjectile(std::move(made));
    p.init(0, hero, target, at, dir, kSkill, 1);
    return p;
  }
  // The frame as the program drives it: the batches emptied, the stage's walk filling them,
  // the scene's frame (particles, trails), then the draw.
  void Frames(int n) {
    for (int k = 0; k < n; ++k) {
      SpriteMeshRenderer::Clear();
      RenderFactory::dynamicRenderer()->Clear();
      units.ProcessActor(kDt);
      eng.runFrame(kDt);
      RenderFactory::Render();
      SpriteMeshRenderer::Render();
      SpriteMeshRenderer::setIsCleared(false);
    }
  }
  ::testing::AssertionResult Shows(const char* name) {
    renderer.renderFrame(eng.scene.roots());
    Device().Present();
    return test_support::ScreenMatches(Device().backend(), "tests/skills/flight/references", name);
  }

  Engine eng;
  Renderer renderer;
  ParticleRenderHook particles;
  SkillScriptCompiler compiler;
  datamanager data;
  meshmodel models;
  PictureStage stage;
  UnitManager units;
  PictureSkills skills;
  ProjectileFactory factory;
  EffectPool* pool = nullptr;
  skilltest::TestHero* hero = nullptr;
};

// A boss arena of 7 by 5 cells, locked, round four monsters; a circular saw crosses it and a
// chainsaw with its two trails has turned at the upper wall.
TEST_F(ShotPictures, SawsAmongMonstersInABarricadeArena) {
  Camera({0, 9.5f, -10.5f}, 42);
  BossArena ring = BossArena::build(7, 5, Vector3::zero(), WorldLimits{});
  for (std::unique_ptr<barricade>& b : ring.barricades) {
    b->attach(stage);
    b->init(0, b->position);
    b->team = Team::TEAM_B;
    units.insertActor(std::move(b));
  }
  units.arena = {.isLock = true,
                 .useBarricade = true,
                 .barricadeLeft = ring.left,
                 .barricadeRight = ring.right,
                 .barricadeTop = ring.top,
                 .barricadeBottom = ring.bottom};
  monster(2001, {-1.6f, 0, 0.9f});
  monster(2000, {0.2f, 0, -0.6f});
  monster(2002, {1.7f, 0, 0.6f});
  monster(2005, {-0.4f, 0, 1.2f});
  skills.rows[kSkill].impactsize = {0.6f};
  projectile& saw = fire("circularsaw", {-2.2f, 0, -1.0f}, Vector3(1, 0, 0.35f).normalized());
  projectile& chain = fire("chainsaw", {0.8f, 0, 0.2f}, Vector3(0.5f, 0, 1).normalized());
  saw.speed = 2.5f;
  chain.speed = 3.0f;
  Frames(30);
  EXPECT_TRUE(Shows("saws_in_arena"));
}

// From the hero below, left to right: a revolver shot, a shotgun shell, an automatic shell, a
// rocket, a trash can, a kicked can and a small can, each on its way up the view.
TEST_F(ShotPictures, GunShotsAndCansOnTheirWay) {
  Camera({0, 9.5f, -10.5f}, 42);
  monster(2001, {-1.0f, 0, 2.6f});
  monster(2005, {1.2f, 0, 2.8f});
  const char* names[] = {"revolverbullet", "shotgun",        "autoshotgun",      "rocketlauncher",
                         "trashcan",       "kickedtrashcan", "kickedtrashcansub"};
  float x = -3.0f;
  for (const char* name : names) {
    projectile& p = fire(name, {x, 0.5f, -1.6f}, {0, 0, 1});  // as high as the scripts fire them
    p.speed = 2.0f;
    x += 1.0f;
  }
  Frames(30);
  EXPECT_TRUE(Shows("shots_in_flight"));
}

// A zeus spark from the hero strikes the nearest of three monsters and chains on to the other
// two; on the right a rocket has just come down and blown up.
TEST_F(ShotPictures, AZeusChainOverThreeMonstersAndARocketsBlast) {
  Camera({0, 7.0f, -7.5f}, 42);
  Actor& first = monster(2001, {-1.8f, 0, 0.0f});
  monster(2000, {-0.4f, 0, 1.2f});
  monster(2002, {0.6f, 0, -0.2f});
  Actor& far = monster(2005, {2.6f, 0, 1.0f});
  skills.rows[kSkill].lifetime = {0.6f};
  projectile& rocket =
      fire("missile", {1.0f, 1.5f, -1.4f}, (far.position - Vector3(1.0f, 0, -1.4f)).normalized());
  UnitHandle<projectile> flying = rocket.handle();
  rocket.speed = 3.0f;
  int frames = 0;
  while (flying.get() && frames < 120) {
    Frames(1);
    ++frames;
  }
  ASSERT_EQ(flying.get(), nullptr) << "the rocket came down";
  fire("zeusspark", hero->position, (first.position - hero->position).normalized(), &first);
  Frames(11);  // each link strikes in its third frame
  size_t zeusHits = 0;
  for (const auto& e : stage.effects) zeusHits += e.name.rfind("Zeus_hit", 0) == 0;
  EXPECT_EQ(zeusHits, 3u) << "each monster of the chain struck once";
  EXPECT_TRUE(Shows("zeus_chain_and_blast"));
}

}  // namespace
