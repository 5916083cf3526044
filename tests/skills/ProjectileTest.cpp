/*
 * Checks the common projectile with a fake stage: how its stats come out of a skill row, how it
 * deals damage, knockback, healing and blasts, how it ends, and how the factory makes it by class
 * name. A shot is made, attached to the stage, listed and then initialised, after which the cases
 * run frames or call its hit methods directly. Options, passives and skill rows live in the stage,
 * and the cases change them between calls to show which effects depend on them. Owner and foes
 * live in the unit manager, and a shot whose owner has been removed from it must do no harm.
 */
#include "skills/projectile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "skills/ProjectileFactory.h"
#include "skills/SkillStats.h"
#include "stage/ItemOptionIds.h"
#include "tests/skills/SkillFakes.h"
#include "tests/stage/TestUnits.h"

namespace {

using engine::Vector3;
using skilltest::TestHero;
using skilltest::TestSkills;
using stagetest::TestActor;

// The fixture adds its row under this id and `spawn` sets up each shot with it.
constexpr int32_t kSkill = 101;

class ProjectileTest : public ::testing::Test {
 protected:
  // The row has three levels, and the cases rely on its values: bullet speed 10, 11, 12; impact
  // size 2, 3, 4; knockback 0.5, 1.5, 2.5; lifetime 3, 4, 5.
  ProjectileTest() : stage(units) { stage.addRow(kSkill, 3); }

  TestHero& addHero(Vector3 at) {
    auto h = std::make_unique<TestHero>();
    h->position = at;
    h->hp = h->maxhp = 100.0f;
    h->radius = 0.5f;
    // The unit manager takes ownership, so the reference is good only while the hero stays
    // registered. The cast holds because the object was made as a `TestHero` just above.
    return static_cast<TestHero&>(units.insertActor(std::move(h)));
  }
  // A projectile of a class by name, listed and set up as a script does it.
  projectile& spawn(const std::string& name, Actor& owner, Vector3 at, Vector3 dir, int32_t level = 1) {
    std::unique_ptr<projectile> made = factory.make(name);
    EXPECT_NE(made, nullptr) << name;
    made->attach(stage);
    // The move leaves `made` empty, so set-up goes on through the returned reference. `init` comes
    // last, when the shot already has its stage.
    projectile& p = stage.insertProjectile(std::move(made));
    p.init(0, &owner, nullptr, at, dir, kSkill, level);
    return p;
  }

