/*
 * Geometry helpers: quadratic curves, direction vectors, line intersections computed from x and z,
 * and an ellipse-circle test. That test folds the circle's centre into one quadrant, settles the
 * simple cases directly and leaves the rest to iterate, which keeps halving the quarter arc. The
 * halving relies on a coefficient table built once and shared by all calls.
 */
#include "core/MathUtil.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Vector2.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Single-precision cosine computed in double and rounded once to float, so the coefficients
// are the same on every platform's float cosine.
float roundedCos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }

// 4 shifted left by i as a 32-bit signed value: the count wraps at 32 and bits fall off the
// top (done on unsigned so there is no undefined behaviour).
int32_t polygonSides(int i) { return static_cast<int32_t>(uint32_t{4} << (i % 32)); }

// For step i, inner scales the sum of an arc's two end points to the arc's middle point on the
// ellipse, and outer scales the sum of two neighbouring points to the corner where their tangents
// meet. Step 1 has 8 sides: inner is 0.5 / cos 45° = 0.7071 and outer is 0.5 / cos² 22.5° =
// 0.5858.
struct Coefficients {
  std::array<float, MathUtil::maxIterations + 1> inner{};
  std::array<float, MathUtil::maxIterations + 1> outer{};
  Coefficients() {
    for (int i = 0; i <= MathUtil::maxIterations; ++i) {
      float n = static_cast<float>(polygonSides(i));
      inner[i] = 0.5f / roundedCos(6.2831855f / n);
      float c = roundedCos(3.1415927f / n);
      outer[i] = 0.5f / (c * c);
    }
  }
};

const Coefficients& coefficients() {
  static const Coefficients table;  // built on first use, never changed
  return table;
}

// Positive when e lies clockwise of d: d = (0, 1) and e = (1, 0) give 1. The side tests in iterate
// depend on this sign.
float cross(Vector2 d, Vector2 e) { return d.y * e.x - d.x * e.y; }

}  // namespace

const std::array<float, MathUtil::maxIterations + 1>& MathUtil::innerPolygonCoef() {
  return coefficients().inner;
}
const std::array<float, MathUtil::maxIterations + 1>& MathUtil::outerPolygonCoef() {
  return coefficients().outer;
}

Vector3 MathUtil::QuadraticCurve(Vector3 a, Vector3 b, Vector3 c, float t) {
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  Vector3 p = a + (b - a) * t;
  Vector3 q = b + (c - b) * t;
  return p + (q - p) * t;
}

// Blends two linear blends, so the curve starts at a, ends at c and is only pulled towards b: 0,
// 10, 0 at t = 0.5 gives 5. Clamping t keeps it from running past its ends.
float MathUtil::QuadraticCurve(float a, float b, float c, float t) {
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  float p = a + (b - a) * t;
  float q = b + (c - b) * t;
  return p + (q - p) * t;
}

// Diagonals are not normalised: they have length √2, against 1 for the straight directions.
Vector3 MathUtil::Direction2Vector(Direction direction) {
  switch (direction) {
    case Direction::D: return {0, 0, -1};
    case Direction::RD: return {1, 0, -1};
    case Direction::R: return {1, 0, 0};
    case Direction::UR: return {1, 0, 1};
    case Direction::U: return {0, 0, 1};
    case Direction::LU: return {-1, 0, 1};
    case Direction::L: return {-1, 0, 0};
    case Direction::LD: return {-1, 0, -1};
    default: return {0, 0, 0};
  }
}

bool MathUtil::segmentSegmentIntersection2D(Vector3 p1, Vector3 p2, Vector3 p3, Vector3 p4, Vector3& found) {
  float rx = p2.x - p1.x, rz = p2.z - p1.z;
  float sx = p4.x - p3.x, sz = p4.z - p3.z;
  float den = rx * sz - rz * sx;
  if (den == 0.0f) return false;
  // The fraction of the way from p1 to p2. With p1 (0,0,0), p2 (4,0,0), p3 (1,0,-1) and p4
  // (1,0,1), den is 8 and t is 2 / 8 = 0.25, so found is (1,0,0).
  float t = ((p3.x - p1.x) * sz - (p3.z - p1.z) * sx) / den;
  if (t < 0.0f || t > 1.0f) return false;
  found = p1 + (p2 - p1) * t;
  return true;
}

bool MathUtil::lineLineIntersection2D(Vector3 p1, Vector3 p2, Vector3 p3, Vector3 p4, Vector3& ip) {
  ip = Vector3(0, 0, 0);
  // Zero when the lines are parallel or either pair of points coincides in x and z; ip then stays
  // at the zero vector.
  float den = (p1.x - p2.x) * (p3.z - p4.z) - (p1.z - p2.z) * (p3.x - p4.x);
  if (den == 0.0f) return false;
  float a = p1.x * p2.z - p1.z * p2.x;
  float b = p3.x * p4.z - p3.z * p4.x;
  ip = Vector3((a * (p3.x - p4.x) - (p1.x - p2.x) * b) / den, (a * (p3.z - p4.z) - (p1.z - p2.z) * b) / den,
               0.0f);
  return true;
}

