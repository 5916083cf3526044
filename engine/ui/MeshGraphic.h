#pragma once
// A graphic whose vertices the owner supplies (a textured quad of its own shape, a chart).
//
//   auto* g = go->AddComponent<MeshGraphic>();
//   g->SetGeometry(vertices, triangles);        // local units, relative to the pivot
//   g->texture = someTexture;
//   g->onRebuild = [](MeshGraphic& self, UiMesh& out) { ... };   // or fill on every rebuild
//
// The vertices are copied into the canvas only when the graphic is marked dirty.

#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine::ui {

struct MeshGraphicVertex {
  Vector3 position;
  Vector3 normal{0, 0, -1};
  Vector2 uv;
  Color color = Color::white();
};

class MeshGraphic : public Graphic {
 public:
  ENGINE_CLONEABLE(MeshGraphic)

  std::shared_ptr<Texture> texture;
  // Called on every rebuild instead of copying the stored geometry.
  std::function<void(MeshGraphic&, UiMesh&)> onRebuild;

  // Triangles index the vertices; a list that points outside them is refused (false, logged).
  bool SetGeometry(std::vector<MeshGraphicVertex> vertices, std::vector<uint32_t> triangles);
  const std::vector<MeshGraphicVertex>& vertices() const { return vertices_; }

  std::shared_ptr<Texture> mainTexture() const override { return texture; }
  // The graphic's colour, clamped to [0, 1] per channel, as 8-bit values.
  Color32 packedColor() const { return vertexColor(); }

 protected:
  void OnPopulateMesh(UiMesh& mesh) override;

 private:
  std::vector<MeshGraphicVertex> vertices_;
  std::vector<uint32_t> triangles_;
};

}  // namespace engine::ui
