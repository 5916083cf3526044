/*
 * Loads the soil meshes and lifts the object off its tile. The base init must run first, because
 * it sets the position and would overwrite the lift.
 */
#include "actors/soilobject.h"

#include <string>

#include "actors/TileWorld.h"

void soilobject::init(int32_t x, int32_t y) {
  mapobject::init(x, y);
  if (!world_) return;  // the base has logged it
  mdes.clear();
  for (int n = 0; n < kMeshes; ++n) {
    world_->LoadAndCache("MeshDatas/soilobj-" + std::to_string(n), 1.0f);
    mdes.push_back(world_->GetMesh("soilobj-" + std::to_string(n)));
  }
  currentRenderingMesh = mdes[kMeshes - 1];
  position += engine::Vector3(0.0f, kLift, 0.0f);
}

void soilobject::process(float delta) { mapobject::process(delta); }
