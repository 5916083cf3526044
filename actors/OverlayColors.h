#pragma once
// A colour tween added to an actor's overlay colour: the hit flash, for one.
//
//   actor.overlaycolors.emplace_back(Color{0, 0, 0, 0}, hitColor, 0.5f);
//   // the actor sums the live tweens into colors[4..7] every frame

#include "engine/core/Color.h"

namespace engine {
class AnimationCurve;
}

struct OverlayColors {
  engine::Color from;
  engine::Color to;
  float duration = 0.0f;
  float ElpaedTime = 0.0f;

  OverlayColors(engine::Color from_, engine::Color to_, float duration_)
      : from(from_), to(to_), duration(duration_) {}

  // The colour at the age before this frame, through the tween curve (linear without one),
  // clamped to 0..1. False in the call whose age has reached the duration: that colour is
  // not used. A duration of 0 or less has run out at once.
  bool process(float delta, engine::Color& color, const engine::AnimationCurve* curve);
};
