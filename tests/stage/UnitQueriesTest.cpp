// Target and hit queries: the filter matrix, tie order, the view quadrilateral, the sector
// rule, the barricade cell test and walks whose callbacks change the list.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Quaternion.h"
#include "stage/UnitManager.h"
#include "tests/stage/TestUnits.h"

using engine::Vector3;
using namespace stagetest;

namespace {

// Corners run far left, far right, near right, near left, with far toward +z, and make a 10 by 10
// square about the origin. The order matters, because nothing else in the array says which edge is
// which.
const std::array<Vector3, 4> kSquareView = {Vector3(-5, 0, 5), Vector3(5, 0, 5), Vector3(5, 0, -5),
                                            Vector3(-5, 0, -5)};

// One asker (the player, at the origin facing +z) and one candidate just in front of it;
// every query is asked whether it finds or hits the candidate.
struct Found {
  // The declaration order is the column order of the expectation rows below, which fill this
  // struct by position; moving a field shifts the meaning of every row.
  bool nearActor, nearActorAt, nearExcluding, nearTarget, view, random, circle, ellipse, shot, arc, range;
};

Found askEveryQuery(UnitManager& units, Actor& asker, Actor& c) {
  units.viewCorners = kSquareView;
  Vector3 at = c.position;
  Found f{};
  f.nearActor = units.findNearActor(asker) == &c;
  f.nearActorAt = units.findNearActor(&asker, at) == &c;
  // The first entry sets the side that is passed over, so the asker stands here for its own team.
  std::vector<UnitHandle<Actor>> excluded = {asker.handle()};
  f.nearExcluding = units.findNearActor(excluded, at) == &c;
  // No asker is given, so the player competes too: the candidate wins at distance 0 against the
  // player's 1, provided it passes the filter.
  f.nearTarget = units.findNearTargetActor(at) == &c;
  f.view = units.findViewNearActor(asker, 45.0f) == &c;
  f.random = units.FindRandomTarget(&asker) == &c;
  // Makes a callback that can raise its flag but not lower it, so a later hit on another actor
  // does not undo the result.
  auto hits = [&](bool& flag) { return [&flag, &c](Actor& hit) { flag = flag || &hit == &c; }; };
  units.collisioncheckall(&asker, at, 0.1f, hits(f.circle));
  units.collisioncheckall(&asker, at, 0.1f, 0.1f, hits(f.ellipse));
  // Not handed to the registry; here the projectile is only the shape that asks.
  TestProjectile shot;
  shot.position = at;
  // Naming the callback type picks the overload that reports actors over the one that reports
  // projectiles.
  units.collisioncheckall(asker, shot, 0.1f, UnitManager::OnDamage(hits(f.shot)));
  units.collisioncheckarcall(&asker, asker.position, Vector3::forward(), 2.0f, 90.0f, hits(f.arc));
  for (auto& h : units.getRangeInActors(asker, asker.position, Vector3::forward(), 2.0f, 90.0f))
    f.range = f.range || h.get() == &c;
  return f;
}

// The rows pin how the filters differ. findNearTargetActor asks for no side, and it turns down a
// health of exactly 0 but accepts -1, where the other finders refuse both. The circle query alone
// also leaves out released and cooling actors, while the ellipse, projectile, arc and range
// queries take the dead. Barricades are found by the finders that search from a position, by the
// projectile query and by the range query.
TEST(UnitQueries, EachQueryHasExactlyItsFilters) {
  struct Case {
    const char* name;
    std::function<Actor&(UnitManager&)> make;
    Found expect;
  };
  auto enemy = [](std::function<void(TestActor&)> change) {
    // `change` is copied into the returned lambda because that runs after this call has ended. The
    // written return type is needed: deduction would drop the reference and return a copy of the
    // actor.
    return [change](UnitManager& u) -> Actor& {
      TestActor& c = addActor(u, Team::TEAM_B, {0.0f, 0.0f, 1.0f});
      change(c);
      return c;
    };
  };
  const Case cases[] = {
      {"living enemy", enemy([](TestActor&) {}), {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"same side", enemy([](TestActor& c) { c.team = Team::TEAM_A; }), {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"dead (hp 0)", enemy([](TestActor& c) { c.hp = 0.0f; }), {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
      {"overkilled (hp below 0)",
       enemy([](TestActor& c) { c.hp = -1.0f; }),
       {0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}},
      {"released", enemy([](TestActor& c) { c.beRelease = true; }), {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1}},
      {"in hit cool-down",
       enemy([](TestActor& c) { c.damageTime = 0.0f; }),
       {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1}},
      {"barricade",
       [](UnitManager& u) -> Actor& {
         return addBarricade(u, {0.0f, 0.0f, 1.0f});
       },
       {0, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnitManager units;
    TestActor& player = addActor(units, Team::TEAM_A, {});
    Actor& candidate = c.make(units);
    Found f = askEveryQuery(units, player, candidate);
    EXPECT_EQ(f.nearActor, c.expect.nearActor) << "findNearActor(actor)";
    EXPECT_EQ(f.nearActorAt, c.expect.nearActorAt) << "findNearActor(actor, position)";
    EXPECT_EQ(f.nearExcluding, c.expect.nearExcluding) << "findNearActor(excluded, position)";
    EXPECT_EQ(f.nearTarget, c.expect.nearTarget) << "findNearTargetActor";
    EXPECT_EQ(f.view, c.expect.view) << "findViewNearActor";
    EXPECT_EQ(f.random, c.expect.random) << "FindRandomTarget";
    EXPECT_EQ(f.circle, c.expect.circle) << "collisioncheckall circle";
    EXPECT_EQ(f.ellipse, c.expect.ellipse) << "collisioncheckall ellipse";
    EXPECT_EQ(f.shot, c.expect.shot) << "collisioncheckall projectile";
    EXPECT_EQ(f.arc, c.expect.arc) << "collisioncheckarcall";
    EXPECT_EQ(f.range, c.expect.range) << "getRangeInActors";
  }
}

TEST(UnitQueries, NearestQueriesKeepTheEarlierOfEqualCandidates) {
  for (bool leftFirst : {true, false}) {
    SCOPED_TRACE(leftFirst ? "left entered first" : "right entered first");
    UnitManager units;
    TestActor& player = addActor(units, Team::TEAM_A, {0.0f, 0.0f, 0.0f});
    player.hp = 0.0f;  // out of findNearTargetActor's way
    // Both places are sqrt(2) from the player and 45 degrees off its facing, a true tie inside the
    // 60-degree view. Entering them in both orders shows that list order decides, not the side
    // they stand on.
    Vector3 left(-1.0f, 0.0f, 1.0f), right(1.0f, 0.0f, 1.0f);
    TestActor& first = addActor(units, Team::TEAM_B, leftFirst ? left : right);
    addActor(units, Team::TEAM_B, leftFirst ? right : left);
    addActor(units, Team::TEAM_B, {0.0f, 0.0f, 3.0f});  // farther, later
    player.hp = 1.0f;
    EXPECT_EQ(units.findNearActor(player), &first);
    EXPECT_EQ(units.findNearActor(&player, {}), &first);
    EXPECT_EQ(units.findViewNearActor(player, 60.0f), &first);
    std::vector<UnitHandle<Actor>> excluded = {player.handle()};
    EXPECT_EQ(units.findNearActor(excluded, {}), &first);
    // This query has no side filter, so a living player at distance 0 from the point asked would
    // be the nearest.
    player.hp = 0.0f;
    EXPECT_EQ(units.findNearTargetActor({}), &first);
  }
}

TEST(UnitQueries, NearestSkipsAnActorWithABrokenPosition) {
  for (bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid" : "walk");
    UnitManager units;
    units.setSpatialIndex(grid);
    TestActor& player = addActor(units, Team::TEAM_A, {});
    // Comparisons with NaN are false, so a NaN distance once taken as the best so far could not be
    // beaten. Entry 0 is the player, 1 the broken one and 2 the nearest at x = 5, and the search
    // must return entry 2 with and without the grid.
    addActor(units, Team::TEAM_B, {std::nanf(""), 0, 0});
    for (int i = 0; i < 20; ++i) addActor(units, Team::TEAM_B, {5.0f + static_cast<float>(i), 0, 0});
    EXPECT_EQ(units.findNearActor(player), &units.actors()[2]);
  }
}

TEST(UnitQueries, ExcludedArrayTakesItsSideFromTheFirstEntryAndSkipsEveryEntry) {
  UnitManager units;
  TestActor& owner = addActor(units, Team::TEAM_A, {});
  TestActor& ally = addActor(units, Team::TEAM_A, {0.0f, 0.0f, 0.5f});
  TestActor& hitAlready = addActor(units, Team::TEAM_B, {0.0f, 0.0f, 1.0f});
  TestActor& next = addActor(units, Team::TEAM_B, {0.0f, 0.0f, 2.0f});
  // The owner comes first, which makes TEAM_A the side to skip: the ally at 0.5 is nearest but
  // passed over, the enemy at 1 is listed, and the one at 2 remains.
  std::vector<UnitHandle<Actor>> excluded = {owner.handle(), hitAlready.handle()};
  EXPECT_EQ(units.findNearActor(excluded, {}), &next);
  EXPECT_TRUE(UnitManager::checkActor(excluded, &hitAlready));
  EXPECT_FALSE(UnitManager::checkActor(excluded, &next));
  // An empty array has no side to keep to.
  EXPECT_EQ(units.findNearActor(std::span<const UnitHandle<Actor>>(), {0.0f, 0.0f, 0.4f}), &ally);
}

// The angle counts to each side of the facing: {2, 0, -2} lies 135 degrees off +z, so it is found
// at 136 and missed at 134. An actor on the asker's own spot has no direction; its zero offset
// gives a dot product of 0, whose arc cosine is 90 degrees.
TEST(UnitQueries, ViewConeUsesTheFacingAndAcceptsAnActorStandingOnTheAskerFrom90Degrees) {
  struct Case {
    const char* name;
    float yaw;
    Vector3 at;
    float angle;
    bool found;
  };
  const Case cases[] = {
      {"straight ahead, narrow cone", 0.0f, {0, 0, 2}, 1.0f, true},
      {"behind at 135 degrees", 0.0f, {2, 0, -2}, 136.0f, true},
      {"behind at 135 degrees, cone too narrow", 0.0f, {2, 0, -2}, 134.0f, false},
      {"turned to +x sees +x", 90.0f, {2, 0, 0}, 10.0f, true},
      {"turned to +x misses +z", 90.0f, {0, 0, 2}, 10.0f, false},
      {"on the asker, 90 degrees", 0.0f, {0, 0, 0}, 90.0f, true},
      {"on the asker, 89 degrees", 0.0f, {0, 0, 0}, 89.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnitManager units;
    TestActor& player = addActor(units, Team::TEAM_A, {});
    player.direction = engine::Quaternion::AngleAxis(c.yaw, Vector3::up());
    TestActor& enemy = addActor(units, Team::TEAM_B, c.at);
    EXPECT_EQ(units.findViewNearActor(player, c.angle) == &enemy, c.found);
  }
}

TEST(UnitQueries, ViewConeFindsWhatStandsStraightAheadAtEveryFacing) {
  // The dot product of two unit vectors can round past 1, where the arc cosine is NaN.
  for (int yaw = 0; yaw < 360; ++yaw) {
    // Several distances and an asker away from the origin make the offset round in different ways,
    // which gives more chances of a dot product just past 1.
    for (float distance : {0.7f, 3.0f, 11.0f}) {
      UnitManager units;
      TestActor& player = addActor(units, Team::TEAM_A, {1.3f, 0, -2.1f});
      player.direction = engine::Quaternion::AngleAxis(static_cast<float>(yaw), Vector3::up());
      Vector3 facing = player.direction * Vector3::forward();
      TestActor& enemy = addActor(units, Team::TEAM_B, player.position + facing * distance);
      // ASSERT stops at the first failure instead of reporting up to 360 * 3 of them, and the
      // message gives the set-up to repeat.
      ASSERT_EQ(units.findViewNearActor(player, 0.5f), &enemy) << "yaw " << yaw << " distance " << distance;
    }
  }
}

TEST(UnitQueries, ViewQuadrilateralInsideOutsideAndOnAnEdge) {
  struct Case {
    const char* name;
    Vector3 p;
    bool inside;
  };
  const Case cases[] = {
      {"centre", {0, 0, 0}, true},
      {"near the far-right corner", {4.9f, 0, 4.9f}, true},
      {"past the right edge", {5.5f, 0, 0}, false},
      {"past the near edge", {0, 0, -6}, false},
      {"past the far edge", {0, 0, 5.5f}, false},
      {"on the right edge", {5, 0, 0}, true},
      {"on the near edge", {0, 0, -5}, true},
      // Far and near edges are tested before the sides: on their line counts as inside
      // before the sides are asked, while a side's line beyond them is already out.
      {"on the far edge's line beyond the right edge", {7, 0, 5}, true},
      {"on the near edge's line beyond the left edge", {-7, 0, -5}, true},
      {"on the right edge's line beyond the far edge", {5, 0, 7}, false},
  };
  UnitManager units;
  // No actor is added: the cases depend only on the point and these corners.
  units.viewCorners = kSquareView;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(units.inView(c.p), c.inside);
  }
}

TEST(UnitQueries, RandomTargetPrefersTargetsOnScreenAndFallsBackToAnyTarget) {
  // With a single seed, a pick that ignored the screen could still be right by chance; 20 seeds
  // make that very unlikely, and the trace names the one that failed.
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    UnitManager units(seed);
    units.viewCorners = kSquareView;
    TestActor& player = addActor(units, Team::TEAM_A, {});
    addActor(units, Team::TEAM_B, {20, 0, 0});
    TestActor& onScreen = addActor(units, Team::TEAM_B, {2, 0, 0});
    addActor(units, Team::TEAM_B, {-20, 0, 0});
    addBarricade(units, {1, 0, 0});
    EXPECT_EQ(units.FindRandomTarget(&player), &onScreen);
    // Now all three enemies are outside the view and only the barricade is inside it. It must not
    // count as a target on screen, or the fallback to the enemies would not happen.
    onScreen.position = {30, 0, 0};
    Actor* any = units.FindRandomTarget(&player);
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->team, Team::TEAM_B);
    EXPECT_FALSE(any->isBarricade());
  }
  // Neither the barricade nor the dead enemy is a target, although both are in view, so there is
  // nothing to fall back to.
  UnitManager none;
  none.viewCorners = kSquareView;
  TestActor& player = addActor(none, Team::TEAM_A, {});
  addBarricade(none, {1, 0, 0});
  addActor(none, Team::TEAM_B, {2, 0, 0}, 0.0f);
  EXPECT_EQ(none.FindRandomTarget(&player), nullptr);
  EXPECT_EQ(UnitManager().FindRandomTarget(nullptr), nullptr);
}

// The angle here is the full opening, so 90 degrees means 45 to each side, and the reach grows by
// the candidate's radius: 1.0 + 0.3 takes in 1.2 but not 1.31. Outside the cone a circle still
// counts if it crosses one of the two straight edges. For {0.8, 0, 0.5} the edge ends near {0.71,
// 0, 0.71}, about 0.23 from the centre, so radius 0.3 crosses it.
TEST(UnitQueries, SectorRule) {
  struct Case {
    const char* name;
    float reach, angle;
    Vector3 at;
    float radius;
    bool inside;
  };
  // At 190 degrees the edges lean slightly backward. For the circle of radius 0.5 at 0.3 behind,
  // the apex lies inside and the edge's far end, about 0.74 away, lies outside, so the outline is
  // crossed. With radius 2 both ends are inside and nothing is crossed.
  const Case cases[] = {
      {"ahead within reach", 1.0f, 90.0f, {0, 0, 1.2f}, 0.3f, true},
      {"ahead beyond reach plus radius", 1.0f, 90.0f, {0, 0, 1.31f}, 0.3f, false},
      {"outside the cone, circle crosses an edge's end", 1.0f, 90.0f, {0.8f, 0, 0.5f}, 0.3f, true},
      {"outside the cone, clear of both edges", 1.0f, 90.0f, {1.0f, 0, 0.0f}, 0.2f, false},
      {"190 degrees, right behind, circle crosses an edge", 0.7f, 190.0f, {0, 0, -0.3f}, 0.5f, true},
      {"190 degrees, right behind, edges clear", 0.7f, 190.0f, {0, 0, -1.0f}, 0.5f, false},
      // An edge wholly inside the circle does not meet it.
      {"190 degrees, right behind, both edges inside the circle", 0.7f, 190.0f, {0, 0, -0.1f}, 2.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rule is asked by itself first and then through both queries with the same numbers, so a
    // query that decided differently would show.
    EXPECT_EQ(UnitManager::inSector({}, Vector3::forward(), c.reach, c.angle, c.at, c.radius), c.inside);
    UnitManager units;
    TestActor& player = addActor(units, Team::TEAM_A, {});
    TestActor& enemy = addActor(units, Team::TEAM_B, c.at, 1.0f, c.radius);
    const auto& got = units.getRangeInActors(player, {}, Vector3::forward(), c.reach, c.angle);
    EXPECT_EQ(got.size(), c.inside ? 1u : 0u);
    bool arc = false;
    units.collisioncheckarcall(&player, {}, Vector3::forward(), c.reach, c.angle,
                               [&](Actor& a) { arc = arc || &a == &enemy; });
    EXPECT_EQ(arc, c.inside);
  }
}

TEST(UnitQueries, SharedResultListsAreRefilledByEveryCall) {
  UnitManager units;
  TestActor& player = addActor(units, Team::TEAM_A, {});
  TestActor& ahead = addActor(units, Team::TEAM_B, {0, 0, 1});
  TestActor& behind = addActor(units, Team::TEAM_B, {0, 0, -1});
  // A reference to a list the registry refills. The next call turns its content from the actor
  // ahead into the one behind, so a caller that needs a result for longer must copy it.
  const auto& first = units.getRangeInActors(player, {}, Vector3::forward(), 1.0f, 60.0f);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].get(), &ahead);
  units.getRangeInActors(player, {}, Vector3::back(), 1.0f, 60.0f);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].get(), &behind);

  TestPickup& near = addPickup(units, {0, 0, 1.4f});  // objects count with extent 0.5
  addPickup(units, {0, 0, 1.6f});
  // The extent of 0.5 stretches the reach to 1.5, which takes in the pickup at 1.4 and leaves out
  // the one at 1.6.
  const auto& objects = units.getRangeInObject({}, Vector3::forward(), 1.0f, 60.0f);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].get(), &near);
  // A call that finds nothing still empties the list, so no hit from the call before remains.
  units.getRangeInObject({}, Vector3::back(), 1.0f, 60.0f);
  EXPECT_TRUE(objects.empty());
}

