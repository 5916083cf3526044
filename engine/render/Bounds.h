/*
 * Stores the box so that moving it touches one vector, and goes through its two corners whenever
 * it has to grow.
 */
#pragma once
// An axis-aligned box: centre and half-size.
//
//   Bounds b(center, size);
//   b.Encapsulate(point);

#include "engine/core/Vector3.h"

namespace engine {

struct Bounds {
  Vector3 center;
  Vector3 extents;

  Bounds() = default;
  Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(Vector3 mn, Vector3 mx) {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
  }
  // On an axis spanning 0 to 2, the point 5 gives extent 2.5, centre 2.5.
  void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
};

}  // namespace engine
