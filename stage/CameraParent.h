#pragma once
// The camera rig: the component on the object "CameraParent" under which the stage camera
// hangs. It works out where the corners of the camera's view meet the ground, holds the
// limits the ground and the wave generator set, and builds the fog ring.
//
//   auto* rig = rigObject->AddComponent<CameraParent>();   // the first one is the singleton
//   rig->mainCamera = camera;
//   each frame (stage mode): rigObject->transform()->localPosition = target;
//                            rig->RefreshWorldCorners();
//                            rig->ClampToLimits();          // the rig is pushed, not the target
//   rig->worldCorners[0] ... [3]                            // far-left, far-right, near-right, near-left
//   GameObject* fog = rig->GenerateCircle(4.0f);            // the player keeps it on itself
//
// The corners come from the camera's frustum: the far plane meets each pair of adjacent side
// planes, and each point is carried along its ray from the camera (along the view direction
// for an orthographic camera) onto y = 0. Parallel planes are not guarded: the far plane and
// two adjacent side planes of a camera always meet.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Plane.h"
#include "engine/core/Vector3.h"
#include "stage/CameraLimits.h"

namespace engine {
class Camera;
class Mesh;
}  // namespace engine

class CameraParent : public engine::Component, public CameraLimits {
 public:
  // The draw order of the fog ring among transparent renderers: above the world's own (0).
  static constexpr int kFogSortingLayer = 10;
  static constexpr const char* kFogMaterial = "materials/circle";
  static constexpr float kFogHeight = 0.1f;

  CameraParent() = default;
  ~CameraParent() override;

  // The first rig enabled while none is alive; nullptr when there is none.
  static CameraParent* Instance();

  engine::Handle<engine::Camera> mainCamera;
  ViewCorners worldCorners{};

  void OnEnable() override;
  void OnDestroy() override;
  void Update() override { RefreshWorldCorners(); }

  // The view's corners on the ground; nothing without a camera.
  void RefreshWorldCorners();
  static engine::Vector3 Plane3Intersect(const engine::Plane& p1, const engine::Plane& p2,
                                         const engine::Plane& p3);
  // Pushes the rig back so no corner passes a limit in force, from the corners as they
  // stand (they are not recomputed after the push).
  void ClampToLimits();

  // The fog ring: a flat annulus at height 0.1 from `radius` out to twice the distance from
  // the rig to the far-left corner, u 0.5 on the inner edge and 1 on the outer, on the sorting
  // layer of the fog with the material "materials/circle". A new scene object named "fog".
  engine::GameObject* GenerateCircle(float radius);
  // The ring's mesh alone (74 vertices, 36 quads).
  static std::shared_ptr<engine::Mesh> CircleMesh(float radius, float outer);
};
