// The development test behaviours: the fan hit test with its boundaries and its debug
// drawing, and the particle-tilt angle with its markers, lines and particle rotations.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "render/DebugLines.h"
#include "render/devtests/ParticleTest.h"
#include "render/devtests/TestForward.h"

namespace {

using namespace engine;

// Checks a fan-shaped hit test through direct calls, then runs the two behaviours on scene objects
// and reads back what they leave: coloured debug lines, log texts and particle start rotations.
// The scene tests share a fixture that hands its own line store to the engine as a service, and
// they clear it before counting a new frame. A hit needs the flat distance to be within range plus
// target radius, and then either a direction inside the opening or a circle that reaches one of
// the edges.
TEST(FanHitTest, RangeOpeningAndEdgeCrossings) {
  struct Case {
    const char* name;
    Vector3 target;
    float angle;
    bool hit;
  };
  // From the origin along +z, radius 5, a target circle of radius 1.
  const Case cases[] = {
      {"3 ahead", {0, 0, 3}, 90, true},
      {"7 ahead: 49 > 36", {0, 0, 7}, 90, false},
      {"exactly at distance plus range: 36 is not above 36", {0, 0, 6}, 90, true},
      {"just past it", {0, 0, 6.01f}, 90, false},
      {"outside the opening, its circle across the left edge", {2.5f, 0, 1.5f}, 90, true},
      {"the same on the right edge", {-2.5f, 0, 1.5f}, 90, true},
      {"beside, clear of both edges", {3, 0, 0}, 90, false},
      {"behind", {0, 0, -3}, 90, false},
      {"behind, with a full circle for a fan", {0, 0, -3}, 360, true},
      {"high above ahead: the direction counts height, the range does not", {0, 10, 5.5f}, 90, false},
      {"a little above ahead", {0, 2, 3}, 90, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For the target at (2.5, 0, 1.5) the direction is about 59 degrees off the axis, outside the
    // 45 on either side, but its centre is only 0.71 from the edge line, less than the radius of
    // 1, so it hits. At (3, 0, 0) that distance is 2.12 and it misses.
    EXPECT_EQ(TestForward::Test({0, 0, 0}, {0, 0, 1}, c.target, c.angle, 5, 1).hit, c.hit);
  }
  EXPECT_FLOAT_EQ(TestForward::Test({0, 0, 0}, {0, 0, 1}, {0, 0, 3}, 90, 5, 1).dot, 1);
  // Origin and target coincide, so there is no direction to normalise; the dot must come out as 0,
  // not NaN.
  EXPECT_FLOAT_EQ(TestForward::Test({1, 0, 1}, {0, 0, 1}, {1, 0, 1}, 90, 5, 1).dot,
                  0);  // on top: no direction
}

class DevScenes : public ::testing::Test {
 protected:
  DevScenes() : eng({.resourcesRoot = "resources"}) { eng.services.set(&lines); }
  // Members are destroyed in reverse order, lines before eng, so the service is withdrawn here
  // while both still exist. The type is spelled out because nullptr alone cannot tell which
  // service is meant.
  ~DevScenes() override { eng.services.set<DebugLines>(nullptr); }
  // Compares colours exactly, so it finds only lines drawn with the very same four channel values.
  int Count(Color c) const {
    int n = 0;
    for (const auto& l : lines.lines()) n += l.color == c;
    return n;
  }
  Engine eng;
  DebugLines lines;
};

TEST_F(DevScenes, TheFanIsDrawnCyanAndTheTargetCircleBlueWhenHitRedWhenMissed) {
  GameObject* go = eng.scene.CreateObject("fan");
  GameObject* dummy = eng.scene.CreateObject("dummy");
  dummy->transform()->localPosition = {0, 0, 3};
  auto* t = go->AddComponent<TestForward>();
  t->target = dummy->transform();
  t->angle = 90;
  t->distance = 5;
  t->targetRange = 1;
  LogCapture log;
  eng.runFrame(0.1f);
  // Two edges plus the arc's steps share the one colour.
  EXPECT_EQ(Count(Color(0, 1, 1, 1)), 2 + TestForward::kArcSteps);
  EXPECT_EQ(Count(Color(0, 0, 1, 1)), DebugLines::kCircleSegments);
  EXPECT_EQ(Count(Color(1, 0, 0, 1)), 0);
  bool dot = false;
  for (const auto& l : log.lines()) dot |= l.text.rfind("Dot:", 0) == 0;
  EXPECT_TRUE(dot);
  // After the circle: the two edges, then the arc from one edge's end to the other's at the
  // fan's radius.
  const auto fan = lines.lines().subspan(DebugLines::kCircleSegments);
  // Half of the 90 degree opening is 45, so the first edge ends at about (3.54, 0, 3.54), on the
  // positive x side.
  EXPECT_LT(Vector3::Distance(fan[0].to, {5 * std::sin(Mathf::PI / 4), 0, 5 * std::cos(Mathf::PI / 4)}),
            1e-4f);
  EXPECT_NEAR(fan[2].from.magnitude(), 5, 1e-4f);
  EXPECT_LT(Vector3::Distance(fan[2].from, fan[1].to), 1e-4f);
  // The arc runs from the end of the second edge back to the end of the first, which closes the
  // outline.
  EXPECT_LT(Vector3::Distance(fan[2 + TestForward::kArcSteps - 1].to, fan[0].to), 1e-4f);

  // Emptied by hand so that the red count below covers the second frame alone. At 7 ahead the
  // squared distance 49 exceeds (5 + 1) squared, so the circle changes colour.
  lines.clear();
  dummy->transform()->localPosition = {0, 0, 7};
  eng.runFrame(0.1f);
  EXPECT_EQ(Count(Color(1, 0, 0, 1)), DebugLines::kCircleSegments);
  // Without a target only the fan is drawn.
  lines.clear();
  t->target = nullptr;
  eng.runFrame(0.1f);
  EXPECT_EQ(lines.lines().size(), static_cast<size_t>(2 + TestForward::kArcSteps));
}

// The angle is measured from screen up and grows towards the right, so left is -90. Straight down
// has to be +180, since the comparison does not wrap and -180 would fail. A zero axis still has a
// defined result, 90.
TEST(ParticleTilt, ScreenAngleOfTheForwardAxis) {
  struct Case {
    const char* name;
    Vector3 f;
    float depthDifference;  // b - a: moves the point along z only, never the angle
    float angle;
  };
  const Case cases[] = {
      {"right", {1, 0, 0}, 0, 90},
      {"left", {-1, 0, 0}, 0, -90},
      {"up", {0, 1, 0}, 0, 0},
      {"forward: up the screen", {0, 0, 1}, 0, 0},
      {"back: down the screen", {0, 0, -1}, 0, 180},
      {"right, deeper", {1, 0, 0}, 3, 90},
      {"no axis", {0, 0, 0}, 0, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3 point;
    // The two depths are 1 and 1 plus the difference, so the deeper case passes 1 and 4 and must
    // still give 90.
    EXPECT_NEAR(ParticleTest::ScreenAngle(c.f, 1, 1 + c.depthDifference, &point), c.angle, 1e-3f);
  }
}

TEST_F(DevScenes, ParticleTestMarksTheAxisAndTurnsEveryParticleSystem) {
  GameObject* cam = eng.scene.CreateObject("Main Camera");
  cam->transform()->localPosition = {0, 10, -10};
  cam->transform()->setLocalEulerAngles({45, 0, 0});
  cam->AddComponent<Camera>();
  GameObject* go = eng.scene.CreateObject("emitter");
  go->transform()->localPosition = {1, 0, 0};
  // A yaw of 90 turns local +z to world +x, so the marker expected at (3, 0, 0) lies two units
  // ahead of the emitter at (1, 0, 0).
  go->transform()->setLocalEulerAngles({0, 90, 0});  // facing right
  auto* own = go->AddComponent<ParticleSystem>();
  GameObject* child = eng.scene.CreateObject("sparks", go);
  auto* below = child->AddComponent<ParticleSystem>();
  auto* test = go->AddComponent<ParticleTest>();
  LogCapture log;
  eng.runFrame(0.1f);

  GameObject* temp = go->Find("Temp");
  ASSERT_NE(temp, nullptr);
  EXPECT_LT(Vector3::Distance(temp->transform()->position(), {3, 0, 0}), 1e-4f);
  EXPECT_LT(Vector3::Distance(temp->transform()->localScale, Vector3::one() * 0.1f), 1e-6f);
  EXPECT_EQ(lines.lines().size(), 1u);  // without an aim: only the line to "Temp"
  EXPECT_FALSE(test->tempPP.gone());
  // Start rotations are in radians: the 90 degrees of an axis pointing right become pi / 2, on the
  // object's own system and on the child's alike.
  EXPECT_NEAR(own->startRotation, Mathf::PI / 2, 1e-4f);
  EXPECT_NEAR(below->startRotation, Mathf::PI / 2, 1e-4f);
  int viewport = 0, angle = 0;
  for (const auto& l : log.lines()) {
    viewport += l.text.rfind("ViewPort:", 0) == 0;
    angle += l.text.rfind("Angle:", 0) == 0;
  }
  EXPECT_EQ(viewport, 1);
  EXPECT_EQ(angle, 1);

  // With an aim: three lines, and "Temp" (the same one) looks at it.
  GameObject* aim = eng.scene.CreateObject("aim");
  aim->transform()->localPosition = {3, 0, 5};
  // The aim is straight along +z from the marker at (3, 0, 0), hence the forward of (0, 0, 1)
  // below.
  test->A = aim->transform();
  lines.clear();
  eng.runFrame(0.1f);
  EXPECT_EQ(go->Find("Temp"), temp);
  EXPECT_EQ(lines.lines().size(), 3u);
  EXPECT_LT(Vector3::Distance(temp->transform()->forward(), {0, 0, 1}), 1e-4f);
}

TEST_F(DevScenes, ParticleTestWithoutAMainCameraLogsOnceAndLeavesTheParticles) {
  GameObject* go = eng.scene.CreateObject("emitter");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->startRotation = 0.5f;
  go->AddComponent<ParticleTest>();
  LogCapture log;
  eng.runFrames(3, 0.1f);
  // Three frames but a single message, so the missing camera must not be reported again on later
  // frames.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(ps->startRotation, 0.5f);
}

}  // namespace
