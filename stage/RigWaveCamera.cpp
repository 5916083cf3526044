/*
 * Reads the camera rig for the wave generator through a handle that is resolved again in each
 * call, so no raw pointer is kept between calls.
 */
#include "stage/RigWaveCamera.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

ViewCorners RigWaveCamera::worldCorners() const {
  const CameraParent* rig = rig_.get();
  return rig ? rig->worldCorners : ViewCorners{};
}

engine::Vector3 RigWaveCamera::cameraPosition() const {
  const CameraParent* rig = rig_.get();
  // The rig refers to its camera through a link that can be empty by itself, so it needs its own
  // check: this position can be zero while rigPosition still gives a real one.
  const engine::Camera* camera = rig ? rig->mainCamera.get() : nullptr;
  return camera ? camera->transform()->position() : engine::Vector3();
}

engine::Vector3 RigWaveCamera::cameraForward() const {
  const CameraParent* rig = rig_.get();
  const engine::Camera* camera = rig ? rig->mainCamera.get() : nullptr;
  return camera ? camera->transform()->forward() : engine::Vector3();
}

engine::Vector3 RigWaveCamera::rigPosition() const {
  const CameraParent* rig = rig_.get();
  return rig ? rig->transform()->position() : engine::Vector3();
}

float RigWaveCamera::topLimitPos() const {
  const CameraParent* rig = rig_.get();
  return rig ? rig->topLimitPos : 0.0f;
}

void RigWaveCamera::switchTopLimitOff() {
  if (CameraParent* rig = rig_.get()) rig->isTopLimit = false;
}
