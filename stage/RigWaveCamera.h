#pragma once
// The wave generator's view of the camera rig and its main camera.
//
//   RigWaveCamera camera(rig);   // the stage's CameraParent
//   WaveGenerator waves(script, {..., .camera = camera, ...});
//
// Once the rig (or its camera) is gone, the corners and positions read as zero and
// switching the top limit off does nothing.

#include "engine/core/Handle.h"
#include "stage/CameraParent.h"
#include "stage/WaveLinks.h"

class RigWaveCamera : public IWaveCamera {
 public:
  explicit RigWaveCamera(CameraParent* rig) : rig_(rig) {}

  ViewCorners worldCorners() const override;
  engine::Vector3 cameraPosition() const override;
  engine::Vector3 cameraForward() const override;
  engine::Vector3 rigPosition() const override;
  float topLimitPos() const override;
  void switchTopLimitOff() override;

 private:
  engine::Handle<CameraParent> rig_;
};
