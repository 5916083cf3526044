#pragma once
// Ends a spawned effect: detaches it from its parent once past `byetime`, and once past
// `fadetime` (when that is above 0) stops every particle system on it and below it, so
// emission ends and live particles run out. Counts scaled game time. The object itself is
// destroyed by whoever spawned it.
//
//   auto* e = spawned->AddComponent<effect>(fade, bye);

#include "engine/core/Component.h"

class effect : public engine::Component {
 public:
  effect() = default;
  effect(float fade, float bye) : fadetime(fade), byetime(bye) {}
  ENGINE_CLONEABLE(effect)

  float currenttime = 0;
  float fadetime = 0;
  float byetime = 0;
  bool fadeflag = false;
  bool byeflag = false;

  void Start() override;
  void Update() override;
};
