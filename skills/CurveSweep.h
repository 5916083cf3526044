#pragma once
// The sub-stepped sweep of the thrown weapons: from the current position to the frame's
// target in steps of the distance divided by the range, a test at each step's start; the
// caller then sets the position to the target. With a range of 1 or more it tests the smallest whole
// number of points not below the range; below 1 only the start. A step that is not above 0 (a
// range of 0 or less) would never get through: then only the start is tested.
//
//   curvesweep::run(*this, target, range, [&](engine::Vector3 at) { test(at); });
//   setPosition(target);

#include <functional>

#include "engine/core/Vector3.h"

class projectile;

namespace curvesweep {

// Calls `test` at each step's point with the projectile moved there; returns the number of tests.
int run(projectile& p, engine::Vector3 target, float range, const std::function<void(engine::Vector3)>& test);

// (x, y, z) turned by `degrees` about the vertical axis.
engine::Vector3 turn(engine::Vector3 v, float degrees);

}  // namespace curvesweep
