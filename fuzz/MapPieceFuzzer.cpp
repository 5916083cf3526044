// Feeds arbitrary decoded bytes to the map piece reader: it must refuse or read, never read
// past the bytes or trust a count it cannot hold.

#include <cstdint>
#include <span>

#include "engine/core/Log.h"
#include "stage/MapPieceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::setEnabled(false), true);
  (void)quiet;
  std::optional<MapPieceFile> piece = ReadMapPieceFile(std::span<const uint8_t>(data, size), "fuzz");
  if (piece && piece->submeshes.size() != piece->materials.size()) __builtin_trap();
  return 0;
}
