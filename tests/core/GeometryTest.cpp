#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "core/MathUtil.h"
#include "core/Util.h"
#include "core/utilGround.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace {

using engine::Vector2;
using engine::Vector3;

void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MathUtil, PerpTurnsAQuarterOnTheGround) {
  Vector3 p = MathUtil::Perp({1, 0, 0});
  EXPECT_TRUE(std::signbit(p.x));  // -0
  EXPECT_EQ(p, Vector3(0, 0, 1));
  EXPECT_EQ(MathUtil::Perp({0, 0, 1}), Vector3(-1, 0, 0));
  EXPECT_EQ(MathUtil::Perp({2, 5, 3}), Vector3(-3, 5, 2));
  EXPECT_EQ(MathUtil::PerpXY({2, 5, 3}), Vector3(-5, 2, 0));
}

TEST(MathUtil, QuadraticCurveClampsT) {
  Vector3 a(0, 0, 0), b(2, 4, 0), c(4, 0, 8);
  EXPECT_EQ(MathUtil::QuadraticCurve(a, b, c, -0.5f), a);
  EXPECT_EQ(MathUtil::QuadraticCurve(a, b, c, 2.0f), c);
  EXPECT_EQ(MathUtil::QuadraticCurve(a, b, c, 0.5f), (a + b * 2.0f + c) / 4.0f);
  EXPECT_EQ(MathUtil::QuadraticCurve(1.0f, 3.0f, 9.0f, 0.5f), 4.0f);
  EXPECT_EQ(MathUtil::QuadraticCurve(1.0f, 3.0f, 9.0f, 7.0f), 9.0f);
}

