/*
 * Turns a JSON array of colours into a ColorList and answers lookups by index. load parses the
 * text and hands it to fromJson, which converts entries one by one through readColor and gives up
 * at the first bad one, so a list's indexes match the file's.
 */
#include "engine/anim/ColorList.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

namespace {

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// A string goes to Color::FromHtml, and an array needs three or four entries, all numbers. Channel
// values are taken as they are, without clamping.
std::optional<Color> readColor(const Json& j) {
  if (j.is_string()) return Color::FromHtml(j.get<std::string>());
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return std::nullopt;
  for (const auto& v : j)
    if (!v.is_number()) return std::nullopt;
  // Three channels mean opaque: [1, 0, 0] becomes (1, 0, 0, 1).
  float a = j.size() == 4 ? j[3].get<float>() : 1.0f;
  return Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), a);
}

}  // namespace

std::shared_ptr<ColorList> ColorList::fromJson(const Json& json, std::string* error) {
  if (!json.is_object() || !json.contains("colors") || !json["colors"].is_array()) {
    setError(error, "a colour list needs a \"colors\" array");
    return nullptr;
  }
  auto list = std::make_shared<ColorList>();
  const Json& colors = json["colors"];
  for (size_t i = 0; i < colors.size(); ++i) {
    std::optional<Color> c = readColor(colors[i]);
    if (!c) {
      setError(error, "colour " + std::to_string(i) + " is neither [r, g, b(, a)] nor \"#RRGGBB(AA)\"");
      return nullptr;
    }
    list->colors.push_back(*c);
  }
  return list;
}

std::shared_ptr<ColorList> ColorList::load(const ResourceFile& file, Resources&) {
  Json json = Json::parse(file.text(), nullptr, false);
  if (json.is_discarded()) {
    log::warning("colours \"", file.path, "\": not valid JSON");
    return nullptr;
  }
  std::string error;
  auto list = fromJson(json, &error);
  if (!list) log::warning("colours \"", file.path, "\": ", error);
  return list;
}

Color ColorList::at(int index, Color fallback) const {
  // With three colours, -1 and 3 both give the fallback; an empty list gives it for every index.
  if (index < 0 || index >= size()) return fallback;
  return colors[index];
}

}  // namespace engine
