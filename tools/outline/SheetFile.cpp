/*
 * Turns the text of a polygon sprite sheet into SheetSprite records and back. Reading goes from
 * the whole text to lines, then to space-separated groups, then to semicolon-separated values, and
 * each value used has to pass a strict check before it enters a record. A sprite is refused at its
 * first bad value, so a record that comes out has whole vertices and indices that stay inside
 * them. Writing produces the same layout in one pass.
 */
#include "tools/outline/SheetFile.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"

namespace outline {

namespace {

// Rectangle values beyond this would not survive single precision.
constexpr int64_t kLargestWhole = 1 << 24;

// Empty fields are dropped, so 3;0;0; gives three parts and the trailing semicolons that
// WriteSheetSprite leaves add none. The views point into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i <= text.size()) {
    size_t j = text.find(sep, i);
    if (j == std::string_view::npos) j = text.size();
    if (j > i) out.push_back(text.substr(i, j - i));  // runs of separators count as one
    i = j + 1;
  }
  return out;
}

// from_chars takes no leading plus, so one is removed first. The end check refuses trailing
// characters as in 1.5px, and isfinite refuses inf and nan, which from_chars does parse.
bool readFloat(std::string_view s, float& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool readInt(std::string_view s, int64_t& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Whole numbers as written: truncated toward zero, without a fraction.
std::string whole(float v) {
  // A value of -0.5 comes out as -0, which readInt takes back as 0.
  double t = std::isfinite(v) ? std::trunc(static_cast<double>(v)) : 0.0;
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, t, std::chars_format::fixed, 0);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Without a precision, to_chars writes the shortest digits that read back to the same float, so a
// pivot survives a save and a load unchanged.
std::string decimal(float v) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::isfinite(v) ? v : 0.0f, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

std::vector<std::string> SplitSheetLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t i = 0;
  // Blank lines inside the text are kept so that positions still match line numbers; a final line
  // feed adds no extra line.
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    if (j == std::string_view::npos) j = text.size();
    std::string_view line = text.substr(i, j - i);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    i = j + 1;
  }
  return lines;
}

std::optional<SheetSprite> ReadSheetSprite(std::string_view line, std::string_view sheet, size_t lineNumber) {
  auto refuse = [&](const char* why) -> std::optional<SheetSprite> {
    engine::log::warning("sprite sheet ", sheet, " line ", lineNumber + 1, ": ", why, "; sprite left out");
    return std::nullopt;
  };
  std::vector<std::string_view> groups = split(line, ' ');
  if (groups.size() < 5) return refuse("fewer than five groups");
  std::vector<std::string_view> head = split(groups[0], ';');
  std::vector<std::string_view> pivot = split(groups[1], ';');
  std::vector<std::string_view> verts = split(groups[3], ';');
  std::vector<std::string_view> tris = split(groups[4], ';');
  if (head.size() < 5) return refuse("no name and rectangle");
  SheetSprite s;
  s.name = std::string(head[0]);
  float rect[4];
  for (int i = 0; i < 4; ++i) {
    int64_t v = 0;
    if (!readInt(head[1 + i], v) || v < -kLargestWhole || v > kLargestWhole)
      return refuse("a rectangle value is not a whole number of pixels");
    rect[i] = static_cast<float>(v);
  }
  s.rect = engine::Rect(rect[0], rect[1], rect[2], rect[3]);
  if (pivot.size() < 2 || !readFloat(pivot[0], s.pivot.x) || !readFloat(pivot[1], s.pivot.y))
    return refuse("no pivot");
  // The first part is the count, so a good group has an odd number of parts: 3;0;0;8;0;8;6 has
  // seven, which makes three pairs. The number of vertices comes from the parts, not from the
  // written count.
  if (verts.empty() || (verts.size() - 1) % 2 != 0) return refuse("vertices are not whole pairs");
  size_t vertexCount = (verts.size() - 1) / 2;
  if (vertexCount > 65536) return refuse("more vertices than 16-bit indices reach");
  for (size_t i = 1; i + 1 < verts.size(); i += 2) {
    engine::Vector2 v;
    if (!readFloat(verts[i], v.x) || !readFloat(verts[i + 1], v.y)) return refuse("a vertex is not a number");
    s.vertices.push_back(v);
  }
  if (tris.empty() || (tris.size() - 1) % 3 != 0) return refuse("indices are not whole triangles");
  for (size_t i = 1; i < tris.size(); ++i) {
    int64_t v = 0;
    // The vertices must be read before this check. There are at most 65536 of them, so an index
    // that passes fits into 16 bits.
    if (!readInt(tris[i], v) || v < 0 || static_cast<size_t>(v) >= s.vertices.size())
      return refuse("an index is outside the vertices");
    s.triangles.push_back(static_cast<uint16_t>(v));
  }
  return s;
}

std::vector<SheetSprite> ReadSheetSprites(const std::vector<std::string>& lines, std::string_view sheet) {
  std::vector<SheetSprite> sprites;
  for (size_t i = kSheetHeaderLines; i < lines.size(); ++i) {
    if (lines[i].find_first_not_of(" \t") == std::string::npos) continue;
    if (std::optional<SheetSprite> s = ReadSheetSprite(lines[i], sheet, i)) sprites.push_back(std::move(*s));
  }
  return sprites;
}

// A triangle on an 8 by 6 sprite named a gives a;0;0;8;6; 0.5;0.5; 0;0;0;0; 3;0;0;8;0;8;6; 1;0;1;2
// as its line.
std::string WriteSheetSprite(const SheetSprite& s) {
  std::string out;
  for (const std::string& part : {s.name, std::string(";"), whole(s.rect.x), std::string(";"), whole(s.rect.y),
                                  std::string(";"), whole(s.rect.width), std::string(";"), whole(s.rect.height),
                                  std::string("; "), decimal(s.pivot.x), std::string(";"), decimal(s.pivot.y),
                                  std::string("; 0;0;0;0; "), std::to_string(s.vertices.size()), std::string(";")})
    out.append(part);
  for (engine::Vector2 v : s.vertices) out.append(whole(v.x)).append(";").append(whole(v.y)).append(";");
  out.append(" ").append(std::to_string(s.triangles.size() / 3));
  for (uint16_t i : s.triangles) out.append(";").append(std::to_string(i));
  return out;
}

}  // namespace outline
