/*
 * Runs thrown shots whose paths come from curves: rockets, cans and two kinds of axe, along with
 * the sweep that spreads hit tests along a frame's travel. The fixture builds a unit manager, a
 * stage with replaceable curves and a hero as the owner. Each test sets the skill row and curves
 * first, then fires, then steps frames of 0.05 s and reads positions, hits and sounds. Expected
 * positions mostly use the age before the frame, so a shot's first frame shows its path at age 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/tables/DataAssets.h"
#include "skills/CurveSweep.h"
#include "skills/can.h"
#include "skills/doubleedgedaxe.h"
#include "skills/missile.h"
#include "tests/skills/ShotFixture.h"

namespace {

using engine::AnimationCurve;
using engine::Vector3;
using skilltest::TestHero;
using stagetest::TestActor;

// The curves of the stage as plain fields: linear by default.
struct CurveStage : skilltest::ShotStage {
  using ShotStage::ShotStage;
  MissileData missiles;
  CurveData axeCurve{AnimationCurve::Linear(0, 0, 1, 1)};
  CurveData canCurve{AnimationCurve::Constant(0, 1, 0)};
  // Hands out the address of the field, so a curve changed by a test is what the next lookup sees.
  const MissileData* missileData() const override { return &missiles; }
  const CurveData* axeData() const override { return &axeCurve; }
  const CurveData* canData() const override { return &canCurve; }
};

class CurvedThrowTest : public ::testing::Test {
 protected:
  CurvedThrowTest() : stage(units), hero(addHero()) {
    SOTable::SkillInfo& row = stage.addRow(kSkill, 1);
    row.bulletspd = {1.0f};
    row.impactsize = {0.5f};
    row.knockback = {0.5f};
    row.lifetime = {2.0f};
    // Speeds, sizes and the rest are lists, of which the tests use a single entry for level 1.
    row.atkvalue = {1.0f};
  }
  TestHero& addHero() {
    auto h = std::make_unique<TestHero>();
    h->hp = h->maxhp = 1000.0f;
    // One unit behind the origin, where most shots spawn. The axe test depends on this offset.
    h->position = {-1, 0, 0};
    // The manager takes ownership. The reference is good only while the hero stays in it.
    return static_cast<TestHero&>(units.insertActor(std::move(h)));
  }
  TestActor& addFoe(Vector3 at, float radius = 0.2f) {
    return stagetest::addActor(units, Team::TEAM_B, at, 1000.0f, radius);
  }
  // Names the concrete class when a test needs its own members. The cast at the end throws if the
  // factory made another class.
  template <class Shot = projectile>
  Shot& fire(const std::string& name, Vector3 at, Vector3 dir, Actor* target = nullptr) {
    std::unique_ptr<projectile> made = factory.make(name);
    EXPECT_NE(made, nullptr) << name;
    made->attach(stage);
    // The stage owns the shot from here on, so init works through the returned reference. The
    // stage is attached before that.
    projectile& p = stage.insertProjectile(std::move(made));
    p.init(0, &hero, target, at, dir, kSkill, 1);
    return dynamic_cast<Shot&>(p);
  }
  void frames(int n, float dt = 0.05f) {
    for (int k = 0; k < n; ++k) units.ProcessActor(dt);
  }
  // A shot that is flagged for release but not yet removed counts as ended, just like one whose
  // handle is already empty.
  static bool ended(const UnitHandle<projectile>& h) { return !h.get() || h.get()->beRelease; }

  static constexpr int32_t kSkill = 130;
  // Declared before the stage and the hero, because members are built in this order and both need
  // the manager.
  UnitManager units;
  CurveStage stage;
  ProjectileFactory factory;
  TestHero& hero;
};

TEST_F(CurvedThrowTest, TheSweepTestsTheWholeNumberOfPointsTheRangeAsks) {
  struct Case {
    float range;
    float length;
    std::vector<float> at;  // the points tested, along x
  };
  // The step is travel divided by range, and points are tested while they lie short of the end.
  // Range 2.5 over 1 steps by 0.4: 0, 0.4 and 0.8. Range 3 over 1.5 gives 0, 0.5 and 1, but not
  // 1.5 itself.
  const Case cases[] = {
      {2.5f, 1.0f, {0.0f, 0.4f, 0.8f}},
      {3.0f, 1.5f, {0.0f, 0.5f, 1.0f}},
      {1.0f, 1.0f, {0.0f}},
      {0.5f, 1.0f, {0.0f}},
      {0.0f, 1.0f, {0.0f}},   // a step not above 0: the start, then it stops
      {-1.0f, 1.0f, {0.0f}},
      {2.0f, 0.0f, {}},       // no travel, no test
  };
  projectile p;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "range " << c.range << ", travel " << c.length);
    p.setPosition({0, 0, 0});
    std::vector<float> seen;
    int n = curvesweep::run(p, {c.length, 0, 0}, c.range, [&](Vector3 at) { seen.push_back(at.x); });
    EXPECT_EQ(n, static_cast<int>(c.at.size()));
    ASSERT_EQ(seen.size(), c.at.size());
    for (size_t k = 0; k < seen.size(); ++k) EXPECT_NEAR(seen[k], c.at[k], 1e-5f);
  }
  // A positive turn takes +x towards -z. The spiral test below expects the same sense.
  EXPECT_NEAR(curvesweep::turn({1, 0, 0}, 90).z, -1.0f, 1e-6f);
}

TEST_F(CurvedThrowTest, ARocketNearTheGroundBlowsUpAtOnceAndItsBlastHurtsAndPushes) {
  struct Case {
    const char* name;
    // 0.2 puts the rocket at 0.4, near enough to the ground to blow up, while 1 keeps it at 2.
    float heightCurve;  // times the spawn height of 2
    bool blows;
    const char* sound;
  };
  const Case cases[] = {
      {"missile", 1.0f, false, ""},
      {"missile", 0.2f, true, "activedefense-alpha2"},
      {"missile1", 0.2f, true, "activedefense-beta2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at height " + std::to_string(2 * c.heightCurve));
    // Constant curves make height and speed independent of age, so a single frame decides the
    // case.
    stage.missiles.heightCurve = {AnimationCurve::Constant(0, 1, c.heightCurve)};
    stage.missiles.speedCurve = {AnimationCurve::Constant(0, 1, 1)};
    stage.sounds.clear();
    TestActor& foe = addFoe({0.2f, 0, 0});
    UnitHandle<projectile> h = fire(c.name, {0, 2, 0}, {1, 0, 0}).handle();
    frames(1);
    EXPECT_EQ(ended(h), c.blows) << "young as it is";
    if (c.blows) {
      ASSERT_EQ(stage.sounds.size(), 1u);
      EXPECT_EQ(stage.sounds[0].name, c.sound);
      EXPECT_GE(foe.hits, 1) << "the contact, then the blast as far as the hit reaction lets it";
      EXPECT_FLOAT_EQ(foe.knockbackRange, 0.5f) << "one of the two rules pushes";
    } else {
      EXPECT_NEAR(h.get()->position.y, 2.0f, 1e-6f) << "the curve times the spawn height";
      EXPECT_EQ(foe.hits, 1) << "the contact at any height: tests measure the ground only";
      EXPECT_EQ(foe.knockbackTime, -1.0f) << "the first rocket's contact does not push";
    }
    // The first rocket is still flying and would reach the next case's foe, so both are cleared.
    stage.releaseAllPrjectile(nullptr);
    units.removeActor(foe);
  }
}

TEST_F(CurvedThrowTest, ACanEndsInTheFrameOfItsThirdHitAndCountsAFoeAgainOnANewContact) {
  stage.rows[kSkill].bulletspd = {20.0f};  // 0.5 a frame of 0.05 s over a lifetime of 2
  stage.rows[kSkill].impactsize = {3.0f};  // three sub-steps a frame
  {
    SCOPED_TRACE("three foes in one frame");
    std::vector<TestActor*> foes = {&addFoe({0.1f, 0, 3}), &addFoe({0.2f, 0, 3.3f}), &addFoe({0.3f, 0, 2.7f})};
    can& thrown = fire<can>("can", {0, 0, 3}, {1, 0, 0});
    UnitHandle<projectile> h = thrown.handle();
    frames(1);  // the target of the first frame is the start itself
    frames(1);
    EXPECT_TRUE(ended(h)) << "the third hit ends it in that frame";
    // Three hits from three foes: none of them is counted twice, although the frame tests several
    // points.
    for (TestActor* f : foes) EXPECT_EQ(f->hits, 1);
    for (TestActor* f : foes) units.removeActor(*f);
  }
  {
    SCOPED_TRACE("the same foe twice");
    stage.rows[kSkill].bulletspd = {0.0f};
    stage.rows[kSkill].impactsize = {0.5f};
    TestActor& foe = addFoe({0, 0, 0.2f});
    can& thrown = fire<can>("can", {-0.01f, 0, 0}, {1, 0, 0});
    thrown.localpos = {0.01f, 0, 0};  // lands on the spawn point, so each frame moves a little
    frames(2);
    // Two frames of unbroken contact count as one hit.
    EXPECT_EQ(thrown.count, 1);
    foe.position = {0, 0, 5};
    frames(1);
    // Once the contact ends the foe is forgotten, and that is what lets it count again below.
    EXPECT_TRUE(thrown.hitActors.empty());
    foe.position = {0, 0, 0.2f};
    foe.setAction(Actor::baseActions[0]);
    // Moved back off its landing point so the frame has some travel. The sweep tests no point when
    // there is none.
    thrown.setPosition({-0.01f, 0, 0});
    frames(1);
    EXPECT_EQ(thrown.count, 2);
  }
}

TEST_F(CurvedThrowTest, TheDoubleEdgedAxeSpiralsOutAQuarterTurnASecond) {
  stage.rows[kSkill].bulletspd = {90.0f};
  stage.rows[kSkill].lifetime = {5.0f};
  doubleedgedaxe& a = fire<doubleedgedaxe>("doubleedgedaxe", {0, 0, 0}, {1, 0, 0});
  struct Case {
    int frames;     // of 0.05 s, in all
    // The distance out is the square of the age, as at 0.5 s it is 0.25 and at 2 s it is 4. Frame
    // 11 shows age 0.5, since ten frames have passed before it.
    Vector3 at;     // the direction turned by the angle before the frame, times the age before it
  };
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {1, {0, 0, 0}},
      {11, {0.25f * h, 0, -0.25f * h}},  // 0.5 s: 45 degrees, 0.25 out
      {21, {0, 0, -1}},                  // 1 s: a quarter turn, 1 out
      {41, {-4, 0, 0}},                  // 2 s: half a turn, 4 out
  };
  int done = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    // The table counts frames from the start, so only the difference is run: 1, then 10, 10 and
    // 20.
    frames(c.frames - done);
    done = c.frames;
    EXPECT_NEAR(a.position.x, c.at.x, 1e-3f);
    EXPECT_NEAR(a.position.z, c.at.z, 1e-3f);
  }
}

TEST_F(CurvedThrowTest, TheAxeFliesOutFromItsDoublyShiftedOriginAndHurtsAtEverySubStep) {
  stage.rows[kSkill].bulletspd = {4.0f};
  stage.rows[kSkill].impactsize = {0.5f};
  // The owner at (-1, 0, 0), the spawn at (0, 0, 0): the origin is (1, 0, 0).
  projectile& a = fire("axe", {0, 0, 0}, {0, 0, 1});
  frames(1);
  EXPECT_NEAR(a.position.x, 1.0f, 1e-6f);
  EXPECT_NEAR(a.position.z, 0.0f, 1e-6f) << "the curve at the age before the frame";
  frames(1);
  // Speed times age over the lifetime of 2: 4 * 0.05 / 2 = 0.1. This second frame sees an age of
  // one frame.
  EXPECT_NEAR(a.position.z, 4.0f * 0.05f / 2.0f, 1e-5f);
  // Added only now, so the hit counted below can come from the third frame alone.
  TestActor& foe = addFoe({1, 0, 0.3f});
  frames(1);
  EXPECT_EQ(foe.hits, 1);
  ASSERT_FALSE(stage.sounds.empty());
  EXPECT_EQ(stage.sounds.back().name, "hit");
}

}  // namespace
