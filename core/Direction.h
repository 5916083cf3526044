#pragma once
// A set of the eight screen directions as bit flags, shared by actors, renderers and clips.
//
//   Direction d = Direction::R | Direction::U;   // a combination (20)
//   if (has(d, Direction::R)) ...

#include <cstdint>

enum class Direction : int32_t {
  None = 0,
  D = 1,
  RD = 2,
  R = 4,
  UR = 8,
  U = 16,
  LU = 32,
  L = 64,
  LD = 128,
  All = -1,
};

constexpr Direction operator|(Direction a, Direction b) {
  return static_cast<Direction>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr Direction operator&(Direction a, Direction b) {
  return static_cast<Direction>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool has(Direction set, Direction flag) { return (set & flag) == flag && flag != Direction::None; }
