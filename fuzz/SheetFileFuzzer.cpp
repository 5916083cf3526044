// Feeds arbitrary text to the polygon sprite-sheet reader, every line as a sprite line: what
// it reads must index inside its vertices, and its written line must read back the same.

#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "tools/outline/SheetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::setEnabled(false), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = outline::SplitSheetLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::optional<outline::SheetSprite> s = outline::ReadSheetSprite(lines[i], "fuzz", i);
    if (!s) continue;
    for (uint16_t t : s->triangles)
      if (t >= s->vertices.size()) __builtin_trap();
    if (s->triangles.size() % 3 != 0) __builtin_trap();
    std::optional<outline::SheetSprite> again = outline::ReadSheetSprite(outline::WriteSheetSprite(*s), "fuzz", i);
    if (s->name.find_first_of("; \r") == std::string::npos &&
        (!again || again->triangles != s->triangles || again->vertices.size() != s->vertices.size()))
      __builtin_trap();
  }
  outline::ReadSheetSprites(lines, "fuzz");
  return 0;
}
