// The ring marker: 74 points at 5-degree steps around its centre on the ground plane, closing
// on the second point, in the line width, on the object's line renderer (made when missing).

#include <gtest/gtest.h>

#include <cmath>

#include "actors/Circle.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"

using engine::Vector3;

namespace {

// Checks the points that the ring marker writes to a line renderer, by comparing a few indices
// with positions worked out by hand. One test lets the first frame build the ring with defaults
// for the centre; the other calls refresh directly with a centre, without running a frame.
TEST(CircleMarker, StartBuildsTheRingAroundTheOriginOnANewLineRenderer) {
  engine::Engine eng({.resourcesRoot = "resources"});
  engine::GameObject* go = eng.scene.CreateObject("marker");
  auto* ring = go->AddComponent<Circle>();
  // Set before the first frame, because that is when the ring is built from them.
  ring->radius = 1.0f;
  ring->width = 0.25f;
  eng.runFrame(0.1f);
  engine::LineRenderer* line = go->GetComponent<engine::LineRenderer>();
  ASSERT_TRUE(line);
  EXPECT_EQ(ring->lineRenderer.get(), line);
  ASSERT_EQ(line->positionCount(), 74);
  const float five = 5.0f * engine::Mathf::Deg2Rad;
  struct Case {
    int index;
    Vector3 at;
  };
  // Point i lies at (-cos, 0, -sin) of i x 5 degrees: 18 is 90 degrees and 36 is 180. Point 73 is
  // 365 degrees, the same place as point 1 at 5 degrees.
  for (const Case& c : {Case{0, {-1, 0, 0}}, Case{18, {0, 0, -1}}, Case{36, {1, 0, 0}},
                        Case{73, {-std::cos(five), 0, -std::sin(five)}}}) {
    SCOPED_TRACE(c.index);
    const Vector3 p = line->GetPosition(c.index);
    EXPECT_NEAR(p.x, c.at.x, 1e-5f);
    EXPECT_NEAR(p.y, c.at.y, 1e-5f);
    EXPECT_NEAR(p.z, c.at.z, 1e-5f);
  }
  EXPECT_NEAR((line->GetPosition(73) - line->GetPosition(1)).magnitude(), 0.0f, 1e-5f);  // closed
  EXPECT_FLOAT_EQ(line->startWidth, 0.25f);
  EXPECT_FLOAT_EQ(line->endWidth, 0.25f);
}

TEST(CircleMarker, RefreshUsesTheObjectsOwnLineRendererAndMovesTheCentre) {
  engine::Engine eng({.resourcesRoot = "resources"});
  engine::GameObject* go = eng.scene.CreateObject("marker");
  // Added before the ring, so that refresh finds it and makes no second one.
  auto* own = go->AddComponent<engine::LineRenderer>();
  auto* ring = go->AddComponent<Circle>();
  ring->radius = 2.0f;
  ring->refresh(Vector3(3, 0.5f, -1));
  EXPECT_EQ(ring->lineRenderer.get(), own);
  EXPECT_EQ(go->GetComponent<engine::LineRenderer>(), own);
  ASSERT_EQ(own->positionCount(), 74);
  // Centre plus radius: x is 3 - 2 = 1 at point 0, and z is -1 - 2 = -3 at point 18.
  EXPECT_NEAR(own->GetPosition(0).x, 1.0f, 1e-5f);
  EXPECT_NEAR(own->GetPosition(0).y, 0.5f, 1e-5f);
  EXPECT_NEAR(own->GetPosition(18).z, -3.0f, 1e-5f);
}

}  // namespace
