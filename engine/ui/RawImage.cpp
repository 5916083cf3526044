/*
 * Draws one textured quad over the node's rectangle, with uvRect choosing the part of the texture
 * shown, and loads both texture and uvRect from fields.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/FieldReader.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void RawImage::OnPopulateMesh(UiMesh& mesh) {
  Rect r = rectTransform()->rect();
  Rect u = uvRect_;
  Color32 c = vertexColor();
  mesh.addQuad({UiVertex{{r.xMin(), r.yMin(), 0}, {0, 0, -1}, {u.xMin(), u.yMin()}, c},
                UiVertex{{r.xMin(), r.yMax(), 0}, {0, 0, -1}, {u.xMin(), u.yMax()}, c},
                UiVertex{{r.xMax(), r.yMax(), 0}, {0, 0, -1}, {u.xMax(), u.yMax()}, c},
                UiVertex{{r.xMax(), r.yMin(), 0}, {0, 0, -1}, {u.xMax(), u.yMin()}, c}});
}

void RawImage::readFields(const FieldReader& f) {
  Graphic::readFields(f);
  // Without the key or a resource source, the current texture stays.
  if (f.has("texture") && f.resources()) texture_ = LoadTexture(*f.resources(), f.text("texture"));
  // The four components carry x, y, width and height, not two corners.
  Vector4 u = f.vector4("uvRect", {uvRect_.x, uvRect_.y, uvRect_.width, uvRect_.height});
  uvRect_ = {u.x, u.y, u.z, u.w};
}

}  // namespace engine::ui
