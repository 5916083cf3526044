/*
 * Turns a mesh's stored local bounds into an axis-aligned world box, which is only as current as
 * the mesh's last RecalculateBounds.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

Bounds MeshRenderer::worldBounds() const {
  if (!mesh) return {};
  const Bounds& local = mesh->bounds();
  Matrix4x4 m = transform() ? transform()->localToWorldMatrix() : Matrix4x4::identity();
  Vector3 center = m.MultiplyPoint3x4(local.center);
  Vector3 e = local.extents;
  Vector3 extent;
  // Absolute values add up each local axis's reach: half extents of 0.5 turned 45 degrees about y
  // give 0.354 + 0.354 = 0.707 along x.
  for (int row = 0; row < 3; ++row)
    extent[row] = Mathf::Abs(m(row, 0)) * e.x + Mathf::Abs(m(row, 1)) * e.y + Mathf::Abs(m(row, 2)) * e.z;
  Bounds b;
  b.center = center;
  b.extents = extent;
  return b;
}

}  // namespace engine
