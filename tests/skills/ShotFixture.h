#pragma once
// A headless stage for projectile classes: a real registry, one skill row, a hero and a
// monster, the ground's limits and the fields asked for, and shots made by class name and
// set up as a script does it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "skills/ProjectileFactory.h"
#include "tests/skills/SkillFakes.h"
#include "tests/stage/TestUnits.h"

namespace skilltest {

struct ShotStage : TestSkills {
  using TestSkills::TestSkills;
  WorldLimits walls;
  std::vector<FieldRequest> fields;
  WorldLimits limits() const override { return walls; }
  void createField(const FieldRequest& r) override { fields.push_back(r); }
};

class ShotTest : public ::testing::Test {
 protected:
  static constexpr int32_t kSkill = 501;
  static constexpr float kDt = 0.05f;

  // Row 501 at level 1: speed 40, range 0.3, knockback 0.5, lifetime 3, damage x1.
  ShotTest() : stage(units) {
    SOTable::SkillInfo& row = stage.addRow(kSkill, 1);
    row.bulletspd = {40.0f};
    row.impactsize = {0.3f};
    row.knockback = {0.5f};
    row.lifetime = {3.0f};
    row.atkvalue = {1.0f};
    monster.attack = 10.0f;
  }

  TestHero& addHero(engine::Vector3 at) {
    auto h = std::make_unique<TestHero>();
    h->position = at;
    h->hp = h->maxhp = 1000.0f;
    h->radius = 0.5f;
    return static_cast<TestHero&>(units.insertActor(std::move(h)));
  }
  stagetest::TestActor& addFoe(engine::Vector3 at, float radius = 0.3f) {
    return stagetest::addActor(units, Team::TEAM_B, at, 1000.0f, radius);
  }
  template <class Shot = projectile>
  Shot& fire(const std::string& name, engine::Vector3 at, engine::Vector3 dir) {
    return fireFrom<Shot>(monster, name, at, dir);
  }
  template <class Shot = projectile>
  Shot& fireFrom(Actor& shooter, const std::string& name, engine::Vector3 at, engine::Vector3 dir) {
    std::unique_ptr<projectile> made = factory.make(name);
    EXPECT_NE(made, nullptr) << name;
    made->attach(stage);
    projectile& p = stage.insertProjectile(std::move(made));
    p.init(0, &shooter, nullptr, at, dir, kSkill, 1);
    return dynamic_cast<Shot&>(p);
  }
  void frames(int n, float dt = kDt) {
    for (int k = 0; k < n; ++k) units.ProcessActor(dt);
  }
  static bool ended(const UnitHandle<projectile>& h) { return !h.get() || h.get()->beRelease; }
  // Lets an actor take the next hit (a hit's reaction turns the next ones away).
  static void ready(Actor& a) { a.setAction(Actor::baseActions[0]); }

  UnitManager units;
  ShotStage stage;
  ProjectileFactory factory;
  stagetest::TestActor& monster = stagetest::addActor(units, Team::TEAM_B, {-10, 0, 0}, 100.0f);
};

}  // namespace skilltest
