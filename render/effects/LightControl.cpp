/*
 * Start looks up the light once, and Update blends its colour and range between their two ends by
 * the curves' values. currenttime carries the clock from one frame to the next.
 */
#include "render/effects/LightControl.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Light.h"
#include "render/effects/EffectFields.h"

using namespace engine;

void LightControl::Start() {
  _light = gameObject()->GetComponent<Light>();
  if (!_light) log::error("LightControl: no light on ", gameObject()->name());
}

void LightControl::Update() {
  // A zero duration reads both curves at 0 and avoids the division.
  const float t = duration != 0 ? currenttime / duration : 0.0f;
  if (auto* ps = gameObject()->GetComponent<ParticleSystem>()) currenttime = ps->time();
  if (!_light) return;
  _light->color = colorfrom + (colorto - colorfrom) * Mathf::Clamp01(colorcurve.Evaluate(t));
  // The clamp is on the curve's value, not on t. From 2 to 6 with a curve value of 0.25 the range
  // is 3; a value of 1.4 counts as 1 and gives 6.
  _light->range = rangefrom + (rangeto - rangefrom) * Mathf::Clamp01(rangecurve.Evaluate(t));
}

void LightControl::readFields(const FieldReader& f) {
  Component::readFields(f);
  duration = f.number("duration", duration);
  colorfrom = f.color("colorfrom", colorfrom);
  colorto = f.color("colorto", colorto);
  rangefrom = f.number("rangefrom", rangefrom);
  rangeto = f.number("rangeto", rangeto);
  ReadCurve(f, "colorcurve", colorcurve);
  ReadCurve(f, "rangecurve", rangecurve);
}
