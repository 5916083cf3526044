#pragma once
// Ground-plane geometry: perpendiculars, Bezier points, intersections, the ellipse-circle test.
//
//   engine::Vector3 wallNormal = MathUtil::Perp(wallDirection);
//   engine::Vector3 hit;
//   if (MathUtil::segmentSegmentIntersection2D(a, b, c, d, hit)) ...   // x/z plane
//   bool touches = MathUtil::ellipsecircleIntersection(x0, z0, w, h, x1, z1, r);
//
// Single precision throughout; the results are bit-for-bit those of the formulas below (the
// project is built without contraction into fused multiply-adds). Out values are written as
// each routine says, also when it returns false.

#include <array>

#include "core/Direction.h"
#include "engine/core/Vector3.h"

class MathUtil {
 public:
  static constexpr int maxIterations = 36;

  // t is clamped to 0..1; the quadratic Bezier point of a, b, c.
  static engine::Vector3 QuadraticCurve(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, float t);
  static float QuadraticCurve(float a, float b, float c, float t);
  // One of the eight directions as an unnormalised x/z vector; anything else is zero.
  static engine::Vector3 Direction2Vector(Direction direction);
  // A quarter turn in the x/z plane: (-z, y, x).
  static engine::Vector3 Perp(engine::Vector3 v) { return {-v.z, v.y, v.x}; }
  static engine::Vector3 PerpXY(engine::Vector3 v) { return {-v.y, v.x, 0.0f}; }
  // -1, 1, or 0 (also for NaN).
  static float signum(float v) { return v < 0.0f ? -1.0f : (v > 0.0f ? 1.0f : 0.0f); }
  static float cross2D(engine::Vector3 a, engine::Vector3 b) { return a.x * b.z - a.z * b.x; }

  // Segment p1-p2 against the unbounded line p3-p4 in x/z; `found` is interpolated in all
  // three components and left as it was when the lines are parallel.
  static bool segmentSegmentIntersection2D(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                                           engine::Vector3 p4, engine::Vector3& found);
  // Two lines in x/z; `ip` holds the crossing's x and z as its first two components.
  static bool lineLineIntersection2D(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                                     engine::Vector3 p4, engine::Vector3& ip);

  // The axis-aligned ellipse at (x0, y0) with half axes w, h against the circle at (x1, y1)
  // of radius r: a few direct tests, then polygons refined inside and outside the quarter.
  // Half sizes count by their size; with one of them 0 the ellipse is a segment (both: a point).
  static bool ellipsecircleIntersection(float x0, float y0, float w, float h, float x1, float y1, float r);
  static bool iterate(float x, float y, float c0x, float c0y, float c2x, float c2y, float rr);

  // The refinement coefficients; index 30 and 31 are NaN (a shift that wrapped to 0).
  static const std::array<float, maxIterations + 1>& innerPolygonCoef();
  static const std::array<float, maxIterations + 1>& outerPolygonCoef();
};
