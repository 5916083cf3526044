#pragma once
// The frame's instanced draws. Code queues them during update; every camera that renders
// later in the frame draws those whose layer its culling mask holds (and, for a draw tied to
// one camera, only that camera). The renderer empties the queue at the end of its frame.
//
//   InstancedDraw d{.mesh = quad, .material = spriteMat, .layer = Layers::Default};
//   queue.Add(d, matrices);                   // the matrices are copied
//   queue.Add(d, matrices, records);          // with one 32-byte record per instance
//
// The per-instance matrix is shader data (a transform or not): it is never inverted, culled
// or used for bounds. One call may hold any number of instances; the renderer splits it into
// draws of at most MaxInstancesPerDraw.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Vector4.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;

// The 32-byte per-instance record: two vectors (for sprites, base and overlay colour).
struct InstanceRecord {
  Vector4 a;
  Vector4 b;
};
static_assert(sizeof(InstanceRecord) == 32);

struct InstancedDraw {
  std::shared_ptr<Mesh> mesh;
  int submesh = 0;
  std::shared_ptr<Material> material;
  const MaterialPropertyBlock* block = nullptr;  // copied on Add
  bool castShadows = false;
  bool receiveShadows = false;
  int layer = 0;
  Camera* camera = nullptr;  // only this camera; none: every camera
};

class InstancedDrawQueue {
 public:
  struct Entry {
    std::shared_ptr<Mesh> mesh;
    int submesh = 0;
    std::shared_ptr<Material> material;
    MaterialPropertyBlock block;
    bool hasBlock = false;
    bool castShadows = false;
    bool receiveShadows = false;
    int layer = 0;
    bool anyCamera = true;
    Handle<Camera> camera;
    std::vector<Matrix4x4> matrices;
    std::vector<InstanceRecord> records;  // empty, or one per matrix
  };

  // Ignores (and logs) a draw with no mesh or material, or with records that do not match
  // the matrices one for one. Empty lists queue nothing.
  void Add(const InstancedDraw& draw, std::span<const Matrix4x4> matrices,
           std::span<const InstanceRecord> records = {});

  // The entries of this frame, in the order queued.
  std::span<const Entry> entries() const { return {entries_.data(), count_}; }
  size_t size() const { return count_; }
  // Empties the queue; the storage is kept for the next frame.
  void Reset();
  // Times the queue was emptied: a producer that queues once a frame tells by it whether its
  // last entries were drawn.
  uint64_t generation() const { return generation_; }
  // Takes back `count` entries from `first` (the later ones move up), keeping the storage.
  void Remove(size_t first, size_t count);

 private:
  void clearEntry(Entry& e);

  std::vector<Entry> entries_;
  size_t count_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace engine
