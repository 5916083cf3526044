/*
 * Places an object at the point its world gives for a tile; without a world the old position
 * stays.
 */
#include "actors/mapobject.h"

#include "actors/TileWorld.h"
#include "engine/core/Log.h"

void mapobject::init(int32_t x, int32_t y) {
  if (!world_) {
    engine::log::warning("map object ", id, ": no tile world; it stays where it is");
    return;
  }
  position = world_->getTilePosition(Point(x, y));
}

void mapobject::process(float /*delta*/) {
  engine::log::debug("A");
  if (currentRenderingMesh) engine::log::debug("B");
}
