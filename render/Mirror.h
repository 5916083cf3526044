#pragma once
// A planar mirror: a scene component that renders the main camera's view reflected in a plane
// through a camera of its own and hands the picture to shaders.
//
//   GameObject* go = scene.CreateObject("floor mirror");       // its forward axis is the normal
//   go->transform()->setLocalEulerAngles({-90, 0, 0});         // forward up: a floor
//   auto* reflection = go->AddComponent<Camera>();             // the reflection camera
//   auto* mirror = go->AddComponent<pLumix::Mirrors::Mirror>();
//   mirror->setScope(Mirror::OutputScope::Global);             // "_ReflectionMap" for every shader
//   mirror->renderers().push_back(floorRenderer);              // get "_LocalMirror" 0 (1 when Local)
//
// While enabled it listens to the renderer's begin-camera event (the renderer comes from the
// scene's services). For the camera named "Main Camera" (not a reflection or preview camera) it
// sets the reflection camera's view to the main view times the reflection about the plane
// through the object's position plus `offest` along its forward axis, makes the near plane
// oblique on that plane, and renders it with inverted culling into a texture of the main
// camera's size (at least 4 x 4). Then, by scope:
//   Global: the picture is copied into a texture `textureScale` times that size (at least
//           4 x 4, made once and kept whatever the screen does) published as "_ReflectionMap";
//           the listed renderers get a property block with "_LocalMirror" 0.
//   Local:  the keyword "_BLEND_MIRRORS" goes on for every shader, for good; the listed
//           renderers get "_LocalReflectionMap" (the picture) and "_LocalMirror" 1.
// Textures are made on the first main-camera render after enabling and again when the main
// camera's size or format changes. The reflection camera is rendered only by the mirror: it is
// kept disabled, so the frame does not draw it a second time with plain culling.
// Gone or empty entries in the renderer list are skipped (logged once).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Handle.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Vector4.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace pLumix::Mirrors {

class Mirror : public engine::Component {
 public:
  enum class OutputScope { Global = 0, Local = 1 };
  enum class MirrorCameraOverride { UseSourceCameraSettings = 0, Off = 1 };

  // "Mirror" in scene files: "offest", "layerMask", "scope" ("Global", "Local"), "renderers"
  // (node paths), "textureScale", "allowHDR" and "allowMSAA" ("UseSourceCameraSettings", "Off").
  static void Register(engine::ComponentRegistry& registry);

  Mirror() = default;
  Mirror(const Mirror& other);
  ~Mirror() override;
  std::unique_ptr<engine::Component> clone() const override { return std::make_unique<Mirror>(*this); }
  void readFields(const engine::FieldReader& fields) override;
  // A copy of a subtree drives the copies of the renderers inside it.
  void remapReferences(const engine::CloneMap& map) override;

  float offest() const { return m_Offset; }
  void setOffest(float v) { m_Offset = v; }
  uint32_t layerMask() const { return m_LayerMask; }
  void setLayerMask(uint32_t v) { m_LayerMask = v; }
  OutputScope scope() const { return m_Scope; }
  void setScope(OutputScope v) { m_Scope = v; }
  std::vector<engine::Handle<engine::MeshRenderer>>& renderers() { return m_Renderers; }
  float textureScale() const { return m_TextureScale; }
  void setTextureScale(float v) { m_TextureScale = v; }
  MirrorCameraOverride allowHDR() const { return m_AllowHDR; }
  void setAllowHDR(MirrorCameraOverride v) { m_AllowHDR = v; }
  MirrorCameraOverride allowMSAA() const { return m_AllowMSAA; }
  void setAllowMSAA(MirrorCameraOverride v) { m_AllowMSAA = v; }
  // The camera on the mirror's own object, looked up on first use and kept (looked up again
  // while there is none); nullptr without one.
  engine::Camera* reflectionCamera();

  // The textures of the last render (nullptr before the first).
  const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return m_RenderTexture; }
  const std::shared_ptr<engine::RenderTexture>& reflectTexture() const { return m_Reflect; }

  void OnEnable() override;
  void OnDisable() override;

  void BeginCameraRendering(engine::Camera& camera);
  engine::RenderTextureDesc GetDescriptor(const engine::Camera& camera) const;
  // The reflection about the plane n . x + d = 0, n the forward axis, d = -(n . p) - offest.
  engine::Matrix4x4 GetMirrorMatrix() const;
  // The mirror plane in the camera's view space (normal, distance).
  engine::Vector4 GetMirrorPlane(const engine::Camera& camera) const;

 protected:
  bool wantsFrameCalls() const override { return false; }

 private:
  void InitializeCamera();
  void RenderMirror(engine::Camera& camera);
  void SetShaderUniforms(const std::shared_ptr<engine::RenderTexture>& renderTexture, engine::CommandList& cmd);
  void ExecuteCommand(engine::CommandList& cmd);
  void GiveBlock(const engine::MaterialPropertyBlock& block);
  void StopListening();

  float m_Offset = 0.01f;
  uint32_t m_LayerMask = 0xffffffffu;
  OutputScope m_Scope = OutputScope::Global;
  std::vector<engine::Handle<engine::MeshRenderer>> m_Renderers;
  float m_TextureScale = 1.0f;
  MirrorCameraOverride m_AllowHDR = MirrorCameraOverride::UseSourceCameraSettings;
  MirrorCameraOverride m_AllowMSAA = MirrorCameraOverride::UseSourceCameraSettings;
  engine::Handle<engine::Camera> m_ReflectionCamera;
  std::shared_ptr<engine::RenderTexture> m_RenderTexture;
  std::shared_ptr<engine::RenderTexture> m_Reflect;
  std::optional<engine::RenderTextureDesc> m_PreviousDescriptor;

  engine::Renderer* renderer_ = nullptr;
  engine::LifeToken rendererLife_;
  int listener_ = 0;
  engine::CommandList cmd_;
  engine::MaterialPropertyBlock globalBlock_;
  engine::MaterialPropertyBlock localBlock_;
  bool toldEmptyRenderer_ = false;
  bool toldNoCamera_ = false;
};

}  // namespace pLumix::Mirrors
