// Feeds arbitrary bytes to the LZMA-alone reader. Whatever it accepts must compress again
// and read back to the same plain bytes.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/LzmaAlone.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::setEnabled(false), true);
  (void)quiet;
  static LzmaAloneReader reader;
  static LzmaAloneReader again;
  auto plain = reader.Read(std::span<const uint8_t>(data, size), "fuzz");
  if (!plain) return 0;
  std::vector<uint8_t> packed = LzmaAlone::Compress(*plain);
  auto back = again.Read(packed, "fuzz again");
  if (!back || back->size() != plain->size() || !std::equal(back->begin(), back->end(), plain->begin()))
    std::abort();  // our own writing refused or changed by our own reading
  return 0;
}
