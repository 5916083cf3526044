/*
 * Builds, converts and blends rotations, taking and giving degrees and using radians only around
 * the trigonometric calls. Directions are normalised on the way in, and a zero direction gives the
 * identity instead of a division by zero. Euler angles are composed from three axis rotations and
 * read back from rotation matrix entries in the same order. RotateTowards goes through Slerp,
 * which hands nearly equal inputs to Lerp.
 */
#include "engine/core/Quaternion.h"

namespace engine {
namespace {

// A tiny negative angle can round up to 360 itself in single precision, so that result becomes 0
// and the range stays half-open.
float wrap360(float degrees) {
  float r = Mathf::Repeat(degrees, 360.0f);
  return r >= 360.0f ? 0.0f : r;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n == Vector3::zero()) return identity();
  // A quaternion stores half the angle: 90 degrees about up gives (0, 0.7071, 0, 0.7071).
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  float s = Mathf::Sin(half);
  return {n.x * s, n.y * s, n.z * s, Mathf::Cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) * AngleAxis(z, Vector3::forward());
}

// Expands the rotation matrix of q and applies it to v; lengths are kept only when q has unit
// length.
Vector3 operator*(Quaternion q, Vector3 v) {
  float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
  float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
          (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
          (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix entries needed for the y-x-z decomposition.
  float m02 = 2.0f * (x * z + w * y);
  float m22 = 1.0f - 2.0f * (x * x + y * y);
  float m12 = 2.0f * (y * z - w * x);
  float m10 = 2.0f * (x * y + w * z);
  float m11 = 1.0f - 2.0f * (x * x + z * z);
  // Pitch from atan2 keeps precision near +-90 degrees; only a true gimbal lock (no yaw
  // left in the matrix) folds roll into yaw.
  float c = Mathf::Sqrt(m02 * m02 + m22 * m22);
  float ex = Mathf::Atan2(-m12, c) * Mathf::Rad2Deg;
  float ez = c < 1e-6f ? 0.0f : Mathf::Atan2(m10, m11) * Mathf::Rad2Deg;
  return {wrap360(ex), eulerY(), wrap360(ez)};
}

float Quaternion::eulerY() const {
  float m02 = 2.0f * (x * z + w * y);
  float m22 = 1.0f - 2.0f * (x * x + y * y);
  float c = Mathf::Sqrt(m02 * m02 + m22 * m22);
  // At a pitch of +-90 degrees m02 and m22 both vanish, so the yaw comes from m20 and m00, which
  // then hold yaw and roll combined. The threshold must match the one in eulerAngles, which sets
  // roll to 0 there.
  if (c < 1e-6f) {
    float m20 = 2.0f * (x * z - w * y);
    float m00 = 1.0f - 2.0f * (y * y + z * z);
    return wrap360(Mathf::Atan2(-m20, m00) * Mathf::Rad2Deg);
  }
  return wrap360(Mathf::Atan2(m02, m22) * Mathf::Rad2Deg);
}

Quaternion Quaternion::normalized() const {
  float m = Mathf::Sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-5f) return identity();
  return {x / m, y / m, z / m, w / m};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  Quaternion q = normalized();
  // Rounding can leave w just past 1, where Acos gives NaN.
  float cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
  degrees = 2.0f * Mathf::Acos(cw) * Mathf::Rad2Deg;
  float s = Mathf::Sqrt(1.0f - cw * cw);
  // Without a rotation the axis is undefined, so right stands in and the division by s is avoided.
  axis = s < 1e-5f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  if (r == Vector3::zero()) {
    // up is parallel to forward: any perpendicular will do.
    r = Vector3::Cross(Mathf::Abs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f).normalized();
  }
  Vector3 u = Vector3::Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times one component, chosen so that it is well away from zero. The
  // identity has trace 3, so s = 4 and w = 1.
  if (trace > 0.0f) {
    float s = Mathf::Sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = Mathf::Sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = Mathf::Sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = Mathf::Sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  float d = Vector3::Dot(a, b);
  // For opposite directions the cross product and 1 + d both vanish, so a half turn about a
  // perpendicular axis is used; up replaces right when a lies along right.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // Adding 1 to the dot product halves the angle: at 90 degrees the vector part has length 1 and w
  // is 1, which normalises to w = 0.7071, the cosine of 45.
  return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, hence Abs; Min keeps rounding from leaving the domain of Acos.
  float d = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : Mathf::Acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  // Flipping b when the dot product is negative blends along the shorter arc.
  float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  return Quaternion(a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                    a.w + (b.w * sign - a.w) * t)
      .normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Near 1 the sine of theta is too small to divide by, and a straight blend is nearly the same.
  if (d > 0.9995f) return Lerp(a, b, t);
  float theta = Mathf::Acos(d);
  float s = Mathf::Sin(theta);
  float wa = Mathf::Sin((1.0f - t) * theta) / s;
  float wb = Mathf::Sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  // Angle reports 0 below about 0.16 degrees, so this snaps to the target and also guards the
  // division below.
  if (angle == 0.0f) return to;
  return Slerp(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

}  // namespace engine
