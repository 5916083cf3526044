// Contact collision: pushes by weight share, contact damage and its gates, who takes no
// part, the arena clamp, and the two overlap tests the monsters and bosses ask.
#include <gtest/gtest.h>

#include <cmath>

#include "stage/UnitManager.h"
#include "tests/stage/TestUnits.h"

using engine::Vector3;
using namespace stagetest;

namespace {

// Two circles of radius 0.5 touch up to a distance of 1, and the push follows from the sum of the
// radii, not from how deep they overlap. The asker's share is its weight over both weights: 1 / (1
// + 1) gives 0.5 * 0.1 * 2 * 3 = 0.3, and 10 / 11 gives about 0.545. A share of 1 / 11, about
// 0.09, falls under the 0.1 limit and moves nothing.
TEST(UnitContact, PushMovesTheOtherByItsShareOfTheWeight) {
  struct Case {
    const char* name;
    float weightA, weightO, distance, delta;
    float expectedMove;  // of o along +x
  };
  // (ra + ro) = 1, speed 2, factor 3: move = 1 * share * delta * 2 * 3.
  const Case cases[] = {
      {"equal weights: half", 1.0f, 1.0f, 0.5f, 0.1f, 1.0f * 0.5f * 0.1f * 2.0f * 3.0f},
      {"ten times lighter: below the 0.1 share, no push", 1.0f, 10.0f, 0.5f, 0.1f, 0.0f},
      {"ten times heavier: a share above 0.9", 10.0f, 1.0f, 0.5f, 0.1f,
       1.0f * (10.0f / 11.0f) * 0.1f * 2.0f * 3.0f},
      {"both weightless: no share, no NaN", 0.0f, 0.0f, 0.5f, 0.1f, 0.0f},
      {"standing on each other: no direction", 1.0f, 1.0f, 0.0f, 0.1f, 0.0f},
      {"paused: no push", 1.0f, 1.0f, 0.5f, 0.0f, 0.0f},
      {"just touching still counts", 1.0f, 1.0f, 1.0f, 0.1f, 1.0f * 0.5f * 0.1f * 2.0f * 3.0f},
      {"apart: nothing", 1.0f, 1.0f, 1.01f, 0.1f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnitManager units;
    addActor(units, Team::TEAM_A, {-50, 0, 0});  // the player, out of the way
    TestActor& a = addActor(units, Team::TEAM_B, {0, 0, 0});
    a.weight = c.weightA;
    a.speed = 2.0f;
    TestActor& o = addActor(units, Team::TEAM_B, {c.distance, 0, 0});
    o.weight = c.weightO;
    EXPECT_FALSE(units.collisionprocess(a, c.delta));
    EXPECT_FALSE(std::isnan(o.position.x));
    EXPECT_FLOAT_EQ(o.position.x - c.distance, c.expectedMove);
    EXPECT_EQ(o.position.z, 0.0f);
    // Only the other one moves in a turn; the asker is pushed when the other has its own.
    EXPECT_EQ(a.position, Vector3(0, 0, 0));
  }
}

TEST(UnitContact, EachActorPushesTheOtherInItsOwnTurnOfTheFrame) {
  UnitManager units;
  addActor(units, Team::TEAM_A, {-50, 0, 0});
  TestActor& left = addActor(units, Team::TEAM_B, {0, 0, 0});
  TestActor& right = addActor(units, Team::TEAM_B, {0.5f, 0, 0});
  left.speed = right.speed = 1.0f;
  // Each push is 1 * 0.5 * 0.1 * 1 * 3 = 0.15. The first widens the gap from 0.5 to 0.65, still
  // under the reach of 1, so the second happens and is just as large.
  units.ProcessActor(0.1f);
  // right's turn first (later entry) pushes left by 0.15, then left pushes right by 0.15.
  EXPECT_FLOAT_EQ(left.position.x, -0.15f);
  EXPECT_FLOAT_EQ(right.position.x, 0.65f);
}

// Health and action are separate gates. Health above 0 decides whether the enemy is met at all in
// the player's turn, so the return value follows enemyHp alone; the action then decides whether
// the contact hurts. An appearing enemy is therefore pushed and reported as touched without a hit.
TEST(UnitContact, ContactDamageIsGatedOnTheEnemysAction) {
  struct Case {
    const char* name;
    const char* enemyAction;
    float enemyHp;
    int playerHitsInPlayerTurn, playerHitsInEnemyTurn;
    bool enemyPushedInPlayerTurn;
  };
  const Case cases[] = {
      {"running enemy", "run", 10.0f, 1, 1, true},
      {"enemy appearing: push only", "appear", 10.0f, 0, 0, true},
      {"dying enemy with health left", "dead", 10.0f, 0, 0, true},
      {"dead enemy: skipped as the other, no damage in its own turn", "dead", 0.0f, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnitManager units;
    TestActor& player = addActor(units, Team::TEAM_A, {0, 0, 0}, 1000.0f);
    player.speed = 1.0f;
    TestActor& enemy = addActor(units, Team::TEAM_B, {0.5f, 0, 0}, c.enemyHp);
    enemy.attack = 3.0f;
    enemy.speed = 1.0f;
    enemy.setAction(c.enemyAction);

    bool touched = units.collisionprocess(player, 0.1f);
    EXPECT_EQ(touched, c.enemyHp > 0.0f);
    EXPECT_EQ(player.hits, c.playerHitsInPlayerTurn);
    EXPECT_EQ(enemy.position.x > 0.5f, c.enemyPushedInPlayerTurn);

    // The player's turn may already have landed a hit, so the enemy's turn is judged by the
    // difference: for the running enemy hits go from 1 to 2.
    int before = player.hits;
    Vector3 playerBefore = player.position;
    EXPECT_FALSE(units.collisionprocess(enemy, 0.1f));  // only the player's turn reports a touch
    EXPECT_EQ(player.hits - before, c.playerHitsInEnemyTurn);
    EXPECT_LT(player.position.x, playerBefore.x);  // even the dead push the living
    EXPECT_EQ(enemy.hits, 0);
  }
}

TEST(UnitContact, ContactDamageIsTheOthersAttackWithThePlainHit) {
  struct Recorder : TestActor {
    // The effect, skill and ignore fields start at values that the checks below reject, so a call
    // that never came cannot pass for a correct one.
    std::optional<std::string_view> effect = "unset";
    engine::Color color;
    int32_t skill = -1;
    bool ignore = true;
    void OnDamage(float d, std::optional<std::string_view> e, engine::Color c, int32_t s, bool i) override {
      effect = e;
      color = c;
      skill = s;
      ignore = i;
      TestActor::OnDamage(d, e, c, s, i);
    }
  };
  UnitManager units;
  // Built by hand because addActor creates a plain TestActor, and the cast to Recorder below needs
  // the object to be one.
  auto p = std::make_unique<Recorder>();
  p->team = Team::TEAM_A;
  p->hp = 100.0f;
  p->radius = 0.5f;
  Recorder& player = static_cast<Recorder&>(units.insertActor(std::move(p)));
  TestActor& enemy = addActor(units, Team::TEAM_B, {0.5f, 0, 0});
  enemy.attack = 7.0f;
  units.collisionprocess(player, 0.1f);
  EXPECT_EQ(player.damageTaken, 7.0f);
  EXPECT_FALSE(player.effect.has_value());
  EXPECT_EQ(player.color.r + player.color.g + player.color.b + player.color.a, 4.0f);
  EXPECT_EQ(player.skill, 0);
  EXPECT_FALSE(player.ignore);
}

// The pet, the wall and the enemy all overlap the player. Pet and wall are tried in both roles:
// first as the one whose turn it is, then as the other in the turns of the player and the enemy.
TEST(UnitContact, PetsAndBarricadesTakeNoPart) {
  UnitManager units;
  TestActor& player = addActor(units, Team::TEAM_A, {0, 0, 0});
  player.speed = 1.0f;
  TestPet& pet = addPet(units, {0.5f, 0, 0});
  pet.speed = 1.0f;
  TestBarricade& wall = addBarricade(units, {-0.5f, 0, 0});
  wall.speed = 1.0f;
  TestActor& enemy = addActor(units, Team::TEAM_B, {0, 0, 0.6f});
  enemy.attack = 1.0f;
  enemy.speed = 1.0f;

  EXPECT_FALSE(units.collisionprocess(pet, 0.1f));
  EXPECT_FALSE(units.collisionprocess(wall, 0.1f));
  EXPECT_EQ(player.position, Vector3(0, 0, 0));
  EXPECT_EQ(enemy.position, Vector3(0, 0, 0.6f));
  EXPECT_EQ(player.hits, 0);

  units.collisionprocess(player, 0.1f);
  // The player's turn has pushed the enemy by 0.15, from z = 0.6 to 0.75, still within the reach
  // of 1, so this turn lands the second hit.
  units.collisionprocess(enemy, 0.1f);
  EXPECT_EQ(pet.position, Vector3(0.5f, 0, 0));
  EXPECT_EQ(wall.position, Vector3(-0.5f, 0, 0));
  EXPECT_EQ(player.hits, 2);  // from the enemy, in both turns
}

TEST(UnitContact, ActorsAreHeldInTheArenaOnlyWhileAWalledFightHoldsIt) {
  struct Case {
    const char* name;
    bool isLock, useBarricade;
    bool clamped;
  };
  const Case cases[] = {
      {"walled boss fight", true, true, true},
      {"locked without walls (scripted walk)", true, false, false},
      {"free", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnitManager units;
    units.arena = {c.isLock, c.useBarricade, -5.0f, 5.0f, -5.0f, 5.0f};
    addActor(units, Team::TEAM_A, {-50, 0, -50});  // the player, far outside
    TestActor& a = addActor(units, Team::TEAM_B, {-4.8f, 0.3f, 4.9f});
    a.speed = 1.0f;
    TestActor& o = addActor(units, Team::TEAM_B, {-4.8f, 0.3f, 4.2f});  // overlapping, pushed to -z
    // A delta of 0 makes the push itself zero, so any change of position comes from the clamp. The
    // margin is the radius plus 0.01: x goes from -4.8 to -4.49 and z from 4.9 to 4.49, while a z
    // of 4.2 is already inside. The clamp also sets y to 0.
    units.collisionprocess(a, 0.0f);
    if (c.clamped) {
      EXPECT_EQ(a.position, Vector3(-5.0f + 0.51f, 0, 5.0f - 0.51f));
      EXPECT_EQ(o.position, Vector3(-5.0f + 0.51f, 0, 4.2f));
    } else {
      EXPECT_EQ(a.position, Vector3(-4.8f, 0.3f, 4.9f));
      EXPECT_EQ(o.position, Vector3(-4.8f, 0.3f, 4.2f));
    }
  }
}

TEST(UnitContact, ClampTakesEachBoundInTurn) {
  UnitManager units;
  units.arena = {true, true, -5.0f, 5.0f, -3.0f, 3.0f};
  // Radius 1 gives a margin of 1.01, so x goes from 9 to 3.99 and z from -9 to -1.99. The arena is
  // wider in x than in z, so mixed-up bounds would show.
  TestActor& a = addActor(units, Team::TEAM_B, {9, 2, -9}, 1.0f, 1.0f);
  units.clampToArena(a);
  EXPECT_EQ(a.position, Vector3(5.0f - 1.01f, 0, -3.0f + 1.01f));
}

TEST(UnitContact, CollisionCheckReachesAQuarterRadiusFurther) {
  struct Case {
    const char* name;
    float distance;
    float otherHp;
    bool otherIsBarricade;
    bool reaches;
  };
  // radii 0.4 (asking) and 0.5: reach 0.5 + 1.25 * 0.4 = 1.0.
  const Case cases[] = {
      {"at plain overlap", 0.9f, 1, false, true}, {"at the extended reach", 1.0f, 1, false, true},
      {"beyond", 1.01f, 1, false, false},         {"dead", 0.5f, 0, false, false},
      {"barricade", 0.5f, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnitManager units;
    TestActor& monster = addActor(units, Team::TEAM_B, {0, 0, 0}, 1.0f, 0.4f);
    Actor* other = c.otherIsBarricade ? static_cast<Actor*>(&addBarricade(units, {c.distance, 0, 0}))
                                      : &addActor(units, Team::TEAM_A, {c.distance, 0, 0}, c.otherHp, 0.5f);
    // addBarricade gives a radius of 0.6; setting 0.5 keeps the reach at 1.0, so the barricade is
    // refused for its kind and not for its distance.
    other->radius = 0.5f;
    EXPECT_EQ(units.collisionCheck(monster, *other), c.reaches);
  }
  // Both pairs below overlap, so the refusals come from the asker being a pet and from an actor
  // not meeting itself.
  UnitManager units;
  TestPet& pet = addPet(units, {});
  TestActor& player = addActor(units, Team::TEAM_A, {0.1f, 0, 0});
  EXPECT_FALSE(units.collisionCheck(pet, player));
  EXPECT_FALSE(units.collisionCheck(player, player));
}

TEST(UnitContact, BossOverlapFindsTheFirstAndClampsWhenClear) {
  UnitManager units;
  units.arena = {true, false, -5.0f, 5.0f, -5.0f, 5.0f};
  addBarricade(units, {4.8f, 0, 0});
  TestActor& dead = addActor(units, Team::TEAM_B, {0, 0, 20}, 0.0f);
  TestActor& boss = addActor(units, Team::TEAM_B, {4.8f, 0, 0});
  addActor(units, Team::TEAM_A, {0, 0, 21});
  addActor(units, Team::TEAM_B, {4.8f, 0, 0}, 1.0f, 0.005f);  // too small to count
  // The wall and the actor of radius 0.005 stand right on the boss and are passed over. With
  // nobody else touching, the query returns null and clamps x from 4.8 to 4.49.
  EXPECT_EQ(units.collisioncheck(boss), nullptr);
  EXPECT_EQ(boss.position, Vector3(5.0f - 0.51f, 0, 0));  // locked, even without walls
  // The dead actor at 20 and the player at 21 are both 0.5 away, so list order decides and the
  // earlier entry is returned.
  boss.position = {0, 0, 20.5f};
  EXPECT_EQ(units.collisioncheck(boss), &dead);  // side and life are not asked
}

TEST(UnitContact, PlayerDeathThatEmptiesTheStageEndsTheWalk) {
  UnitManager units;
  TestActor& player = addActor(units, Team::TEAM_A, {0, 0, 0}, 1.0f);
  player.speed = 1.0f;
  // Runs while collisionprocess is still walking the list and leaves only entry 0. The walk must
  // notice the shorter list before it goes on to the next entry, or the second enemy would add
  // another hit. The touch already made is still reported.
  player.onDead = [&](TestActor&) { units.removeActorsAbove(1); };
  TestActor& first = addActor(units, Team::TEAM_B, {0.5f, 0, 0});
  first.attack = 5.0f;
  addActor(units, Team::TEAM_B, {0, 0, 0.5f}).attack = 5.0f;
  EXPECT_TRUE(units.collisionprocess(player, 0.1f));
  EXPECT_EQ(player.hits, 1);
  EXPECT_EQ(units.actors().size(), 1u);
}

}  // namespace
