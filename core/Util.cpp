/*
 * Stateless geometry on the x/y plane: points come in by value, and the crossing tests answer with
 * a bool and an out point. Both tests clear that point first. After a false return it is therefore
 * zero or, in the circle test, a touching point that lay off the segment.
 */
#include "core/Util.h"

#include <cmath>

using engine::Vector2;
using engine::Vector3;

namespace {

// Computes in double and rounds once at the end, since the float overload can differ in the last
// bit.
float roundedSin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float roundedCos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }

}  // namespace

bool Util::InterSectionCircle(Vector3 c, float r, Vector3 AP1, Vector3 AP2, Vector3& IP) {
  IP = Vector3(0, 0, 0);
  Vector3 M = (AP1 + AP2) * 0.5f;
  float L = Vector3::Distance(AP1, AP2) * 0.5f;
  auto toM = [&](Vector3 p) { return Vector3::Distance(M, p); };
  auto toA = [&](Vector3 p) { return Vector3::Distance(AP1, p); };

  if (AP1.x != AP2.x) {
    float m = (AP2.y - AP1.y) / (AP2.x - AP1.x);
    float g = (AP1.y * AP2.x - AP1.x * AP2.y) / (AP2.x - AP1.x);
    // Puts y = m * x + g into the circle, giving q * x * x + 2 * o * x + rest = 0; D is a quarter
    // of the discriminant. For c (0, 0), r 5 and the segment (-10, 3) to (10, 3): o = 0, D = 16,
    // so x is -4 or 4.
    float o = m * g - c.y * m - c.x;
    float q = m * m + 1.0f;
    float D = o * o - q * (c.x * c.x + c.y * c.y - r * r + g * g - 2.0f * g * c.y);
    if (D < 0.0f) return false;
    if (D == 0.0f) {
      float x = -o / q;
      IP = Vector3(x, g + m * x, 0.0f);
      return toM(IP) <= L;
    }
    if (D > 0.0f) {
      float root = std::sqrt(D);
      float xa = (-o - root) / q;
      float xb = (-o + root) / q;
      Vector3 X0(xa, g + m * xa, 0.0f);
      Vector3 X1(xb, g + m * xb, 0.0f);
      if (toM(X0) < L || toM(X1) < L) {
        IP = toA(X1) < toA(X0) ? X1 : X0;
        return true;
      }
    }
    return false;  // also when the slope overflowed into NaN
  }

  // A vertical segment has no slope, so x is fixed and only y is solved.
  if (AP1.x < c.x - r || AP1.x > c.x + r) return false;
  if (AP1.x == c.x - r || AP1.x == c.x + r) {
    IP = Vector3(AP1.x, c.y, 0.0f);
    return toM(IP) <= L;
  }
  float dx = AP1.x - c.x;
  float half = std::sqrt(r * r - dx * dx);
  Vector3 plus(AP1.x, c.y + half, 0.0f);
  Vector3 minus(AP1.x, c.y - half, 0.0f);
  if (toM(plus) < L || toM(minus) < L) {
    IP = toA(minus) < toA(plus) ? minus : plus;
    return true;
  }
  return false;
}

Vector3 Util::GetLineInNearPoint(Vector3 AP1, Vector3 AP2, Vector3 Point) {
  Vector3 d = (AP1 - AP2).normalized();
  Vector3 e = (AP1 - Point).normalized();
  return AP1 + d * Vector3::Dot(d, e);
}

bool Util::GetIntersectPoint(Vector3 AP1, Vector3 AP2, Vector3 BP1, Vector3 BP2, Vector3& IP) {
  IP = Vector3(0, 0, 0);
  float rx = AP2.x - AP1.x, ry = AP2.y - AP1.y;
  float sx = BP2.x - BP1.x, sy = BP2.y - BP1.y;
  // Cross product of the two directions; zero means parallel, collinear or a segment of no length.
  float den = rx * sy - ry * sx;
  if (den == 0.0f) return false;
  float uNum = rx * (AP1.y - BP1.y) - ry * (AP1.x - BP1.x);
  float u = uNum / den;
  if (u > 1.0f || u < 0.0f) return false;
  float tNum = (AP1.y - BP1.y) * sx - (AP1.x - BP1.x) * sy;
  float t = tNum / den;
  // With both numerators zero the segments start at the same point, which counts as no crossing.
  if (t < 0.0f || t > 1.0f || (uNum == 0.0f && tNum == 0.0f)) return false;
  IP = Vector3(AP1.x + rx * t, AP1.y + ry * t, 0.0f);
  return true;
}

Vector3 Util::GetZRotate(Vector2 p, float angle) {
  // The factor sits slightly below pi / 180; kept as it is so results match to the bit.
  float a = angle * 0.017453289f;
  float cs = roundedCos(a);
  float sn = roundedSin(a);
  return Vector3(p.x * cs - p.y * sn, p.x * sn + p.y * cs, 0.0f);
}

// For a unit normal, Factor 2 mirrors and 1 only removes the normal part: (1, -1) against (0, 1)
// gives (1, 1) or (1, 0).
Vector3 Util::Reflect(float Factor, Vector3 inDirection, Vector3 inNormal) {
  return inDirection - inNormal * (Factor * Vector3::Dot(inDirection, inNormal));
}
