#pragma once
// Colour keys over a fraction 0..1, linear between keys, held flat outside them.
//
//   ColorGradient fade({{0, Color::white()}, {1, Color(1, 1, 1, 0)}});
//   Color c = fade.Evaluate(0.25f);
//   auto g = ColorGradient::FromJson(json);   // [{"time": 0, "color": [1, 1, 1, 1]}, ...] or nullopt
//
// An empty gradient is white.

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Json.h"

namespace engine {

class ColorGradient {
 public:
  struct Key {
    float time = 0.0f;
    Color color;
  };

  ColorGradient() = default;
  explicit ColorGradient(std::vector<Key> keys);
  static ColorGradient TwoColors(Color start, Color end) { return ColorGradient({{0, start}, {1, end}}); }
  static std::optional<ColorGradient> FromJson(const Json& json);

  Color Evaluate(float t) const;
  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
};

}  // namespace engine
