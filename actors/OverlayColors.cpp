/*
 * Advances one colour tween by a frame: age to curve value to blended colour.
 */
#include "actors/OverlayColors.h"

#include "engine/anim/AnimationCurve.h"

bool OverlayColors::process(float delta, engine::Color& color, const engine::AnimationCurve* curve) {
  float t = duration > 0.0f ? ElpaedTime / duration : 1.0f;
  if (t > 1.0f) t = 1.0f;
  float k = curve ? curve->Evaluate(t) : t;
  k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
  ElpaedTime += delta;
  color = engine::Color{from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k,
                        from.b + (to.b - from.b) * k, from.a + (to.a - from.a) * k};
  // Since t predates this frame's delta, a duration of 0.5 with steps of 0.25 returns true, true,
  // false.
  return t < 1.0f;
}
