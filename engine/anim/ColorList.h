#pragma once
// A data asset holding a list of colours (one per item grade, say), by path.
//
//   auto grades = resources.load<engine::ColorList>("Tables/GradeColors");
//   engine::Color c = grades->at(grade, engine::Color::white());   // fallback when out of range
//
// JSON form: {"colors": [[r, g, b, a], [r, g, b], "#RRGGBB", "#RRGGBBAA", ...]} with channels
// in 0..1. A bad entry makes the whole asset fail to load, with its index in the log.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Json.h"

namespace engine {

class Resources;
struct ResourceFile;

struct ColorList {
  static constexpr std::string_view kKind = "colors";
  static std::vector<std::string_view> extensions() { return {".json"}; }
  static std::shared_ptr<ColorList> load(const ResourceFile& file, Resources& resources);
  static std::shared_ptr<ColorList> fromJson(const Json& json, std::string* error = nullptr);

  std::vector<Color> colors;

  int size() const { return static_cast<int>(colors.size()); }
  // The colour at `index`, or `fallback` when the index is outside the list.
  Color at(int index, Color fallback) const;
};

}  // namespace engine
