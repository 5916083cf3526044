#pragma once
// An object placed on a tile of the tile world: its tile's position and the meshes it may
// show. The unit registry stores it by cell (`insertmapobject`) and nothing reads that map
// yet; `soilobject` is the one kind. Nothing in play places one.
//
//   auto o = std::make_unique<mapobject>(&world);
//   o->init(3, 2);                             // at world.getTilePosition(Point(3, 2))
//   units.insertmapobject(std::move(o), 3, 2);

#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"

class ITileWorld;
struct MeshData;

class mapobject {
 public:
  explicit mapobject(ITileWorld* world = nullptr) : world_(world) {}
  virtual ~mapobject() = default;
  mapobject(const mapobject&) = delete;
  mapobject& operator=(const mapobject&) = delete;

  virtual void init(int32_t x, int32_t y);
  // Traces only ("A", and "B" while a mesh is shown).
  virtual void process(float delta);

  int32_t id = 0;
  engine::Vector3 position;
  std::vector<const MeshData*> mdes;               // the meshes of the world's cache
  const MeshData* currentRenderingMesh = nullptr;  // the one shown

 protected:
  ITileWorld* world_;
};
