#pragma once
// The frame's queue of trail strips, drawn by instancing in one go: each entry's mesh
// (submesh 0) with its first material, one instance at the identity transform, casting no
// shadow and receiving them, on the layer "Default", for the main camera (every camera
// without one). Like the other batches it keeps a static call shape, and draws on the
// renderer bound with BatchTarget.
//
//   TrailsRenderer::insertTrail(*generator.md);
//   TrailsRenderer::Render();             // queues everything, then empties the queue
//   TrailsRenderer::Reset();              // tests: forget what is queued
//
// An entry without a mesh or a first material is skipped. Inserting copies the MeshData into
// storage the queue keeps, so a steady frame allocates nothing. Nothing in the game fills it
// yet.

#include <span>
#include <vector>

#include "engine/render/Material.h"
#include "render/MeshData.h"

class TrailsRenderer {
 public:
  static void insertTrail(const MeshData& mesh);
  static int trailCount();
  static void Render();
  static void Reset();

  // The queued strips, in insert order.
  static std::span<const MeshData> md();
  static const engine::MaterialPropertyBlock& mpb();

 private:
  // Entries stay allocated past their use, so a steady frame's inserts copy into them.
  struct Queue {
    std::vector<MeshData> entries;
    size_t count = 0;
  };
  static Queue& queue();
};