TEST(MathUtil, Direction2Vector) {
  struct Case {
    Direction direction;
    Vector3 expected;
  };
  const Case cases[] = {
      {Direction::D, {0, 0, -1}},
      {Direction::RD, {1, 0, -1}},
      {Direction::R, {1, 0, 0}},
      {Direction::UR, {1, 0, 1}},
      {Direction::U, {0, 0, 1}},
      {Direction::LU, {-1, 0, 1}},
      {Direction::L, {-1, 0, 0}},
      {Direction::LD, {-1, 0, -1}},
      {Direction::None, {0, 0, 0}},
      {Direction::All, {0, 0, 0}},
      {Direction::R | Direction::U, {0, 0, 0}},
      {static_cast<Direction>(3), {0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MathUtil::Direction2Vector(c.direction), c.expected) << static_cast<int>(c.direction);
  }
}

TEST(MathUtil, SignumAndCross) {
  EXPECT_EQ(MathUtil::signum(-3.0f), -1.0f);
  EXPECT_EQ(MathUtil::signum(0.25f), 1.0f);
  EXPECT_EQ(MathUtil::signum(-0.0f), 0.0f);
  EXPECT_EQ(MathUtil::signum(NAN), 0.0f);
  EXPECT_EQ(MathUtil::cross2D({1, 9, 0}, {0, 9, 1}), 1.0f);
}

TEST(MathUtil, SegmentAgainstLine) {
  Vector3 found(7, 7, 7);
  // Parallel: false, found untouched.
  EXPECT_FALSE(MathUtil::segmentSegmentIntersection2D({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, found));
  EXPECT_EQ(found, Vector3(7, 7, 7));
  // The crossing lies beyond p1-p2.
  EXPECT_FALSE(MathUtil::segmentSegmentIntersection2D({0, 0, 0}, {1, 0, 0}, {2, 0, -1}, {2, 0, 1}, found));
  // The second pair is an unbounded line: it crosses far from p3-p4; y is interpolated.
  EXPECT_TRUE(MathUtil::segmentSegmentIntersection2D({0, 0, 0}, {4, 8, 0}, {1, 0, 5}, {1, 0, 6}, found));
  EXPECT_EQ(found, Vector3(1, 2, 0));
}

TEST(MathUtil, LineLineReportsXAndZFirst) {
  Vector3 ip(7, 7, 7);
  EXPECT_TRUE(MathUtil::lineLineIntersection2D({0, 0, 0}, {2, 0, 2}, {0, 0, 2}, {2, 0, 0}, ip));
  EXPECT_EQ(ip, Vector3(1, 1, 0));
  EXPECT_TRUE(MathUtil::lineLineIntersection2D({3, 0, 0}, {3, 0, 1}, {0, 0, 5}, {1, 0, 5}, ip));
  EXPECT_EQ(ip, Vector3(3, 5, 0));
  EXPECT_FALSE(MathUtil::lineLineIntersection2D({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, ip));
  EXPECT_EQ(ip, Vector3(0, 0, 0));
}

TEST(MathUtil, PolygonCoefficientsFollowTheWrappedShift) {
  const auto& inner = MathUtil::innerPolygonCoef();
  const auto& outer = MathUtil::outerPolygonCoef();
  EXPECT_NEAR(inner[2], 0.5 / std::cos(M_PI / 8), 1e-6);  // n = 16
  EXPECT_NEAR(outer[2], 0.5 / std::pow(std::cos(M_PI / 16), 2), 1e-6);
  EXPECT_EQ(inner[29], 0.5f);  // n = -2^31: the angle is tiny
  EXPECT_EQ(outer[29], 0.5f);
  for (int i : {30, 31}) {  // n = 0
    EXPECT_TRUE(std::isnan(inner[i])) << i;
    EXPECT_TRUE(std::isnan(outer[i])) << i;
  }
  for (int i = 32; i <= 36; ++i) {  // the count wrapped: 4, 8, 16, 32, 64 again
    EXPECT_EQ(inner[i], inner[i - 32]) << i;
    EXPECT_EQ(outer[i], outer[i - 32]) << i;
  }
}

// The distance from (px, py) to the filled ellipse at the origin, by dense sampling.
double distanceToEllipse(double w, double h, double px, double py) {
  if ((px * px) / (w * w) + (py * py) / (h * h) <= 1.0) return 0.0;
  double best = 1e30;
  for (int i = 0; i < 200000; ++i) {
    double a = 2 * M_PI * i / 200000;
    best = std::min(best, std::hypot(px - w * std::cos(a), py - h * std::sin(a)));
  }
  return best;
}

TEST(MathUtil, EllipseCircle) {
  struct Case {
    float x0, y0, w, h, x1, y1, r;
    bool expected;
  };
  const Case cases[] = {
      {0, 0, 2, 1, 0.5f, 0.25f, 0.01f, true},  // centre inside the inscribed rhombus
      {5, 5, 2, 1, 5, 5.9f, 0.01f, true},      // within r of the top vertex
      {0, 0, 2, 1, 50, 50, 1, false},          // far outside the bounding box
      {0, 0, 2, 1, -2.5f, 0, 0.6f, true},      // mirrored: only distances count
      {0, 0, 2, 1, 0, -1.5f, 0.4f, false},
      // A zero-size ellipse is its centre point, not a shape that meets everything.
      {0, 0, 0, 0, 50, 50, 1, false},
      {0, 0, 0, 0, 0.5f, 0, 0.5f, true},
      {0, 0, 0, 2, 0, 2.5f, 0.4f, false},  // a segment along y
      {0, 0, 0, 2, 0.3f, 1, 0.4f, true},
      // Half sizes are lengths: a negative one counts as its size.
      {0, 0, -2, -1, 50, 50, 1, false},
      {0, 0, -2, -1, 2.5f, 0, 0.6f, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MathUtil::ellipsecircleIntersection(c.x0, c.y0, c.w, c.h, c.x1, c.y1, c.r), c.expected)
        << c.x1 << "," << c.y1 << " r " << c.r;
  }
}

// Boundaries that count as meeting: each is decided by one comparison that holds with equality.
TEST(MathUtil, EllipseCircleBoundariesCountAsMeeting) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A centre on the inscribed rhombus's edge (x h + y w = w h). A radius that compares with
  // nothing leaves the rhombus test, which needs none, as the only one that can accept.
  EXPECT_TRUE(MathUtil::ellipsecircleIntersection(0, 0, 2, 1, 1, 0.5f, nan));
  EXPECT_TRUE(MathUtil::ellipsecircleIntersection(0, 0, 2, 1, 0.5f, 0.25f, nan));  // inside it
  EXPECT_FALSE(MathUtil::ellipsecircleIntersection(0, 0, 2, 1, 1.5f, 0.5f, nan));  // outside it

  // Circles whose deciding comparison holds with equality (values exact in binary).
  struct Case {
    const char* what;
    float w, h, x, y, r;
    bool expected;
  };
  const Case cases[] = {
      {"touches the top vertex from above", 0.25f, 1.5f, 0, 4.3125f, 2.8125f, true},
      {"touches the right vertex from the side", 1.75f, 0.25f, 4.125f, 0, 2.375f, true},
      // The first refinement's inscribed corner exactly r away.
      {"reaches an inscribed corner", 0.75f, 0.75f, 3, 1.25f, 2.5f, true},
      // The tangent of the circumscribed polygon exactly r away still rules it out.
      {"stops at a circumscribed edge", 1.25f, 1.25f, 1.3125f, 1.25f, 0.5625f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MathUtil::ellipsecircleIntersection(0, 0, c.w, c.h, c.x, c.y, c.r), c.expected);
  }
}

TEST(MathUtil, EllipseCircleRefinementAgreesWithTheGeometry) {
  // Circles near the curved part, where only the refinement decides.
  const float w = 3.0f, h = 1.0f;
  for (float angle : {0.3f, 0.6f, 0.9f, 1.2f}) {
    for (float gap : {-0.05f, 0.05f}) {
      float px = (w + 0.5f) * std::cos(angle), py = (h + 0.5f) * std::sin(angle);
      float r = static_cast<float>(distanceToEllipse(w, h, px, py)) + gap;
      bool expected = gap > 0;
      EXPECT_EQ(MathUtil::ellipsecircleIntersection(0, 0, w, h, px, py, r), expected)
          << "angle " << angle << " gap " << gap;
    }
  }
}

// The turn uses the factor 0.017453289, a little below pi / 180 (0.0174532925): two floats
// apart, so the turned points differ in their last bits, and near a zero they differ in sign.
TEST(Util, GetZRotateUsesTheGamesDegreeFactor) {
  EXPECT_NE(0.017453289f, static_cast<float>(M_PI / 180));
  struct Case {
    float angle;
    float x, y;    // (1, 0) turned, as the game's factor gives it
    float exactX;  // what pi / 180 would give
  };
  const Case cases[] = {
      {30, 0.866025448f, 0.499999911f, 0.866025388f},
      {60, 0.500000179f, 0.866025329f, 0.49999997f},
      {90, 3.13916473e-07f, 1, -4.37113883e-08f},
      {270, -9.4174942e-07f, -1, 1.19248806e-08f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Vector3 turned = Util::GetZRotate(Vector2(1, 0), c.angle);
    EXPECT_EQ(turned.x, c.x);
    EXPECT_EQ(turned.y, c.y);
    EXPECT_EQ(turned.z, 0.0f);
    EXPECT_NE(turned.x, c.exactX);
  }
}

// 57.29578 and 180 / pi round to the same float, so no single-precision result can tell
// them apart; the constant is pinned to its bits.
TEST(Util, RadiansToDegreesIsTheGamesConstant) {
  EXPECT_EQ(engine::Mathf::Rad2Deg, 57.29578f);
  EXPECT_EQ(engine::Mathf::Rad2Deg * 1.5707964f, 90.0f);
}

TEST(Util, GetZRotateAndReflect) {
  expectNear(Util::GetZRotate(Vector2(1, 0), 90), Vector3(0, 1, 0));
  expectNear(Util::GetZRotate(Vector2(0, 2), -90), Vector3(2, 0, 0));
  EXPECT_EQ(Util::Reflect(2, {1, -1, 0}, {0, 1, 0}), Vector3(1, 1, 0));
  EXPECT_EQ(Util::Reflect(1, {1, -1, 0}, {0, 1, 0}), Vector3(1, 0, 0));
  EXPECT_EQ(Util::easeInQuad(2, 6, 0.5f), 3.0f);
}

TEST(Util, GetLineInNearPoint) {
  EXPECT_EQ(Util::GetLineInNearPoint({2, 0, 0}, {0, 0, 0}, {1, 5, 0}),
            Vector3(2, 0, 0) + Vector3(1, 0, 0) * (1 / std::sqrt(26.0f)));
  // A zero-length direction normalises to zero instead of dividing by zero.
  EXPECT_EQ(Util::GetLineInNearPoint({1, 1, 1}, {1, 1, 1}, {3, 0, 0}), Vector3(1, 1, 1));
}

TEST(Util, GetIntersectPoint) {
  Vector3 ip(7, 7, 7);
  EXPECT_TRUE(Util::GetIntersectPoint({0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, ip));
  EXPECT_EQ(ip, Vector3(1, 1, 0));
  EXPECT_FALSE(Util::GetIntersectPoint({0, 0, 0}, {1, 1, 0}, {0, 2, 0}, {0.5f, 1.5f, 0}, ip));  // apart
  EXPECT_EQ(ip, Vector3(0, 0, 0));
  EXPECT_FALSE(Util::GetIntersectPoint({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, ip));  // parallel
  // Two segments that start at the same point: both numerators are 0, which counts as no crossing.
  ip = Vector3(7, 7, 7);
  EXPECT_FALSE(Util::GetIntersectPoint({1, 2, 0}, {2, 3, 0}, {1, 2, 0}, {2, 1, 0}, ip));
  EXPECT_EQ(ip, Vector3(0, 0, 0));
  // Meeting at the end of one segment only is a crossing.
  EXPECT_TRUE(Util::GetIntersectPoint({1, 2, 0}, {2, 3, 0}, {0, 3, 0}, {2, 1, 0}, ip));
  EXPECT_EQ(ip, Vector3(1, 2, 0));
}

TEST(Util, CircleSegmentInTheXYPlane) {
  Vector3 ip;
  // Crossing twice; the reported point is the one nearer to AP1, whichever way the segment runs.
  EXPECT_TRUE(Util::InterSectionCircle({0, 0, 0}, 1, {-2, 0, 0}, {0.5f, 0, 0}, ip));
  EXPECT_EQ(ip, Vector3(-1, 0, 0));
  EXPECT_TRUE(Util::InterSectionCircle({0, 0, 0}, 1, {2, 0, 0}, {-0.5f, 0, 0}, ip));
  EXPECT_EQ(ip, Vector3(1, 0, 0));
  // Along y: the + point on a tie, the nearer one otherwise.
  EXPECT_TRUE(Util::InterSectionCircle({0, 0, 0}, 1, {0, -3, 0}, {0, 0.5f, 0}, ip));
  EXPECT_EQ(ip, Vector3(0, -1, 0));
  // Wholly inside: no crossing on the segment.
  EXPECT_FALSE(Util::InterSectionCircle({0, 0, 0}, 5, {-1, 0, 0}, {1, 0, 0}, ip));
}

TEST(Util, CircleSegmentMeasuresTheSegmentInThreeDimensions) {
  struct Case {
    const char* what;
    Vector3 a, b;
    bool hit;
    Vector3 ip;
  };
  // The unit circle at the origin; the segments run along x in the x/y plane but leave it in z.
  const Case cases[] = {
      // Flat half length 1 would miss the crossing (1, 0) 2 from M; the full half length is 3.16.
      {"long in z", {2, 0, -1}, {4, 0, 5}, true, {1, 0, 0}},
      // Flat, (1, 0) is M itself; in three dimensions M is 3 away, beyond L = 1.
      {"lifted off the plane", {0, 0, 3}, {2, 0, 3}, false, {0, 0, 0}},
      // Both crossings within L: the one nearer AP1, not the one nearer M.
      {"nearer AP1 rather than M", {-0.5f, 0, 0}, {2, 0, 0}, true, {-1, 0, 0}},
      // The touching point exactly L from M counts, for either orientation of the segment.
      {"touches at its end", {0, 1, 0}, {2, 1, 0}, true, {0, 1, 0}},
      {"along y, touches at its end", {1, 0, 0}, {1, 2, 0}, true, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vector3 ip(9, 9, 9);
    EXPECT_EQ(Util::InterSectionCircle({0, 0, 0}, 1, c.a, c.b, ip), c.hit);
    expectNear(ip, c.ip);
  }
}

TEST(UtilGround, CircleSegment) {
  struct Case {
    const char* what;
    Vector3 c;
    float r;
    Vector3 a, b;
    bool hit;
    Vector3 ip;        // of InterSectionCircle
    Vector3 ipCenter;  // of InterSectionCircleCenter
  };
  const Case cases[] = {
      {"inside", {0, 0, 0}, 5, {-1, 0, 0}, {1, 0, 0}, false, {0, 0, 0}, {0, 0, 0}},
      {"outside", {0, 0, 0}, 1, {-3, 0, 3}, {3, 0, 3}, false, {0, 0, 0}, {0, 0, 0}},
      {"touches at its middle", {0, 0, 0}, 1, {-1, 0, 1}, {1, 0, 1}, true, {0, 0, 1}, {0, 0, 1}},
      {"crosses once", {0, 0, 0}, 1, {0.5f, 0, 0}, {3, 0, 0}, true, {1, 0, 0}, {1, 0, 0}},
      {"crosses twice, nearer the middle",
       {0, 0, 0},
       1,
       {-3, 0, 0},
       {1.5f, 0, 0},
       true,
       {-1, 0, 0},
       {-1, 0, 0}},
      // M lies near the + crossing, AP1 near the - one: the reported point is the one nearer M.
      {"crosses twice, nearer the middle than AP1",
       {0, 0, 0},
       1,
       {-0.5f, 0, 0},
       {2, 0, 0},
       true,
       {1, 0, 0},
       {1, 0, 0}},
      // The touching point exactly L from M (at the segment's end) still counts.
      {"touches at its end", {0, 0, 0}, 1, {0, 0, 1}, {2, 0, 1}, true, {0, 0, 1}, {0, 0, 1}},
      {"along z, touching at its end", {0, 0, 0}, 1, {1, 0, 0}, {1, 0, 2}, true, {1, 0, 0}, {1, 0, 0}},
      {"along z, touching", {0, 0, 0}, 1, {1, 0, -2}, {1, 0, 2}, true, {1, 0, 0}, {1, 0, 0}},
      {"along z, beyond", {0, 0, 0}, 1, {1.5f, 0, -2}, {1.5f, 0, 2}, false, {0, 0, 0}, {0, 0, 0}},
      {"along z, twice", {0, 0, 0}, 1, {0, 0, -3}, {0, 0, 0.5f}, true, {0, 0, -1}, {0, 0, 0}},
      {"along z, inside", {0, 0, 0}, 2, {0, 0, -1}, {0, 0, 1}, false, {0, 0, 0}, {0, 0, 0}},
      {"a point", {0, 0, 0}, 1, {0, 0, 0}, {0, 0, 0}, false, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vector3 ip(9, 9, 9);
    EXPECT_EQ(util::InterSectionCircle(c.c, c.r, c.a, c.b, ip), c.hit);
    expectNear(ip, c.ip);
    ip = Vector3(9, 9, 9);
    EXPECT_EQ(util::InterSectionCircleCenter(c.c, c.r, c.a, c.b, ip), c.hit);
    expectNear(ip, c.ipCenter);
  }
}

TEST(UtilGround, Getpot) {
  struct Case {
    int32_t size, expected;
  };
  const Case cases[] = {
      {1, 1},
      {2, 2},
      {3, 4},
      {64, 64},
      {100, 128},
      {0, 0},
      {-5, -5},
      {INT_MIN, INT_MIN},
      {(1 << 30) - 1, 1 << 30},
      {1 << 30, 1 << 30},
      {(1 << 30) + 1, (1 << 30) + 1},  // nothing fits: unchanged, logged
      {INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(util::getpot(c.size), c.expected) << c.size;
}

TEST(UtilGround, StreamingAssetsAndDestroyedReferences) {
  EXPECT_EQ(util::getstreamingassets("/data/app"), "jar:file:///data/app!/assets");

  engine::Engine eng;
  engine::GameObject* go = eng.scene.CreateObject("x");
  engine::Handle<engine::GameObject> ref(go);
  engine::Handle<engine::GameObject> never;
  EXPECT_FALSE(util::IsDestroyed(ref));
  EXPECT_FALSE(util::IsDestroyed(never));
  eng.scene.Destroy(go);
  EXPECT_TRUE(util::IsDestroyed(ref));
  EXPECT_FALSE(util::IsDestroyed(never));
}

}  // namespace
