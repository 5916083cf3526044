// The camera rig: the view's ground corners for a tilted perspective and an orthographic
// camera against values worked by hand, the limit pushes, the singleton and the fog ring.

#include "stage/CameraParent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::GameObject;
using engine::Plane;
using engine::Vector3;

void expectNear(Vector3 got, Vector3 want, float tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// The stage's rig: the camera 10 up and 10 behind the rig, looking down at 45 degrees.
class Rig : public ::testing::Test {
 protected:
  Rig() {
    rigObject = eng.scene.CreateObject("CameraParent");
    GameObject* cam = eng.scene.CreateObject("Main Camera", rigObject);
    cam->transform()->localPosition = {0, 10, -10};
    cam->transform()->localRotation = engine::Quaternion::Euler(45, 0, 0);
    camera = cam->AddComponent<engine::Camera>();
    camera->setScreenSize(512, 512);  // aspect 1
    rig = rigObject->AddComponent<CameraParent>();
    rig->mainCamera = camera;
  }

  engine::Engine eng{{.resourcesRoot = "resources"}};
  GameObject* rigObject = nullptr;
  engine::Camera* camera = nullptr;
  CameraParent* rig = nullptr;
};

TEST_F(Rig, ViewCornersOfATiltedPerspectiveAndAnOrthographicCamera) {
  // Perspective, 60 degrees up and down and across: the top edge looks down at 15 degrees
  // (z = -10 + 10 / tan 15), the bottom at 75. A corner's ray is forward +- t up +- t right
  // with t = tan 30, so it drops s (1 -+ t) per step (s = sin 45) and moves t across.
  const float t = std::tan(30.0f * engine::Mathf::Deg2Rad), s = std::sqrt(0.5f);
  const float topZ = -10.0f + 10.0f / std::tan(15.0f * engine::Mathf::Deg2Rad);
  const float bottomZ = -10.0f + 10.0f / std::tan(75.0f * engine::Mathf::Deg2Rad);
  const float topX = t * 10.0f / (s * (1 - t));
  const float bottomX = t * 10.0f / (s * (1 + t));
  // Orthographic, half height 5: the view's rectangle slid along the view onto the ground,
  // so its top and bottom lie 5 / sin 45 in front of and behind the point under the rig.
  const float orthoZ = 5.0f / std::sqrt(0.5f);
  struct Case {
    const char* name;
    bool orthographic;
    ViewCorners want;
  };
  const Case cases[] = {
      {"perspective",
       false,
       {{{-topX, 0, topZ}, {topX, 0, topZ}, {bottomX, 0, bottomZ}, {-bottomX, 0, bottomZ}}}},
      {"orthographic", true, {{{-5, 0, orthoZ}, {5, 0, orthoZ}, {5, 0, -orthoZ}, {-5, 0, -orthoZ}}}},
  };
  EXPECT_NEAR(topZ, 27.3205f, 1e-3f);
  EXPECT_NEAR(topX, 19.3185f, 1e-3f);
  EXPECT_NEAR(bottomX, 5.1764f, 1e-3f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera->orthographic = c.orthographic;
    camera->orthographicSize = 5;
    rig->RefreshWorldCorners();
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      expectNear(rig->worldCorners[i], c.want[i], 2e-3f);
      EXPECT_EQ(rig->worldCorners[i].y, 0.0f);
    }
    const ViewCorners& v = rig->worldCorners;
    if (c.orthographic) {
      EXPECT_NEAR(v[1].x - v[0].x, v[2].x - v[3].x, 1e-3f);  // both edges the same length
    } else {
      EXPECT_LT(v[0].x, v[3].x);  // the far edge is the wider
      EXPECT_GT(v[1].x, v[2].x);
    }
  }
}

TEST_F(Rig, TheCornersFollowTheRigAndWaitForACamera) {
  rig->RefreshWorldCorners();
  const ViewCorners at0 = rig->worldCorners;
  rigObject->transform()->localPosition = {3, 0, 7};
  rig->RefreshWorldCorners();
  for (int i = 0; i < 4; ++i) expectNear(rig->worldCorners[i], at0[i] + Vector3(3, 0, 7), 2e-3f);

  rig->mainCamera.reset();
  const ViewCorners kept = rig->worldCorners;
  rig->RefreshWorldCorners();
  EXPECT_EQ(rig->worldCorners, kept);
}

