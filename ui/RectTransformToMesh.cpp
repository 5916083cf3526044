/*
 * Builds a flat quad centred on the origin from a rectangle's corners and hands it to the UI mesh.
 * MakeQuad does the geometry; OnPopulateMesh keeps its result in quad_ and on later calls only
 * refills the mesh with the current vertex colour.
 */
#include "ui/RectTransformToMesh.h"

#include <cmath>

#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr float kReferenceWidth = 1920.0f;
constexpr float kTargetWidth = 1080.0f;
constexpr std::array<uint32_t, 6> kTriangles = {0, 1, 2, 2, 3, 0};

engine::Vector3 cross(engine::Vector3 a, engine::Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

engine::Vector3 normalized(engine::Vector3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A quad without area gets zero normals rather than a division by zero.
  if (length <= 0) return {0, 0, 0};
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

std::shared_ptr<engine::Texture> RectTransformToMesh::mainTexture() const {
  return material ? material->properties.GetTexture("_BaseMap") : nullptr;
}

RectTransformToMesh::Quad RectTransformToMesh::MakeQuad(const std::array<engine::Vector3, 4>& corners) {
  // Corners 300 apart give 300 * 1080 / 1920 = 168.75, so x runs from -84.375 to 84.375; the
  // height keeps its scale.
  const float w = (corners[2].x - corners[1].x) * kTargetWidth / kReferenceWidth;
  const float h = corners[1].y - corners[0].y;
  Quad q;
  q.positions = {engine::Vector3{-w / 2, -h / 2, 0}, engine::Vector3{-w / 2, h / 2, 0},
                 engine::Vector3{w / 2, h / 2, 0}, engine::Vector3{w / 2, -h / 2, 0}};
  q.uvs = {engine::Vector2{0, 0}, engine::Vector2{0, 1}, engine::Vector2{1, 1}, engine::Vector2{1, 0}};
  // Each vertex takes the sum of its triangles' face normals, normalised.
  std::array<engine::Vector3, 4> sum{};
  for (size_t t = 0; t < kTriangles.size(); t += 3) {
    const engine::Vector3 a = q.positions[kTriangles[t]], b = q.positions[kTriangles[t + 1]],
                          c = q.positions[kTriangles[t + 2]];
    // For the first triangle this crosses (0, h, 0) with (w, h, 0), giving (0, 0, -w * h): with
    // positive sizes both faces point to -z.
    const engine::Vector3 face = cross(b - a, c - a);
    for (size_t k = 0; k < 3; ++k) sum[kTriangles[t + k]] = sum[kTriangles[t + k]] + face;
  }
  for (size_t i = 0; i < 4; ++i) q.normals[i] = normalized(sum[i]);
  return q;
}

void RectTransformToMesh::OnPopulateMesh(engine::ui::UiMesh& out) {
  if (!quad_) {
    engine::ui::RectTransform* rect = rectTransform();
    // Nothing is stored here, so the next rebuild tries again.
    if (!rect) return;
    quad_ = MakeQuad(rect->GetLocalCorners());
  }
  out.clear();
  const engine::Color32 colour = vertexColor();
  for (size_t i = 0; i < 4; ++i) out.addVertex({quad_->positions[i], quad_->normals[i], quad_->uvs[i], colour});
  for (size_t t = 0; t < kTriangles.size(); t += 3) out.addTriangle(kTriangles[t], kTriangles[t + 1], kTriangles[t + 2]);
}
