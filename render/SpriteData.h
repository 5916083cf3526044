#pragma once
// The drawing record of one used sprite: the mesh built from it, the material its instances
// are drawn with, and its sheet texture (bound per batch as "_BaseMap").
//
//   SpritesPool::spriteToMesh(sprite, nullptr, false);      // makes sure the record exists
//   const SpriteData* d = SpritesPool::FindSpriteData(sprite->identity);
//   SpriteMeshRenderer::insertSpriteData(*d, ...);

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "render/Sprite.h"

struct SpriteData {
  std::shared_ptr<engine::Material> material;
  std::shared_ptr<engine::Mesh> mesh;  // null once destroyed: spriteToMesh builds it again
  std::shared_ptr<const Sprite> sprite;
  std::shared_ptr<engine::Texture2D> texture;
};
