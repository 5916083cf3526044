#pragma once
// A set of named shader values: floats, vectors (colours are vectors), matrices, vector
// arrays and textures. Materials, property blocks and the global shader state each hold one.
//
//   props.SetFloat("_Cutoff", 0.5f);
//   if (const auto* v = props.find("_Color")) ...
//
// Lookups are by exact name; the sets are small, so a flat list is quickest. The render-state
// names ("_Cull", "_ZTest", ...) are also read into renderState() as they are set.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/RenderState.h"
#include "engine/render/Texture.h"

namespace engine {

struct ShaderValue {
  enum class Kind { Float, Vector, Matrix, VectorArray, Texture };
  Kind kind = Kind::Float;
  float f = 0.0f;
  Vector4 v;
  Matrix4x4 m;
  std::vector<Vector4> array;
  std::shared_ptr<Texture> texture;
};

class ShaderProperties {
 public:
  void SetFloat(std::string_view name, float value);
  void SetVector(std::string_view name, Vector4 value);
  void SetColor(std::string_view name, Color value) { SetVector(name, value.toVector4()); }
  void SetMatrix(std::string_view name, const Matrix4x4& value);
  void SetVectorArray(std::string_view name, std::span<const Vector4> values);
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);

  // nullptr when the name is not set.
  const ShaderValue* find(std::string_view name) const;
  bool Has(std::string_view name) const { return find(name) != nullptr; }
  float GetFloat(std::string_view name, float fallback = 0.0f) const;
  Vector4 GetVector(std::string_view name, Vector4 fallback = {}) const;
  Color GetColor(std::string_view name, Color fallback = Color::white()) const;
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;

  void Set(std::string_view name, const ShaderValue& value);
  const std::vector<std::pair<std::string, ShaderValue>>& entries() const { return entries_; }

  void Remove(std::string_view name);
  void Clear() {
    entries_.clear();
    state_.Clear();
  }
  bool empty() const { return entries_.empty(); }

  // The render state these values set, kept up to date by every write.
  const RenderStateOverrides& renderState() const { return state_; }

 private:
  ShaderValue& slot(std::string_view name);
  void noteState(std::string_view name, const ShaderValue& value);
  std::vector<std::pair<std::string, ShaderValue>> entries_;
  RenderStateOverrides state_;
};

}  // namespace engine
