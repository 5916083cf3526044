#pragma once
// Packed sprite atlases: the resource "SpritePool/" + atlas hash (decimal, a minus sign kept)
// holds int16 S (the atlas is S x S), int16 N, then N entries of int32 sprite hash, int32
// length L and L bytes of one packed sprite's LZMA-alone container. Each sprite is decoded
// into its atlas texture the first time it is asked for.
//
//   packed::SpritePool::LoadSprite(resources, -5);           // once per atlas
//   std::shared_ptr<const Sprite> s = packed::SpritePool::GetSprite(-5, 1234);  // or nullptr
//   packed::SpritePool::Reset();                             // tests, between cases
//
// An entry whose length runs past the resource ends the loading there, and a sprite hash met
// twice stops it at that entry; the entries before stay. A sprite whose record does not read
// or whose runs would leave the atlas is skipped and logged, and the atlas is left as it was.
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/Sprite.h"
#include "tools/sprites/PackedSprite.h"

namespace engine {
class Resources;
class Texture2D;
}  // namespace engine

namespace packed {

struct SpriteTextureAtlas;

class SpriteSheet {
 public:
  SpriteSheet(int32_t atlashash, int32_t spriteHash) : atlashash(atlashash), spriteHash(spriteHash) {}

  std::shared_ptr<const Sprite> GetSprite(SpriteTextureAtlas& atlas);
  void GenerateSprite(SpriteTextureAtlas& atlas);
  void SetData(std::span<const uint8_t> bytes, std::size_t start, std::size_t length);

  int32_t atlashash;
  int32_t spriteHash;
  std::shared_ptr<const Sprite> sprite;
  std::vector<uint8_t> data;
  bool broken = false;  // its record was refused once; not tried again
};

struct SpriteTextureAtlas {
  int size = 0;
  std::shared_ptr<engine::Texture2D> texture;
  std::vector<uint8_t> raw;  // bottom row first, 4 bytes a pixel
  std::map<int32_t, SpriteSheet> sheets;
};

class SpritePool {
 public:
  static void LoadSprite(engine::Resources& resources, int32_t hash);
  static std::shared_ptr<const Sprite> GetSprite(int32_t hash, int32_t spriteHash);
  static SpriteTextureAtlas* atlas(int32_t hash);
  static void Reset();
};

}  // namespace packed
