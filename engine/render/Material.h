#pragma once
// A shader with its values. Materials are shared by reference: every renderer holding the
// same std::shared_ptr<Material> sees a write at once. Copy explicitly to diverge:
//
//   auto shared = resources.LoadMaterial("materials/SpriteStand");
//   shared->SetColor("_Color", Color::red());         // reaches every user
//   auto own = shared->Clone();                       // a separate copy
//   own->EnableKeyword("_ALPHATEST_ON");
//   own->SetFloat("_Cull", float(CullMode::Off));    // face culling comes from "_Cull"
//
// A MaterialPropertyBlock on a renderer or a draw overrides values without touching it.

#include <memory>
#include <string>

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
  Keywords keywords;

  uint64_t id() const { return id_; }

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

  void EnableKeyword(std::string_view k) { keywords.emplace(k); }
  void DisableKeyword(std::string_view k) {
    if (auto it = keywords.find(k); it != keywords.end()) keywords.erase(it);
  }
  bool IsKeywordEnabled(std::string_view k) const { return keywords.find(k) != keywords.end(); }

  // Alpha test is the "_ALPHATEST_ON" keyword with the threshold in "_Cutoff".
  bool alphaTest() const { return IsKeywordEnabled("_ALPHATEST_ON"); }

 private:
  uint64_t id_;
  int renderQueue_ = -1;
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
  void Clear() { properties.Clear(); }
  bool isEmpty() const { return properties.empty(); }
};

}  // namespace engine
