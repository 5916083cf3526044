/*
 * Computes the flying items' positions from a clock value alone, so the caller owns all timing.
 */
#include "lobby/MergeMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using engine::Vector3;

Vector3 QuadraticBezier(Vector3 a, Vector3 c, Vector3 b, float t) {
  const float u = 1.0f - t;
  return a * (u * u) + c * (2.0f * u * t) + b * (t * t);
}

Vector3 MergeArcPoint(Vector3 from, Vector3 to, Vector3 cameraForward, float t) {
  // With a unit forward vector the arc peaks 1.5 units off the straight line, because the control
  // weighs one half at t = 0.5.
  const Vector3 control = (from + to) * 0.5f - cameraForward * 3.0f;
  return QuadraticBezier(from, control, to, t);
}

Vector3 MergeSpiralPoint(Vector3 centre, float startDistance, float e, int i, int n) {
  // Five movers start 72 degrees apart; max keeps n = 0 from dividing by zero.
  const float degrees =
      e * 2.0f * 360.0f + (360.0f / static_cast<float>(std::max(n, 1))) * static_cast<float>(i);
  const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
  // Without the clamp the radius would turn negative after e = 0.5 and the items would fly out
  // again.
  const float radius = startDistance * (1.0f - std::clamp(2.0f * e, 0.0f, 1.0f));
  return {centre.x + std::sin(radians) * radius, centre.y, centre.z + std::cos(radians) * radius};
}
