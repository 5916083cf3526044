// The actor's frame: scripted moves, the schedule, knockback against the curve, the
// world-limit clamp, and what a paused frame (delta 0) still runs.

#include <gtest/gtest.h>

#include <optional>

#include "actors/Actor.h"
#include "engine/core/Log.h"
#include "tests/actors/FakeActorStage.h"

using actortest::CountingActor;
using actortest::FakeActorStage;
using engine::Vector3;

namespace {

void expectNear(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

struct ActorFrame : ::testing::Test {
  FakeActorStage stage;
  CountingActor actor;

  void SetUp() override {
    stage.addRow(2001);
    actor.attach(stage);
    ASSERT_TRUE(actor.init(Vector3::zero(), 2001, "idle", Direction::R));
  }
};

// Each frame returns the point of the time before it; the move ends one step short of `to`
// on the frame its clock reaches the duration, facing where it went.
TEST_F(ActorFrame, ScriptedMoveSamplesTheTimeBeforeEachFrame) {
  struct Case {
    const char* name;
    Vector3 to;
    Direction side;
  };
  const Case cases[] = {
      {"right", {4, 0, 0}, Direction::R},
      {"left", {-4, 0, 0}, Direction::L},
      {"up-screen", {0, 0, 4}, Direction::R},
      {"down-screen", {0, 0, -4}, Direction::R},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    actor.position = Vector3::zero();
    actor.setAction("idle");
    stage.lastRenderer->facing = Direction::None;
    actor._moveTo = MoveTo(Vector3::zero(), c.to, 1.0f);

    const float quarters[] = {0.0f, 0.25f, 0.5f, 0.75f};
    for (int frame = 0; frame < 4; ++frame) {
      SCOPED_TRACE(frame);
      actor.process(0.25f);
      expectNear(actor.position, c.to * quarters[frame]);
      EXPECT_EQ(actor._moveTo.has_value(), frame < 3);
      EXPECT_TRUE(actor.isAction("run"));
      // The first frame does not move, so it does not turn either.
      EXPECT_EQ(stage.lastRenderer->facing, frame == 0 ? Direction::None : c.side);
    }
  }
}

TEST(MoveTo, ClampsItsTimeAndEndsExactlyAtTheTarget) {
  struct Case {
    const char* name;
    float duration, elapsed;
    Vector3 want;
  };
  const Case cases[] = {
      {"start", 2.0f, 0.0f, {0, 0, 0}},       {"half", 2.0f, 1.0f, {1, 0, 2}},
      {"overrun", 2.0f, 5.0f, {2, 0, 4}},     {"negative clock", 2.0f, -1.0f, {0, 0, 0}},
      {"no duration", 0.0f, 0.0f, {2, 0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveTo m({0, 0, 0}, {2, 0, 4}, c.duration);
    m.ElpsedTime = c.elapsed;
    expectNear(m.getPosition(0.1f), c.want);
    EXPECT_FLOAT_EQ(m.ElpsedTime, c.elapsed + 0.1f);
  }
}

TEST_F(ActorFrame, ScheduleFiresEveryDurationWithTheFrameTime) {
  int plain = 0;
  std::vector<float> withDelta;
  actor.SetSchedule(Schedule(0.5f, [&] { ++plain; }));
  for (int i = 0; i < 6; ++i) actor.process(0.2f);
  EXPECT_EQ(plain, 2);  // at 0.6 and again 0.6 later

  actor.SetSchedule(Schedule(0.3f, [&](float d) { withDelta.push_back(d); }));
  actor.process(0.1f);
  actor.process(0.25f);
  actor.process(0.5f);
  EXPECT_EQ(withDelta, (std::vector<float>{0.25f, 0.5f}));
}

// The walk into the next map piece clears the schedule from its own callback.
TEST_F(ActorFrame, ScheduleMayClearItselfFromItsCallback) {
  int fired = 0;
  actor.SetSchedule(Schedule(0.1f, [&] {
    ++fired;
    actor._schedule.reset();
  }));
  actor.process(0.2f);
  actor.process(0.2f);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(actor._schedule.has_value());
}

// A paused frame: no move, knockback, schedule or class hook, and the clocks stand; the
// clamp, the renderer and the hit cool-down (by 0) still run.
TEST_F(ActorFrame, PausedFrameOnlyClampsDrawsAndCountsTheCoolDown) {
  stage.curve = engine::AnimationCurve({{0, 1, 0, 0}, {1, 1, 0, 0}});
  stage.world.isRightlimit = true;
  stage.world.rightlimit = 5.0f;
  actor.position = {6.0f, 0.3f, 1.0f};
  actor._moveTo = MoveTo(actor.position, {0, 0, 0}, 1.0f);
  actor._moveTo->ElpsedTime = 0.5f;
  int fired = 0;
  actor.SetSchedule(Schedule(0.01f, [&] { ++fired; }));
  actor.knockbackTime = 1.0f;
  actor.knockbackDir = {1, 0, 0};
  actor.knockbackRange = 3.0f;
  actor.damageTime = 0.35f;
  stage.lastRenderer->clear();

  actor.process(0.0f);

  expectNear(actor.position, {4.5f, 0.0f, 1.0f});  // clamped only
  EXPECT_FLOAT_EQ(actor._moveTo->ElpsedTime, 0.5f);
  EXPECT_FLOAT_EQ(actor._schedule->ElpsedTime, 0.0f);
  EXPECT_EQ(fired, 0);
  EXPECT_FLOAT_EQ(actor.knockbackTime, 1.0f);
  EXPECT_EQ(actor.frames, 0);
  EXPECT_FLOAT_EQ(actor.damageTime, 0.35f);
  EXPECT_EQ(stage.lastRenderer->calls,
            (std::vector<std::string>{"setPosition(4.5,0,1)", "SampleAnimation", "setScaleX(1)",
                                      "setScaleY(1)", "addDelta(0)"}));

  actor.process(0.05f);
  EXPECT_EQ(actor.frames, 1);
  EXPECT_FLOAT_EQ(actor.damageTime, 0.3f);
}

// Five frames of 1/8 s sample the curve at 0, 1/4, 1/2, 3/4 and 1; the sixth finds the
// clock below 0. At weight 100 or more nothing moves.
TEST_F(ActorFrame, KnockbackFollowsTheCurveForHalfASecondBelowWeight100) {
  // Rises from 0 to 2 and falls back: every sample is different.
  stage.curve = engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}});
  const float samples[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  const float delta = 0.125f, range = 4.0f;
  const Vector3 dir = Vector3(1, 0, -1).normalized();

  struct Case {
    float weight;
    bool moves;
  };
  const Case cases[] = {{1.0f, true}, {99.9f, true}, {100.0f, false}, {250.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    actor.weight = c.weight;
    actor.position = Vector3::zero();
    actor.knockbackTime = 1.0f;
    actor.knockbackDir = dir;
    actor.knockbackRange = range;
    Vector3 want = Vector3::zero();
    for (int frame = 0; frame < 7; ++frame) {
      SCOPED_TRACE(frame);
      actor.process(delta);
      if (c.moves && frame < 5) want += dir * (delta * range * stage.curve->Evaluate(samples[frame]));
      expectNear(actor.position, want);
    }
    EXPECT_FLOAT_EQ(actor.knockbackTime, c.moves ? -0.25f : 1.0f);
  }
}

TEST_F(ActorFrame, MoveReplacesKnockback) {
  stage.curve = engine::AnimationCurve({{0, 1, 0, 0}, {1, 1, 0, 0}});
  actor.knockbackTime = 1.0f;
  actor.knockbackDir = {0, 0, 1};
  actor.knockbackRange = 10.0f;
  actor._moveTo = MoveTo({1, 0, 0}, {1, 0, 0}, 1.0f);
  actor.process(0.1f);
  expectNear(actor.position, {1, 0, 0});
  EXPECT_FLOAT_EQ(actor.knockbackTime, 1.0f);
}

TEST_F(ActorFrame, MissingKnockbackCurveIsLoggedByNameAndEndsTheKnockback) {
  engine::LogCapture log;
  actor.knockbackTime = 1.0f;
  actor.knockbackDir = {1, 0, 0};
  actor.knockbackRange = 3.0f;
  actor.process(0.1f);
  actor.process(0.1f);
  EXPECT_TRUE(log.contains("Tables/KnockBack"));
  EXPECT_EQ(actor.position, Vector3::zero());
  EXPECT_LT(actor.knockbackTime, 0.0f);
}

// Each flagged side puts the actor back inside by its radius and on the ground; an actor
// that cannot move is never clamped.
TEST_F(ActorFrame, WorldLimitsClampMovingActorsOntoTheGround) {
  stage.world = {-5.0f, 5.0f, 8.0f, -8.0f, true, true, true, true};
  struct Case {
    const char* name;
    Vector3 at;
    float speedMultiply;
    Vector3 want;
  };
  const Case cases[] = {
      {"inside", {1, 0.5f, 1}, 1.0f, {1, 0.5f, 1}},
      {"past right", {7, 0.5f, 0}, 1.0f, {4.5f, 0, 0}},
      {"past left", {-4.8f, 0.5f, 0}, 1.0f, {-4.5f, 0, 0}},
      {"past top", {0, 0.5f, 7.8f}, 1.0f, {0, 0, 7.5f}},
      {"past bottom and right", {9, 0.5f, -9}, 1.0f, {4.5f, 0, -7.5f}},
      {"stopped", {9, 0.5f, -9}, 0.0f, {9, 0.5f, -9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    actor.position = c.at;
    actor.speedMultiply = c.speedMultiply;
    actor.process(0.0f);
    expectNear(actor.position, c.want);
  }
  stage.world.isRightlimit = false;
  actor.speedMultiply = 1.0f;
  actor.position = {7, 0.5f, 0};
  actor.process(0.0f);
  expectNear(actor.position, {7, 0.5f, 0});
}

TEST(ActorInit, FillsTheActorFromItsRow) {
  FakeActorStage stage;
  SOTable::CharacterInfo& row = stage.addRow(2002, 1.5f, 100.0f);
  row.Hp = 250;
  row.Scale = 1.25f;
  row.baseheight = 0.4f;
  row.baseangle = 30.0f;
  row.Pelvis = 0.6f;
  CountingActor a;
  a.attach(stage);
  ASSERT_TRUE(a.init(Point(128, 128), 2002, "idle", Direction::L));
  EXPECT_EQ(a.tileposition, Point(128, 128));
  EXPECT_EQ(a.position, Vector3::zero());
  EXPECT_EQ(a.info(), &stage.rows[2002]);
  EXPECT_EQ(a._id, 2002);
  EXPECT_FLOAT_EQ(a.hp, 250.0f);
  EXPECT_FLOAT_EQ(a.GetMaxHp(), 250.0f);
  EXPECT_FLOAT_EQ(a.attack, 7.0f);
  EXPECT_FLOAT_EQ(a.getAttk(), 7.0f);
  EXPECT_FLOAT_EQ(a.weight, 100.0f);
  EXPECT_FLOAT_EQ(a.scaleX, 1.25f);
  EXPECT_FLOAT_EQ(a.scaleY, 1.25f);
  EXPECT_FLOAT_EQ(a.baseHeight, 0.4f);
  EXPECT_FLOAT_EQ(a.baseAngle, 30.0f);
  EXPECT_FLOAT_EQ(a.pelvispos, 0.6f);
  EXPECT_EQ(a.playerType, PlayerType::CPU);
  EXPECT_EQ(a.colors, (ActorColors{0.5f, 0.25f, 0.125f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f}));
  ASSERT_NE(a._Anim, nullptr);
  EXPECT_TRUE(a.isAction("idle"));
  EXPECT_EQ(a._Anim->getDirection(), Direction::L);
}

TEST(ActorInit, MissingRowOrShortColourIsLoggedByName) {
  FakeActorStage stage;
  engine::LogCapture log;
  CountingActor unknown;
  unknown.attach(stage);
  EXPECT_FALSE(unknown.init(Vector3::zero(), 999, "idle", Direction::R));
  EXPECT_TRUE(log.contains("no character row 999"));
  EXPECT_EQ(unknown.info(), nullptr);
  EXPECT_EQ(unknown._Anim, nullptr);
  unknown.process(0.1f);  // still safe to run

  CountingActor detached;
  EXPECT_FALSE(detached.init(2001, "idle", Direction::R));

  stage.addRow(2003).basecolor = {0.9f};
  stage.rendererMissing = true;
  CountingActor shortColour;
  shortColour.attach(stage);
  ASSERT_TRUE(shortColour.init(2003, "idle", Direction::R));
  EXPECT_TRUE(log.contains("character row 2003 has 1 of 3 basecolor"));
  EXPECT_EQ(shortColour.colors[0], 0.9f);
  EXPECT_EQ(shortColour.colors[1], 0.1844f);
  // Without a renderer the action is kept by name and the frame skips drawing.
  EXPECT_TRUE(shortColour.isAction("idle"));
  shortColour.process(0.1f);
}

}  // namespace
