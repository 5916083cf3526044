#pragma once
// Keeps a camera looking at `target`, and shakes both by offsets that clips animate.
//
//   auto* ct = cameraObject->AddComponent<cameratarget>();
//   ct->target = focus->transform();
//   ct->useshake = true;  ct->shakemoving = {0.1f, 0, 0};   // usually set by a clip
//
// Each frame it turns to look at the target and gives the target its own local rotation.
// While `useshake` is off the resting places (`originposition`, `origintargetposition`) follow
// the two objects; while on, after the frame's updates both are put at their resting place
// plus their offset. Without a target it logs once at start and only the camera's own
// resting place is kept. Template fields: "target" (node), "useshake", "shakemoving",
// "shaketargetmoving".

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

class cameratarget : public engine::Component {
 public:
  ENGINE_CLONEABLE(cameratarget)

  engine::Handle<engine::Transform> target;
  engine::Vector3 shakemoving;
  engine::Vector3 shaketargetmoving;
  engine::Vector3 originposition;
  engine::Vector3 origintargetposition;
  bool useshake = false;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void readFields(const engine::FieldReader& fields) override;
  void remapReferences(const engine::CloneMap& map) override;
};
