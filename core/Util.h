#pragma once
// Small helpers in the x/y plane: the circle-segment test, nearest points, segment crossing,
// rotation about z, reflection and easing.
//
//   engine::Vector3 ip;
//   if (Util::InterSectionCircle(centre, r, a, b, ip)) ...
//   engine::Vector3 bounced = Util::Reflect(2.0f, direction, wallNormal);
//
// Single precision; out values are written as each routine says, also when it returns false.

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

class Util {
 public:
  // The circle-segment test of util in x/y: the half length and the distances to the
  // segment's middle are three-dimensional; two crossings report the one nearer to AP1.
  static bool InterSectionCircle(engine::Vector3 center, float r, engine::Vector3 AP1, engine::Vector3 AP2,
                                 engine::Vector3& IP);
  static engine::Vector3 GetLineInNearPoint(engine::Vector3 AP1, engine::Vector3 AP2, engine::Vector3 Point);
  // Segment AP1-AP2 against segment BP1-BP2 in x/y.
  static bool GetIntersectPoint(engine::Vector3 AP1, engine::Vector3 AP2, engine::Vector3 BP1,
                                engine::Vector3 BP2, engine::Vector3& IP);
  // p turned by `angle` degrees about z.
  static engine::Vector3 GetZRotate(engine::Vector2 p, float angle);
  static engine::Vector3 Reflect(float Factor, engine::Vector3 inDirection, engine::Vector3 inNormal);
  static float easeInQuad(float start, float end, float value) {
    return (end - start) * value * value + start;
  }
};
