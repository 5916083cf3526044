#pragma once
// The world's unit constants.

#include "engine/core/Quaternion.h"

struct gameSetting {
  static constexpr float zunit = 0.01414213f;  // world units per unit of ground depth
  static constexpr float yunit = 0.01414213f;  // world units per unit of height
  static constexpr int tilewidth = 24;         // pixels
  static constexpr int tileheight = 24;        // pixels
  static constexpr float tiley = 0.12f;        // tile height step, world units
  static constexpr float tilehalfwidth = 0.24f;
  static constexpr float tilehalfheight = 0.12f;
  static constexpr float tileturm = 0.0f;  // the tile terrain's offset step: 0, not zunit x 24
  // The slanted view direction of the outline authoring: 45 degrees about x.
  static engine::Quaternion defaultAngle() { return engine::Quaternion::Euler(45.0f, 0.0f, 0.0f); }
};
