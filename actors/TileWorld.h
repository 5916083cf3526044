#pragma once
// What the placed stage objects ask of the tile world: where a tile lies, its width in
// tiles, and the world's mesh-model cache. The terrain's World gives one (World::tiles());
// nothing in play makes the objects that use it, so their tests pass a fake.
//
//   soil.init(3, 2);                           // at world.getTilePosition(Point(3, 2))
//   world.LoadAndCache("MeshDatas/soilobj-0", 1.0f);
//   const MeshData* m = world.GetMesh("soilobj-0");   // nullptr when it did not load

#include <cstdint>
#include <string_view>

#include "core/Point.h"
#include "engine/core/Vector3.h"

struct MeshData;

class ITileWorld {
 public:
  virtual ~ITileWorld() = default;
  virtual engine::Vector3 getTilePosition(Point p) const = 0;
  virtual int32_t worldX() const = 0;
  // Reads a mesh-model file once at the scale and keeps it under the last part of its path;
  // a missing file is logged and ignored.
  virtual void LoadAndCache(std::string_view fileName, float scale) = 0;
  virtual const MeshData* GetMesh(std::string_view name) const = 0;
};
