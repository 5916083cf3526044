/*
 * Turns a damage value into a whole number, a short text and a colour graded by its ratio to the
 * player's attack.
 */
#include "actors/DamageNumber.h"

#include <cmath>

std::string DamageFormat(int64_t num) {
  if (num < 10000) return std::to_string(num);
  // The division cuts and does not round: 19999 gives "19K" and 999999 gives "999K".
  if (num < 1000000) return std::to_string(num / 1000) + "K";
  return std::to_string(num / 1000000) + "M";
}

int64_t wholeDamage(float damage) {
  constexpr float kLimit = 9.0e18f;  // below INT64_MAX, exactly representable
  if (std::isnan(damage)) return 0;
  const float whole = std::floor(damage);
  if (whole >= kLimit) return static_cast<int64_t>(kLimit);
  if (whole <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(whole);
}

engine::Color damageLabelColor(float damage, float playerAttack) {
  // With an attack of 100, 149 is white, 150 orange and 700 red.
  if (damage < 1.5f * playerAttack) return {1.0f, 1.0f, 1.0f, 1.0f};
  if (damage < 7.0f * playerAttack) return {1.0f, 0.65f, 0.0f, 1.0f};
  return {1.0f, 0.0f, 0.0f, 1.0f};
}
