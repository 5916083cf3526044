/*
 * Checks and stores geometry supplied by the owner, then copies it into the canvas mesh at each
 * rebuild, unless an onRebuild callback fills the mesh instead.
 */
#include "engine/ui/MeshGraphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine::ui {

bool MeshGraphic::SetGeometry(std::vector<MeshGraphicVertex> vertices, std::vector<uint32_t> triangles) {
  // Runs before anything is stored, so a refused call leaves the previous geometry in place.
  for (uint32_t i : triangles) {
    if (i >= vertices.size()) {
      log::error("MeshGraphic ", gameObject() ? gameObject()->name() : std::string(), ": triangle index ", i,
                 " outside ", vertices.size(), " vertices; geometry refused");
      return false;
    }
  }
  // Drops a trailing partial triangle: 7 indices become 6.
  if (triangles.size() % 3 != 0) triangles.resize(triangles.size() - triangles.size() % 3);
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  SetVerticesDirty();
  return true;
}

void MeshGraphic::OnPopulateMesh(UiMesh& mesh) {
  if (onRebuild) {
    onRebuild(*this, mesh);
    return;
  }
  Color own = color() * tint();
  for (const MeshGraphicVertex& v : vertices_)
    mesh.addVertex({v.position, v.normal, v.uv, (v.color * own).toColor32()});
  mesh.indices.assign(triangles_.begin(), triangles_.end());
}

}  // namespace engine::ui
