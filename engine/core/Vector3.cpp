/*
 * Implements bounded motion, projection, reflection and angles for 3D vectors. ProjectOnPlane
 * builds on Project and SignedAngle on Angle, so their handling of near-zero input carries over.
 */
#include "engine/core/Vector3.h"

namespace engine {

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
  Vector3 d = target - current;
  float m = d.magnitude();
  if (m <= maxDelta || m == 0.0f) return target;
  return current + d / m * maxDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  float sq = v.sqrMagnitude();
  if (sq > maxLength * maxLength) return v / Mathf::Sqrt(sq) * maxLength;
  return v;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  // The axes are damped independently, so maxSpeed applies to each axis rather than to the
  // combined speed.
  return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, maxSpeed, deltaTime),
          Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, maxSpeed, deltaTime),
          Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, maxSpeed, deltaTime)};
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sq = Dot(onNormal, onNormal);
  // A near-zero normal has no direction; this zero makes ProjectOnPlane return v unchanged.
  if (sq < 1e-15f) return zero();
  // Dividing by the squared length allows a normal of any length: (3, 4, 0) on (2, 0, 0) is 6 / 4
  // * 2, giving (3, 0, 0).
  return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
  // Needs a unit normal: (1, -1, 0) against (0, 1, 0) has dot -1 and becomes (1, 1, 0).
  return direction - 2.0f * Dot(normal, direction) * normal;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  float denom = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  float d = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return Mathf::Acos(d) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  float a = Angle(from, to);
  // The axis decides only the sign; the size remains the full angle between the two vectors, not
  // the turn about the axis.
  float s = Mathf::Sign(Dot(axis, Cross(from, to)));
  return a * s;
}

}  // namespace engine
