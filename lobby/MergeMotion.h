#pragma once
// Where the merge screen's flying items are: the arc an item takes into its slot (and the
// slotted items into the result slot), and the spiral of merge-all's five items.
//
//   Vector3 at = MergeArcPoint(from, to, camera->forward(), t);   // t in [0, 1]
//   Vector3 p = MergeSpiralPoint(centre, startDistance, e, i, 5); // e: half the scaled seconds

#include "engine/core/Vector3.h"

// The quadratic Bezier point at `t` from `a` through the control `c` to `b`.
engine::Vector3 QuadraticBezier(engine::Vector3 a, engine::Vector3 c, engine::Vector3 b, float t);
// The arc from `from` to `to` bulging towards the viewer: the control point is their midpoint
// moved 3 units against the camera's forward direction.
engine::Vector3 MergeArcPoint(engine::Vector3 from, engine::Vector3 to, engine::Vector3 cameraForward,
                              float t);
// Mover i of n at the spiral's clock `e`: one full turn around `centre` in the x-z plane by
// e = 0.5 while the distance shrinks from `startDistance` to 0.
engine::Vector3 MergeSpiralPoint(engine::Vector3 centre, float startDistance, float e, int i, int n);
