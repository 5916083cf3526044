/*
 * Checks how the swept shots (revolver bullet, two shotgun shells, rocket) find foes along one
 * frame's path. The fixture puts a hero, foes and shots in one UnitManager, and each case calls
 * process on its shot directly, so nothing moves or ends except what the case drives. With a delta
 * of 1 the speed equals the distance flown, which lets the case tables give positions as plain z
 * values. Results are read from the foes' hit counts, the shot's beRelease, position and
 * hitActors, and the sounds the fake stage recorded. Cases share the fixture, so each loop that
 * processes shots takes its foes out by setting their hp to 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "skills/ProjectileFactory.h"
#include "skills/autoshotgun.h"
#include "skills/revolverbullet.h"
#include "skills/rocketlauncher.h"
#include "skills/shotgun.h"
#include "stage/ItemOptionIds.h"
#include "tests/skills/SkillFakes.h"
#include "tests/stage/TestUnits.h"

namespace {

using engine::Vector3;
using skilltest::TestHero;
using skilltest::TestSkills;
using stagetest::TestActor;

constexpr int32_t kSkill = 101;

// A hero at the origin facing +z, the view wide open, and shots fired along +z.
class SweptBulletTest : public ::testing::Test {
 protected:
  // The stage is built on units, so units must stay declared before stage in the member list. The
  // units own the hero after insertActor, and hero is only a pointer into them.
  SweptBulletTest() : stage(units) {
    stage.addRow(kSkill, 1);
    units.viewCorners = {Vector3(-50, 0, 50), Vector3(50, 0, 50), Vector3(50, 0, -50), Vector3(-50, 0, -50)};
    auto h = std::make_unique<TestHero>();
    h->hp = h->maxhp = 100.0f;
    h->radius = 0.3f;
    hero = &static_cast<TestHero&>(units.insertActor(std::move(h)));
  }

  // A shot set up as a script does it, then given the stats of the case.
  projectile& fire(const std::string& name, float range, float speed, Vector3 dir = {0, 0, 1}) {
    std::unique_ptr<projectile> made = factory.make(name);
    EXPECT_NE(made, nullptr) << name;
    made->attach(stage);
    projectile& p = stage.insertProjectile(std::move(made));
    p.init(0, hero, nullptr, Vector3::zero(), dir, kSkill, 1);
    // Set after init, which is given the skill row, so that the values of the case are the ones in
    // force when process runs.
    p.range = range;
    p.speed = speed;
    p.lifetime = 10.0f;
    return p;
  }
  TestActor& foe(float z, float x = 0.0f) {
    // The radius of 0.01 keeps the foe close to a point: a shot of range 0.25 reaches it from at
    // most 0.26 away, and the distances in the case tables rely on that.
    return stagetest::addActor(units, Team::TEAM_B, {x, 0, z}, 1000.0f, 0.01f);
  }
  int sounds(const std::string& name) const {
    int n = 0;
    for (const auto& s : stage.sounds) n += s.name == name;
    return n;
  }

  UnitManager units;
  TestSkills stage;
  ProjectileFactory factory;
  TestHero* hero = nullptr;
};

TEST_F(SweptBulletTest, TheSweepTestsPointsTwoRangesApartFromTheStartNotTheEnd) {
  struct Case {
    const char* name;
    float range, move, foeZ;
    bool hit;
  };
  const Case cases[] = {
      {"offset 0", 0.25f, 1.2f, 0.0f, true},
      {"offset 0.5", 0.25f, 1.2f, 0.5f, true},
      {"offset 1.0", 0.25f, 1.2f, 1.0f, true},
      {"past the last point, before the end", 0.25f, 1.2f, 1.3f, false},
      {"a short move tests only its start, not its end", 0.25f, 0.45f, 0.45f, false},
      {"a short move's start", 0.25f, 0.45f, 0.2f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestActor& a = foe(c.foeZ);
    projectile& p = fire("revolverbullet", c.range, c.move);
    p.process(1.0f);
    EXPECT_EQ(a.hits, c.hit ? 1 : 0);
    EXPECT_EQ(p.beRelease, c.hit) << "a plain bullet ends at its first hit";
    // Holds for the hits too: a bullet that ends on its first point still covers the whole frame's
    // move.
    EXPECT_NEAR(p.position.z, c.move, 1e-5f);
    a.hp = 0.0f;  // out of later cases
    p.release();
  }
}

// Both near foes are 0.1 from the point at 0.5 and about 0.51 from the start, so the same point
// catches them together. The foe at 1.0 would be caught by the next point, which a bullet without
// pierce no longer tests.
TEST_F(SweptBulletTest, APlainBulletHitsEveryFoeAtItsFirstHitPointThenEnds) {
  TestActor& left = foe(0.5f, -0.1f);
  TestActor& right = foe(0.5f, 0.1f);
  TestActor& later = foe(1.0f);
  revolverbullet& p = static_cast<revolverbullet&>(fire("revolverbullet", 0.25f, 1.2f));
  hero->attackValue = 4.0f;
  p.process(1.0f);
  EXPECT_EQ(left.hits, 1);
  EXPECT_EQ(right.hits, 1);
  EXPECT_FLOAT_EQ(left.damageTaken, 4.0f * p._damageMultiply);
  EXPECT_EQ(later.hits, 0);
  EXPECT_TRUE(p.beRelease);
  ASSERT_EQ(sounds("projectile"), 1);
  // The assertion above stops the test when no sound was recorded, so the index is valid. Two foes
  // were hit but one sound played, placed at the foe added last to hitActors.
  EXPECT_EQ(stage.sounds[0].at, p.hitActors.back().get()->position);
  EXPECT_EQ(p.hitActors.size(), 2u);
}

TEST_F(SweptBulletTest, APiercingWeaponBulletGoesOnTurnsAndNeverHitsAFoeTwice) {
  struct Case {
    const char* name;
    bool pierce, turn;
    // A value of -1 skips the check, because the turned heading decides whether the later points
    // still reach that foe.
    int laterHits;
    bool released;
  };
  const Case cases[] = {
      {"no pierce: released at the first hit", false, false, 0, true},
      {"pierce: goes on through the frame", true, false, 1, false},
      {"pierce and turn: later points follow the turned heading", true, true, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage.options.clear();
    if (c.pierce) stage.options[ItemOption::Pierce] = {1, 0, 0};
    if (c.turn) stage.options[ItemOption::TurnOnHit] = {1, 0, 0};
    TestActor& first = foe(0.0f);
    TestActor& later = foe(1.0f);
    stage.sounds.clear();
    projectile& p = fire("revolverbullet", 0.25f, 1.2f);
    p.setWeponSkill(true);
    p.process(1.0f);
    EXPECT_EQ(first.hits, 1);
    if (c.laterHits >= 0) {
      EXPECT_EQ(later.hits, c.laterHits);
    }
    EXPECT_EQ(p.beRelease, c.released);
    if (c.pierce) {
      EXPECT_EQ(sounds("projectile"), 3) << "every point after the first hit plays again";
      // Back through the first foe: it was hit once and stays so.
      first.damageTime = -1.0f;
      // From z 1.2 the points going back are 1.2, 0.7 and 0.2, and the last lies within 0.26 of
      // the first foe. Without the hit list it would be struck again.
      p.direction = Vector3(0, 0, -1);
      p.process(1.0f);
      EXPECT_EQ(first.hits, 1);
    }
    if (c.turn) {
      // The heading was set to -z just before the second process call, so a difference here comes
      // from a turn made in that second frame.
      EXPECT_NE(p.direction, Vector3(0, 0, -1)) << "turned by the hits";
    }
    first.hp = later.hp = 0.0f;
    p.release();
  }
}

// Each pass makes a new shot and expects its own single message over two process calls, so a flag
// that logged once per program would fail from the second pass on.
TEST_F(SweptBulletTest, ASweepWithoutAPositiveStepTestsItsStartOnceAndLogsOnce) {
  const float ranges[] = {0.0f, -0.5f, -3.0f};
  for (float r : ranges) {
    SCOPED_TRACE(r);
    for (const char* name : {"revolverbullet", "rocketlauncher"}) {
      SCOPED_TRACE(name);
      TestSkills fresh(units);
      // The new stage starts without the fixture's rows, and init is given kSkill, so they are
      // copied first.
      fresh.rows = stage.rows;
      std::unique_ptr<projectile> made = factory.make(name);
      made->attach(fresh);
      projectile& p = fresh.insertProjectile(std::move(made));
      p.init(0, hero, nullptr, Vector3::zero(), {0, 0, 1}, kSkill, 1);
      p.range = r;
      p.speed = 5.0f;
      p.lifetime = 10.0f;
      engine::LogCapture log;
      p.process(0.5f);  // would loop forever with a step of 0 or less
      p.process(0.5f);
      EXPECT_EQ(log.count("gives no sweep step"), 1);
      EXPECT_FALSE(p.beRelease);
      // The shot is attached to the stage of this pass, so it is released while that stage still
      // exists.
      p.release();
    }
  }
}

// The blast radius is 1.2. About the start it takes in the foes at 1.0 and -1.1 but not the one at
// 2.2. About the foe hit at 1.0 it would do the reverse with the outer two, so the counts tell the
// two centres apart.
TEST_F(SweptBulletTest, ShotgunShellsBlastAboutTheFramesStartAndTheAutoShellNormalises) {
  stage.options[ItemOption::Explosion] = {1.2f, 0, 0};
  for (const char* name : {"shotgun", "autoshotgun"}) {
    SCOPED_TRACE(name);
    TestActor& hitFoe = foe(1.0f);
    TestActor& nearStart = foe(-1.1f);  // 2.1 from the foe hit, 1.1 from the start
    TestActor& nearFoe = foe(2.2f);     // 1.2 + its radius from the foe, 2.2 from the start
    projectile& p = fire(name, 0.25f, 1.2f);
    p.process(1.0f);
    EXPECT_EQ(hitFoe.hits, 2) << "the sweep, then the blast";
    EXPECT_EQ(nearStart.hits, 1) << "the blast centres on the start of the frame";
    EXPECT_EQ(nearFoe.hits, 0);
    EXPECT_TRUE(p.beRelease);
    hitFoe.hp = nearStart.hp = nearFoe.hp = 0.0f;
  }

  struct Case {
    const char* name;
    Vector3 dir, stored;
  };
  const Case cases[] = {
      {"long", {0, 0, 2}, {0, 0, 1}},
      {"slanted", {3, 0, 4}, {0.6f, 0, 0.8f}},
      {"too short", {1e-6f, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No process call follows, so the heading is already normalised by init: (3, 0, 4) has length
    // 5 and becomes (0.6, 0, 0.8), while a length of 1e-6 gives zero.
    projectile& a = fire("autoshotgun", 0.25f, 1.0f, c.dir);
    EXPECT_NEAR((a.direction - c.stored).magnitude(), 0.0f, 1e-6f);
    projectile& s = fire("shotgun", 0.25f, 1.0f, c.dir);
    EXPECT_EQ(s.direction, c.dir) << "the plain shell keeps it as given";
  }
}

TEST_F(SweptBulletTest, TheRocketSweepsFliesOnDetonatesAtItsTipOrItsEnd) {
  struct Case {
    const char* name;
    std::vector<float> foes;  // z of foes present before the frame
    float lifetime;
    bool detonates;
    int hits;
  };
  // range 0.5, one frame from 0 to 2: sweep points 0, 0.5, 1.0, 1.5; tip at 2.
  const Case cases[] = {
      {"nothing hit, life left: flies on", {}, 10.0f, false, 0},
      {"nothing hit, life over: detonates without damage", {}, 0.5f, true, 0},
      {"a foe on the path is hit and it flies on", {1.0f}, 10.0f, false, 1},
      {"a foe at the tip makes it detonate", {4.0f - 2.0f}, 10.0f, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TestActor*> foes;
    for (float z : c.foes) foes.push_back(&foe(z));
    stage.sounds.clear();
    projectile& p = fire("rocketlauncher", 0.5f, 2.0f);
    p.lifetime = c.lifetime;
    p.process(1.0f);
    int hits = 0;
    for (TestActor* a : foes) hits += a->hits;
    EXPECT_EQ(hits, c.hits);
    EXPECT_EQ(p.beRelease, c.detonates);
    // This sound marks the detonation, so it must agree with beRelease: once when the rocket ends,
    // not at all while it flies on.
    EXPECT_EQ(sounds("rocketlauncher2"), c.detonates ? 1 : 0);
    for (TestActor* a : foes) a->hp = 0.0f;
    p.release();
  }
}

TEST_F(SweptBulletTest, AFoeCaughtByTheRocketsSweepDoesNotMakeItDetonateLater) {
  TestActor& caught = foe(1.0f);
  rocketlauncher& p = static_cast<rocketlauncher&>(fire("rocketlauncher", 0.5f, 2.0f));
  p.process(1.0f);  // 0 to 2: the sweep point at 0.5 or 1.0 catches it
  EXPECT_EQ(caught.hits, 1);
  EXPECT_FALSE(p.beRelease);
  caught.damageTime = -1.0f;
  p.direction = Vector3(0, 0, -1);
  p.process(0.5f);  // back from 2 to 1: the tip lands on it
  EXPECT_EQ(caught.hits, 1);
  EXPECT_FALSE(p.beRelease) << "the sweep caught it first, so the tip leaves it alone";
  // The list still holds the foe once, so the second frame neither hit it nor added it again.
  ASSERT_EQ(p.hitActors.size(), 1u);
}

}  // namespace
