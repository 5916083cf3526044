#pragma once
// A strip through points the code sets, in world space, turned to face each camera (both
// faces drawn); its width runs from `startWidth` at the first point to `endWidth` at the
// last, and so does its colour.
//
//   auto* line = ring->AddComponent<LineRenderer>();
//   line->material = LoadMaterial(resources, "materials/fx_particle");
//   line->SetPositions(points);               // sets the count too
//   line->startWidth = line->endWidth = 0.05f;
//
// A ParticleRenderHook queues it with the trails. Template fields: "startWidth", "endWidth",
// "widthMultiplier", "startColor", "endColor", "material".

#include <memory>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/particles/StripMesh.h"
#include "engine/render/InstancedDrawQueue.h"

namespace engine {

class Camera;
class Material;
class Mesh;

class LineRenderer : public Component {
 public:
  LineRenderer() = default;
  LineRenderer(const LineRenderer& other);
  ENGINE_CLONEABLE(LineRenderer)

  float startWidth = 1.0f;
  float endWidth = 1.0f;
  float widthMultiplier = 1.0f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  std::shared_ptr<Material> material;

  int positionCount() const { return static_cast<int>(points_.size()); }
  // New points start at the origin; fewer drop the last ones. Below 0 counts as 0.
  void setPositionCount(int count);
  void SetPositions(std::span<const Vector3> points);
  // Outside the count: nothing.
  void SetPosition(int index, Vector3 point);
  // Outside the count: the origin.
  Vector3 GetPosition(int index) const;

  // Builds the strip for this camera and queues it; nothing with fewer than two points.
  // `view` numbers the cameras of one frame, as for trails.
  void Queue(InstancedDrawQueue& queue, Camera& camera, size_t view = 0);
  // The strip of the first view.
  const std::shared_ptr<Mesh>& mesh() const { return meshes_.empty() ? kNoMesh : meshes_[0]; }

  void readFields(const FieldReader& fields) override;

 protected:
  bool wantsFrameCalls() const override { return false; }

 private:
  std::vector<Vector3> points_;
  std::vector<std::shared_ptr<Mesh>> meshes_;  // one per view
  // A strip's lists, kept between rebuilds so a steady frame allocates nothing.
  std::vector<float> widths_, u_;
  std::vector<Color> colors_;
  StripEdges edges_;
  MaterialPropertyBlock bothFaces_;
  static inline const std::shared_ptr<Mesh> kNoMesh;
};

}  // namespace engine
