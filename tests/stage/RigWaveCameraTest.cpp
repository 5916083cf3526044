// The wave generator's camera over a real rig: where the camera stands and looks, the rig's
// corners and top limit, and a rig that has gone.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "stage/RigWaveCamera.h"

namespace {

using engine::Vector3;

TEST(RigWaveCamera, ReadsTheRigAndItsCameraAndSwitchesTheTopLimitOff) {
  engine::Engine eng({.resourcesRoot = "resources"});
  engine::GameObject* rigObject = eng.scene.CreateObject("CameraParent");
  rigObject->transform()->localPosition = {45, 0, 3};
  engine::GameObject* cam = eng.scene.CreateObject("Main Camera", rigObject);
  // The rig is not rotated, so the world position is a plain sum: (45, 0, 3) + (0, 10, -10) = (45,
  // 10, -7).
  cam->transform()->localPosition = {0, 10, -10};
  // A positive turn about x tips the forward axis (0, 0, 1) down to (0, -0.707, 0.707), which the
  // forward checks below expect.
  cam->transform()->localRotation = engine::Quaternion::Euler(45, 0, 0);
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->setScreenSize(512, 512);
  auto* rig = rigObject->AddComponent<CameraParent>();
  rig->mainCamera = camera;
  rig->RefreshWorldCorners();
  rig->isTopLimit = true;
  rig->topLimitPos = 60;

  RigWaveCamera view(rig);
  EXPECT_EQ(view.rigPosition(), Vector3(45, 0, 3));
  const Vector3 eye = view.cameraPosition();
  EXPECT_NEAR(eye.x, 45, 1e-4);
  EXPECT_NEAR(eye.y, 10, 1e-4);
  EXPECT_NEAR(eye.z, -7, 1e-4);
  const Vector3 f = view.cameraForward();
  EXPECT_NEAR(f.x, 0, 1e-5);
  EXPECT_NEAR(f.y, -std::sqrt(0.5f), 1e-5) << "looking down at 45 degrees";
  EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-5);
  // Compared with the rig's own corners, not with fixed numbers: this checks that the view hands
  // them on in the same order, not how they are computed.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(view.worldCorners()[i], rig->worldCorners[i]) << i;
  EXPECT_EQ(view.topLimitPos(), 60);
  // The switch must reach the rig itself, so the rig's field is read, not the view.
  view.switchTopLimitOff();
  EXPECT_FALSE(rig->isTopLimit);

  // The view outlives its rig. From here it must answer with zero vectors and accept the switch
  // without touching the destroyed object.
  eng.scene.Destroy(rigObject);
  EXPECT_EQ(view.rigPosition(), Vector3());
  EXPECT_EQ(view.cameraPosition(), Vector3());
  view.switchTopLimitOff();  // nothing to touch
}

}  // namespace
