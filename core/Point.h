#pragma once
// A cell of the tile world: two integers compared by value; Point3 adds the layer (chunk
// coordinates of the terrain).
//
//   Point spawn(128, 128);
//   if (spawn == Point(128, 128)) ...

#include <cstdint>

struct Point {
  int32_t x = 0;
  int32_t y = 0;

  constexpr Point() = default;
  constexpr Point(int32_t x_, int32_t y_) : x(x_), y(y_) {}

  friend constexpr bool operator==(Point a, Point b) = default;
};

struct Point3 {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;

  constexpr Point3() = default;
  constexpr Point3(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}

  friend constexpr bool operator==(Point3 a, Point3 b) = default;
};
