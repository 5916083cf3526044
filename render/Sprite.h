#pragma once
// One sprite of a loaded sheet, in the units the sprite meshes are built from.
//
//   std::shared_ptr<const Sprite> s;
//   if (SpritesPool::TryGetValue("hero_idle_0", s)) ... s->rect, s->pivot, s->identity
//
// Rect and pivot are in pixels; the rect's origin is the texture's bottom-left corner and the
// pivot is measured from the rect's lower-left corner. The outline is the sprite's own mesh
// around the pivot in world units (x right, y up), which the floor mesh lays on the ground.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/render/Texture.h"

struct SpriteOutline {
  std::vector<engine::Vector2> vertices;
  std::vector<uint16_t> triangles;
  std::vector<engine::Vector2> uvs;
};

struct Sprite {
  std::string name;
  // Unique per loaded sprite for the whole run; 0 is never used (clips store 0 for "not found").
  int32_t identity = 0;
  engine::Rect rect;
  engine::Vector2 pivot;
  float pixelsPerUnit = 100.0f;
  // Size of the sheet texture in pixels (the image's, or the index's when the image is missing).
  int textureWidth = 0;
  int textureHeight = 0;
  std::shared_ptr<engine::Texture2D> texture;
  SpriteOutline outline;
};
