#pragma once
// A patch of soil on a tile: four meshes of the tile world's cache, the last one shown,
// lifted a little off the tile so it does not flicker with the ground.
//
//   auto soil = std::make_unique<soilobject>(&world);
//   soil->init(3, 2);
//   units.insertmapobject(std::move(soil), 3, 2);
//
// Nothing in play places one yet.

#include <array>

#include "actors/mapobject.h"

class soilobject : public mapobject {
 public:
  static constexpr int kMeshes = 4;
  static constexpr float kLift = 0.001f;

  using mapobject::mapobject;
  void init(int32_t x, int32_t y) override;
  void process(float delta) override;
};
