/*
 * Fires the monsters' shots through the shared fixture, runs frames by hand, and reads back where
 * each shot went, whom it hit and when it ended. A shot moves by speed times frame time and tests
 * for hits along the way in steps of its range, so the cases choose positions that fall on or
 * between frame ends. The stage holds the state the cases set or read: skill rows, options,
 * limits, sounds, wave requests and the count of damaging hits. Cases that loop over classes or
 * settings must make the hero hittable again with `ready`, and release old shots where these could
 * disturb the next pass.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "skills/boss04sniper.h"
#include "skills/monsterbullet.h"
#include "stage/ItemOptionIds.h"
#include "tests/skills/ShotFixture.h"

namespace {

using engine::Vector3;
using skilltest::TestHero;
using stagetest::TestActor;

using MonsterShotTest = skilltest::ShotTest;

// At 40 units a second a frame of 0.05 s covers 2 units, hence the expected z of 2.
TEST_F(MonsterShotTest, EachClassFliesStraightWithItsRowsFirstLevel) {
  for (const char* name : {"monsterbullet", "boss04bullet", "boss04sniper"}) {
    SCOPED_TRACE(name);
    monsterbullet& shot = fire<monsterbullet>(name, {0, 0, 0}, {0, 0, 1});
    EXPECT_FLOAT_EQ(shot.speed, 40.0f);
    EXPECT_FLOAT_EQ(shot.range, 0.3f);
    units.ProcessActor(kDt);
    EXPECT_NEAR(shot.position.z, 2.0f, 1e-5f);
    EXPECT_NEAR(shot.position.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(shot.elapedTime, kDt);
    stage.releaseAllPrjectile(nullptr);
  }
  // Yaw is measured in degrees from +z towards +x.
  EXPECT_FLOAT_EQ(monsterbullet::yawOf({1, 0, 0}), 90.0f);
  EXPECT_FLOAT_EQ(monsterbullet::yawOf({0, 0, 1}), 0.0f);
}

TEST_F(MonsterShotTest, AShotPassingThePetHitsItOnceAndEndsOnThePlayer) {
  TestHero& hero = addHero({6, 0, 0});
  stagetest::TestPet& pet = stagetest::addPet(units, {3, 0, 0});
  float petHp = pet.hp;
  // 2 a frame in steps of 0.3: the pet at 3 falls between the tips (2 and 4), the hero on one.
  monsterbullet& shot = fire<monsterbullet>("monsterbullet", {0, 0, 0}, {1, 0, 0});
  // Two frames bring the tip to 4; the third puts it at 6, right on the hero.
  frames(2);
  EXPECT_LT(pet.hp, petHp) << "the sweep of the second frame";
  ASSERT_EQ(shot.hitActors.size(), 1u);
  EXPECT_TRUE(shot.hitActors[0].refersTo(&pet));
  // The pet is listed as hit but does not stop the shot, so the player behind it is still reached.
  EXPECT_FALSE(shot.beRelease);
  EXPECT_EQ(hero.hp, 1000.0f);
  frames(1);
  EXPECT_FLOAT_EQ(hero.hp, 1000.0f - 10.0f) << "the monster's attack x the row's 1";
  EXPECT_FLOAT_EQ(hero.knockbackRange, 0.5f);
  EXPECT_EQ(hero.knockbackDir, Vector3(1, 0, 0)) << "from the shooter";
  // Every later step of that frame finds the hero at the tip again: the sound repeats, the
  // damage does not (the hit reaction turns it away).
  ASSERT_FALSE(stage.sounds.empty());
  for (const auto& sound : stage.sounds) {
    EXPECT_EQ(sound.name, "projectile");
    EXPECT_EQ(sound.at, hero.position);
  }
  frames(1);
  EXPECT_TRUE(units.projectiles().empty()) << "a tip hit ends the shot";
}

// Damage is attack 10 times the option's 0.5 times the earlier hits: 0, 5, 10, then 15. The first
// hit under this option therefore takes nothing, yet it still raises the count.
TEST_F(MonsterShotTest, OptionFortyThreeMultipliesEachHitByTheHitsTakenBefore) {
  TestHero& hero = addHero({0.5f, 0, 0});
  stage.options[ItemOption::ShotDamageCount] = {0.5f, 0, 0};
  // The count covers every enemy shot together, whichever class.
  const struct {
    const char* name;
    float damage;
  } cases[] = {{"monsterbullet", 0.0f}, {"boss04bullet", 5.0f}, {"monsterbullet", 10.0f}, {"boss04sniper", 15.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the hero's reaction to the previous hit would turn the next one away.
    ready(hero);
    float before = hero.hp;
    fire(c.name, {0, 0, 0}, {1, 0, 0});
    // A frame of 0.005 s moves the shot 0.2, less than one sweep step of 0.3, so each shot counts
    // one hit and the total ends at 4.
    units.ProcessActor(0.005f);
    EXPECT_FLOAT_EQ(before - hero.hp, c.damage);
    stage.releaseAllPrjectile(nullptr);
  }
  EXPECT_EQ(stage.projectileDamageCount(), 4);
}

TEST_F(MonsterShotTest, OptionFortyFourRaisesAPushingWaveOnlyWithFortyThree) {
  struct Case {
    const char* name;
    std::map<int32_t, OptionValues> options;
    bool wave;
  };
  const Case cases[] = {
      {"neither", {}, false},
      {"44 alone", {{ItemOption::ShotWave, {2.5f, 0.7f, 0}}}, false},
      {"43 and 44", {{ItemOption::ShotDamageCount, {1, 0, 0}}, {ItemOption::ShotWave, {2.5f, 0.7f, 0}}}, true},
  };
  TestHero& hero = addHero({0.5f, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole option map is replaced, so no option from the previous case stays set.
    stage.options = c.options;
    stage.fields.clear();
    ready(hero);
    projectile& shot = fire("monsterbullet", {0, 0, 0}, {1, 0, 0});
    // The shot's position is read after this frame, so the case relies on a shot that hit staying
    // in the registry until a later one.
    units.ProcessActor(0.005f);
    ASSERT_EQ(stage.fields.size(), c.wave ? 1u : 0u);
    if (!c.wave) continue;
    const FieldRequest& f = stage.fields[0];
    EXPECT_EQ(f.kind, "CircularWaves");
    EXPECT_EQ(f.at, shot.position);
    EXPECT_FLOAT_EQ(f.range, 2.5f);
    // The wave only pushes: its damage factor is 0, while the option's first two values become its
    // range and its knockback.
    EXPECT_EQ(f.damageMultiply, 0.0f);
    EXPECT_EQ(f.duration, 1.0f);
    EXPECT_EQ(f.type, 1);
    EXPECT_FLOAT_EQ(f.knockback, 0.7f);
    stage.releaseAllPrjectile(nullptr);
  }
}

// A limit turns the shot only if its flag is set, the shot reaches past it and the heading points
// towards it. With range 0.3, a shot at 0.1 heading left reaches -0.2, past a limit at 0, so x
// changes sign. Each axis is judged by itself, which is why a corner can flip both in one call.
TEST_F(MonsterShotTest, TheSniperBouncesOnlyOffLimitsItHeadsInto) {
  struct Case {
    const char* name;
    WorldLimits walls;
    Vector3 at, dir, after;
  };
  // The root of one half makes the slanting headings unit vectors.
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {"into a set left limit: back to the right", {.leftlimit = 0, .isLeftlimit = true}, {0.1f, 0, 0}, {-1, 0, 0},
       {1, 0, 0}},
      {"a left limit not set", {.leftlimit = 0}, {0.1f, 0, 0}, {-1, 0, 0}, {-1, 0, 0}},
      {"beyond the limit but moving away", {.leftlimit = 0, .isLeftlimit = true}, {-3, 0, 0}, {1, 0, 0},
       {1, 0, 0}},
      {"into the right limit at a slant", {.rightlimit = 5, .isRightlimit = true}, {4.9f, 0, 0}, {h, 0, h},
       {-h, 0, h}},
      {"top", {.toplimit = 5, .isToplimit = true}, {0, 0, 4.9f}, {0, 0, 1}, {0, 0, -1}},
      {"a corner: left and bottom in one frame",
       {.leftlimit = 0, .bottomlimit = 0, .isLeftlimit = true, .isBottomlimit = true}, {0.1f, 0, 0.1f}, {-h, 0, -h},
       {h, 0, h}},
      {"no limits", {}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3 d = boss04sniper::bounce(c.at, c.dir, 0.3f, c.walls);
    EXPECT_NEAR(d.x, c.after.x, 1e-5f);
    EXPECT_EQ(d.y, 0.0f);
    EXPECT_NEAR(d.z, c.after.z, 1e-5f);
  }

  // In flight: at the end of a frame's stretch past the left limit it turns back.
  stage.walls = {.leftlimit = -1, .isLeftlimit = true};
  monsterbullet& shot = fire<monsterbullet>("boss04sniper", {0, 0, 0}, {-1, 0, 0});
  // The shot goes the full 2 units to -2 and is not pulled back to the limit at -1; only its
  // heading changes. In the next frame it is still beyond the limit but heading away, so it does
  // not flip again and returns to 0.
  units.ProcessActor(kDt);
  EXPECT_NEAR(shot.position.x, -2.0f, 1e-5f);
  EXPECT_NEAR(shot.direction.x, 1.0f, 1e-6f);
  units.ProcessActor(kDt);
  EXPECT_NEAR(shot.position.x, 0.0f, 1e-5f);
}

TEST_F(MonsterShotTest, ShotsEndWithTheirShooterAndAtTheirLifetime) {
  stage.rows[kSkill].lifetime = {0.12f};
  for (const char* name : {"monsterbullet", "boss04sniper"}) {
    SCOPED_TRACE(name);
    // A handle can still be asked about a shot that the registry has dropped, which a reference
    // could not.
    UnitHandle<projectile> aging = fire(name, {0, 0, 5}, {0, 0, 1}).handle();
    frames(2);
    EXPECT_FALSE(ended(aging));
    frames(1);
    EXPECT_TRUE(ended(aging)) << "0.15 s is past 0.12";

    projectile& still = fire(name, {0, 0, 5}, {0, 0, 1});
    // Ten frames make 0.5 s, far past the lifetime of 0.12. The clock still runs for a shot at
    // rest, but does not end it.
    still.speed = 0.0f;
    frames(10);
    EXPECT_FALSE(still.beRelease) << "a shot that does not move never ages";
    EXPECT_FLOAT_EQ(still.elapedTime, 10 * kDt);
    stage.releaseAllPrjectile(nullptr);

    TestActor& dying = stagetest::addActor(units, Team::TEAM_B, {-10, 0, 3}, 100.0f);
    UnitHandle<projectile> orphan = fireFrom(dying, name, {0, 0, 5}, {0, 0, 1}).handle();
    frames(1);
    dying.hp = 0.0f;
    // This shot is only 0.10 s old here, below the lifetime of 0.12, so only the shooter's death
    // can have ended it.
    frames(1);
    EXPECT_TRUE(ended(orphan)) << "a dead shooter ends its shots";

    TestActor& leaving = stagetest::addActor(units, Team::TEAM_B, {-10, 0, 6}, 100.0f);
    UnitHandle<projectile> left = fireFrom(leaving, name, {0, 0, 5}, {0, 0, 1}).handle();
    // The shooter goes before the shot's first frame, so age cannot explain the end here either.
    units.removeActor(leaving);
    frames(1);
    EXPECT_TRUE(ended(left)) << "a removed shooter ends its shots";
  }
}

TEST_F(MonsterShotTest, ARangeNotAboveZeroTestsOnceAFrameInsteadOfSweepingForever) {
  TestHero& hero = addHero({2, 0, 0});
  for (float range : {0.0f, -1.0f}) {
    SCOPED_TRACE(range);
    // The sweep advances by the range, so 0 would never reach the end of the frame's stretch and
    // -1 would move away from it.
    stage.rows[kSkill].impactsize = {range};
    ready(hero);
    float before = hero.hp;
    engine::LogCapture log;
    for (const char* name : {"monsterbullet", "boss04sniper"}) fire(name, {0, 0, 0}, {1, 0, 0});
    frames(1);  // comes back: the step never grew the offset
    EXPECT_EQ(log.count("is not above 0"), 1) << "once per stage";
    EXPECT_LT(hero.hp, before) << "the tip at 2 still finds the hero";
    stage.releaseAllPrjectile(nullptr);
  }
}

}  // namespace
