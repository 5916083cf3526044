#pragma once
// Masks everything below it by the graphic on the same object.
//
//   auto* m = frame->AddComponent<Mask>();   // with an Image on `frame`
//   m->showMaskGraphic = false;              // clip without drawing the frame itself
//
// The renderer has no stencil state yet, so the mask shape is the graphic's rectangle:
// children are clipped to it exactly as by a RectMask. Round or soft mask shapes draw square.

#include "engine/core/Component.h"
#include "engine/core/Rect.h"

namespace engine::ui {

class Mask : public engine::Component {
 public:
  ENGINE_CLONEABLE(Mask)
  bool showMaskGraphic = true;
  Rect clipRect() const;
  void readFields(const FieldReader& fields) override;

 protected:
  bool wantsFrameCalls() const override { return false; }
};

}  // namespace engine::ui
