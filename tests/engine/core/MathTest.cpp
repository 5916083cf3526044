/*
 * Pins down the conventions of the math and random helpers: which way rotations turn, the range
 * angles read back in, and the answers at edges such as zero vectors, ties and numbers too big for
 * an int. Results with rounding error go through a per-axis tolerance; fixed answers are compared
 * exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

void expectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

// Forward is +z, and a yaw of +90 about the up axis turns it to +x.
TEST(Math, YawFacesTheGameDirections) {
  expectNear(Quaternion::Euler(0, 0, 0) * Vector3::forward(), {0, 0, 1});
  expectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), {1, 0, 0});
  expectNear(Quaternion::AngleAxis(-90, Vector3::up()) * Vector3::forward(), {-1, 0, 0});
}

TEST(Math, EulerReadsBackInZeroTo360) {
  struct Case {
    Vector3 in, out;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},     {{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}},
      {{0, 270, 0}, {0, 270, 0}}, {{45, 0, 0}, {45, 0, 0}},     {{0, 0, 359}, {0, 0, 359}},
  };
  for (const Case& c : cases) {
    Vector3 e = Quaternion::Euler(c.in).eulerAngles();
    SCOPED_TRACE(c.in.x);
    // Wider than the default tolerance, because these are degrees up to 360 held in floats.
    expectNear(e, c.out, 2e-3f);
  }
}

TEST(Math, LookRotationFacesForward) {
  Vector3 dir = Vector3(1, 0, 1).normalized();
  expectNear(Quaternion::LookRotation(dir) * Vector3::forward(), dir);
  EXPECT_NEAR(Quaternion::LookRotation({1, 0, 0}).eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
}

// Vectors this short give zero instead of a unit vector made of noise; 3 and 4 have length 5,
// hence 0.6 and 0.8.
TEST(Math, NormalizeBelowThresholdIsZero) {
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
  EXPECT_EQ(Vector2(0, 5e-6f).normalized(), Vector2::zero());
  expectNear(Vector3(0, 3, 4).normalized(), {0, 0.6f, 0.8f});
}

TEST(Math, TrsInverseRoundTrips) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 50, 70), {2, 3, 4});
  Vector3 p{0.5f, -1.5f, 2.0f};
  expectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
  // A vector is scaled and rotated but not moved, so the translation has no part in the expected
  // value.
  expectNear(m.MultiplyVector({1, 0, 0}), Quaternion::Euler(10, 50, 70) * Vector3(2, 0, 0));
  // A zero scale has no inverse; the answer is the zero matrix, not infinities.
  EXPECT_EQ(Matrix4x4::Scale({0, 1, 1}).inverse(), Matrix4x4::zero());
}

TEST(Math, RoundsHalfToEven) {
  const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {2.6f, 3}};
  for (auto [in, out] : cases) EXPECT_EQ(Mathf::RoundToInt(in), out) << in;
  EXPECT_FLOAT_EQ(Mathf::Rad2Deg, 57.29578f);
}

TEST(Math, HelpersClampAndMove) {
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
  EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
  float v = 0.0f, x = 0.0f;
  // v carries the speed from call to call. The 200 steps make 3.2 seconds, over ten times the 0.3
  // smoothing time.
  for (int i = 0; i < 200; ++i) x = Mathf::SmoothDamp(x, 10.0f, v, 0.3f, 1e9f, 0.016f);
  EXPECT_NEAR(x, 10.0f, 1e-3f);
}

// The int range leaves out its upper bound, so 3 to 6 gives 3, 4 or 5. Empty ranges return their
// low end, and equal seeds give equal sequences.
TEST(Random, RangesHoldTheirBounds) {
  Random rng(7);
  bool sawLow = false;
  for (int i = 0; i < 10000; ++i) {
    int n = rng.Range(3, 6);
    ASSERT_GE(n, 3);
    ASSERT_LT(n, 6);
    sawLow |= n == 3;
    float f = rng.Range(2.0f, -1.0f);  // reversed bounds
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 2.0f);
    ASSERT_LT(rng.Index(4), 4u);
  }
  EXPECT_TRUE(sawLow);
  EXPECT_EQ(rng.Range(5, 5), 5);
  EXPECT_EQ(rng.Index(0), 0u);
  Random a(99), b(99);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Next(), b.Next());
}

// Values outside int saturate, NaN becomes 0, and the rest are cut toward zero, as -2.7 to -2.
TEST(Math, ToIntClampedSaturatesWhereACastWouldBeUndefined) {
  const std::pair<float, int> cases[] = {{1e10f, 2147483647},
                                         {-1e10f, -2147483647 - 1},
                                         {NAN, 0},
                                         {INFINITY, 2147483647},
                                         {-2.7f, -2},
                                         {3.9f, 3}};
  for (auto [in, out] : cases) EXPECT_EQ(Mathf::ToIntClamped(in), out) << in;
}
