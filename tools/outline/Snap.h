#pragma once
// The grids the outline markers snap to; each coordinate is rounded on its own, to the
// nearest step with ties to the even one.
//
//   marker->position = outline::snap::Point(marker->position);   // point markers, UV targets
//   thumb->position = outline::snap::Thumb(thumb->position);
//
// Point: x in 0.0025 steps, y and z in half a height and half a depth unit. Parent: the same
// with x in 0.005 steps. Thumb: x in 0.005, y and z in the thumb's own half steps
// (0.01 / sin 64 and 0.01 / sin 26, halved). Tile: the centres of the half-tile grid.

#include "engine/core/Vector3.h"

namespace outline::snap {

engine::Vector3 Point(engine::Vector3 p);
engine::Vector3 Parent(engine::Vector3 p);
engine::Vector3 Thumb(engine::Vector3 p);
engine::Vector3 Tile(engine::Vector3 p);

}  // namespace outline::snap
