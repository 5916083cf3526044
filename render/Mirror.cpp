/*
 * Draws the main camera's view reflected in a plane and passes the picture to shaders. OnEnable
 * subscribes to the renderer's begin-camera event; an event for the main camera runs
 * BeginCameraRendering, which sizes the textures, has RenderMirror draw the reflection, and lets
 * SetShaderUniforms publish it. cmd_ is one command list reused throughout, and ExecuteCommand
 * empties it after each run. renderer_ is a plain pointer that does not keep the renderer alive,
 * so rendererLife_ is asked before it is used.
 */
#include "render/Mirror.h"

#include <algorithm>

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace pLumix::Mirrors {

void Mirror::Register(ComponentRegistry& registry) { registry.add<Mirror>("Mirror"); }

// A copy has the settings, never the listener or the textures of the original.
Mirror::Mirror(const Mirror& other)
    : Component(other),
      m_Offset(other.m_Offset),
      m_LayerMask(other.m_LayerMask),
      m_Scope(other.m_Scope),
      m_Renderers(other.m_Renderers),
      m_TextureScale(other.m_TextureScale),
      m_AllowHDR(other.m_AllowHDR),
      m_AllowMSAA(other.m_AllowMSAA) {}

// The listener captures this, so it must be removed before the object goes.
Mirror::~Mirror() { StopListening(); }

void Mirror::readFields(const FieldReader& fields) {
  m_Offset = fields.number("offest", m_Offset);
  // The mask passes through a signed int: the default 0xffffffff goes in as -1 and casts back to
  // the same bits.
  m_LayerMask = static_cast<uint32_t>(fields.integer("layerMask", static_cast<int>(m_LayerMask)));
  static constexpr std::pair<std::string_view, OutputScope> scopes[] = {{"Global", OutputScope::Global},
                                                                        {"Local", OutputScope::Local}};
  m_Scope = fields.choice("scope", scopes, m_Scope);
  m_TextureScale = fields.number("textureScale", m_TextureScale);
  static constexpr std::pair<std::string_view, MirrorCameraOverride> overrides[] = {
      {"UseSourceCameraSettings", MirrorCameraOverride::UseSourceCameraSettings},
      {"Off", MirrorCameraOverride::Off}};
  m_AllowHDR = fields.choice("allowHDR", overrides, m_AllowHDR);
  m_AllowMSAA = fields.choice("allowMSAA", overrides, m_AllowMSAA);
  const Json& json = fields.json();
  if (auto list = json.find("renderers"); list != json.end()) {
    if (!list->is_array()) return fields.bad("renderers", "a list of node paths");
    for (const Json& path : *list) {
      GameObject* node = path.is_string() && fields.root() ? fields.root()->Find(path.get<std::string>()) : nullptr;
      MeshRenderer* r = node ? node->GetComponent<MeshRenderer>() : nullptr;
      if (!r) {
        fields.bad("renderers", "an entry names no renderer: " + path.dump());
        continue;
      }
      m_Renderers.emplace_back(r);
    }
  }
}

Camera* Mirror::reflectionCamera() {
  if (!m_ReflectionCamera.get() && gameObject()) m_ReflectionCamera = gameObject()->GetComponent<Camera>();
  return m_ReflectionCamera.get();
}

void Mirror::remapReferences(const CloneMap& map) {
  for (Handle<MeshRenderer>& r : m_Renderers)
    if (MeshRenderer* original = r.get()) r = dynamic_cast<MeshRenderer*>(map.map(original));
}

void Mirror::OnEnable() {
  renderer_ = scene().services().get<Renderer>();
  if (!renderer_) {
    log::error("Mirror '", gameObject()->name(), "': no renderer; nothing is reflected");
    return;
  }
  rendererLife_ = renderer_->lifetime();
  listener_ = renderer_->AddBeginCameraListener([this](Camera& camera) { BeginCameraRendering(camera); });
  cmd_.name = "Mirror " + gameObject()->name();
  // Dropping both textures makes the next main-camera render build them afresh, which is also when
  // a changed textureScale takes effect.
  m_RenderTexture.reset();
  m_Reflect.reset();
  InitializeCamera();
}

void Mirror::OnDisable() { StopListening(); }

void Mirror::StopListening() {
  // The token covers a renderer destroyed first. Zeroing listener_ makes a second call do nothing,
  // as when the destructor follows OnDisable.
  if (listener_ && rendererLife_.alive()) renderer_->RemoveBeginCameraListener(listener_);
  listener_ = 0;
}

void Mirror::InitializeCamera() {
  Camera* camera = reflectionCamera();
  if (!camera) return;
  camera->cameraType = CameraType::Reflection;
  camera->targetTexture = m_RenderTexture;
  camera->renderShadows = false;
  camera->setEnabled(false);  // drawn by the mirror alone
}

RenderTextureDesc Mirror::GetDescriptor(const Camera& camera) const {
  int most = rendererLife_.alive() ? renderer_->backend().maxTextureSize() : 4096;
  RenderTextureDesc d;
  // The upper bound is raised to at least 4 because std::clamp requires low <= high. A 1920 x 2
  // view gives 1920 x 4 on a card that takes that width.
  d.width = std::clamp(camera.pixelWidth(), 4, std::max(most, 4));
  d.height = std::clamp(camera.pixelHeight(), 4, std::max(most, 4));
  bool hdr = m_AllowHDR == MirrorCameraOverride::UseSourceCameraSettings && camera.allowHDR;
  d.format = hdr ? TextureFormat::RGBA16F : TextureFormat::RGBA8;
  d.depthBits = 16;
  d.mipmaps = true;
  return d;
}

namespace {
// The whole part of max(scale x size, 4), and no more than the card takes.
int ScaledSide(float scale, int size, int most) {
  float s = scale * static_cast<float>(size);
  if (!(s >= 4.0f)) s = 4.0f;  // NaN too
  // The limit is applied while the value is still a float, since casting an out-of-range float to
  // int is undefined. Scale 0.5 of 1080 gives 540; 0.001 of 1080 is 1.08 and becomes 4.
  return static_cast<int>(std::min(s, static_cast<float>(std::max(most, 4))));
}
}  // namespace

void Mirror::BeginCameraRendering(Camera& camera) {
  // This also turns away the reflection camera itself, which InitializeCamera marks as Reflection,
  // so the mirror does not try to reflect its own view.
  if (camera.cameraType != CameraType::Game) return;
  if (!camera.gameObject() || camera.gameObject()->name() != "Main Camera") return;
  if (!isActiveAndEnabled() || rendererLife_.gone()) return;
  Camera* reflection = reflectionCamera();
  if (!reflection) {
    if (!std::exchange(toldNoCamera_, true))
      log::error("Mirror '", gameObject()->name(), "' has no camera of its own; nothing is reflected");
    return;
  }
  ExecuteCommand(cmd_);
  RenderTextureDesc descriptor = GetDescriptor(camera);
  // The null test matters after OnEnable, which resets the texture but leaves
  // m_PreviousDescriptor: an unchanged size alone would not rebuild it.
  if (!m_PreviousDescriptor || *m_PreviousDescriptor != descriptor || !m_RenderTexture) {
    m_RenderTexture = std::make_shared<RenderTexture>(descriptor);
    m_RenderTexture->name = "Mirror " + gameObject()->name();
    if (!m_Reflect) {
      RenderTextureDesc scaled = descriptor;
      int most = renderer_->backend().maxTextureSize();
      scaled.width = ScaledSide(m_TextureScale, camera.pixelWidth(), most);
      scaled.height = ScaledSide(m_TextureScale, camera.pixelHeight(), most);
      m_Reflect = std::make_shared<RenderTexture>(scaled);
      m_Reflect->name = "_ReflectionMap";
    }
    m_PreviousDescriptor = descriptor;
    reflection->targetTexture = m_RenderTexture;
  }
  RenderMirror(camera);
  SetShaderUniforms(m_RenderTexture, cmd_);
  ExecuteCommand(cmd_);
}

// The formula needs a unit normal. With n = (0, 1, 0), p.y = 2 and an offset of 0.01, d is -2.01,
// so m(1, 1) = -1 and m(1, 3) = 4.02: a point at y = 3 lands at 1.02, which is 0.99 on the other
// side of the plane y = 2.01.
Matrix4x4 Mirror::GetMirrorMatrix() const {
  Vector3 n = transform()->forward();
  Vector3 p = transform()->position();
  float d = -Vector3::Dot(n, p) - m_Offset;
  Matrix4x4 m = Matrix4x4::identity();
  m(0, 0) = 1 - 2 * n.x * n.x;
  m(0, 1) = -2 * n.x * n.y;
  m(0, 2) = -2 * n.x * n.z;
  m(0, 3) = -2 * d * n.x;
  m(1, 0) = -2 * n.y * n.x;
  m(1, 1) = 1 - 2 * n.y * n.y;
  m(1, 2) = -2 * n.y * n.z;
  m(1, 3) = -2 * d * n.y;
  m(2, 0) = -2 * n.z * n.x;
  m(2, 1) = -2 * n.z * n.y;
  m(2, 2) = 1 - 2 * n.z * n.z;
  m(2, 3) = -2 * d * n.z;
  return m;
}

Vector4 Mirror::GetMirrorPlane(const Camera& camera) const {
  Vector3 forward = transform()->forward();
  // The step back is along the world's z, whatever way the mirror faces.
  Vector3 q = transform()->position() - 0.1f * Vector3(0, 0, 1) + m_Offset * forward;
  Matrix4x4 view = camera.worldToCameraMatrix();
  Vector3 cq = view.MultiplyPoint3x4(q);
  Vector3 cn = view.MultiplyVector(forward).normalized();
  // With this fourth component, a view-space point on the plane gives zero when (x, y, z, 1) is
  // dotted with the result.
  return Vector4(cn.x, cn.y, cn.z, -Vector3::Dot(cq, cn));
}

void Mirror::RenderMirror(Camera& camera) {
  Camera& reflection = *reflectionCamera();
  // World points are reflected first and then taken through the main view. This must precede
  // GetMirrorPlane, which reads the view matrix back from the reflection camera.
  reflection.setWorldToCameraMatrix(camera.worldToCameraMatrix() * GetMirrorMatrix());
  Vector4 plane = GetMirrorPlane(reflection);
  reflection.setProjectionMatrix(camera.CalculateObliqueMatrix(plane));
  reflection.cullingMask = m_LayerMask;
  reflection.allowHDR = m_AllowHDR == MirrorCameraOverride::Off ? false : camera.allowHDR;
  reflection.allowMSAA = m_AllowMSAA == MirrorCameraOverride::Off ? false : camera.allowMSAA;
  reflection.targetTexture = m_RenderTexture;
  // A reflection reverses triangle winding, so front faces would be culled without this. The flag
  // belongs to the renderer and is put back for the cameras drawn after.
  renderer_->invertCulling = true;
  renderer_->RenderCamera(reflection);
  renderer_->invertCulling = false;
}

void Mirror::SetShaderUniforms(const std::shared_ptr<RenderTexture>& renderTexture, CommandList& cmd) {
  switch (m_Scope) {
    case OutputScope::Global:
      cmd.Blit(RenderTargetId::Of(renderTexture), RenderTargetId::Of(m_Reflect));
      cmd.SetGlobalTexture("_ReflectionMap", RenderTargetId::Of(m_Reflect));
      ExecuteCommand(cmd);
      if (globalBlock_.isEmpty()) globalBlock_.SetFloat("_LocalMirror", 0.0f);
      GiveBlock(globalBlock_);
      break;
    case OutputScope::Local:
      renderer_->EnableKeyword("_BLEND_MIRRORS");
      localBlock_.SetTexture("_LocalReflectionMap", renderTexture);
      localBlock_.SetFloat("_LocalMirror", 1.0f);
      GiveBlock(localBlock_);
      break;
  }
}

void Mirror::GiveBlock(const MaterialPropertyBlock& block) {
  // Handles are resolved on each call, so a renderer destroyed between frames is passed over
  // instead of dereferenced.
  for (const Handle<MeshRenderer>& r : m_Renderers) {
    if (MeshRenderer* renderer = r.get()) {
      renderer->SetPropertyBlock(block);
    } else if (!std::exchange(toldEmptyRenderer_, true)) {
      log::error("Mirror '", gameObject()->name(), "': an empty or destroyed renderer in its list is skipped");
    }
  }
}

void Mirror::ExecuteCommand(CommandList& cmd) {
  renderer_->ExecuteCommands(cmd);
  // Without this the next call would replay the commands already run.
  cmd.Clear();
}

}  // namespace pLumix::Mirrors
