#pragma once
// A shader with its values. Materials are shared by reference: every renderer holding the
// same std::shared_ptr<Material> sees a write at once. Copy explicitly to diverge:
//
//   auto shared = resources.LoadMaterial("materials/SpriteStand");
//   shared->SetColor("_Color", Color::red());         // reaches every user
//   auto own = shared->Clone();                       // a separate copy
//   own->EnableKeyword("_ALPHATEST_ON");
//   own->SetCull(CullMode::Off);                     // writes "_Cull", as content files do
//   RenderState s = own->renderState();              // cull, depth, blend, stencil, alpha test
//
// A MaterialPropertyBlock on a renderer or a draw overrides values without touching it,
// render state included.

#include <memory>
#include <string>

#include "engine/render/RenderState.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProperties.h"

namespace engine {

class Material {
 public:
  explicit Material(std::shared_ptr<Shader> shader = nullptr);
  // A copy has its own values and a new identity.
  Material(const Material& other);
  Material& operator=(const Material&) = delete;
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  std::string name;
  std::shared_ptr<Shader> shader;
  BlendMode blend = BlendMode::Opaque;
  // Content's flag for materials meant for instanced draws. Queued instanced draws are drawn
  // instanced whatever it says; mesh renderers are drawn one by one.
  bool enableInstancing = false;
  ShaderProperties properties;

  uint64_t id() const { return id_; }
  const Keywords& keywords() const { return keywords_; }

  // The shader's queue unless set: Geometry for opaque materials, Transparent for blended ones.
  int renderQueue() const;
  void setRenderQueue(int queue) { renderQueue_ = queue; }

  void SetFloat(std::string_view n, float v) { properties.SetFloat(n, v); }
  void SetColor(std::string_view n, Color c) { properties.SetColor(n, c); }
  void SetVector(std::string_view n, Vector4 v) { properties.SetVector(n, v); }
  void SetMatrix(std::string_view n, const Matrix4x4& m) { properties.SetMatrix(n, m); }
  void SetTexture(std::string_view n, std::shared_ptr<Texture> t) { properties.SetTexture(n, std::move(t)); }
  float GetFloat(std::string_view n) const { return properties.GetFloat(n); }
  Color GetColor(std::string_view n) const { return properties.GetColor(n); }
  bool HasProperty(std::string_view n) const { return properties.Has(n); }

  void EnableKeyword(std::string_view k);
  void DisableKeyword(std::string_view k);
  bool IsKeywordEnabled(std::string_view k) const { return keywords_.find(k) != keywords_.end(); }

  // Alpha test is the "_ALPHATEST_ON" keyword with the threshold in "_Cutoff".
  bool alphaTest() const { return alphaTest_; }

  // Render state through its property names, so content and code set the same values.
  void SetCull(CullMode cull);
  void SetDepth(CompareFunction test, bool write);
  void SetColorMask(uint8_t colorWriteBits);
  void SetStencil(const StencilState& stencil);
  // The defaults for the blend mode, then what the properties set.
  RenderState renderState() const { return ResolveDrawState(*this, nullptr, false, false); }

 private:
  uint64_t id_;
  int renderQueue_ = -1;
  Keywords keywords_;
  bool alphaTest_ = false;
};

// Values that override a material's for one renderer or one draw; they never change the
// material itself.
class MaterialPropertyBlock {
 public:
  ShaderProperties properties;
  void SetFloat(std::string_view n, float v) { properties.SetFloat(n, v); }
  void SetColor(std::string_view n, Color c) { properties.SetColor(n, c); }
  void SetVector(std::string_view n, Vector4 v) { properties.SetVector(n, v); }
  void SetMatrix(std::string_view n, const Matrix4x4& m) { properties.SetMatrix(n, m); }
  void SetTexture(std::string_view n, std::shared_ptr<Texture> t) { properties.SetTexture(n, std::move(t)); }
  void SetCull(CullMode cull);
  void Clear() { properties.Clear(); }
  bool isEmpty() const { return properties.empty(); }
};

}  // namespace engine
