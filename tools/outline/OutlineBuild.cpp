/*
 * Turns outline points into a finished mesh, lays out a floor piece's quads and puts a mesh on a
 * scene object. The collider made with the floor quads can serve as the rays an outline mesh reads
 * its texture coordinates from, so it has to exist before the outline is built. Except for the
 * last step, which changes the object, the functions work on values and return new ones.
 */
#include "tools/outline/OutlineBuild.h"

#include <utility>

#include "core/gameSetting.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tools/outline/Snap.h"

namespace outline {

using engine::Vector2;
using engine::Vector3;

std::optional<OutlineMesh> GenerateOutlineMesh(std::span<const EdgePoint> points, std::optional<float> thumbHeight,
                                               const OutlineSettings& settings, Vector3 pivot,
                                               const TextureRays& rays) {
  std::optional<OutlineMesh> mesh =
      thumbHeight ? Polygon::makeWallNRoofMesh(points, *thumbHeight, settings.topscale, pivot, rays)
                  : Polygon::makeMesh(points, pivot, rays);
  if (!mesh) return mesh;
  float stretch = settings.isScaleToZ ? gameSetting::zunit / 0.01f : 1.0f;
  engine::Quaternion turn = engine::Quaternion::Euler(0.0f, settings.yangle, 0.0f);
  // The texture coordinates were read while the mesh was built, so moving vertices here leaves
  // them alone. The stretch comes before the turn because it belongs to the outline's own x axis;
  // after a turn of 45 degrees it would skew the shape.
  for (Vector3& v : mesh->vertices) v = turn * Vector3(v.x * stretch, v.y, v.z);
  if (settings.isFlip)
    for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) std::swap(mesh->triangles[i], mesh->triangles[i + 2]);
  return mesh;
}

std::optional<Vector3> ThumbPosition(std::span<const EdgePoint> points, float thumbY) {
  if (points.empty()) return std::nullopt;
  Vector3 sum;
  for (const EdgePoint& p : points) sum += p.position;
  Vector3 mean = sum / static_cast<float>(points.size());
  // The mean's y takes part in the snap, but its result is dropped for thumbY.
  Vector3 snapped = snap::Parent(mean);
  return Vector3(snapped.x, thumbY, snapped.z);
}

FloorQuads MakeFloorQuads(engine::Rect r, Vector2 tex) {
  const float zu = gameSetting::zunit;
  const float w = r.width, h = r.height, W = tex.x, H = tex.y;
  auto quad = [](std::initializer_list<Vector3> v, std::initializer_list<Vector2> uv) {
    return OutlineMesh{v, uv, {0, 1, 2, 2, 1, 3}};
  };
  FloorQuads q;
  // For a 100 by 50 sprite at (0, 0) in a 200 by 100 texture, x runs from -1 to 2 and u from -0.5
  // to 1. Positions and uv grow by the same half texture, so a point has the same uv here as on
  // the visible quad.
  q.colliderMesh = quad({{-W / 2 * 0.01f, 0, (h + H / 2) * zu},
                         {(w + W / 2) * 0.01f, 0, (h + H / 2) * zu},
                         {-W / 2 * 0.01f, 0, -H / 2 * zu},
                         {(w + W / 2) * 0.01f, 0, -H / 2 * zu}},
                        {{(r.xMin() - W / 2) / W, (r.yMax() + H / 2) / H},
                         {(r.xMax() + W / 2) / W, (r.yMax() + H / 2) / H},
                         {(r.xMin() - W / 2) / W, (r.yMin() - H / 2) / H},
                         {(r.xMax() + W / 2) / W, (r.yMin() - H / 2) / H}});
  q.visible = quad({{0, 0, h * zu}, {w * 0.01f, 0, h * zu}, {0, 0, 0}, {w * 0.01f, 0, 0}},
                   {{r.xMin() / W, r.yMax() / H}, {r.xMax() / W, r.yMax() / H}, {r.xMin() / W, r.yMin() / H},
                    {r.xMax() / W, r.yMin() / H}});
  const auto& c = q.colliderMesh;
  q.collider.addQuad(c.vertices[0], c.vertices[1], c.vertices[2], c.vertices[3], c.uv[0], c.uv[1], c.uv[2], c.uv[3]);
  return q;
}

bool ApplyMesh(const OutlineMesh& mesh, engine::GameObject* object, std::shared_ptr<engine::Material> material) {
  if (!object) return false;
  // Tested before the indices are narrowed to 16 bits and before the object is touched.
  if (mesh.vertices.size() > static_cast<size_t>(engine::Mesh::MaxVertices)) {
    engine::log::error(object->name(), ": outline mesh of ", mesh.vertices.size(), " vertices is over ",
                       engine::Mesh::MaxVertices, "; not applied");
    return false;
  }
  auto m = std::make_shared<engine::Mesh>(object->name());
  m->SetVertices(mesh.vertices);
  m->SetUVs(0, mesh.uv);
  std::vector<uint16_t> indices(mesh.triangles.begin(), mesh.triangles.end());
  m->SetTriangles(std::move(indices), 0);
  m->RecalculateNormals();
  m->RecalculateTangents();
  m->RecalculateBounds();
  auto* renderer = object->GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = object->AddComponent<engine::MeshRenderer>();
  renderer->mesh = std::move(m);
  renderer->setSharedMaterial(std::move(material));
  return true;
}

}  // namespace outline
