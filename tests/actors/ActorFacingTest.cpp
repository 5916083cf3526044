// Facing: the yaw of a ground direction, the turn about the vertical axis, and the R/L side
// the renderer is told.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "actors/Actor.h"
#include "core/Point.h"
#include "tests/actors/FakeActorStage.h"

using actortest::CountingActor;
using actortest::FakeActorStage;
using actortest::RecordingRenderer;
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

// Facing by a yaw keeps the rotation and tells the side the rotation's read-back tells, for
// yaws on a fine sweep of two whole turns, finer and float by float around each half turn,
// where the rounding of the round trip decides.
TEST(ActorFacing, FacingByYawAgreesWithTheRotationsReadBack) {
  FakeActorStage stage;
  stage.addRow(2001);
  CountingActor byYaw, byRotation;
  for (CountingActor* a : {&byYaw, &byRotation}) {
    a->attach(stage);
    ASSERT_TRUE(a->init(2001, "idle", Direction::L));
  }
  RecordingRenderer& yawSide = static_cast<RecordingRenderer&>(*byYaw._Anim);
  RecordingRenderer& rotationSide = static_cast<RecordingRenderer&>(*byRotation._Anim);
  size_t disagreements = 0;
  auto check = [&](float yaw) {
    byYaw.faceYaw(yaw);
    byRotation.setDirection(Quaternion::AngleAxis(yaw, Vector3::up()));
    const bool sameRotation = std::memcmp(&byYaw.direction, &byRotation.direction, sizeof(Quaternion)) == 0;
    if (yawSide.facing != rotationSide.facing || !sameRotation) {
      if (++disagreements <= 5) ADD_FAILURE() << "yaw " << yaw;
    }
    yawSide.clear();
    rotationSide.clear();
  };
  for (int i = -72000; i <= 72000; ++i) check(static_cast<float>(i) * 0.005f);
  for (float turn : {-360.0f, -180.0f, 0.0f, 180.0f, 360.0f}) {
    for (int i = -5000; i <= 5000; ++i) check(turn + static_cast<float>(i) * 0.00001f);
    float down = turn, up = turn;
    for (int i = 0; i < 1000; ++i) {
      check(down = std::nextafter(down, -1000.0f));
      check(up = std::nextafter(up, 1000.0f));
    }
  }
  // A ground direction's yaw, as the chase gives it, and yaws out of the usual range.
  for (int i = 0; i < 20000; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / 20000.0f;
    check(facingYaw(std::cos(a), std::sin(a)));
  }
  for (float yaw : {540.0f, -540.0f, 1.0e7f, -1.0e7f, 359.999f, 720.5f, std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()})
    check(yaw);
  EXPECT_EQ(disagreements, 0u);
}

TEST(ActorFacing, TileCellsCompareByValue) {
  EXPECT_EQ(Point(128, 128), Point(128, 128));
  EXPECT_NE(Point(128, 128), Point(128, 127));
  EXPECT_NE(Point(1, 2), Point(2, 1));
  EXPECT_EQ(Point(), Point(0, 0));
}

}  // namespace
