#pragma once
// Draws the live particles of the ParticleSystem on the same object as scene objects of
// their own, in place of the system's renderer (switched off at start): a unit quad turned to
// face `billboardCamera`, or, when the renderer draws meshes, a copy of its mesh turned with
// this object. Each drawn particle has its own copy of `material`, whose "_TintColor" is the
// particle's colour times `basicColor`; its scale is the particle's size, times the three
// size curves over its life when `useSizeOverLife` is set.
//
//   auto* cp = effectObject->AddComponent<CustomParticle>();   // beside a ParticleSystem
//   cp->material = LoadMaterial(res, "materials/Spark");       // its "_TintColor" becomes basicColor
//
// One drawn object per live particle, by particle index: surplus objects go from the front of
// the list. The objects ("Particle<ID>") sit under this object's parent and go with
// this component. Meant for effects with few particles. Template fields: "material" (path),
// "useSizeOverLife", "sizeOverLifeX/Y/Z" (curves), "pivot", "basicColor".

#include <memory>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {
class Camera;
class GameObject;
class Material;
class Mesh;
class ParticleSystemRenderer;
class Transform;
}  // namespace engine

class CustomParticle : public engine::Component {
 public:
  // One drawn particle: `pivot` is placed like the particle, `particle` (its child at the
  // owner's offset) carries the quad or mesh.
  struct quadInfo {
    // A unit quad (`quad`, which the owner shares among its particles).
    static quadInfo ForQuad(engine::Scene& scene, const std::shared_ptr<engine::Mesh>& quad,
                            const std::shared_ptr<engine::Material>& _material, int ID,
                            engine::Vector3 _pivot, engine::Transform* parent, int layer);
    // The particle mesh; the pivot starts at the origin.
    static quadInfo ForMesh(engine::Scene& scene, const std::shared_ptr<engine::Mesh>& _mesh,
                            const std::shared_ptr<engine::Material>& _material, int ID,
                            engine::Vector3 _pivot, engine::Transform* parent, int layer);

    engine::Handle<engine::GameObject> pivot;
    engine::Handle<engine::GameObject> particle;
    std::shared_ptr<engine::Material> material;

    engine::Vector3 scale() const;
    void setScale(engine::Vector3 s);
    void setPivot(engine::Vector3 _pivot);
  };

  CustomParticle();
  // A copy draws its own particles: it starts with no drawn objects.
  CustomParticle(const CustomParticle& other);
  ENGINE_CLONEABLE(CustomParticle)

  engine::Handle<engine::Camera> billboardCamera;
  std::shared_ptr<engine::Material> material;
  bool useSizeOverLife = false;
  engine::AnimationCurve sizeOverLifeX, sizeOverLifeY, sizeOverLifeZ;
  engine::Vector3 pivot;
  engine::Color pivotColor{1, 0, 0, 1};  // editor marker only
  float pivotRadius = 0.1f;              // editor marker only
  engine::ParticleSystem* m_system = nullptr;
  engine::ParticleSystemRenderer* m_render = nullptr;
  std::vector<engine::Particle> m_particles;  // refilled every frame, storage kept
  std::vector<quadInfo> quadList;
  engine::Color basicColor = engine::Color::white();
  int ID = 0;

  void Init();
  void draw();
  static void billBoardLookAt(engine::Transform& _obj, const engine::Camera* _targetCamera);
  void clearList();
  // Moves every drawn particle to the current `pivot` offset.
  void setPivot();

  // The life fraction 0..1 a particle's size curves are read at (0 without a lifetime).
  static float lifeFraction(const engine::Particle& p);

  void Start() override { Init(); }
  void Update() override { draw(); }
  void OnDestroy() override { clearList(); }
  void readFields(const engine::FieldReader& fields) override;

 private:
  std::shared_ptr<engine::Mesh> quad_;
};
