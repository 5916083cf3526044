/*
 * Works out a cool-down from a base time and two rates, with a lower bound and a single warning
 * per object.
 */
#include "actors/CoolDown.h"

#include "engine/core/Log.h"

float CoolDown::castTime(int32_t skillId, float castrate, float baseCastTime, float castTimeRate) {
  // With castrate 1, base 2 and rate 0.25 this is 2 - 0.5 = 1.5 s.
  float t = castrate * (baseCastTime - baseCastTime * castTimeRate);
  if (t >= kMinimum) return t;  // false for NaN too
  if (!logged_) {
    engine::log::warning("skill ", skillId, ": cool-down ", t, " s is below ", kMinimum, " s; held at ",
                         kMinimum, " s");
    logged_ = true;
  }
  return kMinimum;
}
