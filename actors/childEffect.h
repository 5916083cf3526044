#pragma once
// An effect object carried by an actor (made and destroyed by skill scripts): after
// `duration` seconds it is let go of, staying where it is in the world; below 0 it stays
// attached for good. It stays in the actor's list either way.
//
//   actor.effects.emplace_back(1.5f, spark);   // spark: a GameObject under the actor's transform

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

struct childEffect {
  float ElpaedTime = 0.0f;
  engine::Handle<engine::GameObject> effect;  // its script may destroy it at any time
  float duration = -1.0f;

  childEffect(float duration_, engine::GameObject* effect_) : effect(effect_), duration(duration_) {}

  void Process(float delta);
};
