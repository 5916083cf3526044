#pragma once
// One packed sprite as stored inside its LZMA-alone container, little-endian:
//   f32 pivot x / width, pivot y / height, x, y, width, height;
//   u16 vertex count, that many (f32 x, f32 y) in pixels within the rectangle;
//   u16 index count, that many u16 triangle indices; u16 run count, then the runs.
// A run is a u16 header: bits 0-13 its length (1 to 16,383), 0x4000 opaque (length x 4
// bytes r, g, b, a follow), 0x8000 it ends its row. Rows go from the bottom up.
//
//   std::vector<uint8_t> images = EncodeRuns(pixels, width, height);  // run count + runs
//   std::optional<PackedSpriteRecord> r = ReadPackedSprite(plain, "sprite 42");
//   if (r && BlitRuns(*r, raw, atlasSize, "sprite 42")) ...           // raw: S x S x 4 bytes
//
// The reader refuses (logged by name) a count beyond the bytes left and an index outside the
// vertices; BlitRuns checks every run against the atlas before it copies anything.
// ReadAtlasIndex finds the entries of an atlas resource (see SpritePool.h).

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

struct PackedSpriteRecord {
  engine::Vector2 pivot;  // normalised by the rectangle
  float x = 0, y = 0, width = 0, height = 0;
  std::vector<engine::Vector2> vertices;
  std::vector<uint16_t> triangles;
  uint16_t runCount = 0;
  std::span<const uint8_t> runs;  // into the bytes read, the headers and colours as stored
};

std::optional<PackedSpriteRecord> ReadPackedSprite(std::span<const uint8_t> plain, std::string_view name);

// The run count and runs of a picture given bottom row first; nothing (logged) when it needs
// more than 65,535 runs.
std::optional<std::vector<uint8_t>> EncodeRuns(const std::vector<engine::Color32>& pixels, int width,
                                               int height);

// Copies the opaque runs into `raw` from column trunc(x), row trunc(y). False (logged, raw
// untouched) when a run is malformed or would fall outside the size x size atlas.
bool BlitRuns(const PackedSpriteRecord& record, std::vector<uint8_t>& raw, int size, std::string_view name);

// round(clamp(c, 0, 1) x 255), halves to even.
uint8_t QuantiseChannel(float c);

namespace packed {

// A side beyond this is taken for a broken file: a 8192-pixel atlas is already 256 MiB.
inline constexpr int kMaxAtlasSize = 8192;

// One entry of an atlas resource: where its container bytes are.
struct AtlasEntry {
  int32_t spriteHash = 0;
  std::size_t start = 0;
  std::size_t length = 0;
};
struct AtlasIndex {
  int size = 0;
  std::vector<AtlasEntry> entries;
};
// The atlas side and the entries that lie inside the bytes; nothing (logged) for a side
// that is not positive or beyond kMaxAtlasSize.
std::optional<AtlasIndex> ReadAtlasIndex(std::span<const uint8_t> bytes, std::string_view name);

}  // namespace packed
