/*
 * Records rendering commands into slots that are reused from one recording to the next. Each
 * recording method takes a blank slot from next() and fills in just the fields its command type
 * uses, so the others keep their defaults. Clear() blanks the used slots and resets the count
 * without shrinking the vector.
 */
#include "engine/render/CommandList.h"

namespace engine {

using Type = RenderCommand::Type;

namespace {

// A fresh command in every field, but the three names keep their storage.
void Blank(RenderCommand& c) {
  // The strings are moved out before the reset, which would otherwise replace them, and go back
  // emptied. The reset also drops the shared material and textures.
  std::string name = std::move(c.name);
  std::string source = std::move(c.source.name);
  std::string destination = std::move(c.destination.name);
  c = RenderCommand{};
  name.clear();
  source.clear();
  destination.clear();
  c.name = std::move(name);
  c.source.name = std::move(source);
  c.destination.name = std::move(destination);
}

}  // namespace

void CommandList::Clear() {
  // Slots past count_ are blank already, so only the used ones need work.
  for (size_t i = 0; i < count_; ++i) Blank(commands_[i]);
  count_ = 0;
}

RenderCommand& CommandList::next(Type type) {
  // Growing may move the slots, so the returned reference holds only until the next command is
  // recorded.
  if (count_ == commands_.size()) commands_.emplace_back();
  RenderCommand& c = commands_[count_++];
  c.type = type;
  return c;
}

void CommandList::GetTemporary(std::string_view targetName, const RenderTextureDesc& desc) {
  RenderCommand& c = next(Type::GetTemporary);
  c.name.assign(targetName);
  c.desc = desc;
}

void CommandList::ReleaseTemporary(std::string_view targetName) {
  next(Type::ReleaseTemporary).name.assign(targetName);
}

void CommandList::Blit(const RenderTargetId& source, const RenderTargetId& destination,
                       std::shared_ptr<Material> material, int pass) {
  RenderCommand& c = next(Type::Blit);
  c.source = source;
  c.destination = destination;
  c.material = std::move(material);
  c.pass = pass;
}

void CommandList::SetRenderTarget(const RenderTargetId& target) { next(Type::SetTarget).destination = target; }

void CommandList::ClearRenderTarget(bool depth, bool color, Color clearColor) {
  RenderCommand& c = next(Type::ClearTarget);
  c.depth = depth;
  c.color = color;
  c.clearColor = clearColor;
}

void CommandList::SetGlobalTexture(std::string_view property, const RenderTargetId& target) {
  RenderCommand& c = next(Type::SetGlobalTexture);
  c.source = target;
  c.name.assign(property);
}

void CommandList::SetGlobalTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  RenderCommand& c = next(Type::SetGlobalTexture);
  c.name.assign(property);
  // The kind is Texture, yet source.texture stays null: the picture travels in c.texture, which
  // can hold any Texture and not just a render target.
  c.source.kind = RenderTargetId::Kind::Texture;
  c.texture = std::move(texture);
}

void CommandList::SetGlobalFloat(std::string_view property, float value) {
  RenderCommand& c = next(Type::SetGlobalFloat);
  c.name.assign(property);
  c.value = value;
}

void CommandList::SetGlobalVector(std::string_view property, Vector4 value) {
  RenderCommand& c = next(Type::SetGlobalVector);
  c.name.assign(property);
  c.vector = value;
}

void CommandList::EnableShaderKeyword(std::string_view keyword) {
  next(Type::EnableKeyword).name.assign(keyword);
}

void CommandList::DisableShaderKeyword(std::string_view keyword) {
  next(Type::DisableKeyword).name.assign(keyword);
}

// The flag travels in the float field: 1 inverts, 0 restores.
void CommandList::SetInvertCulling(bool invert) { next(Type::SetInvertCulling).value = invert ? 1.0f : 0.0f; }

}  // namespace engine
