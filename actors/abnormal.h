#pragma once
// A status effect on an actor. Only bleeding acts (a damage tick every `term` seconds);
// the other kinds just run out.
//
//   actor.abnormals.emplace_back(AbnormalType::BLEEDING, 0.5f, 2.0f, 12.0f);
//   // the actor's frame ticks it and drops it once it has run out

#include <cstdint>

class Actor;

enum class AbnormalType : int32_t { BLEEDING = 0, ELECTRIC = 1, POISON = 2, BURNING = 3, STUN = 4 };

struct abnormal {
  AbnormalType type = AbnormalType::BLEEDING;
  float term = 0.0f;
  float duration = 0.0f;
  float elapsedtime = 0.0f;
  float termTime = 0.0f;
  float damage = 0.0f;

  abnormal(AbnormalType type_, float term_, float duration_, float damage_)
      : type(type_), term(term_), duration(duration_), damage(damage_) {}

  // One frame; at most one bleeding tick, the remainder of the interval carried over.
  // False once it has run out (its last tick still lands). The tick is the last thing it
  // does, since the hit may change the actor's list of status effects.
  bool process(Actor& a, float delta);
};
