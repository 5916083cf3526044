// Feeds arbitrary bytes to the sprite-frame clip file reader: it must refuse or read, never
// read past the bytes or trust a count it cannot hold; what it reads writes back the same.

#include <cstdint>
#include <span>

#include "render/SequenceClipFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<SequenceClipFile> file = ReadSequenceClipFile(std::span<const uint8_t>(data, size));
  if (!file) return 0;
  std::optional<SequenceClipFile> again = ReadSequenceClipFile(WriteSequenceClipFile(*file));
  if (!again || !(*again == *file)) __builtin_trap();
  return 0;
}
