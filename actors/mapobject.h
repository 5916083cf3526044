#pragma once
// An object placed on a tile of the tile world; the unit registry only stores it.

#include <cstdint>

#include "engine/core/Vector3.h"

struct mapobject {
  int32_t id = 0;
  engine::Vector3 position;
};
