#pragma once
// A textured quad placed on a bone: what a slot shows.
//
//   auto a = RegionAttachment::FromRegion("sword", *atlas->find("sword"), 100, material);
//   a->rotation = 90;                          // degrees, in the bone's space
//   skeleton.findSlot("weapon")->setAttachment(a);
//
// Offsets are in the bone's space; width and height in skeleton units. The pivot (a fraction
// of the quad, 0, 0 bottom-left) sits at (x, y).

#include <array>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/skeleton/TextureAtlas.h"

namespace engine {

class Material;

class RegionAttachment {
 public:
  // Sized from the region's pixels: `pixelsPerUnit` pixels make one skeleton unit.
  static std::shared_ptr<RegionAttachment> FromRegion(std::string name, const AtlasRegion& region,
                                                      float pixelsPerUnit,
                                                      std::shared_ptr<Material> material);

  std::string name;
  AtlasRegion region;
  std::shared_ptr<Material> material;
  float x = 0.0f;
  float y = 0.0f;
  float rotation = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float width = 1.0f;
  float height = 1.0f;
  Vector2 pivot{0.5f, 0.5f};
  Color color = Color::white();

  // Corners in the bone's space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector2, 4> localCorners() const;
  // Texture coordinates of the same corners.
  std::array<Vector2, 4> uvs() const;
};

}  // namespace engine
