// The circular saw and the chainsaw: once-per-contact hits with their list's upkeep, and
// which bounces turn each of them (barricade walls, ground limits, view edges, arena walls).

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "actors/barricade.h"
#include "engine/core/Engine.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/particles/TrailRenderer.h"
#include "skills/EffectPool.h"
#include "skills/chainsaw.h"
#include "skills/circularsaw.h"
#include "tests/skills/ShotFixture.h"

namespace {

using engine::Vector3;
using skilltest::TestHero;
using stagetest::TestActor;

// The factor the expected values apply to z wherever a saw stretches its move or its heading.
constexpr float kStretch = 1.414213f;
// Makes diagonal headings unit vectors, since twice its square is 1.
constexpr float kH = 0.70710678f;

void expectNear(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// Counts hits in place of the normal damage handling, so its health never falls and it lasts
// through any number of contacts.
struct HitBarricade : barricade {
  int hits = 0;
  void OnDamage(float, std::optional<std::string_view>, engine::Color, int32_t, bool) override { ++hits; }
};

// The hero far below, a view from -5 to 5 on both axes, saws of radius 0.3 standing still
// unless a case moves them.
class SawTest : public skilltest::ShotTest {
 protected:
  SawTest() : hero(addHero({0, 0, -40})) {
    hero.attackValue = 10.0f;
    monster.position = Vector3(100, 0, 100);  // the fixture's shooter stays out of every contact
    units.viewCorners = {Vector3(-5, 0, 5), Vector3(5, 0, 5), Vector3(5, 0, -5), Vector3(-5, 0, -5)};
  }

  // Range, speed and lifetime are overwritten after firing, so the cases do not depend on the
  // skill row for them. The lifetime of 100 leaves ending the saw to `retire`.
  circularsaw& saw(const std::string& name, Vector3 at, Vector3 dir, float speed = 0.0f) {
    auto& s = fireFrom<circularsaw>(hero, name, at, dir);
    s.range = 0.3f;
    s.speed = speed;
    s.lifetime = 100.0f;
    return s;
  }
  HitBarricade& wall(Vector3 at, int32_t mask) {
    auto b = std::make_unique<HitBarricade>();
    b->team = Team::TEAM_B;
    b->position = at;
    // The mask chooses which walls of the cell exist; the cases use 1 for the left, 4 for the
    // lower and 8 for the upper one. A mask of 0 takes the barricade out of play.
    b->mask = mask;
    b->hp = b->maxhp = 1000.0f;
    b->radius = 0.0f;
    return static_cast<HitBarricade&>(units.insertActor(std::move(b)));
  }
  // Moves the view edges out to 50, so that view bounces cannot mix with the limits and arena
  // walls under test.
  void openView() {
    units.viewCorners = {Vector3(-50, 0, 50), Vector3(50, 0, 50), Vector3(50, 0, -50), Vector3(-50, 0, -50)};
  }
  int sounds(const std::string& name) const {
    int n = 0;
    for (const auto& s : stage.sounds) n += s.name == name;
    return n;
  }
  // Ends a saw in its own next frame, as its lifetime does, so the registry drops it.
  void retire(projectile& p) {
    // The handle is taken first because `p` no longer exists once the frame has run.
    UnitHandle<projectile> h = p.handle();
    p.lifetime = 0.0f;
    frames(1);
    EXPECT_EQ(h.get(), nullptr);
  }

  TestHero& hero;
};

// The saw lists whom it has hit and skips them while they stay in reach. At 0.61 the foe is beyond
// the combined 0.6 and is forgotten, so coming back to 0.4 counts as a new contact. Seven frames
// thus give two hits.
TEST_F(SawTest, BothSawsHitAFoeOncePerContactAndAgainOnlyAfterItLeftTheBlade) {
  struct Step {
    float foeX;
    int hitsAfter;
    size_t listedAfter;
  };
  // Radii 0.3 and 0.3: in contact up to 0.6 apart.
  const Step steps[] = {
      {0.2f, 1, 1},                 // touches: hit and listed
      {0.2f, 1, 1},                 // stays: no second hit
      {0.59f, 1, 1},                // still in reach
      {0.61f, 1, 0},                // out of reach: forgotten
      {0.61f, 1, 0}, {0.4f, 2, 1},  // back in: hit again
      {0.4f, 2, 1},
  };
  for (const char* name : {"circularsaw", "chainsaw"}) {
    SCOPED_TRACE(name);
    stage.sounds.clear();
    TestActor& foe = addFoe({0.2f, 0, 0});
    circularsaw& s = saw(name, {0, 0, 0}, {0, 0, 1});
    for (const Step& step : steps) {
      SCOPED_TRACE(step.foeX);
      foe.position = Vector3(step.foeX, 0, 0);
      // The foe is made hittable in every step, so a missing hit can only be due to the saw's list
      // and not to the foe's own reaction.
      ready(foe);
      int before = foe.hits;
      frames(1);
      EXPECT_EQ(foe.hits, step.hitsAfter);
      if (foe.hits > before) EXPECT_EQ(foe.knockbackTime, 1.0f);
      EXPECT_EQ(s.hitActors.size(), step.listedAfter);
    }
    EXPECT_FLOAT_EQ(foe.damageTaken, 2 * 10.0f);
    EXPECT_FLOAT_EQ(foe.knockbackRange, 0.5f);
    ASSERT_EQ(sounds("hit"), 2);
    expectNear(stage.sounds.back().at, {0.4f, 0, 0});
    EXPECT_EQ(stage.sounds.back().pitch, 1.0f);
    expectNear(s.direction, {0, 0, 1});  // a foe never bounces a saw
    // The foe is killed and moved away before the retiring frame, so it takes no part there or in
    // the next class's pass.
    foe.hp = 0.0f;
    foe.position = Vector3(30, 0, 30);
    retire(s);
  }
}

TEST_F(SawTest, AFoeThatLeftTheStageIsDroppedFromTheList) {
  TestActor& foe = addFoe({0.2f, 0, 0});
  circularsaw& s = saw("circularsaw", {0, 0, 0}, {0, 0, 1});
  frames(1);
  ASSERT_EQ(s.hitActors.size(), 1u);
  // The list holds handles, and a removed foe's handle no longer leads to anyone; the upkeep has
  // to drop such entries as well as those out of reach.
  foe.beRelease = true;
  frames(1);  // the registry removes the foe, then the saw's upkeep runs
  EXPECT_TRUE(s.hitActors.empty());
}

// The once-per-contact rule covers only actors: three frames of touching a barricade give three
// hits and three sounds, and the list stays empty.
TEST_F(SawTest, ABarricadeIsHitInEveryFrameOfContactAndNeverListed) {
  for (const char* name : {"circularsaw", "chainsaw"}) {
    SCOPED_TRACE(name);
    HitBarricade& b = wall({0, 0, 0}, 1);
    // Inside the cell, moving along the left wall: no wall is crossed.
    circularsaw& s = saw(name, {0.3f, 0, -0.05f}, {0, 0, 1}, 0.1f);
    frames(3);
    EXPECT_EQ(b.hits, 3);
    EXPECT_TRUE(s.hitActors.empty());
    EXPECT_EQ(sounds("hit"), 3);
    // The order matters: the mask goes to 0 and the sounds are cleared before the retiring frame,
    // so that frame adds no sound and the next class starts counting from zero.
    b.mask = 0;
    stage.sounds.clear();
    retire(s);
  }
}

// A wall reflection ends the saw's work for that frame. The nearby foe would be touched, being
// about 0.36 from the final position with a reach of 0.6, and the left limit would turn the saw
// again, but neither happens.
TEST_F(SawTest, AFrameWithAWallReflectionHitsNothingAndTurnsNothingElse) {
  stage.walls.isLeftlimit = true;
  stage.walls.leftlimit = -0.7f;  // past it after the reflection, heading into it
  TestActor& near = addFoe({-0.7f, 0, 0.3f});
  TestActor& gone = addFoe({20, 0, 20});
  for (const char* name : {"circularsaw", "chainsaw"}) {
    SCOPED_TRACE(name);
    barricade& b = wall({0, 0, 0}, 1);
    circularsaw& s = saw(name, {-1, 0, 0}, {1, 0, 0}, 1.0f);
    s.hitActors.push_back(gone.handle());  // out of reach: the upkeep would drop it
    // Calling `process` directly runs this saw alone, without the registry's pass over the other
    // units.
    s.process(0.4f);
    EXPECT_TRUE(s.checkbarricade);
    expectNear(s.direction, {-1, 0, 0});
    // The move of 0.4 brings it to -0.6, and the reflection then sets it back by 0.3 along the new
    // heading.
    expectNear(s.position, {-0.6f - 0.3f, 0, 0});
    EXPECT_EQ(near.hits, 0);
    EXPECT_EQ(s.hitActors.size(), 1u) << "no upkeep in that frame";
    b.mask = 0;
    retire(s);
  }
}

TEST_F(SawTest, GroundLimitsTurnOnlyACircularSawHeadingIntoThemAndNeverMoveIt) {
  openView();
  struct Case {
    const char* name;
    WorldLimits limits;
    Vector3 at, dir, after;
  };
  WorldLimits left{.leftlimit = -10.0f, .isLeftlimit = true};
  WorldLimits right{.rightlimit = 10.0f, .isRightlimit = true};
  WorldLimits top{.toplimit = 10.0f, .isToplimit = true};
  WorldLimits bottom{.bottomlimit = -10.0f, .isBottomlimit = true};
  WorldLimits corner{.leftlimit = -10.0f, .bottomlimit = -10.0f, .isLeftlimit = true, .isBottomlimit = true};
  WorldLimits leftOff{.leftlimit = -10.0f};
  const Case cases[] = {
      {"left", left, {-9.8f, 0, 0}, {-1, 0, 0}, {1, 0, 0}},
      {"left, slanting", left, {-9.9f, 0, 0}, {-0.6f, 0, 0.8f}, {0.6f, 0, 0.8f}},
      {"left, leading point short of it", left, {-9.6f, 0, 0}, {-1, 0, 0}, {-1, 0, 0}},
      {"left, beyond it heading away", left, {-12, 0, 0}, {1, 0, 0}, {1, 0, 0}},
      {"left, its flag off", leftOff, {-12, 0, 0}, {-1, 0, 0}, {-1, 0, 0}},
      {"right", right, {9.8f, 0, 0}, {1, 0, 0}, {-1, 0, 0}},
      {"top bounds z from above", top, {0, 0, 9.8f}, {0, 0, 1}, {0, 0, -1}},
      {"bottom bounds z from below", bottom, {0, 0, -9.8f}, {0, 0, -1}, {0, 0, 1}},
      {"corner: left then bottom", corner, {-9.8f, 0, -9.8f}, {-kH, 0, -kH}, {kH, 0, kH}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage.walls = c.limits;
    circularsaw& s = saw("circularsaw", c.at, c.dir);
    s.process(0.1f);
    expectNear(s.direction, c.after);
    expectNear(s.position, c.at);
    retire(s);
  }
}

// A locked arena both turns the saw and places it: the coordinate becomes the wall's plus the new
// heading's part on that axis. At the right wall that is 3 - 1 = 2, and in the corner 3 - kH and 2
// - kH. Unlike the ground limits, the heading is not checked first, so a saw at -3.5 moving inward
// is turned outward and set at -4.
TEST_F(SawTest, ArenaWallsTurnACircularSawOnlyWhileTheArenaIsLocked) {
  openView();
  units.arena = {
      .isLock = true, .barricadeLeft = -3, .barricadeRight = 3, .barricadeTop = -2, .barricadeBottom = 2};
  struct Case {
    const char* name;
    bool locked;
    Vector3 at, dir;
    Vector3 dirAfter, posAfter;
  };
  const Case cases[] = {
      {"right wall", true, {3.5f, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {2, 0, 0}},
      {"left wall", true, {-3.5f, 0, 0.5f}, {-1, 0, 0}, {1, 0, 0}, {-2, 0, 0.5f}},
      {"bottom bounds z from above", true, {0, 0, 2.5f}, {0, 0, 1}, {0, 0, -1}, {0, 0, 1}},
      {"top bounds z from below", true, {0, 0, -2.5f}, {0, 0, -1}, {0, 0, 1}, {0, 0, -1}},
      {"corner: side then z", true, {3.5f, 0, 2.5f}, {kH, 0, kH}, {-kH, 0, -kH}, {3 - kH, 0, 2 - kH}},
      {"an inbound saw is turned outward, set beyond the wall",
       true,
       {-3.5f, 0, 0},
       {1, 0, 0},
       {-1, 0, 0},
       {-4, 0, 0}},
      {"open arena", false, {3.5f, 0, 0}, {1, 0, 0}, {1, 0, 0}, {3.5f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the lock changes between cases; the same wall values have no effect while it is off.
    units.arena.isLock = c.locked;
    circularsaw& s = saw("circularsaw", c.at, c.dir);
    s.process(0.1f);
    expectNear(s.direction, c.dirAfter);
    expectNear(s.position, c.posAfter);
    retire(s);
  }
}

TEST_F(SawTest, TheChainsawIgnoresGroundLimitsAndTheLockedArena) {
  openView();
  const WorldLimits limits{.leftlimit = -2.0f,
                           .rightlimit = 2.0f,
                           .toplimit = 2.0f,
                           .bottomlimit = -2.0f,
                           .isLeftlimit = true,
                           .isRightlimit = true,
                           .isToplimit = true,
                           .isBottomlimit = true};
  const ArenaBounds arena{
      .isLock = true, .barricadeLeft = -1, .barricadeRight = 1, .barricadeTop = -1, .barricadeBottom = 1};
  struct Case {
    const char* name;
    bool limitsOn, arenaOn;
    Vector3 after;
  };
  // The circular saw's rows prove that the position and heading do trigger each kind of wall, so
  // the chainsaw's unchanged heading is a real difference and not a case that never applied.
  const Case cases[] = {
      {"circularsaw", true, false, {-kH, 0, -kH}},
      {"circularsaw", false, true, {-kH, 0, -kH}},
      {"chainsaw", true, false, {kH, 0, kH}},
      {"chainsaw", false, true, {kH, 0, kH}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.limitsOn ? ", ground limits" : ", locked arena"));
    // The side not under test is reset to its defaults, with its flags off, so that only one kind
    // of wall can act at a time.
    stage.walls = c.limitsOn ? limits : WorldLimits{};
    units.arena = c.arenaOn ? arena : ArenaBounds{};
    circularsaw& s = saw(c.name, {2.5f, 0, 2.5f}, {kH, 0, kH});
    s.process(0.1f);
    expectNear(s.direction, c.after);
    retire(s);
  }
}

// Four steps of 0.25 s at speed 1 make 1 unit along x, but about 1.414 along z for the circular
// saw. The stretch applies to the move and not to the stored heading, or it would grow with each
// step.
TEST_F(SawTest, OnlyTheCircularSawStretchesItsMoveAlongZ) {
  openView();
  struct Case {
    const char* name;
    Vector3 dir, after;
  };
  const Case cases[] = {
      {"circularsaw", {0, 0, 1}, {0, 0, kStretch}},
      {"circularsaw", {1, 0, 0}, {1, 0, 0}},
      {"chainsaw", {0, 0, 1}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    circularsaw& s = saw(c.name, {0, 0, 0}, c.dir, 1.0f);
    for (int k = 0; k < 4; ++k) s.process(0.25f);
    expectNear(s.position, c.after);
    retire(s);
  }
}

TEST_F(SawTest, TheChainsawsViewBounceStretchesZAndLeavesItBeyondTheEdge) {
  struct Case {
    const char* name;
    Vector3 at, dir;
    Vector3 first;                  // the heading after the first frame beyond the edge
    std::optional<Vector3> second;  // and after the next one, still beyond it
  };
  const float n2 = 1.0f / std::sqrt(kH * kH + 1.0f);              // flat-normalising (h, 0, 1)
  const float n3 = 1.0f / std::sqrt(1.0f + kStretch * kStretch);  // flat-normalising (1, 0, s)
  // Each bounce first makes the heading a flat unit vector, then reverses the axis and stretches
  // z. At the lower edge z therefore goes from -1 to about 1.414 and back to -1.414 without
  // growing. In the corner the side bounce comes first, and its stretched result is normalised
  // again before the lower edge flips it, which gives about (-0.577, 0, 1.155).
  const Case cases[] = {
      {"right edge, slanting",
       {5.5f, 0, 0},
       {kH, 0, kH},
       {-kH, 0, kH * kStretch},
       Vector3(kH * n2, 0, n2 * kStretch)},
      {"lower edge", {0, 0, -5.5f}, {0, 0, -1}, {0, 0, kStretch}, Vector3(0, 0, -kStretch)},
      {"corner: side then lower",
       {5.5f, 0, -5.5f},
       {kH, 0, -kH},
       {-n3, 0, kStretch * kStretch * n3},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    circularsaw& s = saw("chainsaw", c.at, c.dir);
    s.process(0.1f);
    expectNear(s.direction, c.first);
    // The bounce never moves the saw back inside, so a saw still beyond the edge is turned again
    // in the next frame.
    expectNear(s.position, c.at);
    if (c.second) {
      s.process(0.1f);
      expectNear(s.direction, *c.second);
      expectNear(s.position, c.at);
    }
    retire(s);
  }
}

// Unlike the view bounce, a wall reflection does not normalise, so stretches pile up: z goes from
// 1 to about 1.414 and then 2 in size, while x stays 0.5. The move out of the wall uses the
// reflected heading before its own stretch.
TEST_F(SawTest, TheChainsawsWallReflectionsMoveItOutThenStretchAndCompound) {
  barricade& lower = wall({0, 0, 0}, 4);
  barricade& upper = wall({0, 0, 0}, 8);
  circularsaw& s = saw("chainsaw", {0, 0, 0}, {0.5f, 0, 1});
  s.Reflect({0, 0, -1}, {0, 0, 0}, lower, 0.1f);
  expectNear(s.direction, {0.5f, 0, -kStretch});
  expectNear(s.position, Vector3(0.5f, 0, -1) * 0.1f);  // moved out by the heading before its stretch
  s.Reflect({0, 0, 1}, {0, 0, 0}, upper, 0.1f);
  expectNear(s.direction, {0.5f, 0, kStretch * kStretch});
  expectNear(s.position, Vector3(0.05f, 0, -0.1f) + Vector3(0.5f, 0, kStretch) * 0.1f);
  EXPECT_TRUE(s.checkbarricade);
  // The walls are switched off so that the `process` call below meets only the view edge.
  lower.mask = upper.mask = 0;

  // The next view bounce makes the heading a flat unit vector before stretching it once.
  s.setPosition({0, 0, -5.5f});
  // With no time passing the saw does not move, so only the bounce changes the heading. From (0.5,
  // 0, 2), of length about 2.06, it becomes about (0.243, 0, -1.372).
  s.process(0.0f);
  const float l = std::sqrt(0.25f + std::pow(kStretch, 4.0f));
  expectNear(s.direction, {0.5f / l, 0, -kStretch * kStretch * kStretch / l});
}

TEST_F(SawTest, TheChainsawFacesItsHeading) {
  struct Case {
    Vector3 dir;
    float yaw;
  };
  // The heading need not be a unit vector: (1, 0, 1) gives 45 degrees just the same. Turning
  // towards -x gives negative angles.
  const Case cases[] = {
      {{0, 0, 1}, 0.0f}, {{1, 0, 0}, 90.0f}, {{0, 0, -1}, 180.0f}, {{-1, 0, 0}, -90.0f}, {{1, 0, 1}, 45.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    EXPECT_NEAR(chainsaw::yawOf(c.dir), c.yaw, 1e-4f);
    circularsaw& s = saw("chainsaw", {0, 0, 0}, c.dir);
    EXPECT_NEAR(s.angle, c.yaw, 1e-4f);
    retire(s);
  }
}

// The saws' visuals from the effect pool: the blade scaled by the range, the chainsaw turned
// to its heading at creation and after each bounce, its trails as wide as the range.
class SawVisualTest : public ::testing::Test {
 protected:
  static std::filesystem::path makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "saw-visual-XXXXXX").string();
    std::filesystem::path root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "fx");
    // The two trails differ on purpose: the first has its own multiplier, the second leaves it at
    // the default of 1, and their start and end widths are unequal, so overwriting and scaling can
    // be told apart.
    std::ofstream(root / "fx" / "Chainsaw.json") << R"({"name": "Chainsaw", "children": [
        {"name": "a", "components": [{"type": "TrailRenderer", "widthMultiplier": 2, "startWidth": 1, "endWidth": 0}]},
        {"name": "b", "components": [{"type": "TrailRenderer", "startWidth": 0.5, "endWidth": 0.1}]}]})";
    std::ofstream(root / "fx" / "CircularSaw.json") << R"({"name": "CircularSaw"})";
    return root;
  }

  SawVisualTest() : root_(makeFolder()), eng_({.resourcesRoot = root_}), stage_(units_, &eng_.scene) {
    engine::registerParticleComponents(eng_.scene.registry());
    eng_.scene.CreateObject("app")->AddComponent<EffectPool>();
    stage_.addRow(1, 1);
    // This range of 0.4 is what the scale and trail widths below are compared with.
    stage_.rows[1].impactsize = {0.4f};
    owner_ = &stagetest::addActor(units_, Team::TEAM_A, {0, 0, -40});
    units_.viewCorners = {Vector3(-5, 0, 5), Vector3(5, 0, 5), Vector3(5, 0, -5), Vector3(-5, 0, -5)};
  }
  ~SawVisualTest() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  projectile& shoot(const std::string& name, Vector3 at, Vector3 dir) {
    // No visual name is set here: each saw class brings its own, matching the files written above.
    std::unique_ptr<projectile> made = factory_.make(name);
    made->attach(stage_);
    projectile& p = stage_.insertProjectile(std::move(made));
    p.init(0, owner_, nullptr, at, dir, 1, 1);
    return p;
  }
  static float yawOfVisual(const projectile& p) {
    // Rotating the forward vector and reading x gives 1 for a visual facing +x, -1 for -x, and 0
    // for one not turned.
    return (p.prefabTransform()->localRotation * Vector3::forward()).x;  // sin(yaw)
  }

  std::filesystem::path root_;
  engine::Engine eng_;
  UnitManager units_;
  skilltest::TestSkills stage_;
  ProjectileFactory factory_;
  Actor* owner_ = nullptr;
};

TEST_F(SawVisualTest, TheChainsawFacesItsHeadingAndItsTrailsTakeTheRange) {
  projectile& p = shoot("chainsaw", {4.9f, 0, 0}, {1, 0, 0});
  ASSERT_NE(p.prefab.get(), nullptr);
  EXPECT_EQ(p.prefabTransform()->localScale, Vector3(0.4f, 0.4f, 0.4f));
  EXPECT_NEAR(p.angle, 90.0f, 1e-4f);
  EXPECT_NEAR(yawOfVisual(p), 1.0f, 1e-5f) << "facing +x";
  auto trails = p.prefab.get()->GetComponentsInChildren<engine::TrailRenderer>(true);
  ASSERT_EQ(trails.size(), 2u);
  // The range multiplies the trail's own factor, 2 x 0.4 and 1 x 0.4, whereas start and end width
  // are simply replaced by the range.
  const float multipliers[] = {2.0f * 0.4f, 0.4f};
  for (size_t k = 0; k < trails.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(trails[k]->startWidth, 0.4f);
    EXPECT_FLOAT_EQ(trails[k]->endWidth, 0.4f);
    EXPECT_FLOAT_EQ(trails[k]->widthMultiplier, multipliers[k]) << "the base's scaling stays";
  }

  p.speed = 1.0f;
  // The saw goes from 4.9 to 5.1, past the edge at 5. The bounce turns the visual, while `angle`
  // stays at its value from creation, so it must not be read as the current facing.
  p.process(0.2f);  // past the right edge: heading -x, facing it
  EXPECT_NEAR(p.direction.x, -1.0f, 1e-5f);
  EXPECT_NEAR(yawOfVisual(p), -1.0f, 1e-5f);
  EXPECT_NEAR(p.angle, 90.0f, 1e-4f) << "the creation's facing is kept";
}

TEST_F(SawVisualTest, TheCircularSawIsScaledByItsRangeAndNotTurned) {
  // Fired along +x, a turned visual would read 1 below; the expected 0 shows that the heading is
  // ignored.
  projectile& p = shoot("circularsaw", {0, 0, 0}, {1, 0, 0});
  ASSERT_NE(p.prefab.get(), nullptr);
  EXPECT_EQ(p.prefabTransform()->localScale, Vector3(0.4f, 0.4f, 0.4f));
  EXPECT_NEAR(yawOfVisual(p), 0.0f, 1e-5f);
}

}  // namespace
