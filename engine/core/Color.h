/*
 * Holds the two colour forms and the arithmetic on them. Sums, differences and tints work on
 * floats, channel by channel with alpha included, and none of them clamps. Channels are limited to
 * [0, 1] only when toColor32 packs them into bytes; Lerp limits its t, not the channels.
 */
#pragma once
// Colours: floats in [0, 1] (values above 1 are kept for HDR), and 8-bit Color32.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Vector4.h"

namespace engine {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  friend constexpr bool operator==(Color32 x, Color32 y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
};

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  // Not explicit, so a Color32 converts by itself where a Color is expected. 255 gives exactly 1,
  // and 128 gives about 0.502.
  Color(Color32 c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // Not full green without blue: in bytes this is 255, 235, 4.
  static constexpr Color yellow() { return {1, 0.921568632f, 0.0156862754f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  Color32 toColor32() const;
  Vector4 toVector4() const { return {r, g, b, a}; }
  static Color Lerp(Color a, Color b, float t);
  static Color LerpUnclamped(Color a, Color b, float t);
  // "#RRGGBB" or "#RRGGBBAA" (the '#' optional), case-insensitive.
  static std::optional<Color> FromHtml(std::string_view text);

  friend constexpr Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
  friend constexpr Color operator*(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
  friend constexpr Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  friend constexpr Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
  // Compares floats exactly, so a trip through Color32 can break equality: 0.25 comes back as 64 /
  // 255, about 0.251.
  friend constexpr bool operator==(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  }
};

}  // namespace engine
