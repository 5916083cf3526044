#pragma once
// A UI graphic that draws one textured quad for its rectangle, its width squeezed from the
// 1920-wide reference to 1080 (a landscape-authored picture on the portrait canvas).
//
//   auto* quad = node->AddComponent<RectTransformToMesh>();
//   quad->material = material;            // its "_BaseMap" is the quad's texture
//
// The quad is built at the first rebuild from the rectangle of that moment and kept: a
// later change of the rectangle's size does not reshape it. Every rebuild writes the
// graphic's colour (clamped, 8-bit) into the four vertices. It does nothing per frame.

#include <array>
#include <optional>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Graphic.h"

class RectTransformToMesh : public engine::ui::Graphic {
 public:
  ENGINE_CLONEABLE(RectTransformToMesh)

  struct Quad {
    std::array<engine::Vector3, 4> positions;  // bottom-left, top-left, top-right, bottom-right
    std::array<engine::Vector3, 4> normals;
    std::array<engine::Vector2, 4> uvs;
  };

  // The material's "_BaseMap", or none.
  std::shared_ptr<engine::Texture> mainTexture() const override;
  // The stored quad; none until the first rebuild.
  const std::optional<Quad>& quad() const { return quad_; }

  // The quad for local corners (bottom-left, top-left, top-right, bottom-right).
  static Quad MakeQuad(const std::array<engine::Vector3, 4>& corners);

 protected:
  void OnPopulateMesh(engine::ui::UiMesh& out) override;

 private:
  std::optional<Quad> quad_;
};
