/*
 * Sizes a textured quad from an atlas region and turns its placement into four bone-space corners
 * with matching texture coordinates. Size and pivot come from FromRegion or from whoever fills the
 * fields; localCorners and uvs return their points in the same corner order, so the two arrays
 * pair up index by index.
 */
#include "engine/skeleton/RegionAttachment.h"

#include "engine/core/Mathf.h"

namespace engine {

std::shared_ptr<RegionAttachment> RegionAttachment::FromRegion(std::string name, const AtlasRegion& region,
                                                               float pixelsPerUnit,
                                                               std::shared_ptr<Material> material) {
  auto a = std::make_shared<RegionAttachment>();
  a->name = std::move(name);
  a->region = region;
  a->material = std::move(material);
  // A zero or negative density would give infinite quads; one pixel per unit is harmless.
  float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
  a->width = region.width / ppu;
  a->height = region.height / ppu;
  a->pivot = region.pivot;
  return a;
}

std::array<Vector2, 4> RegionAttachment::localCorners() const {
  const float w = width * scaleX, h = height * scaleY;
  // With w = 2 and pivot.x = 0.5, left is -1 and right is 1. Scale goes in before the rotation, so
  // a negative scaleX swaps the sides and mirrors the quad about its pivot.
  const float left = -pivot.x * w, bottom = -pivot.y * h;
  const float right = left + w, top = bottom + h;
  const float r = rotation * Mathf::Deg2Rad;
  const float c = Mathf::Cos(r), s = Mathf::Sin(r);
  auto place = [&](float px, float py) { return Vector2(x + px * c - py * s, y + px * s + py * c); };
  return {place(left, bottom), place(left, top), place(right, top), place(right, bottom)};
}

std::array<Vector2, 4> RegionAttachment::uvs() const {
  const Vector2 a = region.uvMin, b = region.uvMax;
  return {Vector2(a.x, a.y), Vector2(a.x, b.y), Vector2(b.x, b.y), Vector2(b.x, a.y)};
}

}  // namespace engine
