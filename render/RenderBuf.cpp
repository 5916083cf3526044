/*
 * Keeps the copies of one mesh batch in a map from slot id to matrix and queues them as one
 * instanced draw. Inserting finds the lowest free id and stores the matrix through place, which
 * SetPosition uses too. Removed copies leave their map nodes in a spare list that place draws on
 * before allocating. Render flattens the map into an array in slot order.
 */
#include "render/RenderBuf.h"

RenderBuf::RenderBuf(std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                     int materialindex, engine::Vector3 position)
    : _mesh(std::move(mesh)), matindex(materialindex), _material(std::move(material)) {
  InsertPosition(position);
}

RenderBuf::RenderBuf(std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                     int materialindex, engine::Vector3 position, engine::Color color)
    : _mesh(std::move(mesh)), matindex(materialindex), _material(std::move(material)) {
  InsertPosition(position, color);
}

int RenderBuf::freeSlot() const {
  int count = static_cast<int>(positions.size());
  // With ids from 0 up, a highest id of count - 1 means none is missing, which spares the scan.
  if (count == 0 || positions.rbegin()->first == count - 1) return count;  // no gaps
  int slot = 0;
  // Slots are kept in order, so the first gap is the smallest free id.
  for (const auto& [id, matrix] : positions) {
    // For ids 0, 1 and 3 the scan stops at 3 with slot at 2, so 2 is returned.
    if (id != slot) break;
    ++slot;
  }
  return slot;
}

void RenderBuf::place(int slot, const engine::Matrix4x4& matrix) {
  if (auto it = positions.find(slot); it != positions.end()) {
    it->second = matrix;
    return;
  }
  if (spareSlots_.empty()) {
    positions.emplace(slot, matrix);
    return;
  }
  auto node = std::move(spareSlots_.back());
  spareSlots_.pop_back();
  // A node's key may be changed only while it is outside the map, so it is set before the insert.
  node.key() = slot;
  node.mapped() = matrix;
  positions.insert(std::move(node));
}

int RenderBuf::InsertPosition(engine::Vector3 position) {
  int slot = freeSlot();
  place(slot, engine::Matrix4x4::Translate(position));
  return slot;
}

int RenderBuf::InsertPosition(engine::Vector3 position, engine::Color color) {
  int slot = freeSlot();
  place(slot, ColorSlotMatrix(position, color));
  return slot;
}

void RenderBuf::SetPosition(int slot, engine::Vector3 position) { place(slot, engine::Matrix4x4::Translate(position)); }

void RenderBuf::RemovePosition(int slot) {
  // An id the batch does not hold extracts an empty node, which tests false, so nothing happens.
  if (auto node = positions.extract(slot)) spareSlots_.push_back(std::move(node));
}

void RenderBuf::Release() {
  while (!positions.empty()) spareSlots_.push_back(positions.extract(positions.begin()));
}

void RenderBuf::Restart(engine::Vector3 position) {
  Release();
  InsertPosition(position);
}

void RenderBuf::Restart(engine::Vector3 position, engine::Color color) {
  // With the batch empty, the insert that follows takes slot 0, just as in the constructor.
  Release();
  InsertPosition(position, color);
}

engine::Matrix4x4 RenderBuf::ColorSlotMatrix(engine::Vector3 position, engine::Color color) {
  engine::Matrix4x4 m = engine::Matrix4x4::zero();
  // Colour (1, 0.5, 0) at (2, 3, 4) gives column 1 as (1, 0.5, 0, 0) and column 3 as (2, 3, 4, 0).
  m.SetColumn(1, {color.r, color.g, color.b, 0});
  m.SetColumn(3, {position.x, position.y, position.z, 0});
  return m;
}

void RenderBuf::Render(engine::Renderer& renderer, engine::Camera* camera) {
  if (!materialPropertyBlock) materialPropertyBlock.emplace();
  // Clearing keeps the array's capacity, so a batch of steady size does not allocate here on each
  // draw.
  matrices_.clear();
  for (const auto& [slot, matrix] : positions) matrices_.push_back(matrix);
  renderer.instancedDraws().Add({.mesh = _mesh,
                                 .submesh = matindex,
                                 .material = _material,
                                 .block = &*materialPropertyBlock,
                                 .castShadows = true,
                                 .receiveShadows = false,
                                 .layer = 0,
                                 .camera = camera},
                                matrices_);
}
