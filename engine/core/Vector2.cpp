/*
 * Holds the longer 2D operations, which guard their divisions against zero lengths.
 */
#include "engine/core/Vector2.h"

namespace engine {

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
  Vector2 d = target - current;
  float m = d.magnitude();
  // Returning target itself makes the motion end exactly there, without overshoot.
  if (m <= maxDelta || m == 0.0f) return target;
  return current + d / m * maxDelta;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  float sq = v.sqrMagnitude();
  if (sq > maxLength * maxLength) return v / Mathf::Sqrt(sq) * maxLength;
  return v;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  float denom = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past 1, where the arc cosine is NaN.
  float d = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return Mathf::Acos(d) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  float a = Angle(from, to);
  // The 2D cross product is positive for a counter-clockwise turn: (1, 0) to (0, 1) gives 1, hence
  // +90.
  float s = Mathf::Sign(from.x * to.y - from.y * to.x);
  return a * s;
}

}  // namespace engine
