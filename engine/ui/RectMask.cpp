/*
 * Yields the node's rectangle with each edge moved inwards by its padding, so negative padding
 * widens the clip.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/FieldReader.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Rect RectMask::clipRect() const {
  RectTransform* rt = RectTransform::of(gameObject());
  if (!rt) return {};
  Rect r = rt->rect();
  return Rect::MinMax(r.xMin() + padding.x, r.yMin() + padding.y, r.xMax() - padding.z, r.yMax() - padding.w);
}

// clipRect() needs a RectTransform, so a plain transform is replaced here.
void RectMask::Awake() { RectTransform::ensure(gameObject()); }

void RectMask::readFields(const FieldReader& f) { padding = f.vector4("padding", padding); }

}  // namespace engine::ui
