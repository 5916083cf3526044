/*
 * Checks how the trash cans move, bounce and hit. A can meets three kinds of obstacle, each with
 * its own rule: the solid walls of a barricade's mask, the bodies of foes, and the edges of the
 * view. The tests take these one at a time on the plain can, then cover what the kicked cans add:
 * small cans thrown on bounces and a heading stretched along z. Each test calls process or Reflect
 * on chosen cans only, so the others stay where they were put. A barricade is taken out of play by
 * clearing its mask, since that is what makes its walls solid.
 */
#include <gtest/gtest.h>

#include <string>

#include "actors/barricade.h"
#include "skills/ProjectileFactory.h"
#include "skills/kickedtrashcan.h"
#include "skills/trashcan.h"
#include "tests/skills/SkillFakes.h"
#include "tests/stage/TestUnits.h"

namespace {

using engine::Vector3;
using skilltest::TestHero;
using skilltest::TestSkills;
using stagetest::TestActor;

constexpr int32_t kSkill = 101;

struct HitBarricade : barricade {
  int hits = 0;
  // Counts the call without passing it to the base class, so the barricade takes no damage from a
  // hit and a test can count contacts alone.
  void OnDamage(float, std::optional<std::string_view>, engine::Color, int32_t, bool) override { ++hits; }
};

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

  // The cast holds only for names whose class is trashcan or derives from it. Range, speed and
  // lifetime are set after init so that they replace whatever the skill row gave.
  trashcan& can(Vector3 at, Vector3 dir, const std::string& name = "trashcan") {
    std::unique_ptr<projectile> made = factory.make(name);
    EXPECT_NE(made, nullptr);
    made->attach(stage);
    auto& p = static_cast<trashcan&>(stage.insertProjectile(std::move(made)));
    p.init(0, hero, nullptr, at, dir, kSkill, 1);
    p.range = 0.1f;
    p.speed = 1.0f;
    p.lifetime = 100.0f;
    return p;
  }
  HitBarricade& wall(Vector3 at, int32_t mask) {
    auto b = std::make_unique<HitBarricade>();
    b->team = Team::TEAM_B;
    b->position = at;
    b->mask = mask;
    b->hp = b->maxhp = 1000.0f;
    // With no radius of its own, the barricade meets the can through its cell and mask rather than
    // as a round body.
    b->radius = 0.0f;
    return static_cast<HitBarricade&>(units.insertActor(std::move(b)));
  }

  int smallCans() const {
    int n = 0;
    for (size_t k = 0; k < units.projectiles().size(); ++k)
      n += typeid(units.projectiles()[k]) == typeid(kickedtrashcansub);
    return n;
  }

  UnitManager units;
  TestSkills stage;
  ProjectileFactory factory;
  TestHero* hero = nullptr;
};

// A reflected can first makes its whole move, then is set back by its range along the new heading:
// from x -1 it goes to -0.6 and ends at -0.7. With mask 5 both walls are met at (-0.5, -0.5), but
// only x turns, which leaves it at (-0.6, -0.4). The heading keeps its length here.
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
  // Placed where the can arrives, at x -0.6, and well within the two radii of 0.1 and 0.2, so only
  // the early end of the frame can spare it.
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
  // The can moved to 2.1 and was pushed back by the foe's radius of 0.2, not by its own 0.1.
  expectNear(q.position, {2.1f - 0.2f, 0, 0});
  q.direction = Vector3(1, 0, 0);
  q.setPosition({2.0f, 0, 0});  // back in touch
  q.process(0.1f);
  EXPECT_EQ(other.hits, 2) << "no hit list: every contact hits";
}

// The can stays about 0.3 from the barricade's centre, more than its range of 0.1 plus the zero
// radius, so the contact cannot rest on the distance between centres. The position shows the plain
// move of 0.1 with no push.
TEST_F(TrashCanTest, ABarricadeTouchedTakesTheHitButDoesNotBounceTheCan) {
  hero->attackValue = 5.0f;
  HitBarricade& b = wall({0, 0, 0}, 1);
  b.knockbackRange = 0.0f;
  // Inside the cell, moving along the left wall: no wall is crossed.
  trashcan& p = can({0.3f, 0, -0.05f}, {0, 0, 1});
  p.knockback = 0.75f;
  p.process(0.1f);
  EXPECT_FALSE(p.checkbarricade);
  EXPECT_EQ(b.hits, 1) << "the contact hits the barricade";
  EXPECT_EQ(b.knockbackRange, 0.75f);
  EXPECT_EQ(b.knockbackTime, 1.0f);
  expectNear(p.direction, {0, 0, 1});
  expectNear(p.position, {0.3f, 0, 0.05f});
}

