/*
 * Intersects a circle with a segment on the x/z plane, ignoring height, and rounds sizes up to
 * powers of two. Both public circle tests go through circleSegment, which solves a quadratic for
 * slanted segments and uses Pythagoras for those along z.
 */
#include "core/utilGround.h"

#include <cmath>

#include "engine/core/Log.h"

using engine::Vector3;

namespace {

float groundDistance(Vector3 a, Vector3 b) {
  float dx = a.x - b.x;
  float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

bool util::InterSectionCircle(Vector3 center, float r, Vector3 AP1, Vector3 AP2, Vector3& IP) {
  return circleSegment(center, r, AP1, AP2, false, IP);
}

bool util::InterSectionCircleCenter(Vector3 center, float r, Vector3 AP1, Vector3 AP2, Vector3& IP) {
  return circleSegment(center, r, AP1, AP2, true, IP);
}

bool util::circleSegment(Vector3 c, float r, Vector3 AP1, Vector3 AP2, bool chordMiddle, Vector3& IP) {
  // IP means something only when the result is true: a miss may leave the origin or a touching
  // point beyond the segment's ends.
  IP = Vector3(0, 0, 0);
  Vector3 M((AP1.x + AP2.x) * 0.5f, 0.0f, (AP1.z + AP2.z) * 0.5f);
  // A point on the line lies on the segment when it is no further than L from the midpoint M.
  float L = groundDistance(AP1, AP2) * 0.5f;

  if (AP1.x != AP2.x) {
    // The segment's line as z = m x + g, put into the circle's equation.
    float m = (AP2.z - AP1.z) / (AP2.x - AP1.x);
    float g = (AP1.z * AP2.x - AP1.x * AP2.z) / (AP2.x - AP1.x);
    float o = m * g - c.z * m - c.x;
    float q = m * m + 1.0f;
    // D is a quarter of the usual discriminant, as o is half the linear coefficient. With centre
    // (0, 0), r = 5 and a segment from (0, 3) to (10, 3), D is 16 and x is -4 or 4; M is (5, 3),
    // so (4, 3) is reported.
    float D = o * o - q * (c.x * c.x + c.z * c.z - r * r + g * g - 2.0f * g * c.z);
    if (D < 0.0f) return false;
    if (D == 0.0f) {
      float x = -o / q;
      IP = Vector3(x, 0.0f, g + m * x);
      return groundDistance(M, IP) <= L;
    }
    if (D > 0.0f) {
      float root = std::sqrt(D);
      float xa = (-o - root) / q;
      float xb = (-o + root) / q;
      Vector3 X0(xa, 0.0f, g + m * xa);
      Vector3 X1(xb, 0.0f, g + m * xb);
      float d0 = groundDistance(M, X0);
      float d1 = groundDistance(M, X1);
      // If either crossing is within L, the nearer one is, so the point chosen below is on the
      // segment.
      if (d0 < L || d1 < L) {
        IP = d1 < d0 ? X1 : X0;
        return true;
      }
    }
    return false;  // also when the slope overflowed into NaN
  }

  if (AP1.x < c.x - r || AP1.x > c.x + r) return false;
  if (AP1.x == c.x - r || AP1.x == c.x + r) {
    IP = Vector3(AP1.x, 0.0f, c.z);
    return groundDistance(M, IP) <= L;
  }
  float dx = AP1.x - c.x;
  // Half the chord's length: r = 5 and dx = 3 give 4.
  float half = std::sqrt(r * r - dx * dx);
  Vector3 plus(AP1.x, 0.0f, c.z + half);
  Vector3 minus(AP1.x, 0.0f, c.z - half);
  if (groundDistance(M, plus) < L || groundDistance(M, minus) < L) {
    if (chordMiddle) {
      IP = Vector3(AP1.x, 0.0f, c.z);
    } else {
      IP = groundDistance(AP1, minus) < groundDistance(AP1, plus) ? minus : plus;
    }
    return true;
  }
  return false;
}

int32_t util::getpot(int32_t size) {
  if (size <= 0) return size;  // before size - 1, which would overflow for the lowest int
  // Subtracting 1 flips the lowest set bit and those below it, so only a power of two gives 0: 64
  // & 63 is 0, 100 & 99 is 96.
  if (((size - 1) & size) == 0) return size;
  if (size > (int32_t{1} << 30)) {
    engine::log::warning("getpot: no power of two holds ", size);
    return size;
  }
  int32_t pot = 1;
  while (pot < size) pot *= 2;
  return pot;
}

std::string util::getstreamingassets(const std::string& dataPath) {
  engine::log::error("Android");
  return "jar:file://" + dataPath + "!/assets";
}
