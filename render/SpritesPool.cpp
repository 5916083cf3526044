/*
 * Loads character sheets into a table of named sprites and builds, on request, a mesh record for
 * each sprite that gets drawn. Callers go in order: LoadTexture fills the table and gives each
 * sprite an identity, TryGetValue hands the sprite out, spriteToMesh makes its record, and
 * FindSpriteData finds that record by identity. All of it works on one shared state, which has no
 * locking, so calls must not run at the same time on several threads.
 */
#include "render/SpritesPool.h"

#include <algorithm>
#include <map>

#include "core/tables/SpriteSheet.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"
#include "render/BatchTarget.h"
#include "render/SpriteMeshes.h"

namespace {

struct PoolState {
  // The transparent comparison lets TryGetValue look up a string_view without building a string.
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites;
  std::vector<std::string> loadTextures;
  std::shared_ptr<engine::Material> standmaterial;
  std::shared_ptr<engine::Material> floormaterial;
  bool materialsLoaded = false;
  // Map nodes stay put when others are added and no record is erased, so the pointers in
  // byIdentity hold until Reset.
  std::map<int32_t, SpriteData> spriteMeshes;
  // The same records by identity, for the lookup of every drawn placement: the identities
  // this pool hands out run from 1 up; others (none the game makes) are in the map alone.
  std::vector<SpriteData*> byIdentity;
  int32_t nextIdentity = 1;
};

// Held by pointer so that Reset can destroy the whole state and the next call starts with a new
// one.
std::unique_ptr<PoolState>& slot() {
  static std::unique_ptr<PoolState> state;
  return state;
}

PoolState& state() {
  if (!slot()) slot() = std::make_unique<PoolState>();
  return *slot();
}

// The flag goes up before the loads, so a material that fails to load stays null and is not tried
// again until Reset.
void loadMaterials(PoolState& s, engine::Resources& resources) {
  s.materialsLoaded = true;
  s.standmaterial = engine::LoadMaterial(resources, "materials/SpriteStand");
  s.floormaterial = engine::LoadMaterial(resources, "materials/SpriteFloor");
  if (s.standmaterial) s.standmaterial->enableInstancing = true;
  if (s.floormaterial) s.floormaterial->enableInstancing = true;
}

std::shared_ptr<const Sprite> makeSprite(const SpriteInfo& info, const SpriteSheet& sheet,
                                         const std::shared_ptr<engine::Texture2D>& texture,
                                         int32_t identity) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = info.name;
  sprite->identity = identity;
  sprite->rect = info.rect;
  // The sheet gives the pivot as a fraction of the rectangle; the sprite holds it in the
  // rectangle's units: 0.5 of a width of 64 becomes 32.
  sprite->pivot = {info.pivot.x * info.rect.width, info.pivot.y * info.rect.height};
  sprite->pixelsPerUnit = info.pixelsPerUnit;
  // The loaded texture's own size wins; the size in the index serves only when there is no
  // texture.
  sprite->textureWidth = texture ? texture->width() : sheet.width;
  sprite->textureHeight = texture ? texture->height() : sheet.height;
  sprite->texture = texture;
  sprite->outline = FullRectOutline(*sprite);
  return sprite;
}

std::shared_ptr<engine::Mesh> buildMesh(const Sprite& sprite, bool isFloor) {
  return isFloor ? SpriteToMeshFloor(sprite) : SpriteToMesh(sprite);
}

}  // namespace

