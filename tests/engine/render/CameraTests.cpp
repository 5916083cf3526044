// Camera projections: points, rays, frustum planes and the oblique near plane.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

class CameraMath : public ::testing::TestWithParam<bool> {
 protected:
  CameraMath() : eng({.resourcesRoot = "resources"}) {
    GameObject* go = eng.scene.CreateObject("cam");
    go->transform()->localPosition = {1, 2, -5};
    go->transform()->setLocalEulerAngles({20, 30, 0});
    cam = go->AddComponent<Camera>();
    cam->orthographic = GetParam();
    cam->setScreenSize(320, 200);
  }
  Engine eng;
  Camera* cam = nullptr;
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_P(CameraMath, ScreenPointsAndRaysAgree) {
  for (Vector3 world : {Vector3(1, 2, 0), Vector3(3, 0, 4), Vector3(-1, 1, 2)}) {
    Vector3 s = cam->WorldToScreenPoint(world);
    // Depth is the distance along the view axis.
    Vector3 toPoint = world - cam->transform()->position();
    EXPECT_NEAR(s.z, Vector3::Dot(toPoint, cam->transform()->forward()), 1e-3f);
    ExpectNear(cam->ScreenToWorldPoint(s), world);
    Ray ray = cam->ScreenPointToRay({s.x, s.y});
    Vector3 closest = ray.origin + ray.direction * Vector3::Dot(world - ray.origin, ray.direction);
    ExpectNear(closest, world);
  }
}

TEST_P(CameraMath, ScreenCentreLooksAlongTheCameraForward) {
  Ray ray = cam->ScreenPointToRay({160, 100});
  ExpectNear(ray.direction, cam->transform()->forward());
  Vector3 ahead = cam->transform()->position() + cam->transform()->forward() * 10.0f;
  Vector3 s = cam->WorldToScreenPoint(ahead);
  EXPECT_NEAR(s.x, 160, 1e-2f);
  EXPECT_NEAR(s.y, 100, 1e-2f);
}

TEST_P(CameraMath, FrustumPlanesHoldWhatTheCameraSees) {
  auto planes = cam->CalculateFrustumPlanes();
  auto inside = [&](Vector3 p) {
    for (const Plane& pl : planes)
      if (pl.GetDistanceToPoint(p) < 0) return false;
    return true;
  };
  Vector3 eye = cam->transform()->position(), fwd = cam->transform()->forward();
  EXPECT_TRUE(inside(eye + fwd * 5));
  EXPECT_FALSE(inside(eye - fwd * 5));                                    // behind
  EXPECT_FALSE(inside(eye + fwd * 2000));                                 // past the far plane
  EXPECT_FALSE(inside(eye + fwd * 5 + cam->transform()->right() * 500));  // far to the side
}

INSTANTIATE_TEST_SUITE_P(PerspectiveAndOrthographic, CameraMath, ::testing::Bool());

TEST_P(CameraMath, ObliqueNearPlaneMovesOntoTheClipPlane) {
  // In camera space (looking down -z), tilted so the near plane really turns.
  Vector3 n = Vector3(0.3f, 0.2f, -1).normalized();
  Vector3 through(0, 0, -3);
  Vector4 plane(n, -Vector3::Dot(n, through));
  Matrix4x4 oblique = cam->CalculateObliqueMatrix(plane);
  Vector3 side = Vector3::Cross(n, Vector3::up()).normalized(), up = Vector3::Cross(side, n);
  for (Vector2 at : {Vector2(0, 0), Vector2(1, 0.5f), Vector2(-0.7f, -1)}) {
    Vector4 clip = oblique * Vector4(through + side * at.x + up * at.y, 1);
    EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-4f);
  }
  // In front of the plane stays inside, out to most of the far distance; behind it is
  // clipped; x and y are untouched.
  for (float z : {-10.0f, -500.0f}) {
    Vector4 beyond = oblique * Vector4(0, 0, z, 1);
    EXPECT_GT(beyond.z / beyond.w, -1.0f) << z;
    EXPECT_LT(beyond.z / beyond.w, 1.0f) << z;
  }
  Vector4 before = oblique * Vector4(0, 0, -1, 1);
  EXPECT_LT(before.z / before.w, -1.0f);
  Matrix4x4 p = cam->projectionMatrix();
  for (int col = 0; col < 4; ++col) {
    EXPECT_EQ(oblique(0, col), p(0, col));
    EXPECT_EQ(oblique(1, col), p(1, col));
    EXPECT_EQ(oblique(3, col), p(3, col));
  }
}

TEST(CameraOblique, SetProjectionWinsUntilReset) {
  Engine eng({.resourcesRoot = "resources"});
  auto* cam = eng.scene.CreateObject("cam")->AddComponent<Camera>();
  cam->setScreenSize(256, 256);
  Matrix4x4 oblique = cam->CalculateObliqueMatrix(Vector4(0, 0, -1, -3));
  // A set matrix wins until reset.
  cam->setProjectionMatrix(oblique);
  EXPECT_EQ(cam->projectionMatrix(), oblique);
  cam->ResetProjectionMatrix();
  EXPECT_NE(cam->projectionMatrix(), oblique);
}

TEST(CameraView, ViewMatrixFlipsToLookDownMinusZ) {
  Engine eng({.resourcesRoot = "resources"});
  GameObject* go = eng.scene.CreateObject("cam");
  go->transform()->localPosition = {0, 0, -10};
  auto* cam = go->AddComponent<Camera>();
  // A point in front of the camera (+z in the world) lands at negative z in camera space.
  Vector3 v = cam->worldToCameraMatrix().MultiplyPoint3x4({0, 0, 0});
  EXPECT_FLOAT_EQ(v.z, -10.0f);
  Matrix4x4 custom = Matrix4x4::Translate({0, 1, 0});
  cam->setWorldToCameraMatrix(custom);
  EXPECT_EQ(cam->worldToCameraMatrix(), custom);
  cam->ResetWorldToCameraMatrix();
  EXPECT_FLOAT_EQ(cam->worldToCameraMatrix().MultiplyPoint3x4({0, 0, 0}).z, -10.0f);
}

}  // namespace
}  // namespace engine
