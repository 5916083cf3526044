#pragma once
// The effective cool-down of a skill slot, never shorter than one frame at 30 per second:
// the script clock divides by it.
//
//   CoolDown cd;                               // one per slot
//   float t = cd.castTime(skillId, castrate, _castTime, castTimeRate);
//
// castrate x (_castTime - _castTime x castTimeRate); a result below kMinimum (0 or less,
// NaN, or a positive sliver) becomes kMinimum, and the first such result is logged. A slot
// that replaces another at the end of a cycle takes the old one's CoolDown along, so the
// log stays at one line per skill.

#include <cstdint>

class CoolDown {
 public:
  static constexpr float kMinimum = 1.0f / 30.0f;

  float castTime(int32_t skillId, float castrate, float baseCastTime, float castTimeRate);
  bool clamped() const { return logged_; }

 private:
  bool logged_ = false;
};
