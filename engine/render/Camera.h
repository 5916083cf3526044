#pragma once
// A camera component: what it sees, how it projects, and where it draws.
//
//   GameObject* go = scene.CreateObject("Main Camera");
//   auto* cam = go->AddComponent<Camera>();
//   cam->orthographic = true; cam->orthographicSize = 5;
//   cam->cullingMask = Layers::GetMask({"Default"});
//   cam->targetTexture = std::make_shared<RenderTexture>(RenderTextureDesc{.width = 256, .height = 256});
//   Vector3 s = cam->WorldToScreenPoint(p);   // pixels, origin bottom left; z = depth in world units
//   Ray r = cam->ScreenPointToRay({x, y});
//
// Every enabled camera renders once a frame in depth order (Renderer::renderFrame); a camera
// can also be rendered on demand (Renderer::RenderCamera). The view and projection can be
// overridden (mirrors) and made oblique for a clip plane.
//
// The world is left-handed; as in OpenGL, the camera space looks down -z, so the view
// matrix flips z. This is the only place the handedness changes.

#include <array>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Plane.h"
#include "engine/core/Rect.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

namespace engine {

class RenderPipeline;

enum class CameraType { Game, Reflection, Preview };

class Camera : public Component {
 public:
  ENGINE_CLONEABLE(Camera)
  Camera() : Component(RenderRole::Camera) {}

  bool orthographic = false;
  float fieldOfView = 60.0f;      // vertical, degrees
  float orthographicSize = 5.0f;  // half the view height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;  // lower renders first
  uint32_t cullingMask = Layers::Everything;
  ClearFlags clearFlags = ClearFlags::Color;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  Rect rect{0, 0, 1, 1};  // viewport, as fractions of the target
  std::shared_ptr<RenderTexture> targetTexture;
  CameraType cameraType = CameraType::Game;
  // Read by code that makes targets for this camera (a mirror copies them); the camera
  // itself draws into whatever target it has.
  bool allowHDR = false;
  bool allowMSAA = false;
  bool renderShadows = true;  // off: the main light casts no shadow in this view
  // The pipeline of this camera; none: the renderer's default.
  std::shared_ptr<RenderPipeline> pipeline;

  // Size of the target in pixels (the screen's when there is no target texture).
  int pixelWidth() const;
  int pixelHeight() const;
  Rect pixelRect() const;
  float aspect() const;
  // The renderer tells every enabled camera the screen size at the start of each frame; a
  // camera made since then answers with 256 x 256 until told (or until it first renders).
  void setScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }

  Matrix4x4 worldToCameraMatrix() const;
  void setWorldToCameraMatrix(const Matrix4x4& m) { view_ = m; }
  void ResetWorldToCameraMatrix() { view_.reset(); }
  Matrix4x4 projectionMatrix() const;
  void setProjectionMatrix(const Matrix4x4& m) { projection_ = m; }
  void ResetProjectionMatrix() { projection_.reset(); }
  // The projection with its near plane replaced by `clipPlane` (camera space, (n, d)).
  Matrix4x4 CalculateObliqueMatrix(Vector4 clipPlane) const;
  Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // z is the distance in front of the camera, in world units.
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Ray ViewportPointToRay(Vector2 viewport) const;
  Ray ScreenPointToRay(Vector2 screen) const;

  // Left, right, bottom, top, near, far; normals point inside.
  std::array<Plane, 6> CalculateFrustumPlanes() const;
  static std::array<Plane, 6> CalculateFrustumPlanes(const Matrix4x4& viewProjection);

 protected:
  bool wantsFrameCalls() const override { return false; }

 private:
  Vector3 cameraPosition() const;
  std::optional<Matrix4x4> view_;
  std::optional<Matrix4x4> projection_;
  int screenWidth_ = 256;
  int screenHeight_ = 256;
};

}  // namespace engine
