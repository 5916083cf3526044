/*
 * Projects the camera's view onto the ground, pushes the rig back inside its limits and builds the
 * fog ring. RefreshWorldCorners writes worldCorners, which both ClampToLimits and GenerateCircle
 * read, so it has to run first once the camera has moved. A file-local handle names the rig that
 * serves as the singleton.
 */
#include "stage/CameraParent.h"

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"

using engine::Plane;
using engine::Vector3;

namespace {

// The singleton by handle: it reports gone with its rig, so the next rig (the next test,
// the next scene) takes the place.
engine::Handle<CameraParent>& instance() {
  static engine::Handle<CameraParent> h;
  return h;
}

}  // namespace

CameraParent::~CameraParent() = default;

CameraParent* CameraParent::Instance() { return instance().get(); }

void CameraParent::OnEnable() {
  // A rig enabled while another is alive does not take the place, and gets it later only if it is
  // enabled again.
  if (!instance()) instance() = this;
}

void CameraParent::OnDestroy() {
  // Another rig's end must not clear the place of the one that holds it.
  if (instance().get() == this) instance().reset();
}

// Solves dot(normal, p) + distance = 0 for three planes at once by cross products. For x = 2, y =
// 3, z = 4 the distances are -2, -3, -4 and det is 1, which gives (2, 3, 4). det is 0 when the
// normals lie in one plane, so such planes must not be passed.
Vector3 CameraParent::Plane3Intersect(const Plane& p1, const Plane& p2, const Plane& p3) {
  const Vector3 n1 = p1.normal, n2 = p2.normal, n3 = p3.normal;
  const Vector3 n23 = Vector3::Cross(n2, n3);
  const Vector3 n31 = Vector3::Cross(n3, n1);
  const Vector3 n12 = Vector3::Cross(n1, n2);
  const float det = Vector3::Dot(n1, n23);
  return (n23 * p1.distance + n31 * p2.distance + n12 * p3.distance) * (-1.0f / det);
}

void CameraParent::RefreshWorldCorners() {
  // Without a camera the corners keep their last values.
  engine::Camera* camera = mainCamera.get();
  if (!camera) return;
  std::array<Plane, 6> planes = camera->CalculateFrustumPlanes();  // left, right, bottom, top, near, far
  std::swap(planes[1], planes[2]);                                 // the side ring: left, bottom, right, top
  const Plane& far = planes[5];
  // Neighbours in the ring share a corner: left with bottom gives [3], bottom with right [2],
  // right with top [1], top with left [0].
  for (int i = 0; i < 4; ++i) worldCorners[3 - i] = Plane3Intersect(far, planes[i], planes[(i + 1) % 4]);

  const Vector3 eye = camera->transform()->position();
  const Vector3 forward = camera->transform()->forward();
  for (Vector3& c : worldCorners) {
    const Vector3 d = camera->orthographic ? forward : (c - eye).normalized();
    // The step may be negative: from y = -30 with d.y = -0.6 it is -50, back up the ray to the
    // ground. A level ray has no such step.
    c = c + d * ((0.0f - c.y) / d.y);
    c.y = 0.0f;
  }
}

void CameraParent::ClampToLimits() {
  engine::Transform* rig = transform();
  if (!rig) return;
  Vector3 p = rig->position();
  const ViewCorners& c = worldCorners;
  // Each push is the overshoot itself: a far corner at z 43.5 with the limit at 42 moves the rig
  // by -1.5. Opposite limits passed together add their pushes.
  if (isTopLimit && c[0].z > topLimitPos) p.z -= c[0].z - topLimitPos;
  if (isBottomlimit && c[2].z < bottomLimitPos) p.z -= c[2].z - bottomLimitPos;
  if (isLeftLimit && c[0].x < leftLimitPos) p.x -= c[0].x - leftLimitPos;
  if (isRightLimit && c[1].x > rightLimitPos) p.x -= c[1].x - rightLimitPos;
  rig->setPosition(p);
}

std::shared_ptr<engine::Mesh> CameraParent::CircleMesh(float radius, float outer) {
  std::vector<Vector3> vertices;
  std::vector<engine::Vector2> uvs;
  vertices.reserve(74);
  uvs.reserve(74);
  // 37 spokes, 10 degrees apart: the last repeats the first, so the quads close the ring without
  // wrapping an index. Even vertices are inner, odd ones outer.
  for (int k = 0; k <= 36; ++k) {
    const float a = static_cast<float>(10 * k) * engine::Mathf::Deg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    vertices.push_back({-radius * c, kFogHeight, -radius * s});
    vertices.push_back({-outer * c, kFogHeight, -outer * s});
    uvs.push_back({0.5f, 0.0f});
    uvs.push_back({1.0f, 0.0f});
  }
  std::vector<uint16_t> indices;
  indices.reserve(36 * 6);
  for (uint16_t k = 0; k < 36; ++k) {
    const uint16_t i = static_cast<uint16_t>(2 * k);
    for (uint16_t v :
         {i, uint16_t(i + 2), uint16_t(i + 1), uint16_t(i + 3), uint16_t(i + 1), uint16_t(i + 2)})
      indices.push_back(v);
  }
  auto mesh = std::make_shared<engine::Mesh>("fog");
  mesh->SetVertices(std::move(vertices));
  mesh->SetUVs(0, uvs);
  mesh->SetTriangles(std::move(indices), 0);
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

engine::GameObject* CameraParent::GenerateCircle(float radius) {
  const float outer = 2.0f * Vector3::Distance(transform()->position(), worldCorners[0]);
  engine::GameObject* fog = scene().CreateObject("fog");
  auto* drawer = fog->AddComponent<engine::MeshRenderer>();
  drawer->mesh = CircleMesh(radius, outer);
  drawer->sortingLayer = kFogSortingLayer;
  drawer->sortingOrder = 0;
  engine::Engine* eng = engine::Engine::of(scene());
  std::shared_ptr<engine::Material> material =
      eng ? engine::LoadMaterial(eng->resources, kFogMaterial) : nullptr;
  if (!material)
    engine::log::error("fog: the material ", kFogMaterial, " did not load; the ring is not drawn");
  // The object is returned even without a material, so the caller still has a ring to keep.
  if (material) drawer->setSharedMaterial(std::move(material));
  return fog;
}
