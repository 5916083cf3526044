/*
 * Turns a sprite, or the plain white texture when there is none, into quads or a triangle fan over
 * the rectangle. OnPopulateMesh picks one builder by image type and, for filled images, by fill
 * method. Each builder cuts positions and texture coordinates in the same proportion, so a partial
 * fill reveals part of the picture instead of squeezing it. The linear fill and the trivial cases
 * of the others end in simple().
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/FieldReader.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

UiVertex vert(float x, float y, float u, float v, Color32 c) { return {{x, y, 0}, {0, 0, -1}, {u, v}, c}; }

// Texture coordinate of a point of r, mapped linearly onto uv.
Vector2 uvAt(Rect r, Rect uv, float x, float y) {
  // A rectangle with no width or height maps to the start of uv instead of dividing by zero.
  float fx = r.width != 0 ? (x - r.x) / r.width : 0;
  float fy = r.height != 0 ? (y - r.y) / r.height : 0;
  return {uv.x + fx * uv.width, uv.y + fy * uv.height};
}

}  // namespace

void Image::setFillAmount(float amount) {
  // NaN is caught first because a clamp built on comparisons can let it through, and it would then
  // reach every vertex.
  fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
  SetVerticesDirty();
}

Vector2 Image::nativeSize() const { return sprite_ ? sprite_->rect.size() : Vector2::zero(); }

void Image::SetNativeSize() {
  if (RectTransform* rt = rectTransform(); rt && sprite_) {
    rt->SetSizeWithCurrentAnchors(0, sprite_->rect.width);
    rt->SetSizeWithCurrentAnchors(1, sprite_->rect.height);
  }
}

std::shared_ptr<Texture> Image::mainTexture() const { return sprite_ ? sprite_->texture : nullptr; }

void Image::OnPopulateMesh(UiMesh& mesh) {
  Rect r = rectTransform()->rect();
  // With no sprite the whole 0 to 1 range is used.
  Rect uv = sprite_ ? sprite_->uvRect() : Rect(0, 0, 1, 1);
  switch (type_) {
    case ImageType::Simple: simple(mesh, r, uv); break;
    case ImageType::Sliced: sliced(mesh, r, uv); break;
    case ImageType::Filled:
      if (fillMethod_ == FillMethod::Radial360)
        filledRadial(mesh, r, uv);
      else
        filledLinear(mesh, r, uv);
      break;
  }
}

void Image::simple(UiMesh& mesh, Rect r, Rect uv) {
  Color32 c = vertexColor();
  mesh.addQuad(
      {vert(r.xMin(), r.yMin(), uv.xMin(), uv.yMin(), c), vert(r.xMin(), r.yMax(), uv.xMin(), uv.yMax(), c),
       vert(r.xMax(), r.yMax(), uv.xMax(), uv.yMax(), c), vert(r.xMax(), r.yMin(), uv.xMax(), uv.yMin(), c)});
}

void Image::sliced(UiMesh& mesh, Rect r, Rect uv) {
  // With no sprite or no positive border there is nothing to slice, and the early return also
  // protects the sprite_ dereferences below.
  if (!sprite_ || (sprite_->border.x <= 0 && sprite_->border.y <= 0 && sprite_->border.z <= 0 &&
                   sprite_->border.w <= 0)) {
    simple(mesh, r, uv);
    return;
  }
  Vector4 b = sprite_->border;
  // Borders wider than the rectangle shrink together so the corners never overlap.
  float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1.0f;
  float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1.0f;
  // Four cut lines per axis bound three columns and three rows. With borders 20 and 40 on a
  // rectangle 30 wide starting at 0, sx is 0.5 and the cuts are 0, 10, 10, 30: the middle column
  // vanishes.
  float xs[4] = {r.xMin(), r.xMin() + b.x * sx, r.xMax() - b.z * sx, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + b.y * sy, r.yMax() - b.w * sy, r.yMax()};
  float tw = static_cast<float>(sprite_->texture->width()),
        th = static_cast<float>(sprite_->texture->height());
  // Texture cuts use the unscaled border divided by the texture size, so a shrunken corner still
  // shows its whole artwork.
  float us[4] = {uv.xMin(), uv.xMin() + b.x / tw, uv.xMax() - b.z / tw, uv.xMax()};
  float vs[4] = {uv.yMin(), uv.yMin() + b.y / th, uv.yMax() - b.w / th, uv.yMax()};
  Color32 c = vertexColor();
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      if (x == 1 && y == 1 && !fillCenter) continue;
      // Columns or rows that collapsed to nothing, such as a zero border, would only add empty
      // quads.
      if (xs[x] == xs[x + 1] || ys[y] == ys[y + 1]) continue;
      mesh.addQuad({vert(xs[x], ys[y], us[x], vs[y], c), vert(xs[x], ys[y + 1], us[x], vs[y + 1], c),
                    vert(xs[x + 1], ys[y + 1], us[x + 1], vs[y + 1], c),
                    vert(xs[x + 1], ys[y], us[x + 1], vs[y], c)});
    }
  }
}

void Image::filledLinear(UiMesh& mesh, Rect r, Rect uv) {
  if (fillAmount_ <= 0) return;
  Rect part = r, partUv = uv;
  // The rectangle and its texture range shrink by the same fraction. At 0.75 with origin 1, a
  // rectangle from 0 to 200 becomes 50 to 200 and a range of 0 to 1 becomes 0.25 to 1.
  if (fillMethod_ == FillMethod::Horizontal) {
    part.width = r.width * fillAmount_;
    partUv.width = uv.width * fillAmount_;
    if (fillOrigin_ == 1) {
      part.x = r.xMax() - part.width;
      partUv.x = uv.xMax() - partUv.width;
    }
  } else {
    part.height = r.height * fillAmount_;
    partUv.height = uv.height * fillAmount_;
    if (fillOrigin_ == 1) {
      part.y = r.yMax() - part.height;
      partUv.y = uv.yMax() - partUv.height;
    }
  }
  simple(mesh, part, partUv);
}

void Image::filledRadial(UiMesh& mesh, Rect r, Rect uv) {
  if (fillAmount_ <= 0) return;
  if (fillAmount_ >= 1) {
    simple(mesh, r, uv);
    return;
  }
  // A fan around the centre: the rectangle's outline between the start angle and the end.
  static const float kStart[4] = {-90, 0, 90, 180};
  // The double remainder keeps the index within 0 to 3 for negative origins too: -1 gives 3.
  float start = kStart[((fillOrigin_ % 4) + 4) % 4];
  // Angles grow counter-clockwise, so a clockwise sweep is negative.
  float sweep = 360.0f * fillAmount_ * (fillClockwise_ ? -1.0f : 1.0f);
  Vector2 c = r.center();
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  auto boundary = [&](float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    float dx = std::cos(a), dy = std::sin(a);
    // Scale the direction until it meets the square's edge, then stretch to the rectangle.
    float m = std::max(std::abs(dx), std::abs(dy));
    // After division by m the longer component is exactly 1 or -1, which puts the point on the
    // outline. m cannot be zero for a unit direction.
    return Vector2(c.x + dx / m * hw, c.y + dy / m * hh);
  };
  std::vector<float> angles{start};
  // Corners of the square sit at 45 + k * 90 degrees: include the ones inside the sweep.
  float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
  std::vector<float> corners;
  // Begins at the last corner at or below lo and keeps those strictly inside. Origin 0, clockwise,
  // half filled: start -90, sweep -180, so lo is -270, k runs from -315, and -225 and -135 are
  // kept.
  for (float k = std::floor((lo - 45) / 90) * 90 + 45; k < hi; k += 90)
    if (k > lo) corners.push_back(k);
  // Corners were gathered in rising order; a clockwise fan needs them falling, here -90, -135,
  // -225, -270, or its triangles would cross.
  if (sweep < 0) std::reverse(corners.begin(), corners.end());
  angles.insert(angles.end(), corners.begin(), corners.end());
  angles.push_back(start + sweep);
  Color32 col = vertexColor();
  Vector2 cuv = uvAt(r, uv, c.x, c.y);
  uint32_t centre = mesh.addVertex(vert(c.x, c.y, cuv.x, cuv.y, col));
  uint32_t prev = 0;
  for (size_t i = 0; i < angles.size(); ++i) {
    Vector2 p = boundary(angles[i]);
    Vector2 puv = uvAt(r, uv, p.x, p.y);
    uint32_t idx = mesh.addVertex(vert(p.x, p.y, puv.x, puv.y, col));
    // The first outline point has no predecessor; each later one closes a triangle with the
    // centre, so four angles give three triangles.
    if (i > 0) mesh.addTriangle(centre, prev, idx);
    prev = idx;
  }
}

void Image::readFields(const FieldReader& f) {
  Graphic::readFields(f);
  if (f.has("sprite") && f.resources())
    sprite_ = LoadSprite(*f.resources(), f.text("atlas"), f.text("sprite"));
  // "type" is the component's own name in a template, so the kind of image has its own key.
  type_ = f.choice(
      "imageType",
      {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}}, type_);
  fillMethod_ = f.choice("fillMethod",
                         {{"Horizontal", FillMethod::Horizontal},
                          {"Vertical", FillMethod::Vertical},
                          {"Radial360", FillMethod::Radial360}},
                         fillMethod_);
  fillOrigin_ = f.integer("fillOrigin", fillOrigin_);
  fillClockwise_ = f.boolean("fillClockwise", fillClockwise_);
  fillCenter = f.boolean("fillCenter", fillCenter);
  // Goes through the setter so that template values are clamped as well.
  setFillAmount(f.number("fillAmount", fillAmount_));
}

}  // namespace engine::ui
