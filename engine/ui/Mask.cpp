/*
 * Hit-test clipping uses the node's own rectangle, or a default Rect without a RectTransform;
 * showMaskGraphic loads from fields.
 */
#include "engine/ui/Mask.h"

#include "engine/core/FieldReader.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Rect Mask::clipRect() const {
  RectTransform* rt = RectTransform::of(gameObject());
  return rt ? rt->rect() : Rect();
}

void Mask::readFields(const FieldReader& f) {
  showMaskGraphic = f.boolean("showMaskGraphic", showMaskGraphic);
}

}  // namespace engine::ui
