#pragma once
// A headless stage for the bombs, pools, fields, signs and auras: a real registry and scene
// with an effect pool, a folder of plain effect templates under every name these classes
// pool or instance, one skill row (501), the hero as owner, the bottle curve, and shots made
// by class name and set up as a script does it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/tables/DataAssets.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "skills/EffectPool.h"
#include "tests/skills/ShotFixture.h"

namespace skilltest {

struct AreaStage : ShotStage {
  using ShotStage::ShotStage;
  CurveData bottleCurve{engine::AnimationCurve::Linear(0, 1, 1, 0)};
  bool curveLoaded = true;
  Actor* hero = nullptr;
  const CurveData* venombottleData() const override { return curveLoaded ? &bottleCurve : nullptr; }
  Actor* player() override { return hero; }
};

class AreaTest : public ::testing::Test {
 protected:
  static constexpr int32_t kSkill = 501;
  static constexpr float kDt = 0.25f;

  // Every effect these classes name, as an empty object.
  static std::filesystem::path makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "area-fx-XXXXXX").string();
    std::filesystem::path root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "fx");
    for (const char* name :
         {"hit", "Motar_cannonball", "Motar_hit", "BombardmentPager_cannonball", "BombardmentPager_hit",
          "PoisonousDisease_bottle", "PoisonousDisease_floor", "VenomousDiseases_bottle", "VenomousDiseases_floor",
          "Prometheus_firearea", "FlamingSword_firearea", "rocketHammer_ground", "RadiationFields", "Slowzone",
          "CircularWaves", "MonsterExplosion", "ShoesOfHephaestus_trail_line", "ShoesOfHephaestus_trail_flame",
          "sign", "BladeSign", "wrench", "GravityField", "ElectrostaticFields1"})
      std::ofstream(root / "fx" / (std::string(name) + ".json")) << "{\"name\": \"" << name << "\"}";
    return root;
  }

  // Row 501 at level 1: speed 1, range 2, knockback 0.5, lifetime 1, damage x1.
  AreaTest() : root_(makeFolder()), eng_({.resourcesRoot = root_}), stage(units, &eng_.scene) {
    pool = eng_.scene.CreateObject("app")->AddComponent<EffectPool>();
    SOTable::SkillInfo& row = stage.addRow(kSkill, 1);
    row.bulletspd = {1.0f};
    row.impactsize = {2.0f};
    row.knockback = {0.5f};
    row.lifetime = {1.0f};
    row.atkvalue = {1.0f};
    auto h = std::make_unique<TestHero>();
    h->position = {0, 0.5f, 0};
    h->hp = h->maxhp = 1000.0f;
    h->radius = 0.5f;
    hero = &static_cast<TestHero&>(units.insertActor(std::move(h)));
    hero->attackValue = 10.0f;
    stage.hero = hero;
  }
  ~AreaTest() override {
    units.release();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  stagetest::TestActor& addFoe(engine::Vector3 at, float radius = 0.3f) {
    return stagetest::addActor(units, Team::TEAM_B, at, 1000.0f, radius);
  }
  template <class Shot = projectile>
  Shot& fire(const std::string& name, engine::Vector3 at, engine::Vector3 dir, Actor* from = nullptr,
             int32_t skillId = kSkill) {
    std::unique_ptr<projectile> made = factory.make(name);
    EXPECT_NE(made, nullptr) << name;
    made->attach(stage);
    projectile& p = stage.insertProjectile(std::move(made));
    p.init(0, from ? from : hero, nullptr, at, dir, skillId, 1);
    return dynamic_cast<Shot&>(p);
  }
  void frames(int n, float dt = kDt) {
    for (int k = 0; k < n; ++k) {
      units.ProcessActor(dt);
      eng_.runFrame(dt);
    }
  }
  // Each frame the foes take the next hit (a hit's reaction turns the next ones away).
  template <class... Foes>
  void readyFrames(int n, Foes&... foes) {
    for (int k = 0; k < n; ++k) {
      (ready(foes), ...);
      frames(1);
    }
  }
  static bool ended(const UnitHandle<projectile>& h) { return !h.get() || h.get()->beRelease; }
  static void ready(Actor& a) {
    a.setAction(Actor::baseActions[0]);
    a.damageTime = -1.0f;
  }
  size_t live() const {
    size_t n = 0;
    for (size_t k = 0; k < units.projectiles().size(); ++k) n += units.projectiles()[k].beRelease ? 0 : 1;
    return n;
  }
  template <class P>
  P* liveOf() {
    for (size_t k = 0; k < units.projectiles().size(); ++k) {
      const projectile& p = units.projectiles()[k];
      if (!p.beRelease && typeid(p) == typeid(P)) return const_cast<P*>(static_cast<const P*>(&p));
    }
    return nullptr;
  }

  std::filesystem::path root_;
  engine::Engine eng_;
  UnitManager units;
  AreaStage stage;
  ProjectileFactory factory;
  EffectPool* pool = nullptr;
  TestHero* hero = nullptr;
};

}  // namespace skilltest
