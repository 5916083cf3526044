#pragma once
// The two meshes a sprite is drawn with.
//
//   auto stand = SpriteToMesh(sprite);        // a vertical card, three rows of vertices
//   auto floor = SpriteToMeshFloor(sprite);   // the sprite's outline laid flat on the ground
//
// The standing card is 0.02 world units per pixel across and yunit x 2 per pixel up: the
// slanted camera squashes heights, so cards are stretched to look upright. UV channel 1 tells
// the character shader which row a vertex is on (0 top, 0.5 middle, 1 bottom); the middle row
// also carries the sprite's height (pixels x yunit) and its vertical texture range.

#include <memory>

#include "engine/render/Mesh.h"
#include "render/Sprite.h"

// World height of one pixel in the slanted view.
inline constexpr float yunit = 0.01414213f;

std::shared_ptr<engine::Mesh> SpriteToMesh(const Sprite& sprite);
std::shared_ptr<engine::Mesh> SpriteToMeshFloor(const Sprite& sprite);

// The outline of a sprite that covers its whole rect: two triangles around the pivot.
SpriteOutline FullRectOutline(const Sprite& sprite);
