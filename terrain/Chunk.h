#pragma once
// Chunk meshes of the tile world: 16 x 16 cells each. A chunk's static tiles are built once
// into one mesh with a submesh per material; its animated tiles are put into the per-frame
// batch one instance per cell, with the mesh of the current frame.
//
//   std::optional<MeshData> m = Chunk::GenerateChunkMesh(world, 16, 0, 0, position);  // none: empty
//   AnimChunk::GenerateChunkMesh(world, 16, 0, 0, position);   // this frame's animated tiles
//
// Both read the world's tables and mesh cache and share its build buffers (main thread only).

#include <cstdint>
#include <optional>

#include "engine/core/Vector3.h"
#include "render/MeshData.h"

class World;

class Chunk {
 public:
  static constexpr int kSide = 16;

  static std::optional<MeshData> GenerateChunkMesh(World& world, int px, int py, int pz, engine::Vector3 position);
  // One static tile of cell (x, y, z) relative to the chunk, appended to the build buffers.
  static void InsertTile(World& world, int x, int y, int z, uint32_t word);
  // The mesh of the build buffers; none when they hold no vertex.
  static std::optional<MeshData> BuildMesh(World& world);
  static void ClearBuffers(World& world);
};

class AnimChunk {
 public:
  static void GenerateChunkMesh(World& world, int px, int py, int pz, engine::Vector3 position);
};