// Each edge flips its axis, makes the heading unit length and sets that coordinate to the edge
// plus the new heading. In the corner the side turns (1, 0, 1) to (-h, 0, h) and puts x at 5 - h,
// then the top turns z and puts it at 5 - h. The flip ignores which way the can was going, so an
// inbound one ends at 5 + 1.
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
    // With no speed the can stays outside the view, so the edges alone account for the new
    // position.
    p.speed = 0.0f;
    p.process(0.1f);
    expectNear(p.direction, c.dirAfter);
    expectNear(p.position, c.posAfter);
    p.release();
  }
}

// One frame of 0.1 uses up each of these lifetimes, the last one exactly. The foe overlaps the end
// of the move, so its zero hits show that the release comes before the contact test.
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

TEST_F(TrashCanTest, AKickedCanThrowsTwoSmallCansOnEachOfItsFirstThreeBouncesOnly) {
  struct Frame {
    int bouncesBefore, cansAfter;
  };
  // Held in the view's corner: two bounces a frame (side, then top).
  const Frame frames[] = {{0, 4}, {2, 6}, {4, 6}, {6, 6}};
  auto& kicked = static_cast<kickedtrashcan&>(can({5.5f, 0, 5.5f}, {1, 0, 1}, "kickedtrashcan"));
  kicked.speed = 0.0f;
  const float h = 0.70710678f;
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.bouncesBefore);
    EXPECT_EQ(kicked.bounceCount, f.bouncesBefore);
    // The bounces of the frame before moved the can inside the view and turned it, so both are
    // reset to meet the corner again.
    kicked.setPosition({5.5f, 0, 5.5f});
    kicked.direction = Vector3(h, 0, h);
    kicked.process(0.1f);
    EXPECT_EQ(kicked.bounceCount, f.bouncesBefore + 2);
    EXPECT_EQ(smallCans(), f.cansAfter);
  }
  // The first two went along the side bounce's heading, before the stretch, within 90 degrees.
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    // Index 0 is the kicked can itself, inserted first, so the small cans start at 1 in the order
    // they were thrown.
    const projectile& sub = units.projectiles()[k + 1];
    EXPECT_NEAR(sub.direction.magnitude(), 1.0f, 1e-4f);
    // A dot product of zero or more means at most 90 degrees from the heading after the side
    // bounce, (-h, 0, h).
    EXPECT_GE(Vector3::Dot(sub.direction, Vector3(-h, 0, h)), -1e-5f);
    EXPECT_EQ(sub.position, Vector3(5.5f, 0, 5.5f)) << "thrown from beyond the edge";
    EXPECT_EQ(sub.filename.rfind("KickedTrashcan_ projectile", 0), 0u) << sub.filename;
    EXPECT_EQ(sub.lifetime, 3.0f) << "the row's stats, its own life";
  }
}

TEST_F(TrashCanTest, KickedCansStretchTheirHeadingsZAfterEveryBounce) {
  const float s = kickedCanStretch();
  ASSERT_NEAR(s, 1.414213f, 1e-6f);
  for (const char* name : {"kickedtrashcan", "kickedtrashcansub"}) {
    SCOPED_TRACE(name);
    // The lower view edge: unit heading, stretched, then put back by the stretched part.
    trashcan& edge = can({0, 0, -5.5f}, {0, 0, -1}, name);
    edge.speed = 0.0f;
    edge.process(0.1f);
    expectNear(edge.direction, {0, 0, s});
    EXPECT_NEAR(edge.position.z, -5.0f + s, 1e-4f);

    // Wall reflections in a row compound: the heading is not renormalised between them.
    barricade& lower = wall({0, 0, 0}, 4);
    barricade& upper = wall({0, 0, 0}, 8);
    trashcan& walls = can({0, 0, 0}, {0.5f, 0, 1}, name);
    // Calls Reflect directly to get two wall bounces in a row. Only z grows, from 1 to s and then
    // to s * s, about 2, while x stays 0.5.
    walls.Reflect({0, 0, -1}, {0, 0, 0}, lower, 0.1f);
    expectNear(walls.direction, {0.5f, 0, -s});
    walls.Reflect({0, 0, 1}, {0, 0, 0}, upper, 0.1f);
    expectNear(walls.direction, {0.5f, 0, s * s});
    lower.mask = upper.mask = 0;
    edge.release();
    walls.release();
  }
  // The kicked pass has three bounces, one at the edge and two at the walls. The two small cans of
  // the second pass are released by now but still counted, and they threw nothing on their own
  // three bounces.
  EXPECT_EQ(smallCans(), 3 * 2 + 2) << "two per bounce of the kicked can, the two made here, none thrown by those";
}

}  // namespace
