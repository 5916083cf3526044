/*
 * Keeps a graphic's local vertices cached and rebuilds them lazily. Setters and readFields only
 * raise the dirty flag; mesh() tests it together with the rectangle's size and contentChanged(),
 * then calls OnPopulateMesh on a cleared mesh.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const { return RectTransform::of(gameObject()); }

Canvas* Graphic::canvas() const {
  return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

void Graphic::Awake() { RectTransform::ensure(gameObject()); }

const UiMesh& Graphic::mesh() {
  RectTransform* rt = rectTransform();
  Vector2 size = rt ? rt->rect().size() : Vector2::zero();
  if (dirty_ || !(size == builtSize_) || contentChanged()) {
    mesh_.clear();
    // Without a RectTransform the mesh is left empty, which is what lets OnPopulateMesh
    // dereference rectTransform() without a check.
    if (rt) OnPopulateMesh(mesh_);
    builtSize_ = size;
    dirty_ = false;
  }
  return mesh_;
}

void Graphic::OnPopulateMesh(UiMesh& mesh) {
  Rect r = rectTransform()->rect();
  Color32 c = vertexColor();
  mesh.addQuad({UiVertex{{r.xMin(), r.yMin(), 0}, {0, 0, -1}, {0, 0}, c},
                UiVertex{{r.xMin(), r.yMax(), 0}, {0, 0, -1}, {0, 1}, c},
                UiVertex{{r.xMax(), r.yMax(), 0}, {0, 0, -1}, {1, 1}, c},
                UiVertex{{r.xMax(), r.yMin(), 0}, {0, 0, -1}, {1, 0}, c}});
}

void Graphic::readFields(const FieldReader& f) {
  color_ = f.color("color", color_);
  raycastTarget = f.boolean("raycastTarget", raycastTarget);
  // The colour was written directly rather than through setColor(), so the flag has to be raised
  // here.
  dirty_ = true;
}

}  // namespace engine::ui
