/*
 * Fires blades, hydras and drums by class name at foes in a headless stage and checks who is hurt,
 * how often, and when each shot ends. A test sets the skill row first, then places foes, fires and
 * steps frames, with results read from counters on the foes. Shots that may end are watched
 * through handles, since a plain reference could outlive its shot. Foes are made ready before a
 * frame in which another hit should be able to land, because the reaction to one hit turns the
 * next away. Loops over several cases remove their foes and shots, so no case sees another's.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actors/abnormal.h"
#include "skills/drumbarrel.h"
#include "skills/hydra.h"
#include "skills/pierceshot.h"
#include "skills/slash.h"
#include "stage/ItemOptionIds.h"
#include "tests/actors/FakeActorStage.h"
#include "tests/skills/ShotFixture.h"

namespace {

using engine::Vector3;
using skilltest::TestHero;
using stagetest::TestActor;

class BladeTest : public skilltest::ShotTest {
 protected:
  BladeTest() : hero(addHero({0, 0, 0})) { hero.attackValue = 10.0f; }

  // A foe whose row names an actor class (the hydra asks for bosses by it).
  TestActor& addClassed(Vector3 at, const char* pattern) {
    // The row count is read before the new row is added, so successive calls get 4000 plus a
    // growing number and no row is reused.
    int32_t id = 4000 + static_cast<int32_t>(actorStage.rows.size());
    SOTable::CharacterInfo& row = actorStage.rows[id];
    row.id = id;
    row.Pattern = pattern;
    row.Hp = 1000;
    row.Radius = 0.3f;
    row.Scale = 1.0f;
    TestActor& a = addFoe(at);
    // Attached before init, which needs the stage holding the row just written.
    a.attach(actorStage);
    EXPECT_TRUE(a.init(at, id, "idle", Direction::L));
    // Set after init, so the foe is an enemy of the hero whatever init leaves there.
    a.team = Team::TEAM_B;
    return a;
  }

  TestHero& hero;
  actortest::FakeActorStage actorStage;
};

TEST_F(BladeTest, StraightBladesHurtAFoeInTheirPathOnceAndEndAtTheirLifetime) {
  stage.rows[kSkill].bulletspd = {1.0f};
  stage.rows[kSkill].lifetime = {0.5f};
  for (const char* name : {"slash", "prometheus", "burningsword", "mastersword"}) {
    SCOPED_TRACE(name);
    TestActor& foe = addFoe({0, 0, 0.2f});
    UnitHandle<projectile> first = fireFrom(hero, name, {0, 0, 0}, {0, 0, 1}).handle();
    // A frame is 0.05 s, so eight take 0.4 s and carry the blade from z 0 to 0.4, past the foe at
    // 0.2. The foe is made ready each time, so only the blade's own memory of whom it hit can hold
    // the count at one.
    for (int k = 0; k < 8; ++k) {
      ready(foe);
      frames(1);
    }
    EXPECT_EQ(foe.hits, 1) << "inside the radius for eight frames";
    EXPECT_FLOAT_EQ(foe.damageTaken, 10.0f);
    EXPECT_FLOAT_EQ(foe.knockbackRange, 0.5f);
    EXPECT_FALSE(ended(first));
    // The same foe is hurt by a new shot, so that memory belongs to the shot and not to the foe.
    fireFrom(hero, name, {0, 0, 0}, {0, 0, 1});
    ready(foe);
    frames(1);
    EXPECT_EQ(foe.hits, 2) << "a second shot hurts it again";
    // The first shot has now run 8 + 1 + 2 = 11 frames, 0.55 s, while the second is only three
    // frames old.
    frames(2);
    EXPECT_TRUE(ended(first)) << "0.5 s";
    stage.releaseAllPrjectile(nullptr);
    units.removeActor(foe);
  }
}

TEST_F(BladeTest, WithoutAnOwnerTheSlashEndsAtOnceAndTheOthersFlyOutTheirLifetime) {
  const struct {
    const char* name;
    bool endsAtOnce;
  } cases[] = {{"slash", true}, {"prometheus", false}, {"burningsword", false}, {"mastersword", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestActor& foe = addFoe({0, 0, 0.2f});
    TestActor& shooter = stagetest::addActor(units, Team::TEAM_A, {0, 0, -3}, 100.0f);
    UnitHandle<projectile> shot = fireFrom(shooter, c.name, {0, 0, 0}, {0, 0, 1}).handle();
    // The owner goes before the first frame, so the shot never runs with one. The foe stands in
    // the path, yet no kind of blade hurts it.
    units.removeActor(shooter);
    frames(1);
    EXPECT_EQ(ended(shot), c.endsAtOnce);
    EXPECT_EQ(foe.hits, 0);
    stage.releaseAllPrjectile(nullptr);
    units.removeActor(foe);
  }
}

TEST_F(BladeTest, OnlyAWeaponSkillSlashBleedsTurnsAndOnlySwordsHeal) {
  struct Case {
    const char* name;
    bool weapon;
    bool bleeds, turns, heals;
  };
  const Case cases[] = {
      {"slash", true, true, true, true},           {"slash", false, false, false, false},
      {"burningsword", true, false, false, true},  {"mastersword", true, false, false, true},
      {"mastersword", false, false, false, false}, {"prometheus", true, false, false, false},
  };
  // The hero has all three options in every case, so differences come only from the shot's class
  // and its weapon flag.
  stage.options = {{ItemOption::Bleeding, {4.0f, 0, 0}},
                   {ItemOption::TurnOnHit, {1, 0, 0}},
                   {ItemOption::HealOnHit, {0.1f, 0, 0}}};
  stage.rows[kSkill].bulletspd = {0.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.weapon ? " as the weapon skill" : ""));
    // Reset for each case, so an earlier heal does not count towards the next.
    hero.hp = 500.0f;
    hero.AttackChecker = true;
    TestActor& foe = addFoe({0, 0, 0.2f});
    projectile& shot = fireFrom(hero, c.name, {0, 0, 0}, {0, 0, 1});
    // The flag is set after firing but before the first frame, in time for the hit that reads it.
    shot.setWeponSkill(c.weapon);
    frames(1);
    ASSERT_EQ(foe.hits, 1);
    EXPECT_EQ(foe.abnormals.size(), c.bleeds ? 1u : 0u);
    if (c.bleeds) {
      const abnormal& b = foe.abnormals.front();
      EXPECT_EQ(b.type, AbnormalType::BLEEDING);
      EXPECT_FLOAT_EQ(b.term, 0.5f);
      // The duration is the option's first value, 4.
      EXPECT_FLOAT_EQ(b.duration, 4.0f);
      EXPECT_FLOAT_EQ(b.damage, 1000.0f * 0.01f);
    }
    // The dot product is clamped because rounding can push it just past 1, where acos gives NaN.
    // The angle has no sign, so a turn to either side reads the same; 57.29578 converts radians to
    // degrees.
    float turned = std::acos(std::clamp(Vector3::Dot(shot.direction.normalized(), Vector3(0, 0, 1)), -1.0f, 1.0f)) *
                   57.29578f;
    if (c.turns)
      EXPECT_LE(turned, 30.01f);
    else
      EXPECT_EQ(turned, 0.0f);
    // An option value of 0.1 restores 100 hp, so it is not a share of the 10 damage dealt or of
    // the 500 hp left.
    EXPECT_FLOAT_EQ(hero.hp, c.heals ? 600.0f : 500.0f);
    stage.releaseAllPrjectile(nullptr);
    units.removeActor(foe);
  }
}

TEST_F(BladeTest, AHydraEndsAfterTheFrameThatLeavesSixFoesHit) {
  stage.rows[kSkill].impactsize = {1.0f};
  stage.rows[kSkill].bulletspd = {2.0f};
  {
    SCOPED_TRACE("seven in one frame: all seven hurt, then the end");
    std::vector<TestActor*> foes;
    // All seven stand within 0.6 of the start, inside the impact size of 1, so one frame reaches
    // them all. The limit of six is applied after the frame's hits and does not cut them short.
    for (int k = 0; k < 7; ++k) foes.push_back(&addFoe({0.1f * k - 0.3f, 0, 0.5f}));
    UnitHandle<projectile> h = fireFrom(hero, "hydra", {0, 0, 0}, {0, 0, 3}).handle();
    EXPECT_FLOAT_EQ(static_cast<hydra*>(h.get())->direction.z, 1.0f) << "its own direction is normalised";
    frames(1);
    for (TestActor* f : foes) EXPECT_EQ(f->hits, 1);
    EXPECT_TRUE(ended(h));
    for (TestActor* f : foes) units.removeActor(*f);
  }
  {
    SCOPED_TRACE("one a frame: the seventh is never reached");
    // With this size and foe radius 0.1 the reach is at most 0.3, so contact with one foe spans at
    // most 0.6 of the path, less than the 0.7 between foes.
    stage.rows[kSkill].impactsize = {0.2f};
    std::vector<TestActor*> foes;
    // 0.1 a frame along z; foes 0.7 apart, each met in a frame of its own.
    for (int k = 0; k < 7; ++k) foes.push_back(&addFoe({0, 0, 0.5f + 0.7f * k}, 0.1f));
    UnitHandle<projectile> h = fireFrom(hero, "hydra", {0, 0, 0}, {0, 0, 1}).handle();
    // The cap of 200 frames keeps a hydra that never ends from hanging the test.
    for (int k = 0; k < 200 && !ended(h); ++k) frames(1);
    int hit = 0;
    for (TestActor* f : foes) hit += f->hits;
    EXPECT_EQ(hit, 6);
    EXPECT_EQ(foes[6]->hits, 0);
    for (TestActor* f : foes) units.removeActor(*f);
  }
}

TEST_F(BladeTest, AHydraThatHitsABossEndsAfterTheFrameStillHurtingTheOthers) {
  stage.rows[kSkill].impactsize = {1.0f};
  stage.rows[kSkill].bulletspd = {1.0f};
  for (const char* boss : {"EliteBoss", "Boss", "SequenceBoss"}) {
    SCOPED_TRACE(boss);
    TestActor& big = addClassed({0, 0, 0.5f}, boss);
    // Beside the boss and within reach in the same frame: hitting a boss must not spare the
    // others, though two hits are far below six.
    TestActor& small = addFoe({0.5f, 0, 0.5f});
    UnitHandle<projectile> h = fireFrom(hero, "hydra", {0, 0, 0}, {0, 0, 1}).handle();
    frames(1);
    EXPECT_EQ(big.hits, 1);
    EXPECT_EQ(small.hits, 1);
    EXPECT_TRUE(ended(h));
    units.removeActor(big);
    units.removeActor(small);
  }
  TestActor& plain = addClassed({0, 0, 0.5f}, "BaseMonster");
  UnitHandle<projectile> h = fireFrom(hero, "hydra", {0, 0, 0}, {0, 0, 1}).handle();
  frames(1);
  EXPECT_EQ(plain.hits, 1);
  EXPECT_FALSE(ended(h)) << "a plain monster does not end it";
}

TEST_F(BladeTest, AHydraClearsAPlainMonstersShotAndLetsABosssPass) {
  stage.rows[kSkill].impactsize = {1.0f};
  stage.rows[kSkill].bulletspd = {1.0f};
  // Both monsters stand about 7 units away, out of the hydra's reach, so it meets only their shots
  // and is not ended by touching the boss.
  TestActor& boss = addClassed({5, 0, 5}, "Boss");
  TestActor& plain = addClassed({-5, 0, 5}, "BaseMonster");
  // A zero direction keeps each shot where it is placed, within the hydra's circle on the first
  // frame.
  UnitHandle<projectile> bossShot = fireFrom(boss, "monsterbullet", {0.3f, 0, 0.5f}, {0, 0, 0}).handle();
  UnitHandle<projectile> plainShot = fireFrom(plain, "monsterbullet", {-0.3f, 0, 0.5f}, {0, 0, 0}).handle();
  UnitHandle<projectile> mine = fireFrom(hero, "slash", {0, 0, 0.5f}, {0, 0, 0}).handle();
  fireFrom(hero, "hydra", {0, 0, 0}, {0, 0, 1});
  frames(1);
  EXPECT_TRUE(ended(plainShot));
  EXPECT_FALSE(ended(bossShot));
  EXPECT_FALSE(ended(mine)) << "its own side's shots are never reported";
}

TEST_F(BladeTest, ADrumHurtsABarricadeEveryFrameAndAFoeOncePerContact) {
  stage.rows[kSkill].bulletspd = {0.0f};
  stage.rows[kSkill].impactsize = {0.5f};
  stagetest::TestBarricade& wall = stagetest::addBarricade(units, {0.5f, 0, 0});
  // Enough hp for the wall to last through every hit of the test.
  wall.hp = 1000.0f;
  TestActor& foe = addFoe({-0.5f, 0, 0}, 0.2f);
  drumbarrel& drum = fireFrom<drumbarrel>(hero, "drumbarrel", {0, 0, 0}, {0, 0, 1});
  for (int k = 0; k < 3; ++k) {
    ready(wall);
    ready(foe);
    frames(1);
  }
  EXPECT_EQ(wall.overlaycolors.size(), 3u) << "every frame of contact (a hit only flashes a barricade)";
  EXPECT_EQ(foe.hits, 1) << "once while in contact";
  // Moving out of reach makes the drum drop the foe from its list. The wall is still touching at
  // that point and the list is empty, so barricades are not kept in it, which is why they are hurt
  // every frame.
  foe.position = {-3, 0, 0};
  frames(1);
  EXPECT_TRUE(drum.hitActors.empty()) << "left the contact circle";
  foe.position = {-0.5f, 0, 0};
  ready(foe);
  frames(1);
  EXPECT_EQ(foe.hits, 2) << "hurt again on its next contact";
}

TEST_F(BladeTest, ADrumWhoseTimeReachesItsLifetimeEndsWithoutTesting) {
  stage.rows[kSkill].bulletspd = {0.0f};
  stage.rows[kSkill].lifetime = {0.1f};
  TestActor& foe = addFoe({0, 0, 0});
  UnitHandle<projectile> drum = fireFrom(hero, "drumbarrel", {3, 0, 0}, {0, 0, 1}).handle();
  frames(1);
  // The foe is put on the drum just before the frame that brings its time to 0.05 + 0.05 = 0.1 s.
  // The lifetime check comes before the hit test, so a drum in its last frame hurts nobody.
  foe.position = {3, 0, 0};
  frames(1);  // 0.1 s: the end, no test
  EXPECT_TRUE(ended(drum));
  EXPECT_EQ(foe.hits, 0);
}

}  // namespace
