/*
 * Turns a list of world-space points into a camera-facing strip and queues it for drawing. Each
 * Queue call recomputes width, colour and strip coordinate per point, rebuilds the mesh kept for
 * that view and submits it, so edits to the points or settings show at the next call.
 */
#include "engine/particles/LineRenderer.h"

#include <algorithm>

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/particles/StripMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderAssets.h"

namespace engine {

// Members are listed by hand so meshes, working lists and the property block start fresh; a new
// setting must be added here or copies lose it. The material is shared with the original, not
// duplicated.
LineRenderer::LineRenderer(const LineRenderer& other)
    : Component(other),
      startWidth(other.startWidth),
      endWidth(other.endWidth),
      widthMultiplier(other.widthMultiplier),
      startColor(other.startColor),
      endColor(other.endColor),
      material(other.material),
      points_(other.points_) {}  // a copy builds meshes of its own

// The clamp must come before the cast, since a negative count would become a huge unsigned size.
void LineRenderer::setPositionCount(int count) { points_.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPositions(std::span<const Vector3> points) {
  points_.assign(points.begin(), points.end());
}

void LineRenderer::SetPosition(int index, Vector3 point) {
  if (index >= 0 && index < positionCount()) points_[static_cast<size_t>(index)] = point;
}

Vector3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? points_[static_cast<size_t>(index)] : Vector3();
}

void LineRenderer::Queue(InstancedDrawQueue& queue, Camera& camera, size_t view) {
  // Requiring two points also keeps the division by n - 1 below from dividing by zero.
  if (!material || !camera.transform() || points_.size() < 2) return;
  while (meshes_.size() <= view) meshes_.push_back(std::make_shared<Mesh>("line"));
  // The strip's shape depends on the camera, so each view has its own mesh and rebuilding one
  // leaves the others intact.
  const std::shared_ptr<Mesh>& mesh = meshes_[view];
  const size_t n = points_.size();
  widths_.clear();
  u_.clear();
  colors_.clear();
  for (size_t i = 0; i < n; ++i) {
    // The fraction follows the point's index, not the distance along the line. With 5 points,
    // widths 1 to 0 and multiplier 2, the second point has f = 0.25 and width 1.5.
    const float f = static_cast<float>(i) / static_cast<float>(n - 1);
    widths_.push_back(Mathf::LerpUnclamped(startWidth, endWidth, f) * widthMultiplier);
    colors_.push_back(Color::Lerp(startColor, endColor, f));
    u_.push_back(f);
  }
  BuildStrip(*mesh, edges_, points_, widths_, colors_, u_, camera.transform()->forward());
  if (mesh->vertexCount() == 0) return;
  // Filled on first use and then reused. The draw takes a pointer to this block, so it is a member
  // rather than a local.
  if (bothFaces_.isEmpty()) bothFaces_.SetFloat("_Cull", static_cast<float>(CullMode::Off));
  // The points are already in world space, so the object's own transform must not be applied
  // again.
  const Matrix4x4 identity;
  InstancedDraw draw{.mesh = mesh,
                     .material = material,
                     .block = &bothFaces_,
                     .layer = gameObject()->layer,
                     .camera = &camera};
  queue.Add(draw, std::span<const Matrix4x4>(&identity, 1));
}

void LineRenderer::readFields(const FieldReader& f) {
  Component::readFields(f);
  // The current value is the fallback, so an absent field changes nothing.
  startWidth = f.number("startWidth", startWidth);
  endWidth = f.number("endWidth", endWidth);
  widthMultiplier = f.number("widthMultiplier", widthMultiplier);
  startColor = f.color("startColor", startColor);
  endColor = f.color("endColor", endColor);
  // Without a path or resources, the material already set stays.
  if (std::string path = f.text("material"); !path.empty() && f.resources())
    material = LoadMaterial(*f.resources(), path);
}

}  // namespace engine
