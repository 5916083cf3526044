#pragma once
// The electrostatic field: one at a time, reached through `single`, which the registry
// empties when a stage ends.

#include "actors/UnitHandle.h"
#include "skills/projectile.h"

class electrostaticfield : public projectile {
 public:
  static UnitHandle<electrostaticfield> single;
};
