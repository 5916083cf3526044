// Feeds arbitrary bytes to the atlas reader: the entry index, then each entry's bytes as a
// decoded packed sprite, blitted into a small atlas. Nothing may read or write out of bounds,
// and a refused sprite must leave the atlas as it was.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Log.h"
#include "tools/sprites/PackedSprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::setEnabled(false), true);
  (void)quiet;
  std::span<const uint8_t> bytes(data, size);
  std::optional<packed::AtlasIndex> index = packed::ReadAtlasIndex(bytes, "fuzz");
  if (!index) return 0;
  // A small atlas keeps the runs fast; the side still comes from the input.
  const int side = std::min(index->size, 64);
  std::vector<uint8_t> raw(static_cast<std::size_t>(side) * side * 4, 0);
  for (const packed::AtlasEntry& e : index->entries) {
    if (e.start > size || e.length > size - e.start) __builtin_trap();
    std::optional<PackedSpriteRecord> rec = ReadPackedSprite(bytes.subspan(e.start, e.length), "fuzz");
    if (!rec) continue;
    const std::vector<uint8_t> before = raw;
    if (!BlitRuns(*rec, raw, side, "fuzz") && raw != before) __builtin_trap();
  }
  return 0;
}