bool MathUtil::ellipsecircleIntersection(float x0, float y0, float w, float h, float x1, float y1, float r) {
  // The ellipse is symmetric about both axes, so the distances alone decide and only the first
  // quadrant needs testing.
  float x = std::fabs(x1 - x0);
  float y = std::fabs(y1 - y0);
  float rr = r * r;
  // Half sizes are lengths. With one of them 0 the rhombus test below would accept any
  // circle on the axis line (both 0: any circle at all): the ellipse is a segment, or its
  // centre, and the circle meets it when near enough.
  w = std::fabs(w);
  h = std::fabs(h);
  if (w == 0.0f || h == 0.0f) {
    float dx = x > w ? x - w : 0.0f;
    float dy = y > h ? y - h : 0.0f;
    return dx * dx + dy * dy <= rr;
  }
  if (x * x + (h - y) * (h - y) <= rr) return true;
  if ((w - x) * (w - x) + y * y <= rr) return true;
  // The centre lies in the rhombus through the ellipse's four tips, which is inside the ellipse.
  // For w = 4, h = 2, the point (1, 1) gives 6 <= 8.
  if (x * h + y * w <= w * h) return true;
  float edge = x * h + y * w - w * h;
  float along = x * w - y * h;
  // The distance to the rhombus edge is edge / sqrt(w² + h²), compared squared to avoid the root.
  // The range of along keeps the nearest point between the two tips.
  if (edge * edge <= (w * w + h * h) * rr && -h * h <= along && along <= w * w) return true;
  // Only a circle that reaches the ellipse's bounding box can still touch it; the others are
  // rejected without iterating.
  if ((x - w) * (x - w) + (y - h) * (y - h) <= rr || (w >= x && h >= y - r) || (h >= y && w >= x - r)) {
    return iterate(x, y, w, 0.0f, 0.0f, h, rr);
  }
  return false;
}

bool MathUtil::iterate(float x, float y, float c0x, float c0y, float c2x, float c2y, float rr) {
  const auto& inner = innerPolygonCoef();
  const auto& outer = outerPolygonCoef();
  Vector2 p(x, y);
  Vector2 c0(c0x, c0y);
  Vector2 c2(c2x, c2y);
  for (int t = 1; t <= maxIterations; ++t) {
    // c0 and c2 are the ends of the arc still in question, and c1 is its middle point on the
    // ellipse.
    Vector2 c1 = (c0 + c2) * inner[t];
    Vector2 d = p - c1;
    if (d.sqrMagnitude() <= rr) return true;

    Vector2 e = c2 - c1;
    float de = Vector2::Dot(d, e);
    float ee = e.sqrMagnitude();
    float k = cross(d, e);
    // The centre projects onto the chord c1 to c2 and is either on the ellipse's inner side (k >=
    // 0) or within the radius of it. The second chord runs the other way, so its sign test is
    // reversed.
    if (0.0f <= de && de <= ee && (k >= 0.0f || rr * ee >= k * k)) return true;

    e = c0 - c1;
    de = Vector2::Dot(d, e);
    ee = e.sqrMagnitude();
    k = cross(d, e);
    if (0.0f <= de && de <= ee && (k <= 0.0f || rr * ee >= k * k)) return true;

    // c3 is where the tangents at c0 and c1 meet, and c4 is its mirror image on the c2 side. If
    // the circle covers one of these corners, only that half of the arc is kept.
    Vector2 c3 = (c0 + c1) * outer[t];
    if ((c3 - p).sqrMagnitude() < rr) {
      c2 = c1;
      continue;
    }
    Vector2 c4 = c1 * 2.0f - c3;
    if ((c4 - p).sqrMagnitude() < rr) {
      c0 = c1;
      continue;
    }
    Vector2 f = c3 - c1;
    float ff = f.sqrMagnitude();
    float kf = cross(d, f);
    // The centre is outside the tangent at c1 by at least the radius, so that line separates the
    // circle from the ellipse.
    if (kf > 0.0f && rr * ff <= kf * kf) return false;

    float s = Vector2::Dot(d, f);
    if (s > 0.0f) {
      // Keeps the half towards c0 when the centre projects onto the tangent piece up to c3 or onto
      // c0's side of that corner. Otherwise the nearest point is the corner itself, which the
      // circle has already missed. The branch below does the same with c4 and c2.
      if (std::fabs(s) <= ff || Vector2::Dot(p - c3, c0 - c3) >= 0.0f) {
        c2 = c1;
      } else {
        return false;
      }
    } else {
      if (ff >= -s || Vector2::Dot(p - c4, c2 - c4) >= 0.0f) {
        c0 = c1;
      } else {
        return false;
      }
    }
  }
  // A circle still undecided after the last halving counts as a miss.
  return false;
}
