/*
 * Reduces a direction to unit length; the 1e-5 floor avoids dividing by zero.
 */
#include "skills/autoshotgun.h"

engine::Vector3 autoshotgun::setUpDirection(engine::Vector3 dir) const {
  float l = dir.magnitude();
  return l > 1e-5f ? dir / l : engine::Vector3::zero();
}
