/*
 * Sorts colour keys once at construction, then finds the pair around a given time and blends
 * between them. JSON input is checked key by key and goes through the same sorting constructor, so
 * its keys may come in any order.
 */
#include "engine/particles/ColorGradient.h"

#include <algorithm>

namespace engine {

ColorGradient::ColorGradient(std::vector<Key> keys) : keys_(std::move(keys)) {
  // Evaluate depends on ascending times. The stable sort keeps keys with equal times in their
  // given order, so two keys at 0.5 make a hard step: the first colour applies at 0.5, the second
  // just after.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

Color ColorGradient::Evaluate(float t) const {
  if (keys_.empty()) return Color::white();
  if (t <= keys_.front().time) return keys_.front().color;
  if (t >= keys_.back().time) return keys_.back().color;
  for (size_t i = 1; i < keys_.size(); ++i) {
    const Key& b = keys_[i];
    if (t > b.time) continue;
    const Key& a = keys_[i - 1];
    float span = b.time - a.time;
    // With keys at 0.2 and 0.6, t = 0.3 gives 0.1 / 0.4, a quarter of the way from a to b.
    return span > 0.0f ? Color::LerpUnclamped(a.color, b.color, (t - a.time) / span) : b.color;
  }
  return keys_.back().color;
}

std::optional<ColorGradient> ColorGradient::FromJson(const Json& json) {
  if (!json.is_array()) return std::nullopt;
  std::vector<Key> keys;
  for (const Json& k : json) {
    // One malformed key rejects the whole gradient instead of being skipped.
    if (!k.is_object() || !k.contains("time") || !k["time"].is_number() || !k.contains("color"))
      return std::nullopt;
    const Json& c = k["color"];
    std::optional<Color> color;
    if (c.is_string()) color = Color::FromHtml(c.get<std::string>());
    // Three numbers are taken as opaque, with alpha 1.
    if (c.is_array() && (c.size() == 3 || c.size() == 4) &&
        std::all_of(c.begin(), c.end(), [](const Json& v) { return v.is_number(); }))
      color = Color(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
                    c.size() == 4 ? c[3].get<float>() : 1.0f);
    if (!color) return std::nullopt;
    keys.push_back({k["time"].get<float>(), *color});
  }
  return ColorGradient(std::move(keys));
}

}  // namespace engine
