#pragma once
// One sprite batch of a frame: every instance of one sprite mesh, drawn with one instanced call.
//
//   SpriteRenderBuf buf(data, {x, y, z, flip}, {tx, ty}, angle, sx, sy, factor, colors);
//   buf.InsertPosition(data, ...);        // false: the batch was full, the instance is dropped
//   buf.Render(renderer, layer);          // queues the draw for every camera
//
// The per-instance matrix is not a transform but the placement parameters, which the
// character sprite shader decodes (columns, as the draw takes them):
//   0: (-1, 0, 0, 0)   1: (tx, ty, flip, 0)   2: (scaleX, (angle + 360) * pi / 360, scaleY, 0)
//   3: (x, y, z + factor * 0.001, 0)
// flip is 1 for a mirrored sprite and 2 for a plain one. "_Factor" of the batch is the factor
// of its first instance; each instance's own factor still moves its z.

#include <array>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"
#include "engine/render/Renderer.h"
#include "render/SpriteData.h"
#include "render/SpriteInstanceData.h"

class SpriteRenderBuf {
 public:
  // 1,023, not the 1,024 the colour buffer would hold.
  static constexpr int MaxInstances = 1023;
  // Room of a new batch; a full one grows to SmallRoom, then straight to MaxInstances.
  static constexpr size_t FirstRoom = 8;
  static constexpr size_t SmallRoom = 64;

  SpriteRenderBuf(const SpriteData& sprData, engine::Vector4 position, engine::Vector2 translate, float angle,
                  float scalex, float scaley, float factor, const std::array<float, 8>& colorsParam);

  // Appends one instance; false when the batch already holds MaxInstances (the new one is dropped).
  bool InsertPosition(engine::Vector4 position, engine::Vector2 translate, float angle, float scalex,
                      float scaley, float factor, const std::array<float, 8>& colorsParam);
  // Queues the instanced draw of every instance on the render layer. A batch whose mesh is gone
  // writes "Mesh Null" and draws nothing.
  void Render(engine::Renderer& renderer, int layer);
  // Empties the batch; its storage stays for the next use.
  void Release();
  // Starts an emptied batch again for a sprite, as the constructor does, reusing its storage.
  void Restart(const SpriteData& sprData, engine::Vector4 position, engine::Vector2 translate, float angle,
               float scalex, float scaley, float factor, const std::array<float, 8>& colorsParam);

  static engine::Matrix4x4 ParameterMatrix(engine::Vector4 position, engine::Vector2 translate, float angle,
                                           float scalex, float scaley, float factor);

  const SpriteData& sprDat() const { return sprDat_; }
  const std::vector<engine::Matrix4x4>& positions() const { return positions_; }
  const engine::MaterialPropertyBlock& materialPropertyBlock() const { return materialPropertyBlock_; }

 private:
  SpriteData sprDat_;
  std::vector<engine::Matrix4x4> positions_;
  std::vector<engine::InstanceRecord> records_;  // each instance's SpriteInstanceData, as the draw takes it
  engine::MaterialPropertyBlock materialPropertyBlock_;
};
