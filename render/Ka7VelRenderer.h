#pragma once
// Instanced mesh batches: copies of MeshData grouped by (material, mesh) into RenderBufs, one
// instanced draw per batch.
//
//   Ka7VelRenderer r;
//   std::optional<std::vector<int>> slots = r.insertMesh(&barricade, position);  // one slot per material
//   r.changePosition(&barricade, *slots, moved);
//   r.removeMesh(&barricade, *slots);        // a batch left empty is removed
//   r.Render();                              // queues the draws for the main camera
//   r.Clear();                               // drops every batch
//
// Batches are keyed by the (material, mesh) pair itself, and by the submesh, so a material used
// on two submeshes of one mesh draws both. A null material entry is a submesh not drawn: its
// slot is -1.

#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "render/MeshData.h"
#include "render/RenderBuf.h"

class Ka7VelRenderer {
 public:
  struct BatchKey {
    uint64_t material = 0;  // identities
    uint64_t mesh = 0;
    int submesh = 0;
    auto operator<=>(const BatchKey&) const = default;
  };

  // The slot of each material, in material order (-1 for a submesh not drawn); nothing when the
  // MeshData, its mesh or its material array is missing.
  std::optional<std::vector<int>> insertMesh(const MeshData* mesh, engine::Vector3 position);
  std::optional<std::vector<int>> insertMesh(const MeshData* mesh, engine::Vector3 position,
                                             engine::Color color);
  // A copy for this frame only, in batches emptied every frame (the dynamic renderer): the same
  // as insertMesh without building the slot list nobody keeps.
  void drawMesh(const MeshData* mesh, engine::Vector3 position);
  void changePosition(const MeshData* mesh, std::span<const int> MeshInsertLst, engine::Vector3 position);
  void removeMesh(const MeshData* mesh, std::span<const int> MeshInsertLst);
  // Sets "_Color" on every material of the MeshData: the shared ones, so every copy changes.
  void changeColor(const MeshData* mesh, engine::Color color);
  // Drops every batch; their storage is kept for the next frame's batches of the same keys.
  void Clear();
  // Every batch, for the main camera only (every camera when there is none).
  void Render();
  // Every batch whose mesh is present, for this camera.
  void Render(engine::Camera* camera);

  const std::map<BatchKey, RenderBuf>& renderLst() const { return renderLst_; }
  const RenderBuf* find(const engine::Material* material, const engine::Mesh* mesh, int submesh = 0) const;

 private:
  // The colour form of the slot matrix when `color` is given.
  std::optional<std::vector<int>> insert(const MeshData* mesh, engine::Vector3 position,
                                         const engine::Color* color);
  // Adds the copy to each material's batch; the slots go to `slots` when given.
  bool insertInto(const MeshData* mesh, engine::Vector3 position, const engine::Color* color,
                  std::vector<int>* slots);
  // The material of entry i when it can be drawn; reports a bad entry once per mesh.
  engine::Material* drawable(const MeshData& data, size_t i);
  void draw(engine::Renderer& renderer, engine::Camera* camera, bool skipMissingMesh);

  std::map<BatchKey, RenderBuf> renderLst_;
  std::map<BatchKey, RenderBuf> spareLst_;  // batches the last Clear emptied, taken back by key
  std::set<uint64_t> reported_;
  bool reportedNoRenderer_ = false;
};
