/*
 * Keeps named values in a flat list with one entry per name, and mirrors each write into the
 * render-state overrides. The setters share one path: slot() finds or appends the entry, the
 * setter fills it, and noteState() passes its scalar reading on. Getters go through find() and
 * convert between float and vector where they can. Remove() has to undo both halves, or an
 * override would outlive its value.
 */
#include "engine/render/ShaderProperties.h"

namespace engine {

// The reference points into the vector, so it holds only until the next append or erase; the
// setters finish with it before touching any other name.
ShaderValue& ShaderProperties::slot(std::string_view name) {
  for (auto& [n, v] : entries_)
    if (n == name) return v;
  entries_.emplace_back(std::string(name), ShaderValue{});
  return entries_.back().second;
}

void ShaderProperties::noteState(std::string_view name, const ShaderValue& value) {
  // Read as a float: a vector gives its first component, other kinds zero.
  state_.Set(name, value.kind == ShaderValue::Kind::Vector ? value.v.x : value.f);
}

void ShaderProperties::Set(std::string_view name, const ShaderValue& value) {
  slot(name) = value;
  noteState(name, value);
}

void ShaderProperties::SetFloat(std::string_view name, float value) {
  ShaderValue& s = slot(name);
  // Resetting the whole value drops what an earlier kind left behind, such as a held texture or an
  // array.
  s = {};
  s.kind = ShaderValue::Kind::Float;
  s.f = value;
  noteState(name, s);
}

void ShaderProperties::SetVector(std::string_view name, Vector4 value) {
  ShaderValue& s = slot(name);
  s = {};
  s.kind = ShaderValue::Kind::Vector;
  s.v = value;
  noteState(name, s);
}

void ShaderProperties::SetMatrix(std::string_view name, const Matrix4x4& value) {
  ShaderValue& s = slot(name);
  s = {};
  s.kind = ShaderValue::Kind::Matrix;
  s.m = value;
  noteState(name, s);
}

void ShaderProperties::SetVectorArray(std::string_view name, std::span<const Vector4> values) {
  ShaderValue& s = slot(name);
  if (s.kind != ShaderValue::Kind::VectorArray) {
    s = {};
    s.kind = ShaderValue::Kind::VectorArray;
  }
  s.array.assign(values.begin(), values.end());  // keeps its storage when set every frame
  noteState(name, s);
}

void ShaderProperties::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  ShaderValue& s = slot(name);
  s = {};
  s.kind = ShaderValue::Kind::Texture;
  s.texture = std::move(texture);
  noteState(name, s);
}

const ShaderValue* ShaderProperties::find(std::string_view name) const {
  for (const auto& [n, v] : entries_)
    if (n == name) return &v;
  return nullptr;
}

float ShaderProperties::GetFloat(std::string_view name, float fallback) const {
  const ShaderValue* v = find(name);
  if (!v) return fallback;
  // The fallback covers only an absent name. A name holding a texture set by SetTexture gives f,
  // which that setter left at 0.
  return v->kind == ShaderValue::Kind::Vector ? v->v.x : v->f;
}

Vector4 ShaderProperties::GetVector(std::string_view name, Vector4 fallback) const {
  const ShaderValue* v = find(name);
  if (!v) return fallback;
  // A float spreads to all four components: 0.5 reads as (0.5, 0.5, 0.5, 0.5).
  return v->kind == ShaderValue::Kind::Float ? Vector4(v->f, v->f, v->f, v->f) : v->v;
}

Color ShaderProperties::GetColor(std::string_view name, Color fallback) const {
  Vector4 v = GetVector(name, fallback.toVector4());
  return {v.x, v.y, v.z, v.w};
}

std::shared_ptr<Texture> ShaderProperties::GetTexture(std::string_view name) const {
  const ShaderValue* v = find(name);
  return v && v->kind == ShaderValue::Kind::Texture ? v->texture : nullptr;
}

void ShaderProperties::Remove(std::string_view name) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->first == name) {
      // Erasing invalidates the iterator, so the loop must end here; slot() keeps names unique, so
      // no second match can remain.
      entries_.erase(it);
      state_.Set(name, std::nullopt);
      return;
    }
}

}  // namespace engine
