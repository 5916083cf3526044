/*
 * Update banks frame time and spends it in fixed steps, each moving currenttime on, with no cap at
 * duration.
 */
#include "render/effects/shaker.h"

#include "engine/core/Clock.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Scene.h"
#include "render/effects/EffectFields.h"

using namespace engine;

void shaker::FixedUpdate(float dt) {
  // A zero duration evaluates at 0 instead of dividing by zero.
  const float t = duration != 0 ? currenttime / duration : 0.0f;
  (void)xcurve.Evaluate(t);
  (void)ycurve.Evaluate(t);
  (void)zcurve.Evaluate(t);
  currenttime += dt;
}

void shaker::Update() {
  carried_ += scene().clock().deltaTime();
  // A 0.05 frame runs two steps and carries about 0.01 over.
  while (carried_ >= kFixedStep) {
    carried_ -= kFixedStep;
    FixedUpdate(kFixedStep);
  }
}

void shaker::readFields(const FieldReader& f) {
  Component::readFields(f);
  duration = f.number("duration", duration);
  direction = f.vector3("direction", direction);
  ReadCurve(f, "xcurve", xcurve);
  ReadCurve(f, "ycurve", ycurve);
  ReadCurve(f, "zcurve", zcurve);
}
