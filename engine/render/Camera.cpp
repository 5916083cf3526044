/*
 * Builds the view and projection matrices from the transform and the lens fields, and maps points
 * between world, viewport and screen with them. World points go through view, projection and the
 * divide by w; the way back runs through the inverse of the combined matrix as a ray. An
 * overriding view or projection replaces the computed one in these paths. Nothing is cached, so a
 * changed field or transform shows in the next call.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

namespace engine {

int Camera::pixelWidth() const {
  int w = targetTexture ? targetTexture->width() : screenWidth_;
  // At least one pixel, so that aspect() never divides by zero, even for an empty rect.
  return std::max(1, Mathf::ToIntClamped(w * rect.width));
}

int Camera::pixelHeight() const {
  int h = targetTexture ? targetTexture->height() : screenHeight_;
  return std::max(1, Mathf::ToIntClamped(h * rect.height));
}

Rect Camera::pixelRect() const {
  float w = static_cast<float>(targetTexture ? targetTexture->width() : screenWidth_);
  float h = static_cast<float>(targetTexture ? targetTexture->height() : screenHeight_);
  return {rect.x * w, rect.y * h, static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight())};
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Vector3 Camera::cameraPosition() const { return transform() ? transform()->position() : Vector3::zero(); }

Matrix4x4 Camera::worldToCameraMatrix() const {
  if (view_) return *view_;
  Quaternion r = transform() ? transform()->rotation() : Quaternion::identity();
  Matrix4x4 world = Matrix4x4::TRS(cameraPosition(), r, Vector3::one());
  // The flip comes after the inverse: a point 5 units ahead has local z 5 and view z -5, which is
  // why WorldToViewportPoint returns -view.z as depth.
  return Matrix4x4::Scale({1, 1, -1}) * world.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  if (projection_) return *projection_;
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::CalculateObliqueMatrix(Vector4 plane) const {
  // Lengyel's oblique near plane: move the near plane onto `plane`, keeping the far corner q
  // of the view volume on the far plane. q comes from the inverse, so orthographic and set
  // projections work as well as perspective ones.
  Matrix4x4 p = projectionMatrix();
  auto sgn = [](float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); };
  Vector4 q = p.inverse() * Vector4(sgn(plane.x), sgn(plane.y), 1.0f, 1.0f);
  float dot = Vector4::Dot(plane, q);
  if (Mathf::Abs(dot) < 1e-12f) return p;  // plane through the eye: nothing sensible to do
  Vector4 row3 = p.GetRow(3);
  // With this scale c·q is twice row3·q, so the new row 2 (c - row3) gives q z equal to w, which
  // is the far plane. Near is row 2 plus row 3, which is c, a multiple of `plane`.
  Vector4 c = plane * (2.0f * Vector4::Dot(row3, q) / dot);
  p(2, 0) = c.x - row3.x;
  p(2, 1) = c.y - row3.y;
  p(2, 2) = c.z - row3.z;
  p(2, 3) = c.w - row3.w;
  return p;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
  Vector4 clip = projectionMatrix() * view;
  // A point level with the eye has no projection; it is reported at the centre of the view instead
  // of dividing by zero.
  if (Mathf::Abs(clip.w) < 1e-12f) return {0.5f, 0.5f, -view.z};
  return {(clip.x / clip.w) * 0.5f + 0.5f, (clip.y / clip.w) * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  Matrix4x4 toWorld = worldToCameraMatrix().inverse();
  Vector3 forward = toWorld.MultiplyVector({0, 0, -1}).normalized();
  Ray ray = ViewportPointToRay({viewport.x, viewport.y});
  // The ray already starts on the near plane: for depth 5 and near 0.3 it moves 4.7 forward.
  if (orthographic) return ray.origin + forward * (viewport.z - nearClipPlane);
  // Perspective: from the eye through the point, to the depth asked for along the view axis.
  Vector3 eye = toWorld.MultiplyPoint3x4(Vector3::zero());
  float along = Vector3::Dot(ray.direction, forward);
  if (Mathf::Abs(along) < 1e-12f) return eye;
  // The ray has unit length and depth is measured along the view axis, so depth 10 with `along`
  // 0.8 travels 12.5.
  return eye + ray.direction * (viewport.z / along);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Rect r = pixelRect();
  return ViewportToWorldPoint({(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z});
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
  // Depths -1 and 1 are the near and far planes in clip space, so the ray starts on the near
  // plane, not at the eye.
  Matrix4x4 inv = viewProjectionMatrix().inverse();
  float x = viewport.x * 2.0f - 1.0f, y = viewport.y * 2.0f - 1.0f;
  Vector3 nearPoint = inv.MultiplyPoint({x, y, -1.0f});
  Vector3 farPoint = inv.MultiplyPoint({x, y, 1.0f});
  return {nearPoint, (farPoint - nearPoint).normalized()};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  Rect r = pixelRect();
  return ViewportPointToRay({(screen.x - r.x) / r.width, (screen.y - r.y) / r.height});
}

std::array<Plane, 6> Camera::CalculateFrustumPlanes() const {
  return CalculateFrustumPlanes(viewProjectionMatrix());
}

std::array<Plane, 6> Camera::CalculateFrustumPlanes(const Matrix4x4& m) {
  // Gribb and Hartmann: each plane is row 3 plus or minus another row of the matrix.
  Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
  // A point is inside when -w <= x <= w, so w + x >= 0 is the left plane and w - x >= 0 the right;
  // y and z follow alike.
  Vector4 rows[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  std::array<Plane, 6> planes;
  for (int i = 0; i < 6; ++i) {
    Vector3 n(rows[i].x, rows[i].y, rows[i].z);
    float len = n.magnitude();
    Plane p;
    // A row without a direction becomes a plane through the origin facing up, which keeps NaN out
    // of the result.
    p.normal = len > 0.0f ? n / len : Vector3::up();
    p.distance = len > 0.0f ? rows[i].w / len : 0.0f;
    planes[i] = p;
  }
  return planes;
}

}  // namespace engine
