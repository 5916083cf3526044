#pragma once
// Steps a clock over three curves at a fixed rate; the curves' values are not applied to
// anything. The engine has no fixed-rate step of its own, so Update runs as many steps of
// kFixedStep as the scaled frame time covers.
//
//   auto* s = go->AddComponent<shaker>();
//   s->duration = 0.5f; s->xcurve = curve;
//
// Template fields: "duration", "direction", "xcurve", "ycurve", "zcurve" (curves).

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

class shaker : public engine::Component {
 public:
  static constexpr float kFixedStep = 0.02f;
  ENGINE_CLONEABLE(shaker)

  float duration = 0;
  float currenttime = 0;
  engine::Vector3 direction;  // not read
  engine::AnimationCurve xcurve, ycurve, zcurve;

  // One fixed-rate step of `dt` seconds.
  void FixedUpdate(float dt);

  void Update() override;
  void readFields(const engine::FieldReader& fields) override;

 private:
  float carried_ = 0;  // scaled time not yet stepped
};