  // The stage is constructed from the unit manager, so `units` has to be declared first; it is
  // then also destroyed after the stage.
  UnitManager units;
  TestSkills stage;
  ProjectileFactory factory;
};

// Each raise multiplies the row's value by one plus the bonus. The range passive lifts both size
// and knockback (3 to 6 and 1.5 to 3), while the dna size lifts only the size (3 to 4.5). The
// lifetime option is a plain factor on top of its passive: 4 x 1.2 x 1.5 = 7.2.
TEST_F(ProjectileTest, StatGettersRaiseTheRowByPassivesDnaAndTheLifetimeOption) {
  struct Case {
    const char* name;
    std::map<int32_t, float> passives;
    std::map<int32_t, OptionValues> options;
    float dnaSpeed, dnaSize;
    float speed, range, knockback, lifetime;
  };
  // Level 2 of the row: bulletspd 11, impactsize 3, knockback 1.5, lifetime 4.
  const Case cases[] = {
      {"row as it is", {}, {}, 0, 0, 11.0f, 3.0f, 1.5f, 4.0f},
      {"passives", {{PassiveSkill::ProjectileSpeed, 0.5f}, {PassiveSkill::Range, 1.0f}}, {}, 0, 0,
       16.5f, 6.0f, 3.0f, 4.0f},
      {"dna adds to speed and size, not knockback", {}, {}, 0.2f, 0.5f, 11.0f * 1.2f, 4.5f, 1.5f, 4.0f},
      {"option 6 at 1.5 with passive 312 at 0.2: b x 1.2 x 1.5",
       {{PassiveSkill::Lifetime, 0.2f}}, {{ItemOption::LifetimeFactor, {1.5f, 0, 0}}}, 0, 0,
       11.0f, 3.0f, 1.5f, 4.0f * 1.2f * 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Passives, options and dna values are all set anew for each case, so none carries over.
    stage.passives = c.passives;
    stage.options = c.options;
    stage.bulletSpeed = c.dnaSpeed;
    stage.bulletSize = c.dnaSize;
    SkillStats stats(stage);
    const SOTable::SkillInfo& row = *stage.skillRow(kSkill);
    EXPECT_FLOAT_EQ(stats.GetSkillSpeed(row, 2), c.speed);
    EXPECT_FLOAT_EQ(stats.GetSkillRange(row, 2), c.range);
    EXPECT_FLOAT_EQ(stats.GetSkillKnockback(row, 2), c.knockback);
    EXPECT_FLOAT_EQ(stats.GetSkillLifeTime(row, 2), c.lifetime);
  }
}

// Levels count from 1 and entries from 0, so level 4 asks for entry 3 and level 0 for entry -1.
// Both give zero instead of reading outside the row, and asking again for the same entry adds no
// second log line.
TEST_F(ProjectileTest, ALevelBeyondTheRowIsLoggedOnceAndGivesZero) {
  SkillStats stats(stage);
  const SOTable::SkillInfo& row = *stage.skillRow(kSkill);
  engine::LogCapture log;
  EXPECT_EQ(stats.GetSkillSpeed(row, 4), 0.0f);
  EXPECT_EQ(stats.GetSkillSpeed(row, 4), 0.0f);
  EXPECT_EQ(stats.GetSkillLifeTime(row, 0), 0.0f);
  EXPECT_EQ(log.count("bulletspd has no entry 3"), 1);
  EXPECT_EQ(log.count("lifetime has no entry -1"), 1);

  TestActor& monster = stagetest::addActor(units, Team::TEAM_B, {0, 0, 0});
  // Level 5 is past the three levels, so damage factor and arc become 0 and the shot is still
  // created.
  projectile& p = spawn("projectile", monster, {}, {0, 0, 1}, 5);
  EXPECT_EQ(p._damageMultiply, 0.0f);
  EXPECT_EQ(p.arcAngle, 0.0f);
  EXPECT_EQ(log.count("atkvalue has no entry 4"), 1);
}

// For a monster only the damage factor and the arc follow the level of 3; speed, size, knockback
// and lifetime come from level 1. The hero's shot at the same level takes these from level 3, so
// its speed is 12 and not 10.
TEST_F(ProjectileTest, AMonstersShotTakesTheLevelsDamageButTheFirstLevelsStats) {
  TestActor& monster = stagetest::addActor(units, Team::TEAM_B, {1, 0, 1});
  TestHero& hero = addHero({0, 0, 0});
  projectile& shot = spawn("projectile", monster, {2, 0, 3}, {1, 0, 0}, 3);
  EXPECT_FLOAT_EQ(shot._damageMultiply, 3.0f);
  EXPECT_FLOAT_EQ(shot.arcAngle, 50.0f);
  EXPECT_FLOAT_EQ(shot.speed, 10.0f);
  EXPECT_FLOAT_EQ(shot.range, 2.0f);
  EXPECT_FLOAT_EQ(shot.knockback, 0.5f);
  EXPECT_FLOAT_EQ(shot.lifetime, 3.0f);
  // The local position is the offset from the owner: (2, 0, 3) less (1, 0, 1). The base position
  // keeps the starting point itself.
  EXPECT_EQ(shot.localpos, Vector3(1, 0, 2));
  EXPECT_EQ(shot.basePosition, Vector3(2, 0, 3));
  EXPECT_TRUE(shot.owner.refersTo(&monster));

  projectile& mine = spawn("projectile", hero, {}, {1, 0, 0}, 3);
  EXPECT_FLOAT_EQ(mine.speed, 12.0f);
  EXPECT_FLOAT_EQ(mine.range, 4.0f);
  EXPECT_FLOAT_EQ(mine.knockback, 2.5f);
  EXPECT_FLOAT_EQ(mine.lifetime, 5.0f);
}

TEST_F(ProjectileTest, StandardKnockbackRunsAlongTheGroundFromTheOwner) {
  TestHero& hero = addHero({0, 0, 0});
  struct Case {
    const char* name;
    Vector3 foe;
    Vector3 dir;
  };
  // The direction is normalised in three dimensions before its height is dropped, and not
  // normalised again: (3, 4, 0) has length 5, giving (0.6, 0, 0). A foe above the owner is thus
  // pushed with a shorter vector. A foe exactly on the owner gets a zero direction, not an invalid
  // one.
  const Case cases[] = {
      {"on the owner", {0, 0, 0}, {0, 0, 0}},
      {"3 along, 4 above", {3, 4, 0}, {0.6f, 0, 0}},
      {"on the ground", {0, 0, -2}, {0, 0, -1}},
  };
  // The shot stands elsewhere: the direction is the owner's, not the shot's.
  projectile& shot = spawn("projectile", hero, {5, 0, 5}, {0, 0, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestActor& foe = stagetest::addActor(units, Team::TEAM_B, c.foe);
    shot.standardKnockback(foe);
    EXPECT_NEAR(foe.knockbackDir.x, c.dir.x, 1e-6f);
    EXPECT_EQ(foe.knockbackDir.y, 0.0f);
    EXPECT_NEAR(foe.knockbackDir.z, c.dir.z, 1e-6f);
    EXPECT_EQ(foe.knockbackTime, 1.0f);
    EXPECT_EQ(foe.knockbackRange, shot.knockback);
  }
}

// The method keeps no state: the caller passes the current multiplier in and takes the result
// back. That is how a bonus earned on one foe reaches the later hits, and why passing 1 again for
// a foe in front gives 1.
TEST_F(ProjectileTest, TheBehindBonusHoldsForTheRestOfTheFrame) {
  TestHero& hero = addHero({0, 0, 0});  // faces +z
  TestActor& behind = stagetest::addActor(units, Team::TEAM_B, {0, 0, -2});
  TestActor& front = stagetest::addActor(units, Team::TEAM_B, {0, 0, 2});
  projectile& shot = spawn("projectile", hero, {}, {0, 0, 1});
  stage.options[ItemOption::BehindBonus] = {2.5f, 0, 0};

  EXPECT_EQ(shot.behindBonus(behind, 1.0f), 1.0f) << "not a weapon-skill projectile";
  shot.setWeponSkill(true);
  float m = 1.0f;
  m = shot.behindBonus(behind, m);
  EXPECT_EQ(m, 2.5f);
  m = shot.behindBonus(front, m);
  EXPECT_EQ(m, 2.5f) << "raised once, kept for the later hits of the frame";
  EXPECT_EQ(shot.behindBonus(front, 1.0f), 1.0f);

  // An option value below the current multiplier does not lower it.
  stage.options[ItemOption::BehindBonus] = {0.5f, 0, 0};
  EXPECT_EQ(shot.behindBonus(behind, 1.0f), 1.0f) << "never below 1";

  hero.attackValue = 4.0f;
  shot._damageMultiply = 1.5f;
  // Damage is the owner's attack times the shot's factor times the multiplier passed in: 4 x 1.5 x
  // 2.5 = 15.
  shot.damage(front, 2.5f, std::nullopt);
  EXPECT_FLOAT_EQ(front.damageTaken, 4.0f * 1.5f * 2.5f);
}

TEST_F(ProjectileTest, APlainProjectileHitsItsSectorEveryFrameMovesAndEndsAtItsLifetime) {
  TestActor& monster = stagetest::addActor(units, Team::TEAM_B, {0, 0, 0});
  TestActor& ahead = stagetest::addActor(units, Team::TEAM_A, {0, 0, 0.8f}, 1000.0f, 0.2f);
  TestActor& aside = stagetest::addActor(units, Team::TEAM_A, {0.6f, 0, 0}, 1000.0f, 0.2f);
  TestActor& far = stagetest::addActor(units, Team::TEAM_A, {0, 0, 5}, 1000.0f, 0.2f);
  // This one stands well within reach and is spared only for being on the shooter's team.
  TestActor& friendly = stagetest::addActor(units, Team::TEAM_B, {0, 0, 0.5f}, 1000.0f, 0.2f);
  projectile& shot = spawn("projectile", monster, {0, 0, 0}, {0, 0, 1});
  // `typeid` on a reference gives the dynamic type, so this proves the factory made the base class
  // itself and not a derived one.
  ASSERT_EQ(typeid(shot), typeid(projectile));
  shot.speed = 0.0f;  // held still, so every frame hits the same foes
  shot.lifetime = 0.1f;

  for (int frame = 0; frame < 3; ++frame) units.ProcessActor(0.02f);
  EXPECT_EQ(ahead.hits, 3);
  EXPECT_EQ(aside.hits, 3) << "190 degrees reach a little behind the side";
  EXPECT_EQ(far.hits, 0);
  EXPECT_EQ(friendly.hits, 0);
  // The plain class deals its own fixed damage per hit, whatever the row says.
  EXPECT_FLOAT_EQ(ahead.damageTaken, 3 * projectile::kPlainDamage);

  shot.speed = 2.0f;
  units.ProcessActor(0.02f);
  EXPECT_NEAR(shot.position.z, 0.04f, 1e-6f);
  // The three still frames must count towards the 0.1 s, since the moving ones alone add up to
  // 0.06 at most. A second pass is allowed for rounding in the summed time and for the drop from
  // the list; the emptiness check keeps it from running needlessly.
  for (int frame = 0; frame < 2 && !units.projectiles().empty(); ++frame) units.ProcessActor(0.02f);
  EXPECT_TRUE(units.projectiles().empty()) << "released at 0.1 s and dropped";
}

TEST_F(ProjectileTest, AShotWhoseOwnerHasGoneHitsNobody) {
  TestActor& monster = stagetest::addActor(units, Team::TEAM_B, {0, 0, 0});
  TestActor& foe = stagetest::addActor(units, Team::TEAM_A, {0, 0, 0.3f}, 1000.0f);
  projectile& shot = spawn("projectile", monster, {0, 0, 0}, {0, 0, 1});
  // The long lifetime keeps the shot alive through the frame, so the direct calls below still have
  // a valid object.
  shot.lifetime = 10.0f;
  units.removeActor(monster);
  units.ProcessActor(0.02f);
  EXPECT_EQ(foe.hits, 0);
  // The hit methods check the owner themselves, so calling them outside a frame is harmless too. A
  // knockback time of -1 is that of a foe never pushed.
  shot.damage(foe, 1.0f, std::nullopt);
  shot.standardKnockback(foe);
  EXPECT_EQ(foe.hits, 0);
  EXPECT_EQ(foe.knockbackTime, -1.0f);
}

// A point is outside as soon as it is beyond one of the four edges, so the corners must be given
// in order around the view.
TEST_F(ProjectileTest, TheViewBoundsTestTakesEachEdgesHalfPlane) {
  // far-left, far-right, near-right, near-left
  const std::array<Vector3, 4> corners = {Vector3(-4, 0, 3), Vector3(4, 0, 3), Vector3(3, 0, -3),
                                          Vector3(-3, 0, -3)};
  struct Case {
    Vector3 p;
    bool outside;
  };
  // The sides slant: at z = 0 they lie at 3.5, halfway between 3 and 4, so 3.4 is inside and 3.7
  // is not. A point exactly on the far edge counts as outside, and height plays no part.
  const Case cases[] = {
      {{0, 0, 0}, false},   {{0, 5, 2.9f}, false}, {{0, 0, 3}, true},   {{0, 0, 3.1f}, true},
      {{0, 0, -3.1f}, true}, {{3.7f, 0, 0}, true},  {{-3.7f, 0, 0}, true}, {{3.4f, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.z);
    EXPECT_EQ(projectile::isOutsideView(c.p, corners), c.outside);
  }
}

// The heal is a share of maximum health, 0.1 x 100 = 10, and clears `AttackChecker`, which blocks
// further heals until something sets it again. A call without the option leaves the flag alone, or
// the next call here could not heal.
TEST_F(ProjectileTest, HealOnHitWorksOncePerCycle) {
  TestHero& hero = addHero({0, 0, 0});
  hero.hp = 50.0f;
  projectile& shot = spawn("projectile", hero, {}, {0, 0, 1});
  shot.Heal();
  EXPECT_EQ(hero.hp, 50.0f) << "without option 16";
  stage.options[ItemOption::HealOnHit] = {0.1f, 0, 0};
  shot.Heal();
  EXPECT_FLOAT_EQ(hero.hp, 60.0f);
  EXPECT_FALSE(hero.AttackChecker);
  shot.Heal();
  EXPECT_FLOAT_EQ(hero.hp, 60.0f);
  hero.AttackChecker = true;  // the next cycle
  hero.hp = 95.0f;
  shot.Heal();
  EXPECT_FLOAT_EQ(hero.hp, 100.0f) << "capped at max";
}

// The blast is centred on the given point: the foe 1 unit from it is hit and the one 2 units away
// is not. The last argument is a damage multiplier, so the hit is 10 x 2 x 1.5 = 30.
TEST_F(ProjectileTest, TheBlastHitsFoesAboutAPointWithKnockback) {
  TestHero& hero = addHero({0, 0, 0});
  hero.attackValue = 10.0f;
  TestActor& near = stagetest::addActor(units, Team::TEAM_B, {3, 0, 0}, 1000.0f, 0.5f);
  TestActor& far = stagetest::addActor(units, Team::TEAM_B, {6, 0, 0}, 1000.0f, 0.5f);
  projectile& shot = spawn("projectile", hero, {}, {1, 0, 0});
  shot._damageMultiply = 2.0f;
  shot.Explosion({4, 0, 0}, 1.5f);
  EXPECT_EQ(near.hits, 0) << "without option 7";
  stage.options[ItemOption::Explosion] = {1.0f, 0, 0};
  shot.Explosion({4, 0, 0}, 1.5f);
  EXPECT_EQ(near.hits, 1);
  EXPECT_FLOAT_EQ(near.damageTaken, 10.0f * 2.0f * 1.5f);
  // The push runs from the owner at the origin, not from the blast's centre; from (4, 0, 0) it
  // would have been -x.
  EXPECT_FLOAT_EQ(near.knockbackDir.x, 1.0f);
  EXPECT_EQ(far.hits, 0);
}

TEST_F(ProjectileTest, WeaponSkillExtrasBlastAboutTheShotWithoutKnockback) {
  TestHero& hero = addHero({0, 0, 0});
  hero.hp = 50.0f;
  TestActor& foe = stagetest::addActor(units, Team::TEAM_B, {2, 0, 0}, 1000.0f, 0.5f);
  stagetest::TestBarricade& wall = stagetest::addBarricade(units, {2.5f, 0, 0.5f});
  projectile& shot = spawn("projectile", hero, {2, 0, 0}, {1, 0, 0});
  stage.options[ItemOption::Explosion] = {1.0f, 0, 0};
  stage.options[ItemOption::HealOnHit] = {0.1f, 0, 0};
  shot.OnHitActor(foe);
  EXPECT_EQ(foe.hits, 0) << "not a weapon-skill projectile";
  EXPECT_EQ(hero.hp, 50.0f);

  shot.setWeponSkill(true);
  // The foe's single hit comes from the blast, as the call adds no hit of its own.
  shot.OnHitActor(foe);
  EXPECT_FLOAT_EQ(hero.hp, 60.0f);
  EXPECT_EQ(foe.hits, 1);
  EXPECT_EQ(foe.knockbackTime, -1.0f);
  EXPECT_FALSE(wall.overlaycolors.empty()) << "the projectile form reports barricades too (a hit only flashes one)";
}

// A name may be listed without being built; the factory then returns null, which callers have to
// expect.
TEST_F(ProjectileTest, EveryClassNameIsKnownAndOnlyBuiltOnesAreMade) {
  engine::LogCapture log;
  for (std::string_view name : ProjectileFactory::classNames()) {
    SCOPED_TRACE(std::string(name));
    const std::type_info* cls = nullptr;
    ProjectileFactory::Kind kind = factory.classOf(name, cls);
    EXPECT_NE(kind, ProjectileFactory::Kind::Unknown);
    EXPECT_EQ(factory.make(name) != nullptr, kind == ProjectileFactory::Kind::Built);
  }
  // The loop has already asked for every listed name, so the two further requests must add nothing
  // to this count.
  int before = log.count("is not built");
  factory.make("kickedtrashcan");
  factory.make("kickedtrashcan");
  EXPECT_EQ(log.count("is not built"), before) << "logged once per name";
  EXPECT_EQ(factory.make("Projectile"), nullptr) << "letter case counts";
  EXPECT_EQ(log.count("no projectile class is named \"Projectile\""), 1);
}

}  // namespace
