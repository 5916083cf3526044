#pragma once
// Gives every live particle of the ParticleSystem on the same object a trail of its own: a
// copy of `trailPrefab` (a template whose root carries a TrailRenderer) drawing its own copy
// of `material`, moved to its particle after every frame's updates.
//
//   auto* pt = effectObject->AddComponent<ParticleTrail>();    // beside a ParticleSystem
//   pt->trailPrefab = res.load<Template>("fx/DefaultTrail");    // copies: "DefaultTrail(Clone)"
//   pt->material = LoadMaterial(res, "materials/Trail");
//
// One trail per live particle, by particle index. When the particle at an index is younger
// than the one its trail followed (the system dropped an older one), that trail is cleared
// and swapped towards the end, behind the trails still in use; surplus trails go from the
// back. trailAllClear() stops the system, then over the next frames clears it, drops every
// trail and destroys every "DefaultTrail(Clone)" of the scene. Meant for effects with few
// particles. Template fields: "trailPrefab" (template path), "material" (path).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {
class Material;
class Template;
class TrailRenderer;
}  // namespace engine

class ParticleTrail : public engine::Component {
 public:
  struct trailInfo {
    // A fresh copy of the template with its own copy of the material; free until placed.
    trailInfo(ParticleTrail* a_main, const engine::Template& _prefab,
              const std::shared_ptr<engine::Material>& _material);

    float playTime = -1;  // age of the particle followed last frame; -1: free
    engine::Handle<engine::TrailRenderer> trail;
    ParticleTrail* main = nullptr;

    void setPosition(engine::Vector3 _position, const engine::Particle& a_particle);
    void reset();
    bool checkParticle(const engine::Particle&) const { return false; }
  };

  ParticleTrail() = default;
  // A copy makes trails of its own.
  ParticleTrail(const ParticleTrail& other);
  ENGINE_CLONEABLE(ParticleTrail)

  std::shared_ptr<const engine::Template> trailPrefab;
  std::shared_ptr<engine::Material> material;
  engine::ParticleSystem* m_system = nullptr;
  std::vector<trailInfo> list;
  std::vector<engine::Particle> m_particles;  // refilled every frame, storage kept

  void init();
  void drawStaticType();
  void swapIndex2LastIndex(int a_index);
  void clearList();
  void trailAllClear();
  static float getPlayTime(const engine::Particle& a_particle) { return a_particle.age(); }
  void DebugText(const std::string&) {}

  void Start() override { init(); }
  void LateUpdate() override { drawStaticType(); }
  void OnDestroy() override { clearList(); }
  void readFields(const engine::FieldReader& fields) override;

 private:
  engine::Routine ClearAll();
};
