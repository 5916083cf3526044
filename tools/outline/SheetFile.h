#pragma once
// The text form of a polygon sprite sheet: a header the tools keep as it is, then one line
// per sprite of five space-separated groups, values inside a group separated by semicolons:
//   name;x;y;width;height  pivotX;pivotY  0;0;0;0  count;x;y;x;y...  count;i;i;i...
// The pivot is a fraction of the sprite's size; vertices are pixels in the sprite.
//
//   std::vector<SheetSprite> sprites = ReadSheetSprites(lines, "hero");   // from line 17 on
//   std::string line = WriteSheetSprite(sprites[0]);
//
// A sprite line that cannot be read whole (a missing group, a value that is not a finite
// number, an index outside the vertices, an unfinished pair or triple) is logged with its
// line number and left out; the other sprites are kept. Blank lines are skipped quietly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"

namespace outline {

struct SheetSprite {
  std::string name;
  engine::Rect rect;            // in the texture, pixels
  engine::Vector2 pivot;        // fractions of width and height
  std::vector<engine::Vector2> vertices;
  std::vector<uint16_t> triangles;
};

// Lines before this one are the header; both reading and saving use it, so a saved sheet
// reads back whole.
inline constexpr size_t kSheetHeaderLines = 17;

std::vector<std::string> SplitSheetLines(std::string_view text);
// One sprite line; lineNumber only names the line in the log.
std::optional<SheetSprite> ReadSheetSprite(std::string_view line, std::string_view sheet, size_t lineNumber);
// Every sprite line from kSheetHeaderLines on.
std::vector<SheetSprite> ReadSheetSprites(const std::vector<std::string>& lines, std::string_view sheet);
// The line without its line feed; whole-number fields truncated toward zero.
std::string WriteSheetSprite(const SheetSprite& sprite);

}  // namespace outline
