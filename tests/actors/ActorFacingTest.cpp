// Facing: the yaw of a ground direction, the turn about the vertical axis, and the R/L side
// the renderer is told.

#include <gtest/gtest.h>

#include "actors/Actor.h"
#include "core/Point.h"
#include "tests/actors/FakeActorStage.h"

using actortest::CountingActor;
using actortest::FakeActorStage;
using engine::Quaternion;
using engine::Vector3;

namespace {

void expectNear(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(ActorFacing, YawOfAGroundDirectionAndItsSide) {
  struct Case {
    const char* name;
    float x, z;
    float yaw;
    Direction side;
  };
  const Case cases[] = {
      {"up-screen", 0.0f, 1.0f, 0.0f, Direction::R},
      {"right", 1.0f, 0.0f, 90.0f, Direction::R},
      {"down-screen", 0.0f, -1.0f, 180.0f, Direction::R},
      {"left", -1.0f, 0.0f, -90.0f, Direction::L},  // 270 once brought into range
      {"up-left", -1.0f, 1.0f, -45.0f, Direction::L},
      {"down-left", -1.0f, -1.0f, 225.0f, Direction::L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float yaw = facingYaw(c.x, c.z);
    EXPECT_NEAR(yaw, c.yaw, 1e-4f);
    EXPECT_EQ(facingSide(yaw), c.side);
    // The yaw turns +z onto the direction.
    expectNear(Quaternion::AngleAxis(yaw, Vector3::up()) * Vector3::forward(),
               Vector3(c.x, 0.0f, c.z).normalized());
  }
}

TEST(ActorFacing, SideSplitsAtExactlyHalfATurn) {
  struct Case {
    float yaw;
    Direction side;
  };
  const Case cases[] = {{0.0f, Direction::R},   {90.0f, Direction::R},  {179.9f, Direction::R},
                        {180.0f, Direction::R}, {180.1f, Direction::L}, {270.0f, Direction::L},
                        {359.9f, Direction::L}, {-90.0f, Direction::L}, {-180.0f, Direction::R},
                        {450.0f, Direction::R}, {540.1f, Direction::L}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    EXPECT_EQ(facingSide(c.yaw), c.side);
  }
}

TEST(ActorFacing, TurnAboutTheVerticalAxisMatchesTheEngineRotation) {
  struct Case {
    Vector3 v;
    float degrees;
    Vector3 want;
  };
  const Case cases[] = {
      {{0, 0, 1}, 90.0f, {1, 0, 0}},   {{1, 0, 0}, 90.0f, {0, 0, -1}}, {{1, 2, 0}, 180.0f, {-1, 2, 0}},
      {{0, 0, 1}, -90.0f, {-1, 0, 0}}, {{3, -1, 4}, 0.0f, {3, -1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    expectNear(turnAboutY(c.v, c.degrees), c.want);
    expectNear(Quaternion::AngleAxis(c.degrees, Vector3::up()) * c.v, c.want);
  }
}

// The setter tells the renderer the side of every facing and keeps the rotation.
TEST(ActorFacing, DirectionSetterTellsTheRendererItsSide) {
  FakeActorStage stage;
  stage.addRow(2001);
  CountingActor a;
  a.attach(stage);
  ASSERT_TRUE(a.init(2001, "idle", Direction::L));
  ASSERT_NE(stage.lastRenderer, nullptr);

  struct Case {
    float yaw;
    Direction side;
  };
  const Case cases[] = {{0.0f, Direction::R},   {90.0f, Direction::R},  {180.0f, Direction::R},
                        {270.0f, Direction::L}, {181.0f, Direction::L}, {-179.0f, Direction::L}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    const Quaternion q = Quaternion::AngleAxis(c.yaw, Vector3::up());
    a.setDirection(q);
    EXPECT_EQ(stage.lastRenderer->facing, c.side);
    EXPECT_EQ(a.direction, q);
  }
}

TEST(ActorFacing, TileCellsCompareByValue) {
  EXPECT_EQ(Point(128, 128), Point(128, 128));
  EXPECT_NE(Point(128, 128), Point(128, 127));
  EXPECT_NE(Point(1, 2), Point(2, 1));
  EXPECT_EQ(Point(), Point(0, 0));
}

}  // namespace
