#pragma once
// The run-long cache of sprite sheets, their sprites, and the mesh record of every used sprite.
//
//   SpritesPool::LoadTexture("hero");                       // "Character/hero": PNG + JSON index, once
//   std::shared_ptr<const Sprite> s;
//   if (SpritesPool::TryGetValue("hero_idle_0", s))
//     SpritesPool::spriteToMesh(s, nullptr, false);         // a standing mesh with the stand material
//   const SpriteData* d = SpritesPool::FindSpriteData(s->identity);
//
// Sheets load from the resources of the engine bound to the batches (render/BatchTarget.h).
// Sheets use the packaged sprite-sheet index (see core/tables/SpriteSheet.h). The shared
// materials "materials/SpriteStand" and "materials/SpriteFloor" load with the first sheet.
// Nothing is ever unloaded; a sprite's record keeps the first material it was given.
//
// The state is made on first use and lives until Reset(), which tests call between cases.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Material.h"
#include "render/Sprite.h"
#include "render/SpriteData.h"

class SpritesPool {
 public:
  // Loads the sheet "Character/" + texturename once per name; a missing sheet loads no sprites
  // but counts as loaded.
  static void LoadTexture(std::string_view texturename);
  // The loaded sprite of that name; false (and `sprite` emptied) when no loaded sheet has it.
  static bool TryGetValue(std::string_view name, std::shared_ptr<const Sprite>& sprite);
  // Makes sure a record exists for the sprite: a floor or standing mesh, and the given material
  // (none: the shared floor or stand material). Nothing for no sprite.
  static void spriteToMesh(const std::shared_ptr<const Sprite>& spr,
                           std::shared_ptr<engine::Material> material, bool isFloor);
  // The shared materials; the name is not used.
  static std::shared_ptr<engine::Material> GetStandMaterial(std::string_view texturename);
  static std::shared_ptr<engine::Material> GetFloorMaterial(std::string_view texturename);

  // The record of a sprite by its identity; nullptr when none was made.
  static SpriteData* FindSpriteData(int32_t identity);
  // Sheet names already loaded, in loading order.
  static const std::vector<std::string>& loadTextures();
  static size_t spriteCount();

  // Drops everything (tests).
  static void Reset();
};
