#include "engine/render/InstancedDrawQueue.h"

#include <algorithm>
#include <bit>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
template <class T>
void reserveFor(std::vector<T>& list, size_t size) {
  if (list.capacity() < size) list.reserve(std::bit_ceil(size));
}
}  // namespace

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
  // Slots take different draws from frame to frame; growing to a power of two (assign alone
  // would grow to the exact size) lets a slot settle after a few frames instead of growing
  // whenever a draw a little larger than any before lands in it.
  reserveFor(e.matrices, matrices.size());
  reserveFor(e.records, records.size());
  e.matrices.assign(matrices.begin(), matrices.end());
  e.records.assign(records.begin(), records.end());
}

void InstancedDrawQueue::clearEntry(Entry& e) {
  // Drop references now (meshes and materials may go), keep the vectors' storage.
  e.mesh.reset();
  e.material.reset();
  e.camera.reset();
  e.block.Clear();
  e.matrices.clear();
  e.records.clear();
}

void InstancedDrawQueue::Reset() {
  for (size_t i = 0; i < count_; ++i) clearEntry(entries_[i]);
  count_ = 0;
  ++generation_;
}

void InstancedDrawQueue::Remove(size_t first, size_t count) {
  if (first >= count_) return;
  count = std::min(count, count_ - first);
  auto begin = entries_.begin() + static_cast<std::ptrdiff_t>(first);
  // Swaps, so the removed entries' storage moves behind the live ones for reuse.
  std::rotate(begin, begin + static_cast<std::ptrdiff_t>(count),
              entries_.begin() + static_cast<std::ptrdiff_t>(count_));
  count_ -= count;
  for (size_t i = count_; i < count_ + count; ++i) clearEntry(entries_[i]);
}

}  // namespace engine
