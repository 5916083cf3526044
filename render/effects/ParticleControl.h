#pragma once
// Drives float properties of a particle system's shared material from curves over the
// system's playback time divided by its start lifetime: every object drawn with that
// material changes with it.
//
//   auto* pc = effectObject->AddComponent<ParticleControl>();   // beside the system and its renderer
//   pc->PropertyNames = {"_Cutoff"};  pc->Curves = {fade};
//
// Without a particle system or renderer on its object it switches itself off at start. A
// name without a curve of the same index is logged once and skipped. Template fields:
// "PropertyNames" (strings), "Curves" (curves).

#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class ParticleSystem;
class ParticleSystemRenderer;
}  // namespace engine

class ParticleControl : public engine::Component {
 public:
  ENGINE_CLONEABLE(ParticleControl)

  engine::ParticleSystem* mParticleSystem = nullptr;
  engine::ParticleSystemRenderer* mParticleSystemRenderer = nullptr;
  std::vector<std::string> PropertyNames;
  std::vector<engine::AnimationCurve> Curves;
  bool mode = false;                // not read
  engine::GameObject* o = nullptr;  // not read

  void Start() override;
  void Update() override;
  void readFields(const engine::FieldReader& fields) override;

 private:
  bool warned_ = false;
};
