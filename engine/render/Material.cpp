/*
 * Stores cull, depth, colour mask and stencil settings as float properties under the
 * RenderStateNames keys, beside the shader's own values, while blend mode, keywords and queue stay
 * separate members.
 */
#include "engine/render/Material.h"

#include "engine/render/GpuResource.h"

namespace engine {

Material::Material(std::shared_ptr<Shader> s) : shader(std::move(s)), id_(NextResourceId()) {}

// Members are listed by hand, so a new field must be added here or copies get its default. The
// shader stays shared; the fresh id keeps anything keyed by id from mixing up the two materials.
Material::Material(const Material& o)
    : name(o.name),
      shader(o.shader),
      blend(o.blend),
      enableInstancing(o.enableInstancing),
      properties(o.properties),
      id_(NextResourceId()),
      renderQueue_(o.renderQueue_),
      keywords_(o.keywords_),
      alphaTest_(o.alphaTest_) {}

namespace {
constexpr std::string_view kAlphaTestKeyword = "_ALPHATEST_ON";

void setStencil(ShaderProperties& p, const StencilState& s) {
  namespace N = RenderStateNames;
  p.SetFloat(N::StencilComp, static_cast<float>(s.compare));
  p.SetFloat(N::StencilOp, static_cast<float>(s.pass));
  p.SetFloat(N::Stencil, static_cast<float>(s.reference));
  p.SetFloat(N::StencilReadMask, s.readMask);
  p.SetFloat(N::StencilWriteMask, s.writeMask);
}
}  // namespace

void Material::EnableKeyword(std::string_view k) {
  keywords_.emplace(k);
  // alphaTest_ mirrors this keyword so alphaTest() needs no lookup; enabling and disabling must
  // both keep it in step.
  if (k == kAlphaTestKeyword) alphaTest_ = true;
}

void Material::DisableKeyword(std::string_view k) {
  if (auto it = keywords_.find(k); it != keywords_.end()) keywords_.erase(it);
  if (k == kAlphaTestKeyword) alphaTest_ = false;
}

void Material::SetCull(CullMode cull) { SetFloat(RenderStateNames::Cull, static_cast<float>(cull)); }

void Material::SetDepth(CompareFunction test, bool write) {
  SetFloat(RenderStateNames::ZTest, static_cast<float>(test));
  SetFloat(RenderStateNames::ZWrite, write ? 1.0f : 0.0f);
}

void Material::SetColorMask(uint8_t bits) { SetFloat(RenderStateNames::ColorMask, bits); }

void Material::SetStencil(const StencilState& stencil) { setStencil(properties, stencil); }

void MaterialPropertyBlock::SetCull(CullMode cull) {
  SetFloat(RenderStateNames::Cull, static_cast<float>(cull));
}

int Material::renderQueue() const {
  // Negative means unset, so 0 is a valid explicit queue. Alpha test matters only for opaque
  // materials: a blended one with the keyword still gets Transparent.
  if (renderQueue_ >= 0) return renderQueue_;
  return blend == BlendMode::Opaque ? (alphaTest() ? RenderQueue::AlphaTest : RenderQueue::Geometry)
                                    : RenderQueue::Transparent;
}

}  // namespace engine
