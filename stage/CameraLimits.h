#pragma once
// The camera rig's limits and its view on the ground, as the rig's writers and readers see
// them: the ground and the wave generator set and clear the limits as map pieces scroll and
// arenas lock; the stage mode pushes the rig back inside them each frame.
//
//   limits.isTopLimit = true; limits.topLimitPos = 42.0f;   // the ground, at a top cap
//   const ViewCorners& v = rig.worldCorners;                 // far-left, far-right, near-right, near-left

#include <array>

#include "engine/core/Vector3.h"

struct CameraLimits {
  bool isLeftLimit = false;
  float leftLimitPos = 0.0f;  // limit on the x of the left edge
  bool isRightLimit = false;
  float rightLimitPos = 0.0f;  // on the x of the right edge
  bool isTopLimit = false;
  float topLimitPos = 0.0f;  // on the z of the top edge
  bool isBottomlimit = false;
  float bottomLimitPos = 0.0f;  // on the z of the bottom edge
};

// The view's corners on the ground plane y = 0: [0] far-left, [1] far-right, [2] near-right,
// [3] near-left (far is the top of the screen, +z on the slanted stage view).
using ViewCorners = std::array<engine::Vector3, 4>;
