/*
 * Turns four ground corners into edge normals and midpoints, then tests a point by the sign of its
 * dot products with them; the cache holds the last set made.
 */
#include "actors/ViewEdges.h"

#include <cstring>
#include <utility>

using engine::Vector3;

ViewEdges ViewEdges::of(const std::array<Vector3, 4>& c) {
  static constexpr std::array<std::pair<size_t, size_t>, 4> kEdges{{{0, 1}, {2, 3}, {1, 2}, {3, 0}}};
  ViewEdges v;
  for (size_t e = 0; e < kEdges.size(); ++e) {
    const Vector3 a = c[kEdges[e].first];
    const Vector3 b = c[kEdges[e].second];
    Vector3 d = b - a;
    const float length = d.magnitude();
    d = length > 0.00001f ? d * (1.0f / length) : Vector3::zero();
    // A quarter turn on the ground: far-left (-1, 0, 1) to far-right (1, 0, 1) gives (0, 0, 1),
    // pointing outward. Corners in the reverse order would point it inward.
    v.normal[e] = Vector3(-d.z, d.y, d.x);
    v.middle[e] = (a + b) * 0.5f;
  }
  return v;
}

bool ViewEdges::contains(Vector3 p) const {
  for (size_t e = 0; e < normal.size(); ++e) {
    const Vector3 n = normal[e];
    const Vector3 rel = p - middle[e];
    const float s = n.x * rel.x + n.y * rel.y + n.z * rel.z;
    if (s > 0.0f) return false;
    if (s == 0.0f) return true;
  }
  return true;
}

const ViewEdges& ViewEdgesCache::edgesOf(const std::array<Vector3, 4>& corners) {
  // Bit for bit: any change at all remakes the edges (a plain byte compare, as this runs for
  // every pickup of every frame).
  static_assert(sizeof(corners) == 12 * sizeof(float));
  // Without made_, a first call with all-zero corners would match the initial corners_ and return
  // edges never built.
  if (!made_ || std::memcmp(corners.data(), corners_.data(), sizeof(corners)) != 0) {
    edges_ = ViewEdges::of(corners);
    corners_ = corners;
    made_ = true;
  }
  return edges_;
}