TEST(Plane3Intersect, ThreePlanesMeetAtOnePoint) {
  struct Case {
    const char* name;
    Plane a, b, c;
    Vector3 want;
  };
  // N . x + D = 0: the plane x = 1 has normal +x and distance -1.
  const Case cases[] = {
      {"axis planes", Plane({1, 0, 0}, -1.0f), Plane({0, 1, 0}, -2.0f), Plane({0, 0, 1}, -3.0f), {1, 2, 3}},
      {"normals pointing away",
       Plane({-1, 0, 0}, 1.0f),
       Plane({0, -1, 0}, -2.0f),
       Plane({0, 0, 1}, 0.0f),
       {1, -2, 0}},
      {"slanted",
       Plane({1, 1, 0}, Vector3(1, 1, 0)),
       Plane({0, 1, 0}, Vector3(0, 1, 0)),
       Plane({0, 0, 1}, Vector3(0, 0, 5)),
       {1, 1, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectNear(CameraParent::Plane3Intersect(c.a, c.b, c.c), c.want, 1e-5f);
  }
}

TEST_F(Rig, ALimitPushesTheRigSoTheCornerSitsOnItAndLeavesTheTargetAlone) {
  struct Case {
    const char* name;
    CameraLimits limits;
    Vector3 push;  // of the rig from the target
    int corner;    // the corner that then sits on the limit
    bool onX;
    float limit;
  };
  CameraLimits top, bottom, left, right, topOff, topFar;
  top.isTopLimit = true, top.topLimitPos = 20;
  bottom.isBottomlimit = true, bottom.bottomLimitPos = -5;
  left.isLeftLimit = true, left.leftLimitPos = -10;
  right.isRightLimit = true, right.rightLimitPos = 10;
  topOff.topLimitPos = 20;                            // not in force
  topFar.isTopLimit = true, topFar.topLimitPos = 30;  // not reached
  // The view about the target (2, 0, -4): top edge at z 23.32, bottom at -11.32, the far
  // corners at x -17.32 and 21.32.
  const Vector3 target{2, 0, -4};  // the camera target the player pulls
  const float topZ = target.z + 27.3205f, bottomZ = target.z - 7.3205f;
  const float leftX = target.x - 19.3185f, rightX = target.x + 19.3185f;
  const Case cases[] = {
      {"top", top, {0, 0, 20 - topZ}, 0, false, 20},
      {"bottom", bottom, {0, 0, -5 - bottomZ}, 2, false, -5},
      {"left", left, {-10 - leftX, 0, 0}, 0, true, -10},
      {"right", right, {10 - rightX, 0, 0}, 1, true, 10},
      {"flag off", topOff, {0, 0, 0}, -1, false, 0},
      {"not passed", topFar, {0, 0, 0}, -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    static_cast<CameraLimits&>(*rig) = c.limits;
    for (int frame = 0; frame < 2; ++frame) {  // placed at the target anew every frame: no drift
      rigObject->transform()->setPosition(target);
      rig->RefreshWorldCorners();
      rig->ClampToLimits();
      expectNear(rigObject->transform()->position(), target + c.push, 2e-3f);
    }
    // The camera hangs under the rig and goes with it.
    expectNear(camera->transform()->position(), target + c.push + Vector3(0, 10, -10), 2e-3f);
    rig->RefreshWorldCorners();
    if (c.corner >= 0) {
      const Vector3 p = rig->worldCorners[c.corner];
      EXPECT_NEAR(c.onX ? p.x : p.z, c.limit, 2e-3f);
    }
  }
}

TEST_F(Rig, TheFirstRigIsTheInstanceUntilItGoes) {
  EXPECT_EQ(CameraParent::Instance(), rig);
  GameObject* second = eng.scene.CreateObject("CameraParent");
  auto* other = second->AddComponent<CameraParent>();
  EXPECT_EQ(CameraParent::Instance(), rig);  // a second does not replace the first
  eng.scene.Destroy(rigObject);
  EXPECT_EQ(CameraParent::Instance(), nullptr);
  GameObject* third = eng.scene.CreateObject("CameraParent");
  auto* next = third->AddComponent<CameraParent>();
  EXPECT_EQ(CameraParent::Instance(), next);
  (void)other;
}

TEST_F(Rig, TheFogRingOfRadiusFour) {
  rig->RefreshWorldCorners();
  const float outer = 2.0f * Vector3::Distance(rigObject->transform()->position(), rig->worldCorners[0]);
  EXPECT_NEAR(outer, 66.9213f, 1e-2f);
  engine::LogCapture log;
  GameObject* fog = rig->GenerateCircle(4.0f);
  ASSERT_TRUE(fog);
  EXPECT_EQ(fog->name(), "fog");
  auto* drawer = fog->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(drawer);
  EXPECT_EQ(drawer->sortingLayer, CameraParent::kFogSortingLayer);
  EXPECT_EQ(drawer->sortingOrder, 0);
  ASSERT_EQ(drawer->materials.size(), 1u);
  EXPECT_TRUE(drawer->materials[0]);
  EXPECT_FALSE(log.contains("did not load"));

  const engine::Mesh& mesh = *drawer->mesh;
  ASSERT_EQ(mesh.vertexCount(), 74);
  struct Vertex {
    int index;
    Vector3 at;
    float u;
  };
  const Vertex vertices[] = {
      {0, {-4, 0.1f, 0}, 0.5f},      // angle 0, inner
      {1, {-outer, 0.1f, 0}, 1.0f},  // angle 0, outer
      {18, {0, 0.1f, -4}, 0.5f},     // angle 90
      {37, {outer, 0.1f, 0}, 1.0f},  // angle 180, outer
      {54, {0, 0.1f, 4}, 0.5f},      // angle 270
      {72, {-4, 0.1f, 0}, 0.5f},     // angle 360 closes the ring
      {73, {-outer, 0.1f, 0}, 1.0f},
  };
  for (const Vertex& v : vertices) {
    SCOPED_TRACE(v.index);
    expectNear(mesh.vertices()[v.index], v.at, 2e-3f);
    EXPECT_EQ(mesh.uv(0)[v.index].x, v.u);
    EXPECT_EQ(mesh.uv(0)[v.index].y, 0.0f);
  }
  for (int i = 0; i < 74; ++i) {
    const Vector3 p = mesh.vertices()[i];
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), i % 2 == 0 ? 4.0f : outer, 1e-3f) << i;
    EXPECT_EQ(mesh.uv(0)[i].x, i % 2 == 0 ? 0.5f : 1.0f) << i;
  }
  const std::vector<uint16_t>& tris = mesh.triangles(0);
  ASSERT_EQ(tris.size(), 36u * 6u);
  EXPECT_EQ(std::vector<uint16_t>(tris.begin(), tris.begin() + 6), (std::vector<uint16_t>{0, 2, 1, 3, 1, 2}));
  EXPECT_EQ(std::vector<uint16_t>(tris.end() - 6, tris.end()),
            (std::vector<uint16_t>{70, 72, 71, 73, 71, 72}));
}

}  // namespace
