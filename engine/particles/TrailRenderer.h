#pragma once
// A ribbon that follows its object: points are laid as it moves and fade out after `time`.
//
//   auto* trail = bullet->AddComponent<TrailRenderer>();
//   trail->time = 0.5f; trail->startWidth = 0.3f; trail->endWidth = 0;
//   trail->colorGradient = ColorGradient::TwoColors(Color::white(), Color(1, 1, 1, 0));
//   trail->material = shared->Clone();      // its own copy, when the game tints it
//   trail->widthMultiplier *= range;        // code scales an effect
//   trail->Clear();                         // forget every point (a pooled effect reused)
//
// LateUpdate records the object's world position on the scaled clock: a new point once it is
// minVertexDistance from the last, the head always at the object. Width and colour follow each
// point's age over `time`: the head is fraction 0, a point about to expire 1 (a young trail
// never reaches endWidth). A ParticleRenderHook builds the strip facing
// each camera and queues it; both faces are drawn. With autodestruct the object is destroyed
// once its trail has run out. Template fields: "time", "minVertexDistance", "startWidth",
// "endWidth", "widthMultiplier", "startColor", "endColor", "autodestruct", "emitting", "material".

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/particles/ColorGradient.h"
#include "engine/particles/StripMesh.h"
#include "engine/render/InstancedDrawQueue.h"

namespace engine {

class Camera;
class Material;
class Mesh;

class TrailRenderer : public Component {
 public:
  TrailRenderer() = default;
  TrailRenderer(const TrailRenderer& other);
  ENGINE_CLONEABLE(TrailRenderer)

  float time = 5.0f;
  float minVertexDistance = 0.1f;
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  float widthMultiplier = 1.0f;
  ColorGradient colorGradient;
  bool emitting = true;
  bool autodestruct = false;
  std::shared_ptr<Material> material;

  void Clear();
  // Recorded points, oldest first (the head is not one of them until it is laid).
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vector3 GetPosition(int index) const;
  // Advances the trail's clock and lays or drops points; LateUpdate calls it with the frame delta.
  void Step(float dt);

  // Builds the strip for this camera and queues it; nothing with fewer than two points.
  // `view` numbers the cameras of one frame: each has a strip of its own, since every
  // camera's draws are queued before any of them renders.
  void Queue(InstancedDrawQueue& queue, Camera& camera, size_t view = 0);
  // The strip of the first view.
  const std::shared_ptr<Mesh>& mesh() const { return meshes_.empty() ? kNoMesh : meshes_[0]; }

  void LateUpdate() override;
  void readFields(const FieldReader& fields) override;

 private:
  struct Point {
    Vector3 position;
    float born = 0.0f;
  };
  Vector3 head() const;
  void BuildStrip(Mesh& mesh, Vector3 viewDirection);

  std::vector<Point> points_;
  float clock_ = 0.0f;
  bool hadPoints_ = false;
  bool hasLaid_ = false;
  Vector3 lastLaid_;
  std::vector<std::shared_ptr<Mesh>> meshes_;  // one per view
  // A strip's lists, kept between rebuilds so a steady frame allocates nothing.
  std::vector<Vector3> line_;
  std::vector<float> fraction_, widths_;
  std::vector<Color> colors_;
  StripEdges edges_;
  MaterialPropertyBlock bothFaces_;
  static inline const std::shared_ptr<Mesh> kNoMesh;
};

}  // namespace engine
