#pragma once
// Drives a light's colour and range from curves over a clock that follows the playback time
// of the particle system on the same object (without one the clock stands still).
//
//   auto* lc = flash->AddComponent<LightControl>();   // beside a Light and a ParticleSystem
//   lc->duration = 0.5f; lc->colorfrom = white; lc->colorto = clear; lc->colorcurve = fade;
//
// Each frame reads the curves at currenttime / duration, clamped to 0..1, with the clock as it
// was before this frame's refresh (so the light lags the system by a frame). Without a light
// it logs once at start and does nothing. Template fields: the names of the fields below.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {
class Light;
class ParticleSystem;
}  // namespace engine

class LightControl : public engine::Component {
 public:
  ENGINE_CLONEABLE(LightControl)

  float duration = 0;
  engine::Light* _light = nullptr;
  engine::Color colorfrom = engine::Color::white(), colorto = engine::Color::white();
  engine::AnimationCurve colorcurve;
  float rangefrom = 0, rangeto = 0;
  engine::AnimationCurve rangecurve;
  engine::ParticleSystem* particleSystem = nullptr;  // not read
  float currenttime = 0;

  void Start() override;
  void Update() override;
  void readFields(const engine::FieldReader& fields) override;
};