// Without an engine the name is not recorded, so a later call can still load the sheet.
void SpritesPool::LoadTexture(std::string_view texturename) {
  PoolState& s = state();
  if (std::find(s.loadTextures.begin(), s.loadTextures.end(), texturename) != s.loadTextures.end()) return;
  engine::Engine* engine = BatchTarget::engine();
  if (!engine) {
    engine::log::error("SpritesPool: no engine to load sheet ", texturename, " from");
    return;
  }
  engine::Resources& resources = engine->resources;
  if (!s.materialsLoaded) loadMaterials(s, resources);
  // Recorded before the index is read, so a missing sheet is looked up once and not on every call.
  s.loadTextures.emplace_back(texturename);

  const std::string path = "Character/" + std::string(texturename);
  std::shared_ptr<const engine::Json> index = resources.loadJson(path);
  if (!index) return;  // the lookup logged the name
  std::shared_ptr<engine::Texture2D> texture = engine::LoadTexture(resources, path);
  std::vector<std::string> problems;
  SpriteSheet sheet = SpriteSheet::fromJson(*index, path, &problems);
  for (const std::string& p : problems) engine::log::error("Sprite sheet ", path, ": ", p);
  for (const SpriteInfo& info : sheet.sprites) {
    if (s.sprites.count(info.name) != 0) {
      // Names are unique over all sheets; the first sheet's sprite stays.
      engine::log::error("Sprite sheet ", path, ": sprite ", info.name,
                         " is already loaded from another sheet");
      continue;
    }
    // Only a sprite that is kept uses up an identity; a skipped duplicate leaves no gap.
    s.sprites.emplace(info.name, makeSprite(info, sheet, texture, s.nextIdentity++));
  }
}

bool SpritesPool::TryGetValue(std::string_view name, std::shared_ptr<const Sprite>& sprite) {
  PoolState& s = state();
  auto it = s.sprites.find(name);
  sprite = it == s.sprites.end() ? nullptr : it->second;
  return sprite != nullptr;
}

// The first call for a sprite settles its material and its kind: once a standing mesh exists, a
// later call with isFloor set changes nothing. Only a record whose mesh is null gets one built
// again, which is logged.
void SpritesPool::spriteToMesh(const std::shared_ptr<const Sprite>& spr,
                               std::shared_ptr<engine::Material> material, bool isFloor) {
  if (!spr) return;
  PoolState& s = state();
  auto it = s.spriteMeshes.find(spr->identity);
  if (it != s.spriteMeshes.end()) {
    if (!it->second.mesh) {
      it->second.mesh = buildMesh(*spr, isFloor);
      engine::log::error(isFloor ? "Floor" : "Stand");
    }
    return;  // the first material given for a sprite stays
  }
  if (!material) material = isFloor ? s.floormaterial : s.standmaterial;
  const int32_t id = spr->identity;
  SpriteData& made = s.spriteMeshes
                         .emplace(id, SpriteData{.material = std::move(material),
                                                 .mesh = buildMesh(*spr, isFloor),
                                                 .sprite = spr,
                                                 .texture = spr->texture})
                         .first->second;
  // Identities this pool did not hand out stay out of the vector, so a large foreign one cannot
  // blow up its size. Identity 5 needs six slots; slot 0 stays unused.
  if (id > 0 && id < s.nextIdentity) {
    if (s.byIdentity.size() <= static_cast<size_t>(id)) s.byIdentity.resize(static_cast<size_t>(id) + 1);
    s.byIdentity[static_cast<size_t>(id)] = &made;
  }
}

std::shared_ptr<engine::Material> SpritesPool::GetStandMaterial(std::string_view) {
  return state().standmaterial;
}

std::shared_ptr<engine::Material> SpritesPool::GetFloorMaterial(std::string_view) {
  return state().floormaterial;
}

// An empty slot falls through to the map, so the answer is the same as from the map alone.
SpriteData* SpritesPool::FindSpriteData(int32_t identity) {
  PoolState& s = state();
  if (identity > 0 && static_cast<size_t>(identity) < s.byIdentity.size())
    if (SpriteData* d = s.byIdentity[static_cast<size_t>(identity)]) return d;
  auto it = s.spriteMeshes.find(identity);
  return it == s.spriteMeshes.end() ? nullptr : &it->second;
}

const std::vector<std::string>& SpritesPool::loadTextures() { return state().loadTextures; }

size_t SpritesPool::spriteCount() { return state().sprites.size(); }

// Pointers from FindSpriteData and the list from loadTextures dangle after this, and identities
// start from 1 again.
void SpritesPool::Reset() { slot().reset(); }
