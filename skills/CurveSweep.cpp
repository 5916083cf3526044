/*
 * Steps a projectile toward a target with a callback at each stop, and turns vectors about the
 * vertical axis.
 */
#include "skills/CurveSweep.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "skills/projectile.h"

using engine::Vector3;

namespace curvesweep {

int run(projectile& p, Vector3 target, float range, const std::function<void(Vector3)>& test) {
  Vector3 d = target - p.position;
  float l = d.magnitude();
  int tests = 0;
  if (l > 0.0f) {
    Vector3 u = l > 1e-5f ? d / l : Vector3::zero();
    // l = 5 and range 2.5 give steps of 2: tests at 0, 2 and 4, leaving the projectile at 6 until
    // the caller resets it.
    float g = l / range;
    float sum = 0.0f;
    do {
      test(p.position);
      ++tests;
      if (!(g > 0.0f) || !std::isfinite(g)) break;
      p.setPosition(p.position + u * g);
      sum += g;
    } while (sum < l);
  }
  return tests;
}

// Positive degrees turn +z toward +x: (0, 0, 1) by 90 gives (1, 0, 0).
Vector3 turn(Vector3 v, float degrees) {
  float r = degrees * engine::Mathf::Deg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return Vector3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

}  // namespace curvesweep
