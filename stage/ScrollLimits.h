#pragma once
// The camera rig's scroll limits as the ground sets them: whether the camera stops at each
// side and where. The camera rig reads them; the ground writes them when a piece loads, a
// top cap is attached or the piece is released. Also the rig's view on the ground.

#include "engine/core/Vector3.h"

struct ScrollLimits {
  bool isLeftLimit = false;
  float leftLimit = 0.0f;
  bool isRightLimit = false;
  float rightLimit = 0.0f;
  bool isTopLimit = false;
  float topLimit = 0.0f;
  bool isBottomlimit = false;
  float bottomLimit = 0.0f;
};

// The ground the camera sees: c0 far-left, c1 far-right, c2 near-right, c3 near-left.
struct GroundCorners {
  engine::Vector3 c0, c1, c2, c3;
};
