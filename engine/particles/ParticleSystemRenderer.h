#pragma once
// Draws the live particles of the ParticleSystem on the same object, one instance each:
// camera-facing quads (billboards) or a mesh turned with the object.
//
//   auto* r = go->AddComponent<ParticleSystemRenderer>();
//   r->sharedMaterial = LoadMaterial(res, "materials/Spark");   // shared by every user
//   r->renderMode = ParticleRenderMode::Mesh; r->mesh = Primitives::Cube(0.2f);
//
// A ParticleRenderHook queues it into the renderer camera by camera. The instance record's
// first vector is the particle colour (Unlit multiplies it in).
// Template fields: "renderMode" ("billboard" | "mesh"), "material" (path).

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/InstancedDrawQueue.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class ParticleSystem;

enum class ParticleRenderMode { Billboard, Mesh };

class ParticleSystemRenderer : public Component {
 public:
  ENGINE_CLONEABLE(ParticleSystemRenderer)

  ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
  std::shared_ptr<Material> sharedMaterial;
  std::shared_ptr<Mesh> mesh;  // Mesh mode; billboards use a unit quad

  ParticleSystem* system() const;
  // Adds this camera's instances of every live particle; nothing without a material.
  void Queue(InstancedDrawQueue& queue, Camera& camera);

  void readFields(const FieldReader& fields) override;

 protected:
  bool wantsFrameCalls() const override { return false; }

 private:
  std::shared_ptr<Mesh> quad_;  // made on first use; owned here so it dies with its users
  std::vector<Matrix4x4> matrices_;
  std::vector<InstanceRecord> records_;
};

}  // namespace engine
