#pragma once
// A wall cell of a boss arena. The arena sets `mask` (edge bits: 1 left, 2 right, 4 previous
// row, 8 next row) and the merged run lengths; a cell whose bits were all merged away has
// mask 0 and is never touched by projectiles.

#include <cstdint>

#include "actors/Actor.h"

class barricade : public Actor {
 public:
  barricade() : Actor(Kind::Barricade) {}
  int32_t mask = 0;
  int32_t width = 0;
  int32_t height = 0;
};
