#pragma once
// The materials canvas batches draw with: one per texture, custom material and stencil use,
// made on first use and kept while its texture (and custom material) live.
//
//   UiMaterials materials(LoadShader(res, "UI"));
//   auto m = materials.MaterialFor(texture);                      // none: the white texture
//   auto masked = materials.MaterialFor(texture, custom, StencilPass::Test, 1);
//
// Every one blends by alpha, draws both faces and ignores depth: UI order comes from
// batching.

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "engine/ui/Canvas.h"

namespace engine {
class Material;
class Shader;
class Texture;
class Texture2D;
}  // namespace engine

namespace engine::ui {

class UiMaterials {
 public:
  explicit UiMaterials(std::shared_ptr<Shader> shader);

  // The shared UI material for a texture (none: white), or a copy of `custom` for it, with
  // the stencil state of a mask pass at a level.
  std::shared_ptr<Material> MaterialFor(const std::shared_ptr<Texture>& texture,
                                        const std::shared_ptr<Material>& custom = nullptr,
                                        StencilPass pass = StencilPass::None, int level = 0);
  const std::shared_ptr<Texture2D>& whiteTexture() const { return white_; }

 private:
  struct CachedMaterial {
    std::weak_ptr<Texture> texture;
    std::weak_ptr<Material> custom;
    std::shared_ptr<Material> material;
  };

  std::shared_ptr<Shader> shader_;
  std::shared_ptr<Texture2D> white_;
  std::map<std::tuple<uint64_t, uint64_t, int>, CachedMaterial> materials_;
};

}  // namespace engine::ui
