#include "engine/render/InstancedDrawQueue.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace engine {

void InstancedDrawQueue::Add(const InstancedDraw& draw, std::span<const Matrix4x4> matrices,
                             std::span<const InstanceRecord> records) {
  ENGINE_ASSERT_MAIN_THREAD();
  if (!draw.mesh || !draw.material) {
    log::error("Instanced draw without ", draw.mesh ? "material" : "mesh", " ignored");
    return;
  }
  if (!records.empty() && records.size() != matrices.size()) {
    log::error("Instanced draw of '", draw.mesh->name, "': ", records.size(), " records for ",
               matrices.size(), " instances; ignored");
    return;
  }
  if (matrices.empty()) return;
  if (count_ == entries_.size()) entries_.emplace_back();
  Entry& e = entries_[count_++];
  e.mesh = draw.mesh;
  e.submesh = draw.submesh;
  e.material = draw.material;
  e.hasBlock = draw.block != nullptr;
  if (draw.block)
    e.block = *draw.block;
  else
    e.block.Clear();
  e.castShadows = draw.castShadows;
  e.receiveShadows = draw.receiveShadows;
  e.layer = draw.layer;
  e.anyCamera = draw.camera == nullptr;
  e.camera = Handle<Camera>(draw.camera);
  e.matrices.assign(matrices.begin(), matrices.end());
  e.records.assign(records.begin(), records.end());
}

void InstancedDrawQueue::Reset() {
  // Drop references now (meshes and materials may go), keep the vectors' storage.
  for (size_t i = 0; i < count_; ++i) {
    Entry& e = entries_[i];
    e.mesh.reset();
    e.material.reset();
    e.camera.reset();
    e.block.Clear();
    e.matrices.clear();
    e.records.clear();
  }
  count_ = 0;
}

}  // namespace engine
