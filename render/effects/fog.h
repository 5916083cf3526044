#pragma once
// The fog of a stage's ground: a 128 x 128 texture over the ground rectangle `size` whose
// alpha rises around every animated object (every active Animator of the scene) and falls
// again over time, handed to `fogmat` as "_MainTex" (and `size` as "_FogRect", which the
// shader "FogTexture" reads to lay it on the ground).
//
//   auto* f = ground->AddComponent<fog>();
//   f->fogmat = LoadMaterial(res, "materials/Fog");
//   f->size = {0, 0, 64, 64};   // world x and z of the first texel, world width and depth covered
//
// Each texel holds a value that may exceed 1: a brush raises it to 2 under an object, 1 at 16
// texels away and 0 at 32; every frame lowers it by the frame's delta time, not below 0. The
// texture stores it clamped to 0..1 in its alpha (RGBA8 with black colour, so any shader
// reading alpha sees it); only texels whose byte changed are written, and the texture is
// uploaded only in frames that changed one. Column = (x - size.x) x 128 / size.z, row = (z - size.y) x 128 /
// size.w, cut toward zero; row 0 is the texture's bottom. An object whose texel lies off the
// texture paints only what of its brush is on it; a non-finite place paints nothing.
// Template fields: "fogmat" (material path), "size" ([x, z, width, depth]).

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector4.h"

namespace engine {
class GameObject;
class Material;
class Texture2D;
class Transform;
}  // namespace engine

class fog : public engine::Component {
 public:
  static constexpr int kTexels = 128;
  // The brush painted round each animated object: full from 16 texels in, none from 32.
  static constexpr int kBrushInner = 16;
  static constexpr int kBrushOuter = 32;

  fog() = default;
  // A copy makes its own texture at start.
  fog(const fog& other);
  ENGINE_CLONEABLE(fog)

  std::shared_ptr<engine::Texture2D> tex;
  std::shared_ptr<engine::Material> fogmat;
  engine::Handle<engine::Transform> pos;  // not read
  engine::Vector4 size;
  std::array<float, kTexels * kTexels> temp{};

  // Raises the values within `range` texels of (x, y) to 1 - (d - inrange) / (range - inrange).
  void drawbrush(int x, int y, int inrange, int range);
  // The texel of a world position: false when it cannot be worked out (no area, not finite,
  // or too far out to matter).
  bool texelOf(float worldX, float worldZ, int& column, int& row) const;

  void Start() override;
  void Update() override;
  void readFields(const engine::FieldReader& fields) override;

 private:
  static constexpr int kBrushSide = 2 * kBrushOuter;
  static float brushValue(int dx, int dy, int inrange, int range);
  void paintAround(const engine::GameObject& object);
  std::array<float, kBrushSide * kBrushSide> brush_{};
  bool brushReady_ = false;
  std::array<uint8_t, kTexels * kTexels> shown_{};  // the alpha bytes the texture holds
};
