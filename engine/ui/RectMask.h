#pragma once
// Clips everything below it to its rectangle (scroll view viewports, list windows).
//
//   viewport->AddComponent<RectMask>();
//   rectMask->padding = {4, 4, 4, 4};        // left, bottom, right, top: clip inside the edge
//
// Clipping happens on the CPU when the canvas batches, in the mask's own plane, so it
// follows a rotated mask too. Hit tests outside the rectangle miss what it clips.

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector4.h"

namespace engine::ui {

class RectMask : public engine::Component {
 public:
  ENGINE_CLONEABLE(RectMask)
  Vector4 padding;
  // The clip rectangle in the mask's local units.
  Rect clipRect() const;
  void Awake() override;
  void readFields(const FieldReader& fields) override;

 protected:
  bool wantsFrameCalls() const override { return false; }
};

}  // namespace engine::ui
