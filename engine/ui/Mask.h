#pragma once
// Masks everything below it by the graphic on the same object.
//
//   auto* m = frame->AddComponent<Mask>();   // with an Image on `frame`
//   m->showMaskGraphic = false;              // clip without drawing the frame itself
//
// The graphic (the object's first) marks the stencil where it draws, see-through pixels
// excepted, and the subtree draws only there; nested masks clip inside each other. Hit
// tests stop at the mask's rectangle. For a plain rectangle, RectMask is cheaper.

#include "engine/core/Component.h"
#include "engine/core/Rect.h"

namespace engine::ui {

class Mask : public engine::Component {
 public:
  ENGINE_CLONEABLE(Mask)
  bool showMaskGraphic = true;
  // The rectangle hit tests are clipped to, in the mask's local units.
  Rect clipRect() const;
  void readFields(const FieldReader& fields) override;

 protected:
  bool wantsFrameCalls() const override { return false; }
};

}  // namespace engine::ui
