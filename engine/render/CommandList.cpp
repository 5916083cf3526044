#include "engine/render/CommandList.h"

namespace engine {

using Type = RenderCommand::Type;

void CommandList::GetTemporary(std::string targetName, const RenderTextureDesc& desc) {
  RenderCommand c{.type = Type::GetTemporary, .name = std::move(targetName)};
  c.desc = desc;
  commands_.push_back(std::move(c));
}

void CommandList::ReleaseTemporary(std::string targetName) {
  commands_.push_back({.type = Type::ReleaseTemporary, .name = std::move(targetName)});
}

void CommandList::Blit(RenderTargetId source, RenderTargetId destination, std::shared_ptr<Material> material,
                       int pass) {
  RenderCommand c{.type = Type::Blit, .source = std::move(source), .destination = std::move(destination)};
  c.material = std::move(material);
  c.pass = pass;
  commands_.push_back(std::move(c));
}

void CommandList::SetRenderTarget(RenderTargetId target) {
  commands_.push_back({.type = Type::SetTarget, .destination = std::move(target)});
}

void CommandList::ClearRenderTarget(bool depth, bool color, Color clearColor) {
  RenderCommand c{.type = Type::ClearTarget};
  c.depth = depth;
  c.color = color;
  c.clearColor = clearColor;
  commands_.push_back(std::move(c));
}

void CommandList::SetGlobalTexture(std::string property, RenderTargetId target) {
  commands_.push_back(
      {.type = Type::SetGlobalTexture, .source = std::move(target), .name = std::move(property)});
}

void CommandList::SetGlobalTexture(std::string property, std::shared_ptr<Texture> texture) {
  RenderCommand c{.type = Type::SetGlobalTexture, .name = std::move(property)};
  c.source.kind = RenderTargetId::Kind::Texture;
  c.texture = std::move(texture);
  commands_.push_back(std::move(c));
}

void CommandList::SetGlobalFloat(std::string property, float value) {
  commands_.push_back({.type = Type::SetGlobalFloat, .name = std::move(property), .value = value});
}

void CommandList::SetGlobalVector(std::string property, Vector4 value) {
  commands_.push_back({.type = Type::SetGlobalVector, .name = std::move(property), .vector = value});
}

void CommandList::EnableShaderKeyword(std::string keyword) {
  commands_.push_back({.type = Type::EnableKeyword, .name = std::move(keyword)});
}

void CommandList::DisableShaderKeyword(std::string keyword) {
  commands_.push_back({.type = Type::DisableKeyword, .name = std::move(keyword)});
}

void CommandList::SetInvertCulling(bool invert) {
  commands_.push_back({.type = Type::SetInvertCulling, .value = invert ? 1.0f : 0.0f});
}

}  // namespace engine
