// Feeds arbitrary text to the wave script reader: every line is read or skipped with a fault,
// never read past its tokens, and no count it names is trusted before it is checked.

#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "stage/WaveScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::setEnabled(false), true);
  (void)quiet;
  engine::Random random(7);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  WaveScript script = WaveScript::Parse(text, "fuzz", random);
  for (const WaveFault& fault : script.faults)
    if (fault.line < 1) __builtin_trap();
  return 0;
}
