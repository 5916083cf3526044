// Feeds arbitrary text to the input script reader: a script is read whole or refused with its
// file and line named, every step it keeps is within the bounds the reader promises.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "app/InputScriptFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = inputscript::ReadInputScript(text, "fuzz.input");
  if (auto* why = std::get_if<std::string>(&read)) {
    if (why->rfind("fuzz.input:", 0) != 0) __builtin_trap();
    return 0;
  }
  int64_t last = 1;
  for (const inputscript::Step& step : std::get<inputscript::Script>(read).steps) {
    if (step.frame < last || step.frame > 1'000'000'000 || step.line < 1) __builtin_trap();
    if (!std::isfinite(step.x) || !std::isfinite(step.y)) __builtin_trap();
    if (step.action == inputscript::Action::Key && step.frames < 1) __builtin_trap();
    if (step.action == inputscript::Action::Tap && step.path.empty()) __builtin_trap();
    last = step.frame;
  }
  return 0;
}
