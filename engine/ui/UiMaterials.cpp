/*
 * Builds the materials for canvas batches and caches them under texture, custom material and
 * stencil use. Equal requests get the same material object back, so a change made to a returned
 * material shows in every batch that shares it. A miss clones the custom material or makes a plain
 * one, then applies the UI render state and the stencil.
 */
#include "engine/ui/UiMaterials.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/RenderState.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine::ui {

UiMaterials::UiMaterials(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
  white_ = std::make_shared<Texture2D>(2, 2);
  white_->name = "UI white";
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) white_->SetPixel(x, y, Color::white());
  white_->Apply();
}

std::shared_ptr<Material> UiMaterials::MaterialFor(const std::shared_ptr<Texture>& texture,
                                                   const std::shared_ptr<Material>& custom, StencilPass pass,
                                                   int level) {
  // A missing texture takes the white texture's id in the key, so both requests share one entry.
  std::shared_ptr<Texture> tex = texture ? texture : std::shared_ptr<Texture>(white_);
  level = std::clamp(level, 0, 255);
  // Pass and level share one integer: a pass numbered 1 at level 3 gives 259. The clamp above
  // keeps a level from spilling into the next pass's range.
  std::tuple<uint64_t, uint64_t, int> key{tex ? tex->id() : 0, custom ? custom->id() : 0,
                                          static_cast<int>(pass) * 256 + level};
  auto it = materials_.find(key);
  if (it != materials_.end() && !it->second.texture.expired() && (!custom || !it->second.custom.expired()))
    return it->second.material;
  if (materials_.size() > 256)
    std::erase_if(materials_, [](const auto& kv) { return kv.second.texture.expired(); });
  std::shared_ptr<Material> m;
  if (custom) {
    // A clone, because the state set below must not change the caller's material.
    m = custom->Clone();
  } else {
    m = std::make_shared<Material>(shader_);
    m->name = "UI";
    m->SetColor("_Color", Color::white());
  }
  m->blend = BlendMode::Alpha;
  m->SetCull(CullMode::Off);
  m->SetDepth(CompareFunction::Always, false);  // UI order comes from batching, not depth
  m->setRenderQueue(RenderQueue::Transparent);
  m->SetTexture("_BaseMap", tex);
  if (pass != StencilPass::None) {
    bool writes = pass == StencilPass::Write || pass == StencilPass::WriteHidden;
    // A custom material keeps its own stencil masks.
    StencilState stencil = m->renderState().stencil;
    // Drawing happens only where the stencil equals the level. An outermost mask writes at level 0
    // and raises its pixels to 1, its children test for 1, and its Pop entry, listed with level 1,
    // lowers them to 0 again.
    stencil.compare = CompareFunction::Equal;
    stencil.pass = writes                     ? StencilOp::IncrementSaturate
                   : pass == StencilPass::Pop ? StencilOp::DecrementSaturate
                                              : StencilOp::Keep;
    stencil.reference = level;
    m->SetStencil(stencil);
    // These passes change the stencil alone; Pop draws the mask's graphic a second time, which
    // must not show.
    if (pass == StencilPass::WriteHidden || pass == StencilPass::Pop) m->SetColorMask(ColorWrite::None);
  }
  materials_[key] = {tex, custom, m};
  return m;
}

}  // namespace engine::ui
