/*
 * Converts float colours to bytes, parses HTML hex text and blends colours.
 */
#include "engine/core/Color.h"

namespace engine {
namespace {

// Clamping comes first so that the result fits a byte: 1.5 gives 255, and 0.25 gives 63.75,
// rounded to 64.
uint8_t toByte(float v) { return static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f)); }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Color32 Color::toColor32() const { return {toByte(r), toByte(g), toByte(b), toByte(a)}; }

Color Color::LerpUnclamped(Color a, Color b, float t) { return a + (b - a) * t; }
Color Color::Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

std::optional<Color> Color::FromHtml(std::string_view text) {
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  // Alpha starts at 255, so six digits give an opaque colour: "#FF8000" becomes 255, 8 * 16 + 0 =
  // 128, 0, 255.
  uint8_t bytes[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return Color(Color32{bytes[0], bytes[1], bytes[2], bytes[3]});
}

}  // namespace engine
