#pragma once
// The camera view's ground quadrilateral as four edge tests, worked out once from its corners
// so that testing a point (every pickup, every frame) is four dot products, not four
// normalisations. A point on an edge is inside.
//
//   ViewEdgesCache cache;                                   // kept by whoever serves the view
//   if (cache.edgesOf(corners).contains(p)) draw(p);        // remade only when a corner moves

#include <array>

#include "engine/core/Vector3.h"

struct ViewEdges {
  // Corners far-left, far-right, near-right, near-left on the ground.
  static ViewEdges of(const std::array<engine::Vector3, 4>& corners);
  bool contains(engine::Vector3 p) const;

  // Per edge (far, near, right, left): its outward normal and its middle.
  std::array<engine::Vector3, 4> normal{};
  std::array<engine::Vector3, 4> middle{};
};

class ViewEdgesCache {
 public:
  const ViewEdges& edgesOf(const std::array<engine::Vector3, 4>& corners);

 private:
  std::array<engine::Vector3, 4> corners_{};
  ViewEdges edges_;
  bool made_ = false;
};
