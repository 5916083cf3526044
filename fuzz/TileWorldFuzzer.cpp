// Feeds arbitrary bytes to the tile world's readers: as a world file, which must refuse or
// read and then write back to what it read, and as tile and object table text.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "terrain/TileTable.h"
#include "terrain/TileWorldFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::setEnabled(false), true);
  (void)quiet;
  std::string why;
  std::span<const uint8_t> bytes(data, size);
  if (std::optional<TileWorldFile> file = ReadTileWorldFile(bytes, why)) {
    if (file->corners.size() != size_t(file->X + 2) * size_t(file->Z + 2)) __builtin_trap();
    std::vector<uint8_t> out = WriteTileWorldFile(*file);
    std::optional<TileWorldFile> again = ReadTileWorldFile(out, why);
    if (!again || again->corners != file->corners || again->objects != file->objects) __builtin_trap();
  }
  std::string_view text(reinterpret_cast<const char*>(data), size);
  TileTableRead tiles = ReadTileTable(text);
  for (const auto& [key, row] : tiles.rows)
    if (!row || (row->othernames && row->othernames->empty())) __builtin_trap();
  ReadObjectTable(text);
  return 0;
}
