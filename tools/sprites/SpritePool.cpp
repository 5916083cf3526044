/*
 * Keeps one process-wide pool of sprite atlases and decodes their sprites on demand. LoadSprite
 * reads an atlas resource and gives each sheet a copy of its compressed bytes. The first GetSprite
 * for a sheet decodes them, paints the atlas pixels, updates the texture and builds the sprite,
 * which later calls share. An atlas must be loaded before its sprites are asked for; until then
 * GetSprite returns null.
 */
#include "tools/sprites/SpritePool.h"

#include <optional>

#include "core/LzmaAlone.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"
#include "stage/ByteReader.h"
#include "tools/sprites/PackedSprite.h"

namespace packed {
namespace {

struct PoolState {
  std::map<int32_t, SpriteTextureAtlas> atlaes;
  LzmaAloneReader decoder;
};

// Holding the state by pointer lets Reset destroy it and state() build a fresh one at the next
// use.
std::unique_ptr<PoolState>& slot() {
  static std::unique_ptr<PoolState> s;
  return s;
}

PoolState& state() {
  if (!slot()) slot() = std::make_unique<PoolState>();
  return *slot();
}

std::string sheetName(int32_t atlas, int32_t sprite) {
  return "SpritePool/" + std::to_string(atlas) + " sprite " + std::to_string(sprite);
}

}  // namespace

void SpriteSheet::SetData(std::span<const uint8_t> bytes, std::size_t start, std::size_t length) {
  // start is checked first so that the subtraction cannot wrap; adding start and length could
  // overflow. A bad range leaves the sheet empty.
  if (start > bytes.size() || length > bytes.size() - start) return data.clear();
  data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
              bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
}

std::shared_ptr<const Sprite> SpriteSheet::GetSprite(SpriteTextureAtlas& atlas) {
  // broken keeps a sheet that failed to decode from being tried and logged again at each call.
  if (!sprite && !broken) GenerateSprite(atlas);
  return sprite;
}

void SpriteSheet::GenerateSprite(SpriteTextureAtlas& atlas) {
  if (data.empty()) {
    engine::log::error("Data Is Null");
    return;
  }
  const std::string name = sheetName(atlashash, spriteHash);
  auto plain = state().decoder.Read(data, name);
  std::optional<PackedSpriteRecord> rec = plain ? ReadPackedSprite(*plain, name) : std::nullopt;
  // BlitRuns checks all runs before painting, so a bad record leaves the pixels of sprites already
  // in the atlas intact.
  if (!rec || !BlitRuns(*rec, atlas.raw, atlas.size, name)) {
    broken = true;
    data.clear();
    return;
  }
  // raw gathers all sprites decoded so far, and the whole of it is uploaded each time. The cast
  // relies on Color32 being four bytes in r, g, b, a order.
  atlas.texture->SetPixels32(std::vector<engine::Color32>(
      reinterpret_cast<const engine::Color32*>(atlas.raw.data()),
      reinterpret_cast<const engine::Color32*>(atlas.raw.data() + atlas.raw.size())));
  atlas.texture->Apply();

  auto s = std::make_shared<Sprite>();
  s->name = std::to_string(spriteHash);
  s->identity = spriteHash;
  s->rect = engine::Rect(rec->x, rec->y, rec->width, rec->height);
  // The record stores the pivot as a fraction: 0.5 of a width of 40 is 20 pixels.
  s->pivot = {rec->pivot.x * rec->width, rec->pivot.y * rec->height};
  s->pixelsPerUnit = 100.0f;
  s->textureWidth = s->textureHeight = atlas.size;
  s->texture = atlas.texture;
  // The record's own polygon, around the pivot in world units, with its atlas coordinates.
  for (engine::Vector2 v : rec->vertices) {
    // With the pivot at x = 20, a vertex at x = 45 lands at 0.25 units.
    s->outline.vertices.push_back(
        {(v.x - s->pivot.x) / s->pixelsPerUnit, (v.y - s->pivot.y) / s->pixelsPerUnit});
    // A vertex at 32 in a sprite at x = 64 of a 256-pixel atlas gets u = 96 / 256 = 0.375.
    s->outline.uvs.push_back({(rec->x + v.x) / atlas.size, (rec->y + v.y) / atlas.size});
  }
  s->outline.triangles = rec->triangles;
  sprite = std::move(s);
  data.clear();
  data.shrink_to_fit();
}

void SpritePool::LoadSprite(engine::Resources& resources, int32_t hash) {
  PoolState& st = state();
  // A loaded atlas is kept, with the sprites decoded from it. A failed load leaves no entry, so
  // the next call tries again.
  if (st.atlaes.count(hash)) return;
  const std::string path = "SpritePool/" + std::to_string(hash);
  std::optional<std::vector<uint8_t>> bytes = resources.loadBytes(path);
  if (!bytes || bytes->empty()) return;
  std::optional<AtlasIndex> index = ReadAtlasIndex(*bytes, path);
  if (!index) return;
  SpriteTextureAtlas atlas;
  atlas.size = index->size;
  atlas.texture = std::make_shared<engine::Texture2D>(atlas.size, atlas.size);
  atlas.texture->name = path;
  atlas.texture->filterMode = engine::FilterMode::Point;
  // The atlas starts fully transparent, which clear runs rely on because they write nothing.
  atlas.raw.assign(static_cast<std::size_t>(atlas.size) * atlas.size * 4, 0);
  for (const AtlasEntry& e : index->entries) {
    SpriteSheet sheet(hash, e.spriteHash);
    sheet.SetData(*bytes, e.start, e.length);
    // The first sheet of that hash stays, and the atlas is still stored with the sheets read so
    // far.
    if (!atlas.sheets.emplace(e.spriteHash, std::move(sheet)).second) {
      engine::log::error(path, ": sprite ", e.spriteHash, " is there twice; loading stops at it");
      break;
    }
  }
  st.atlaes.insert_or_assign(hash, std::move(atlas));
}

// The pointer stays valid until Reset, since map entries do not move when others are added.
SpriteTextureAtlas* SpritePool::atlas(int32_t hash) {
  auto it = state().atlaes.find(hash);
  return it == state().atlaes.end() ? nullptr : &it->second;
}

std::shared_ptr<const Sprite> SpritePool::GetSprite(int32_t hash, int32_t spriteHash) {
  SpriteTextureAtlas* a = atlas(hash);
  if (!a) return nullptr;
  auto it = a->sheets.find(spriteHash);
  return it == a->sheets.end() ? nullptr : it->second.GetSprite(*a);
}

void SpritePool::Reset() { slot().reset(); }

}  // namespace packed
