#include "core/tables/SpriteSheet.h"

#include <cmath>
#include <limits>

namespace {

void report(std::vector<std::string>* problems, std::string text) {
  if (problems) problems->push_back(std::move(text));
}

// Reads [n0, n1, ...] of exactly count numbers.
bool readNumbers(const engine::Json& json, std::size_t count, float* out) {
  if (!json.is_array() || json.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!json[i].is_number()) return false;
    out[i] = json[i].get<float>();
  }
  return true;
}

// A number member, or the fallback when it is absent or not a number.
float numberOr(const engine::Json& json, const char* member, float fallback) {
  auto it = json.find(member);
  return it != json.end() && it->is_number() ? it->get<float>() : fallback;
}

// A whole-number member in int range, or the fallback: converting 1e20 to int is undefined.
int wholeNumberOr(const engine::Json& json, const char* member, int fallback) {
  auto it = json.find(member);
  if (it == json.end() || !it->is_number()) return fallback;
  double v = it->get<double>();
  if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) || v != std::trunc(v))
    return fallback;
  return static_cast<int>(v);
}

bool fail(std::string* error, const char* text) {
  *error = text;
  return false;
}

bool readSprite(const engine::Json& json, SpriteInfo& sprite, std::string* error) {
  if (!json.is_object()) return fail(error, "is not an object");
  auto name = json.find("name");
  if (name == json.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
    return fail(error, "has no name");
  sprite.name = name->get<std::string>();
  float rect[4];
  auto r = json.find("rect");
  if (r == json.end() || !readNumbers(*r, 4, rect)) return fail(error, "has no rect [x, y, w, h]");
  if (rect[2] <= 0 || rect[3] <= 0) return fail(error, "has an empty rect");
  sprite.rect = {rect[0], rect[1], rect[2], rect[3]};
  float pivot[2] = {0.5f, 0.5f};
  auto p = json.find("pivot");
  if (p != json.end() && !readNumbers(*p, 2, pivot)) return fail(error, "has a bad pivot");
  sprite.pivot = {pivot[0], pivot[1]};
  float border[4] = {0, 0, 0, 0};
  auto b = json.find("border");
  if (b != json.end() && !readNumbers(*b, 4, border)) return fail(error, "has a bad border");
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
  sheet.pixelsPerUnit = numberOr(json, "pixelsPerUnit", 100.0f);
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
      report(problems, "sprite " + std::to_string(i) + " " + error);
      continue;
    }
    sheet.sprites.push_back(std::move(sprite));
  }
  return sheet;
}

void SpriteSheet::addTo(SpriteDictionary& dictionary, std::vector<std::string>* problems) const {
  for (const SpriteInfo& sprite : sprites) {
    if (!dictionary.add(sprite.name, sprite))
      report(problems, "sprite name " + sprite.name + " is used twice");
  }
}
