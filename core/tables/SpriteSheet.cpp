/*
 * Reads a sprite sheet's JSON index into sprite records and merges them into a dictionary shared
 * by name. fromJson takes the sheet's own values first, because every sprite carries a copy of the
 * path and pixels per unit, then reads the sprites one by one. A bad sprite costs only itself: it
 * is listed by its position and skipped. addTo is a separate step, so several sheets can fill one
 * dictionary, where the first sprite of a name wins.
 */
#include "core/tables/SpriteSheet.h"

#include <cmath>
#include <limits>

#include "core/tables/RowFields.h"

namespace {

void report(std::vector<std::string>* problems, std::string text) {
  if (problems) problems->push_back(std::move(text));
}

using SOTable::detail::ReadResult;

// Reads [n0, n1, ...] of exactly count numbers, each one a float can hold.
ReadResult readNumbers(const engine::Json& json, std::size_t count, float* out) {
  // The length must match exactly: a rect of 3 or 5 numbers is refused, not padded or cut.
  if (!json.is_array() || json.size() != count) return ReadResult::WrongType;
  for (std::size_t i = 0; i < count; ++i) {
    ReadResult read = SOTable::detail::readValue(json[i], out[i]);
    // Stops at the first bad number, with the earlier ones already written to out; callers must
    // not use out after a failure.
    if (read != ReadResult::Ok) return read;
  }
  return ReadResult::Ok;
}

// The sheet's pixels per unit: 100 when absent; anything but a positive float is listed and
// 100 is used (sprite sizes divide by it).
float pixelsPerUnitOf(const engine::Json& json, std::vector<std::string>* problems) {
  constexpr float kDefault = 100.0f;
  auto it = json.find("pixelsPerUnit");
  if (it == json.end()) return kDefault;
  float value = 0.0f;
  // The test is made on the converted float, so a number too small for float, such as 1e-60,
  // becomes 0 and is refused too.
  if (SOTable::detail::readValue(*it, value) == ReadResult::Ok && value > 0.0f) return value;
  report(problems, "pixelsPerUnit " + (it->is_number() ? SOTable::detail::numberText(*it) : it->dump()) +
                       " is not a positive float; 100 is used");
  return kDefault;
}

// A whole-number member in int range, or the fallback: converting 1e20 to int is undefined.
int wholeNumberOr(const engine::Json& json, const char* member, int fallback) {
  auto it = json.find(member);
  if (it == json.end() || !it->is_number()) return fallback;
  double v = it->get<double>();
  // Written as a negated range test so that a NaN, which fails every comparison, also takes the
  // fallback. 256.0 gives 256; 256.5 gives the fallback.
  if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) || v != std::trunc(v))
    return fallback;
  return static_cast<int>(v);
}

// Returns false so that a caller can set the text and leave in one statement; error must not be
// null.
bool fail(std::string* error, const char* text) {
  *error = text;
  return false;
}

// On failure the sprite may be partly filled, so the caller drops it. The error text is the end of
// a sentence that fromJson begins, as in "sprite 3 has no name".
bool readSprite(const engine::Json& json, SpriteInfo& sprite, std::string* error) {
  if (!json.is_object()) return fail(error, "is not an object");
  auto name = json.find("name");
  if (name == json.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
    return fail(error, "has no name");
  sprite.name = name->get<std::string>();
  float rect[4];
  auto r = json.find("rect");
  // An absent rect is treated as one of the wrong type, so both share a message.
  ReadResult read = r == json.end() ? ReadResult::WrongType : readNumbers(*r, 4, rect);
  if (read == ReadResult::OutOfRange) return fail(error, "has a rect number out of range for float");
  if (read != ReadResult::Ok) return fail(error, "has no rect [x, y, w, h]");
  if (rect[2] <= 0 || rect[3] <= 0) return fail(error, "has an empty rect");
  sprite.rect = {rect[0], rect[1], rect[2], rect[3]};
  float pivot[2] = {0.5f, 0.5f};
  auto p = json.find("pivot");
  // Only an absent pivot means the centre; one that is present but unreadable rejects the whole
  // sprite. The border below follows the same rule, with 0 as its default.
  if (p != json.end() && readNumbers(*p, 2, pivot) != ReadResult::Ok) return fail(error, "has a bad pivot");
  sprite.pivot = {pivot[0], pivot[1]};
  float border[4] = {0, 0, 0, 0};
  auto b = json.find("border");
  if (b != json.end() && readNumbers(*b, 4, border) != ReadResult::Ok) return fail(error, "has a bad border");
  sprite.border = {border[0], border[1], border[2], border[3]};
  return true;
}

}  // namespace

SpriteSheet SpriteSheet::fromJson(const engine::Json& json, const std::string& path,
                                  std::vector<std::string>* problems) {
  SpriteSheet sheet;
  sheet.path = path;
  if (!json.is_object()) {
    report(problems, "the index is not an object");
    return sheet;
  }
  sheet.width = wholeNumberOr(json, "width", 0);
  sheet.height = wholeNumberOr(json, "height", 0);
  sheet.pixelsPerUnit = pixelsPerUnitOf(json, problems);
  auto list = json.find("sprites");
  if (list == json.end() || !list->is_array()) {
    report(problems, "the index has no sprites list");
    return sheet;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    SpriteInfo sprite;
    sprite.sheet = path;
    sprite.pixelsPerUnit = sheet.pixelsPerUnit;
    std::string error;
    if (!readSprite((*list)[i], sprite, &error)) {
      // The position counts from 0 in the stored list, skipped sprites included, so it matches the
      // file and not the sprites vector.
      report(problems, "sprite " + std::to_string(i) + " " + error);
      continue;
    }
    sheet.sprites.push_back(std::move(sprite));
  }
  return sheet;
}

void SpriteSheet::addTo(SpriteDictionary& dictionary, std::vector<std::string>* problems) const {
  for (const SpriteInfo& sprite : sprites) {
    // The dictionary may already hold sprites of other sheets, so the clash can be with one of
    // those as well as within this sheet.
    if (!dictionary.add(sprite.name, sprite))
      report(problems, "sprite name " + sprite.name + " is used twice");
  }
}
