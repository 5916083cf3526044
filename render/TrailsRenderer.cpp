/*
 * Collects trail strips during a frame and hands them to the bound renderer as one-instance draws,
 * then empties the queue by setting its count to zero.
 */
#include "render/TrailsRenderer.h"

#include "engine/core/Layers.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/InstancedDrawQueue.h"
#include "render/BatchTarget.h"

using namespace engine;

TrailsRenderer::Queue& TrailsRenderer::queue() {
  static Queue q;
  return q;
}

// Entries past count are leftovers from earlier frames. The span is good only until the next
// insert, which may move the storage.
std::span<const MeshData> TrailsRenderer::md() { return {queue().entries.data(), queue().count}; }

// Static, because the draws carry its address.
const MaterialPropertyBlock& TrailsRenderer::mpb() {
  static const MaterialPropertyBlock block;
  return block;
}

void TrailsRenderer::insertTrail(const MeshData& mesh) {
  Queue& q = queue();
  if (q.count < q.entries.size())
    q.entries[q.count] = mesh;
  else
    q.entries.push_back(mesh);
  ++q.count;
}

int TrailsRenderer::trailCount() { return static_cast<int>(queue().count); }

// Frees the stored entries too, which Render does not.
void TrailsRenderer::Reset() { queue() = Queue{}; }

void TrailsRenderer::Render() {
  Renderer* renderer = batchRenderer();
  if (renderer) {
    Camera* camera = mainCamera();
    const Matrix4x4 identity;
    for (const MeshData& d : md()) {
      if (!d.mesh || !d.materials || d.materials->empty() || !(*d.materials)[0]) continue;
      InstancedDraw draw{.mesh = d.mesh,
                         .submesh = 0,
                         .material = (*d.materials)[0],
                         .block = &mpb(),
                         .castShadows = false,
                         .receiveShadows = true,
                         .layer = Layers::Default,
                         .camera = camera};
      renderer->instancedDraws().Add(draw, std::span<const Matrix4x4>(&identity, 1));
    }
  }
  // Runs without a renderer as well, so undrawn strips do not pile up.
  queue().count = 0;
}
