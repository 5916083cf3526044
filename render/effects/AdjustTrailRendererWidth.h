#pragma once
// A component scenes may carry beside a trail renderer; it has no fields and does nothing,
// and is registered so that files naming it load without a complaint.

#include "engine/core/Component.h"

class AdjustTrailRendererWidth : public engine::Component {
 public:
  ENGINE_CLONEABLE(AdjustTrailRendererWidth)

 protected:
  bool wantsFrameCalls() const override { return false; }
};
