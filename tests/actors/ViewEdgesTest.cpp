// The view's edge tests kept between frames: remade whenever a corner moves, so a pickup is
// never tested against the view of an earlier frame.
#include <gtest/gtest.h>

#include <array>

#include "actors/ViewEdges.h"

namespace {

using engine::Vector3;
using Corners = std::array<Vector3, 4>;

Corners square(float cx, float cz, float half) {
  return {Vector3(cx - half, 0, cz + half), Vector3(cx + half, 0, cz + half), Vector3(cx + half, 0, cz - half),
          Vector3(cx - half, 0, cz - half)};
}

TEST(ViewEdgesCache, FollowsTheCornersFrameByFrame) {
  struct Step {
    const char* name;
    Corners corners;
    Vector3 point;
    bool inside;
  };
  Corners skewed = square(0, 0, 5);
  skewed[1].x += 0.001f;  // one corner nudged: the right edge now leans outwards
  const Step steps[] = {
      {"first view", square(0, 0, 5), {4, 0, 0}, true},
      {"same view again", square(0, 0, 5), {6, 0, 0}, false},
      {"the camera moved right", square(3, 0, 5), {6, 0, 0}, true},
      {"the camera moved back", square(0, 0, 5), {6, 0, 0}, false},
      {"a point just past the right edge", square(0, 0, 5), {5.0004f, 0, 4.9f}, false},
      {"one corner moved a little", skewed, {5.0004f, 0, 4.9f}, true},
      {"on the far edge", square(0, 0, 5), {0, 0, 5}, true},
  };
  ViewEdgesCache cache;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(cache.edgesOf(s.corners).contains(s.point), s.inside);
    EXPECT_EQ(cache.edgesOf(s.corners).contains(s.point), ViewEdges::of(s.corners).contains(s.point));
  }
}

}  // namespace