// A barricade is touched in two ways: the point lies in the small central box, or the circle's
// outline crosses a side, here the right one for mask 1 and the top one for mask 8. A circle of
// 0.1 meets the right side from 0.55 and from 0.7 but not from 0.8, which puts that side between
// about 0.6 and 0.65.
TEST(UnitQueries, BarricadeCellTest) {
  struct Case {
    const char* name;
    int mask;
    Vector3 at;
    float radius;
    bool touched;
  };
  const Case cases[] = {
      {"centre", 1, {0, 0, 0}, 0.1f, true},
      {"mask 0 (merged into its run's first cell)", 0, {0, 0, 0}, 0.1f, false},
      {"central box edge, bounds included", 2, {0.3025f, 0, 0.2935f}, 0.0f, true},
      {"central box has no height", 1, {0, 0.1f, 0}, 0.1f, false},
      {"inside the cell, outside the central box", 1, {0.4f, 0, 0}, 0.1f, false},
      {"circle crosses the right side", 1, {0.55f, 0, 0}, 0.1f, true},
      {"circle just outside reaches the right side", 1, {0.7f, 0, 0}, 0.1f, true},
      {"circle outside clear of every side", 1, {0.8f, 0, 0}, 0.1f, false},
      {"circle crosses the top side", 8, {0, 0, 0.65f}, 0.1f, true},
      {"circle holding the whole cell meets no side", 1, {0.4f, 0, 0}, 2.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stands at its default position, which the cases take as the origin; checkBarricade is static
    // and needs no registry.
    barricade b;
    b.mask = c.mask;
    EXPECT_EQ(UnitManager::checkBarricade(b, c.at, c.radius), c.touched);
  }
}

TEST(UnitQueries, CircleQueryWaitsOutTheHitCoolDownOthersIgnoreIt) {
  UnitManager units;
  TestActor& player = addActor(units, Team::TEAM_A, {});
  TestActor& enemy = addActor(units, Team::TEAM_B, {0, 0, 5});
  // The circle query wants damageTime below 0. Taking 0.05 from 0.05 leaves 0, which still blocks,
  // and the next 0.01 brings it under, so the circle counts only the third call while the arc
  // counts all three.
  enemy.damageTime = 0.05f;
  int circle = 0, arc = 0;
  auto ask = [&] {
    units.collisioncheckall(&player, enemy.position, 0.5f, [&](Actor&) { ++circle; });
    units.collisioncheckarcall(&player, {}, Vector3::forward(), 6.0f, 30.0f, [&](Actor&) { ++arc; });
  };
  ask();
  units.ProcessActor(0.05f);  // damageTime reaches 0: still cooling
  ask();
  units.ProcessActor(0.01f);  // below 0
  ask();
  EXPECT_EQ(circle, 1);
  EXPECT_EQ(arc, 3);
}

TEST(UnitQueries, ProjectileTouchQueryHitsTheDeadAndBarricadesTheCellTestDecides) {
  UnitManager units;
  TestActor& player = addActor(units, Team::TEAM_A, {});
  // Everyone but the player shares the shot's spot, so only the filters tell them apart. Death,
  // cool-down and the release flag do not spare this actor, the barricades pass or fail by their
  // mask, and the last actor is left out for its side.
  TestActor& dead = addActor(units, Team::TEAM_B, {0, 0, 1}, 0.0f);
  dead.damageTime = 1.0f;
  dead.beRelease = true;
  addBarricade(units, {0, 0, 1}, 0);  // merged away: never touched
  TestBarricade& wall = addBarricade(units, {0, 0, 1}, 4);
  addActor(units, Team::TEAM_A, {0, 0, 1});  // own side
  TestProjectile shot;
  shot.position = {0, 0, 1};
  std::vector<Actor*> hits;
  units.collisioncheckall(player, shot, 0.1f, UnitManager::OnDamage([&](Actor& a) { hits.push_back(&a); }));
  EXPECT_EQ(hits, (std::vector<Actor*>{&dead, &wall}));
}

TEST(UnitQueries, ProjectileAgainstProjectiles) {
  UnitManager units;
  TestActor& player = addActor(units, Team::TEAM_A, {});
  TestActor& enemy = addActor(units, Team::TEAM_B, {10, 0, 0});
  // The radius passed to the query is 0.1, so a target of range 0.4 is reached up to 0.5: the
  // three at exactly 0.5 count and the one at 0.6 does not. `ownSide` is well within reach but
  // belongs to the asker's team.
  TestProjectile& mine = addProjectile(units, {});
  mine.owner = player.handle();
  TestProjectile& ownSide = addProjectile(units, {0.1f, 0, 0});
  ownSide.owner = player.handle();
  TestProjectile& enemyShot = addProjectile(units, {0.5f, 0, 0}, 0.4f);
  enemyShot.owner = enemy.handle();
  // Without an owner there is no side to match against the asker's, so it counts as a target.
  TestProjectile& ownerless = addProjectile(units, {0, 0, 0.5f}, 0.4f);
  TestProjectile& releasedShot = addProjectile(units, {0, 0, -0.5f}, 0.4f);
  releasedShot.beRelease = true;
  TestProjectile& tooFar = addProjectile(units, {0.6f, 0, 0}, 0.4f);  // range + radius = 0.5
  tooFar.owner = enemy.handle();
  std::vector<projectile*> hits;
  units.collisioncheckall(player, mine, 0.1f,
                          UnitManager::OnProjectile([&](projectile& p) { hits.push_back(&p); }));
  EXPECT_EQ(hits, (std::vector<projectile*>{&enemyShot, &ownerless, &releasedShot}));
  (void)ownSide;
}

TEST(UnitQueries, EllipseMeetsCirclesAlongItsTwoHalfSizes) {
  UnitManager units;
  TestActor& player = addActor(units, Team::TEAM_A, {});
  // The half sizes are 2 along x and 1 along z, each stretched by the radius of 0.5, so the limits
  // are 2.5 and 1.5. With the axes swapped, 1.6 along z would be hit and 2.4 along x missed.
  TestActor& alongX = addActor(units, Team::TEAM_B, {2.4f, 0, 0}, 1.0f, 0.5f);
  addActor(units, Team::TEAM_B, {0, 0, 1.6f}, 1.0f, 0.5f);  // h + radius = 1.5
  TestActor& alongZ = addActor(units, Team::TEAM_B, {0, 0, 1.4f}, 1.0f, 0.5f);
  addActor(units, Team::TEAM_B, {2.6f, 0, 0}, 1.0f, 0.5f);
  std::vector<Actor*> hits;
  units.collisioncheckall(&player, {}, 2.0f, 1.0f, [&](Actor& a) { hits.push_back(&a); });
  EXPECT_EQ(hits, (std::vector<Actor*>{&alongX, &alongZ}));
}

// Callbacks that change the list while a hit query walks it.
TEST(UnitQueries, CircleQuerySeesActorsItsCallbackAppendsAndSurvivesRemovals) {
  UnitManager units;
  TestActor& player = addActor(units, Team::TEAM_A, {});
  addBarricade(units, {0, 0, 9});
  TestActor& boss = addActor(units, Team::TEAM_B, {0, 0, 1});
  addBarricade(units, {0, 0, 9});
  TestActor& enemy = addActor(units, Team::TEAM_B, {1, 0, 0});
  TestActor* spawned = nullptr;
  std::vector<Actor*> hits;
  units.collisioncheckall(&player, {}, 2.0f, [&](Actor& a) {
    hits.push_back(&a);
    if (&a == &boss) {
      // The boss is entry 2 with a wall on each side, so removing both moves the enemy from 4 to
      // 2, and stepping on to 3 would miss it. The spawned actor then lands at 3 and is visited as
      // well, so the end of the walk cannot be fixed at its start.
      units.AllBarricadeDead();
      spawned = &addActor(units, Team::TEAM_B, {0, 0, -1});
    }
  });
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(hits, (std::vector<Actor*>{&boss, &enemy, spawned}));
}

TEST(UnitQueries, SectorAndEllipseWalksEndWhenTheirCallbackEmptiesTheList) {
  for (bool sector : {true, false}) {
    SCOPED_TRACE(sector ? "sector" : "ellipse");
    UnitManager units;
    TestActor& player = addActor(units, Team::TEAM_A, {});
    TestActor& boss = addActor(units, Team::TEAM_B, {0, 0, 1});
    addActor(units, Team::TEAM_B, {0, 0, 2});
    int calls = 0;
    // Typed as OnDamage so that the same callback can go to either query.
    UnitManager::OnDamage cb = [&](Actor& a) {
      ++calls;
      // Takes out the asker, the boss and the enemy at z = 2, which both shapes would reach next.
      // A walk that kept the old size would read past the end of the emptied list.
      if (&a == &boss) units.removeActorsAbove(0);
    };
    if (sector) {
      units.collisioncheckarcall(&player, {}, Vector3::forward(), 5.0f, 360.0f, cb);
    } else {
      units.collisioncheckall(&player, {}, 5.0f, 5.0f, cb);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(units.actors().empty());
  }
}

}  // namespace
