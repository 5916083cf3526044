#pragma once
// A development behaviour that shows a fan-shaped hit test: a fan of `angle` degrees and
// radius `distance` along its object's forward axis, against a circle of radius
// `targetRange` round `target`. Each frame it logs "Dot:" at error level, draws the target's
// circle on the ground blue when hit and red when missed, and always draws the fan in cyan
// (both edges and a 36-step arc).
//
//   auto* t = go->AddComponent<TestForward>();
//   t->target = dummy->transform(); t->angle = 90; t->distance = 5; t->targetRange = 1;
//
// Hit: the ground distance is within `distance` + `targetRange`, and the direction to the
// target is within half the angle of the forward axis, or either edge of the fan meets the
// target's circle. Template fields: "target" (node), "angle", "distance", "targetRange".

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

class TestForward : public engine::Component {
 public:
  static constexpr int kArcSteps = 36;
  static void Register(engine::ComponentRegistry& registry);
  ENGINE_CLONEABLE(TestForward)

  engine::Handle<engine::Transform> target;
  float angle = 0;
  float distance = 0;
  float targetRange = 0;

  struct Result {
    float dot = 0;
    bool hit = false;
  };
  // The fan test from `own` along `forward` against the circle round `targetPosition`.
  static Result Test(engine::Vector3 own, engine::Vector3 forward, engine::Vector3 targetPosition,
                     float angle, float distance, float targetRange);

  void Update() override;
  void readFields(const engine::FieldReader& fields) override;
  void remapReferences(const engine::CloneMap& map) override;
};
