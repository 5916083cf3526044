/*
 * Reads comma-separated tile and object tables into rows by key, and lists the mesh files a row
 * needs. readLines drives both readers: it splits the text, hands the fields of each non-empty
 * line to the reader's lambda and stops at the first message that comes back. Rows read before
 * that stay in the result beside the error. Rows are shared records, so two keys can lead to the
 * same one.
 */
#include "terrain/TileTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// Empty fields are dropped and later ones move up: "5,,statictile, wall" gives 5, statictile and
// wall. The views point into the caller's text and last no longer than it does.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= line.size()) {
    size_t comma = line.find(',', start);
    std::string_view f = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    while (!f.empty() && (f.back() == '\r' || f.back() == ' ')) f.remove_suffix(1);
    while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
    if (!f.empty()) out.push_back(f);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::optional<int32_t> number(std::string_view f) {
  int32_t v = 0;
  auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
  // The number must fill the whole field: "12a" ends too early and a value beyond 32 bits sets ec,
  // so both are refused.
  if (ec != std::errc() || end != f.data() + f.size()) return std::nullopt;
  return v;
}

bool sameName(std::string_view a, std::string_view b) {
  // The casts to unsigned char matter, because tolower is undefined for most negative values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<TileDat::Type> typeNamed(std::string_view name) {
  if (sameName(name, "disable")) return TileDat::Type::disable;
  if (sameName(name, "statictile")) return TileDat::Type::statictile;
  if (sameName(name, "animation")) return TileDat::Type::animation;
  if (sameName(name, "swaptype")) return TileDat::Type::swaptype;
  return std::nullopt;
}

// Calls `row(fields)` per non-empty line; a returned message stops the read there.
template <class Row>
TileTableRead readLines(std::string_view text, Row row) {
  TileTableRead out;
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    // Counted before blank lines are skipped, so an error gives the line's true place in the text.
    ++lineNumber;
    std::vector<std::string_view> fields = fieldsOf(line);
    if (fields.empty()) continue;
    if (std::optional<std::string> why = row(fields, out.rows)) {
      out.error = "line " + std::to_string(lineNumber) + ": " + *why;
      break;
    }
  }
  return out;
}

void setNames(TileDat& dat, const std::vector<std::string_view>& fields, size_t nameField) {
  dat.tilename = std::string(fields[nameField]);
  // The list takes in the first name too, so variant 0 is tilename: the names grass and moss give
  // {grass, moss}. With a single name it stays unset.
  if (fields.size() > nameField + 1) dat.othernames.emplace(fields.begin() + nameField, fields.end());
}

}  // namespace

TileTableRead ReadTileTable(std::string_view text) {
  return readLines(text, [](const std::vector<std::string_view>& f, TileRows& rows) -> std::optional<std::string> {
    // The first field exists, because readLines passes on no line without fields.
    std::optional<int32_t> key = number(f[0]);
    if (!key) return "the key \"" + std::string(f[0]) + "\" is not a number";
    if (rows.count(*key)) return "the key " + std::to_string(*key) + " is there twice";
    if (f.size() < 2) return "the row has no type";
    std::optional<TileDat::Type> type = typeNamed(f[1]);
    if (!type) return "\"" + std::string(f[1]) + "\" is not a tile type";
    auto dat = std::make_shared<TileDat>();
    dat->trans = *key;
    dat->type = *type;
    switch (*type) {
      case TileDat::Type::disable:
        break;
      case TileDat::Type::statictile:
        if (f.size() < 3) return "a static tile without a mesh name";
        setNames(*dat, f, 2);
        break;
      case TileDat::Type::animation: {
        if (f.size() < 4) return "an animated tile without its frame count and mesh name";
        std::optional<int32_t> frames = number(f[2]);
        // Zero frames are accepted; TileMeshFiles then lists no files for the row.
        if (!frames || *frames < 0) return "the frame count \"" + std::string(f[2]) + "\" is not a count";
        dat->totalframe = *frames;
        setNames(*dat, f, 3);
        break;
      }
      case TileDat::Type::swaptype: {
        if (f.size() < 3) return "a swap without its target";
        std::optional<int32_t> target = number(f[2]);
        if (!target) return "the swap target \"" + std::string(f[2]) + "\" is not a number";
        // Only keys from earlier lines can be found, so a swap cannot name itself or form a loop.
        auto it = rows.find(*target);
        if (it == rows.end()) return "the swap target " + std::to_string(*target) + " is not defined yet";
        // The target's record is shared, not copied: trans and type read through this key are the
        // target's, and dat is dropped.
        rows[*key] = it->second;
        return std::nullopt;
      }
    }
    // Stored after every check has passed, so a refused row leaves no entry behind.
    rows[*key] = std::move(dat);
    return std::nullopt;
  });
}

TileTableRead ReadObjectTable(std::string_view text) {
  return readLines(text, [](const std::vector<std::string_view>& f, TileRows& rows) -> std::optional<std::string> {
    std::optional<int32_t> key = number(f[0]);
    if (!key) return "the key \"" + std::string(f[0]) + "\" is not a number";
    if (rows.count(*key)) return "the key " + std::to_string(*key) + " is there twice";
    if (f.size() < 2) return "an object without a mesh name";
    auto dat = std::make_shared<TileDat>();
    dat->trans = *key;
    // The type stays as TileDat sets it by default, and fields after the name are ignored.
    dat->tilename = std::string(f[1]);
    rows[*key] = std::move(dat);
    return std::nullopt;
  });
}

// The table keeps ownership, so the pointer must not be used once its row is gone.
const TileDat* Find(const TileRows& rows, int64_t key) {
  auto it = rows.find(key);
  return it == rows.end() ? nullptr : it->second.get();
}

std::vector<std::string> TileMeshFiles(const TileDat& row) {
  std::vector<std::string> names;
  if (row.othernames)
    names = *row.othernames;
  else if (!row.tilename.empty())
    names.push_back(row.tilename);
  std::vector<std::string> out;
  for (const std::string& name : names) {
    // The name water with 3 frames gives tilemesh/water-0 to tilemesh/water-2. With several names,
    // each gets its own full run of frames.
    if (row.type == TileDat::Type::animation) {
      for (int f = 0; f < row.totalframe; ++f) out.push_back("tilemesh/" + name + "-" + std::to_string(f));
    } else {
      out.push_back("tilemesh/" + name);
    }
  }
  return out;
}
