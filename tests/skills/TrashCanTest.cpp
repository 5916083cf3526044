#include <gtest/gtest.h>

#include <string>

#include "actors/barricade.h"
#include "skills/ProjectileFactory.h"
#include "skills/trashcan.h"
#include "tests/skills/SkillFakes.h"
#include "tests/stage/TestUnits.h"

namespace {

using engine::Vector3;
using skilltest::TestHero;
using skilltest::TestSkills;
using stagetest::TestActor;

constexpr int32_t kSkill = 101;

void expectNear(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// A hero far off, a view from -5 to 5 on both axes, cans of radius 0.1 moving 1 per second.
class TrashCanTest : public ::testing::Test {
 protected:
  TrashCanTest() : stage(units) {
    stage.addRow(kSkill, 1);
    units.viewCorners = {Vector3(-5, 0, 5), Vector3(5, 0, 5), Vector3(5, 0, -5), Vector3(-5, 0, -5)};
    auto h = std::make_unique<TestHero>();
    h->position = {0, 0, -20};
    h->hp = h->maxhp = 100.0f;
    hero = &static_cast<TestHero&>(units.insertActor(std::move(h)));
  }

  trashcan& can(Vector3 at, Vector3 dir) {
    std::unique_ptr<projectile> made = factory.make("trashcan");
    EXPECT_NE(made, nullptr);
    made->attach(stage);
    auto& p = static_cast<trashcan&>(stage.insertProjectile(std::move(made)));
    p.init(0, hero, nullptr, at, dir, kSkill, 1);
    p.range = 0.1f;
    p.speed = 1.0f;
    p.lifetime = 100.0f;
    return p;
  }
  barricade& wall(Vector3 at, int32_t mask) {
    auto b = std::make_unique<barricade>();
    b->team = Team::TEAM_B;
    b->position = at;
    b->mask = mask;
    b->hp = b->maxhp = 1000.0f;
    b->radius = 0.0f;
    return static_cast<barricade&>(units.insertActor(std::move(b)));
  }

  UnitManager units;
  TestSkills stage;
  ProjectileFactory factory;
  TestHero* hero = nullptr;
};

TEST_F(TrashCanTest, EachSolidWallReflectsACanComingFromItsOuterSide) {
  struct Case {
    const char* name;
    int32_t mask;
    Vector3 start, dir;
    bool reflects;
    Vector3 after;
  };
  const Case cases[] = {
      {"bit 1, left wall", 1, {-1, 0, 0}, {1, 0, 0}, true, {-1, 0, 0}},
      {"bit 2, right wall", 2, {1, 0, 0}, {-1, 0, 0}, true, {1, 0, 0}},
      {"bit 4, lower wall", 4, {0, 0, -1}, {0, 0, 1}, true, {0, 0, -1}},
      {"bit 8, upper wall", 8, {0, 0, 1}, {0, 0, -1}, true, {0, 0, 1}},
      {"mask 0 reflects nothing", 0, {-1, 0, 0}, {1, 0, 0}, false, {1, 0, 0}},
      {"the right wall alone lets a can in from the left", 2, {-1, 0, 0}, {1, 0, 0}, false, {1, 0, 0}},
      {"only the first wall in bit order acts", 1 | 4, {-0.9f, 0, -0.9f}, {1, 0, 1}, true, {-1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    barricade& b = wall({0, 0, 0}, c.mask);
    trashcan& p = can(c.start, c.dir);
    p.process(0.4f);
    EXPECT_EQ(p.checkbarricade, c.reflects);
    expectNear(p.direction, c.after);
    if (c.reflects) expectNear(p.position, c.start + c.dir * 0.4f + c.after * p.range);
    b.hp = 0.0f;
    b.mask = 0;  // out of the later cases
    p.release();
  }
}

TEST_F(TrashCanTest, AFrameWithAWallReflectionHitsNobodyAndAContactHitsAndBounces) {
  barricade& b = wall({0, 0, 0}, 1);
  TestActor& foe = stagetest::addActor(units, Team::TEAM_B, {-0.6f, 0, 0.05f}, 1000.0f, 0.2f);
  trashcan& p = can({-1, 0, 0}, {1, 0, 0});
  p.process(0.4f);
  EXPECT_TRUE(p.checkbarricade);
  EXPECT_EQ(foe.hits, 0) << "the reflection ends the frame";
  b.mask = 0;

  // Now into the foe's side from the left: a hit, a flat reflection, moved out by its radius.
  TestActor& other = stagetest::addActor(units, Team::TEAM_B, {2.3f, 0, 0}, 1000.0f, 0.2f);
  trashcan& q = can({2.0f, 0, 0}, {1, 0, 0});
  q.process(0.1f);
  EXPECT_EQ(other.hits, 1);
  expectNear(q.direction, {-1, 0, 0});
  expectNear(q.position, {2.1f - 0.2f, 0, 0});
  q.direction = Vector3(1, 0, 0);
  q.setPosition({2.0f, 0, 0});  // back in touch
  q.process(0.1f);
  EXPECT_EQ(other.hits, 2) << "no hit list: every contact hits";
}

TEST_F(TrashCanTest, TheViewEdgesTurnTheCanAndPutItBackXFirst) {
  struct Case {
    const char* name;
    Vector3 at, dir;
    Vector3 dirAfter, posAfter;
  };
  const float h = 0.70710678f;
  const Case cases[] = {
      {"right edge", {5.5f, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {4, 0, 0}},
      {"corner: side then top", {5.5f, 0, 5.5f}, {1, 0, 1}, {-h, 0, -h}, {5 - h, 0, 5 - h}},
      {"lower edge", {0, 0, -5.5f}, {0, 0, -2}, {0, 0, 1}, {0, 0, -4}},
      {"an inbound can is turned outward, still outside", {5.5f, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {6, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trashcan& p = can(c.at, c.dir);
    p.speed = 0.0f;
    p.process(0.1f);
    expectNear(p.direction, c.dirAfter);
    expectNear(p.position, c.posAfter);
    p.release();
  }
}

TEST_F(TrashCanTest, TheLastFrameStillMovesThenReleases) {
  const float lifetimes[] = {0.0f, -1.0f, 0.1f};
  for (float life : lifetimes) {
    SCOPED_TRACE(life);
    TestActor& foe = stagetest::addActor(units, Team::TEAM_B, {0, 0, 0.1f}, 1000.0f, 0.2f);
    trashcan& p = can({0, 0, 0}, {0, 0, 1});
    p.lifetime = life;
    p.process(0.1f);
    EXPECT_TRUE(p.beRelease);
    EXPECT_NEAR(p.position.z, 0.1f, 1e-6f);
    EXPECT_EQ(foe.hits, 0);
    foe.hp = 0.0f;
  }
}

}  // namespace
