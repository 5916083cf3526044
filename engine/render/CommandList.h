#pragma once
// A list of rendering commands a pipeline pass records and then hands to
// PassContext::Execute, which runs them in order.
//
//   CommandList cmd("grabPass");
//   cmd.GetTemporary("tmpBlurRT1", desc);                       // a named temporary target
//   cmd.Blit(RenderTargetId::CameraTarget(), RenderTargetId::Named("tmpBlurRT1"));
//   cmd.SetGlobalTexture("_grabTexture", RenderTargetId::Named("tmpBlurRT1"));
//   ctx.Execute(cmd);
//   cmd.Clear();                                                 // reuse it next frame
//
// Temporary targets live until released or until the camera finishes; asking again for a
// name that exists with the same description gives the same target. Finished ones are kept
// for reuse, but one still published as a global texture is not handed out again, so a copy a
// camera published keeps its picture while later cameras draw.
//
// Outside a camera (a begin-camera listener), Renderer::ExecuteCommands runs the commands
// that need none: copies between textures (RenderTargetId::Of), globals and keywords.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector4.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

struct RenderTargetId {
  enum class Kind { CameraTarget, Named, Texture };
  Kind kind = Kind::CameraTarget;
  std::string name;
  std::shared_ptr<RenderTexture> texture;

  static RenderTargetId CameraTarget() { return {}; }
  static RenderTargetId Named(std::string n) { return {Kind::Named, std::move(n), nullptr}; }
  static RenderTargetId Of(std::shared_ptr<RenderTexture> t) { return {Kind::Texture, {}, std::move(t)}; }

  // The same in place, keeping the name's storage: a pass that names its target every frame
  // allocates nothing for it.
  void SetNamed(std::string_view n) {
    kind = Kind::Named;
    name.assign(n);
    texture.reset();
  }
  void SetCameraTarget() {
    kind = Kind::CameraTarget;
    name.clear();
    texture.reset();
  }
};

struct RenderCommand {
  enum class Type {
    GetTemporary,
    ReleaseTemporary,
    Blit,
    SetTarget,
    ClearTarget,
    SetGlobalTexture,
    SetGlobalFloat,
    SetGlobalVector,
    EnableKeyword,
    DisableKeyword,
    SetInvertCulling,
  };
  Type type = Type::Blit;
  RenderTargetId source;
  RenderTargetId destination;
  std::string name;
  float value = 0.0f;
  Vector4 vector;
  RenderTextureDesc desc;
  std::shared_ptr<Material> material;
  int pass = 0;
  bool color = true;
  bool depth = true;
  Color clearColor;
  std::shared_ptr<Texture> texture;  // SetGlobalTexture of a plain texture
};

class CommandList {
 public:
  explicit CommandList(std::string name = {}) : name(std::move(name)) {}
  std::string name;

  void GetTemporary(std::string_view targetName, const RenderTextureDesc& desc);
  void ReleaseTemporary(std::string_view targetName);
  // A copy; with a material, drawn through its pass with the source as "_MainTex".
  void Blit(const RenderTargetId& source, const RenderTargetId& destination,
            std::shared_ptr<Material> material = nullptr, int pass = 0);
  void SetRenderTarget(const RenderTargetId& target);
  void ClearRenderTarget(bool depth, bool color, Color clearColor);
  void SetGlobalTexture(std::string_view property, const RenderTargetId& target);
  void SetGlobalTexture(std::string_view property, std::shared_ptr<Texture> texture);
  void SetGlobalFloat(std::string_view property, float value);
  void SetGlobalVector(std::string_view property, Vector4 value);
  void EnableShaderKeyword(std::string_view keyword);
  void DisableShaderKeyword(std::string_view keyword);
  void SetInvertCulling(bool invert);

  std::span<const RenderCommand> commands() const { return {commands_.data(), count_}; }
  // Empties the list. The commands' slots stay, blank (holding no material or texture), with
  // their names' storage, so a list recorded again every frame allocates nothing.
  void Clear();

 private:
  // The next slot, blank.
  RenderCommand& next(RenderCommand::Type type);

  std::vector<RenderCommand> commands_;
  size_t count_ = 0;  // slots in use; the rest are blank
};

}  // namespace engine
