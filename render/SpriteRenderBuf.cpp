/*
 * Collects the placements of one sprite mesh and queues them as a single instanced draw. Each
 * placement adds one matrix to positions_ and one colour record to records_, and the two lists
 * must stay equal in length and order. A batch is filled by its constructor or by Restart, grows
 * through InsertPosition, and is emptied by Release for reuse.
 */
#include "render/SpriteRenderBuf.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

SpriteRenderBuf::SpriteRenderBuf(const SpriteData& sprData, engine::Vector4 position,
                                 engine::Vector2 translate, float angle, float scalex, float scaley,
                                 float factor, const std::array<float, 8>& colorsParam)
    : sprDat_(sprData) {
  materialPropertyBlock_.SetTexture("_BaseMap", sprDat_.texture);
  // Set from the placement that opens the batch; later placements use their factor only for the
  // depth in their own matrix.
  materialPropertyBlock_.SetFloat("_Factor", factor);
  InsertPosition(position, translate, angle, scalex, scaley, factor, colorsParam);
}

bool SpriteRenderBuf::InsertPosition(engine::Vector4 position, engine::Vector2 translate, float angle,
                                     float scalex, float scaley, float factor,
                                     const std::array<float, 8>& colorsParam) {
  // Tested before either list grows, so a refused placement leaves both unchanged.
  if (static_cast<int>(positions_.size()) >= MaxInstances) return false;
  if (positions_.size() == positions_.capacity()) {
    // A crowd coming into view pushes its batches to new peaks frame after frame: a batch that
    // outgrows a small room is a crowd's and takes its whole cap at once, so it reallocates
    // no more. Untouched room costs no memory traffic.
    const size_t have = positions_.capacity();
    // Both lists get the same room, because only the capacity of positions_ is tested.
    const size_t room = have < FirstRoom ? FirstRoom : have < SmallRoom ? SmallRoom : MaxInstances;
    positions_.reserve(room);
    records_.reserve(room);
  }
  records_.push_back(SpriteInstanceData::FromParams(colorsParam).record());
  positions_.push_back(ParameterMatrix(position, translate, angle, scalex, scaley, factor));
  return true;
}

// Packs the placement's values into matrix columns. The bottom row stays zero, so this is not an
// ordinary object transform.
engine::Matrix4x4 SpriteRenderBuf::ParameterMatrix(engine::Vector4 position, engine::Vector2 translate,
                                                   float angle, float scalex, float scaley, float factor) {
  engine::Matrix4x4 m = engine::Matrix4x4::zero();
  m.SetColumn(0, {-1, 0, 0, 0});
  m.SetColumn(1, {translate.x, translate.y, position.w, 0});
  // The middle value is half the angle in radians plus PI: 90 degrees gives 450 x PI / 360 = 1.25
  // PI, which is PI / 4 + PI.
  m.SetColumn(2, {scalex, (angle + 360.0f) * engine::Mathf::PI / 360.0f, scaley, 0});
  // The factor shifts depth by thousandths: a factor of 5 adds 0.005 to z.
  m.SetColumn(3, {position.x, position.y, position.z + factor * 0.001f, 0});
  return m;
}

void SpriteRenderBuf::Render(engine::Renderer& renderer, int layer) {
  if (!sprDat_.mesh) {
    engine::log::error("Mesh Null");
    return;
  }
  // No material: the shared one failed to load, which was logged then; not again every frame.
  if (positions_.empty() || !sprDat_.material) return;
  renderer.instancedDraws().Add({.mesh = sprDat_.mesh,
                                 .submesh = 0,
                                 .material = sprDat_.material,
                                 .block = &materialPropertyBlock_,
                                 .castShadows = true,
                                 .receiveShadows = true,
                                 .layer = layer},
                                positions_, records_);
}

void SpriteRenderBuf::Restart(const SpriteData& sprData, engine::Vector4 position, engine::Vector2 translate,
                              float angle, float scalex, float scaley, float factor,
                              const std::array<float, 8>& colorsParam) {
  Release();
  // The mesh id is the same as before, but the record's material or texture may differ, so the
  // whole record is copied again.
  sprDat_ = sprData;
  materialPropertyBlock_.SetTexture("_BaseMap", sprDat_.texture);
  materialPropertyBlock_.SetFloat("_Factor", factor);
  InsertPosition(position, translate, angle, scalex, scaley, factor, colorsParam);
}

// clear keeps the capacity of both vectors, which lets a reused batch fill up again without
// reallocating. The sprite data stays as well, so an idle batch still shares ownership of its
// mesh, material and texture.
void SpriteRenderBuf::Release() {
  positions_.clear();
  records_.clear();
}
