/*
 * Stores textured triangles and answers a ray query by testing them one after another, keeping the
 * closest hit.
 */
#include "tools/outline/TextureRays.h"

#include <cmath>

namespace outline {

using engine::Vector2;
using engine::Vector3;

void TexturedMeshRays::addQuad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector2 uv0, Vector2 uv1,
                               Vector2 uv2, Vector2 uv3) {
  addTriangle({{p0, p1, p2}, {uv0, uv1, uv2}});
  addTriangle({{p2, p1, p3}, {uv2, uv1, uv3}});
}

std::optional<RayHit> TexturedMeshRays::Raycast(Vector3 origin, Vector3 direction, float maxDistance) const {
  // With a unit direction, t below is a distance and compares directly with maxDistance. The
  // negated test also turns away a NaN maxDistance.
  Vector3 dir = direction.normalized();
  if (dir.sqrMagnitude() == 0.0f || !(maxDistance >= 0.0f)) return {};
  std::optional<RayHit> best;
  float bestT = maxDistance;
  for (const Triangle& tri : triangles_) {
    // Moller-Trumbore, both faces.
    Vector3 e1 = tri.p[1] - tri.p[0];
    Vector3 e2 = tri.p[2] - tri.p[0];
    Vector3 pv = Vector3::Cross(dir, e2);
    float det = Vector3::Dot(e1, pv);
    // The determinant nears zero when the ray runs parallel to the triangle or the triangle has no
    // area.
    if (std::fabs(det) < 1e-12f) continue;
    float inv = 1.0f / det;
    Vector3 tv = origin - tri.p[0];
    float u = Vector3::Dot(tv, pv) * inv;
    if (u < 0.0f || u > 1.0f) continue;
    Vector3 qv = Vector3::Cross(tv, e1);
    float v = Vector3::Dot(dir, qv) * inv;
    if (v < 0.0f || u + v > 1.0f) continue;
    float t = Vector3::Dot(e2, qv) * inv;
    if (t < 0.0f || t > bestT) continue;
    bestT = t;
    // With u = 0.25 and v = 0.25, corner 0 weighs 0.5.
    float w = 1.0f - u - v;
    best = RayHit{origin + dir * t, tri.uv[0] * w + tri.uv[1] * u + tri.uv[2] * v};
  }
  return best;
}

}  // namespace outline
