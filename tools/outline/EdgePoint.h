#pragma once
// The points an outline hands to the geometry, and the ear clipper's bookkeeping.
//
//   std::vector<outline::EdgePoint> pts{EdgePoint({0, 0, 0}), EdgePoint({0, 0, 1}), ...};
//   pts[2].hasTargetUV = true;  pts[2].UVTargetposition = {0.5f, 0, 0.5f};

#include <cstdint>

#include "engine/core/Vector3.h"

namespace outline {

struct EdgePoint {
  engine::Vector3 position;
  bool visible = true;
  bool hasTargetUV = false;
  engine::Vector3 UVTargetposition;

  EdgePoint() = default;
  explicit EdgePoint(engine::Vector3 p) : position(p) {}
};

struct endpoint {
  int32_t index = 0;
  bool visible = true;
};

}  // namespace outline
