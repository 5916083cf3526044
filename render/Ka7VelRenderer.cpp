/*
 * Gathers copies of meshes into instanced batches and queues them for drawing. An insert walks the
 * materials of a MeshData, finds or starts the batch for each, and hands back slot numbers, which
 * changePosition and removeMesh later use to reach the same copies. Live batches sit in
 * renderLst_; Clear moves them, emptied, to spareLst_, where an insert of the same key picks them
 * up again. Slot lists therefore hold good only until the next Clear. Both Render forms go through
 * draw, which reads the live batches alone.
 */
#include "render/Ka7VelRenderer.h"

#include "engine/core/Log.h"
#include "render/BatchTarget.h"

namespace {

bool usable(const MeshData* mesh) { return mesh && mesh->mesh && mesh->materials; }

}  // namespace

// Entry i needs both a material and a submesh of that index: a mesh of 2 submeshes with 3
// materials yields nullptr for i = 2. The log is keyed by mesh id alone, so a second bad entry of
// the same mesh stays silent.
engine::Material* Ka7VelRenderer::drawable(const MeshData& data, size_t i) {
  engine::Material* material = (*data.materials)[i].get();
  bool hasSubmesh = static_cast<int>(i) < data.mesh->subMeshCount();
  if (material && hasSubmesh) return material;
  if (reported_.insert(data.mesh->id()).second)
    engine::log::error("Mesh '", data.mesh->name, "': material ", i,
                       material ? " has no submesh" : " is empty", "; that submesh is not drawn");
  return nullptr;
}

std::optional<std::vector<int>> Ka7VelRenderer::insert(const MeshData* mesh, engine::Vector3 position,
                                                       const engine::Color* color) {
  if (!usable(mesh)) return std::nullopt;
  std::vector<int> slots;
  slots.reserve(mesh->materials->size());
  insertInto(mesh, position, color, &slots);
  return slots;
}

bool Ka7VelRenderer::insertInto(const MeshData* mesh, engine::Vector3 position, const engine::Color* color,
                                std::vector<int>* slots) {
  if (!usable(mesh)) return false;
  const auto& materials = *mesh->materials;
  for (size_t i = 0; i < materials.size(); ++i) {
    engine::Material* material = drawable(*mesh, i);
    if (!material) {
      // The -1 keeps the list aligned with the materials, since changePosition and removeMesh pair
      // slot i with material i. Materials {A, null, B}, where A and B open new batches, give {0,
      // -1, 0}.
      if (slots) slots->push_back(-1);
      continue;
    }
    material->enableInstancing = true;
    BatchKey key{material->id(), mesh->mesh->id(), static_cast<int>(i)};
    auto it = renderLst_.find(key);
    if (it != renderLst_.end()) {
      const int slot = color ? it->second.InsertPosition(position, *color) : it->second.InsertPosition(position);
      if (slots) slots->push_back(slot);
      continue;
    }
    // A batch emptied by Clear comes back with its storage; its key names the same material
    // and mesh.
    if (auto node = spareLst_.extract(key)) {
      if (color)
        node.mapped().Restart(position, *color);
      else
        node.mapped().Restart(position);
      // Moving the map node back keeps the RenderBuf object itself, with no copy. The key was just
      // looked up in renderLst_ and not found, so the insert cannot collide.
      renderLst_.insert(std::move(node));
    } else if (color) {
      renderLst_.emplace(key, RenderBuf(mesh->mesh, materials[i], key.submesh, position, *color));
    } else {
      renderLst_.emplace(key, RenderBuf(mesh->mesh, materials[i], key.submesh, position));
    }
    // The copy that starts or restarts a batch is its first, hence slot 0.
    if (slots) slots->push_back(0);
  }
  return true;
}

void Ka7VelRenderer::drawMesh(const MeshData* mesh, engine::Vector3 position) {
  insertInto(mesh, position, nullptr, nullptr);
}

std::optional<std::vector<int>> Ka7VelRenderer::insertMesh(const MeshData* mesh, engine::Vector3 position) {
  return insert(mesh, position, nullptr);
}

std::optional<std::vector<int>> Ka7VelRenderer::insertMesh(const MeshData* mesh, engine::Vector3 position,
                                                           engine::Color color) {
  return insert(mesh, position, &color);
}

void Ka7VelRenderer::changePosition(const MeshData* mesh, std::span<const int> MeshInsertLst,
                                    engine::Vector3 position) {
  if (!usable(mesh)) return;
  const auto& materials = *mesh->materials;
  // A slot list shorter than the materials (from another MeshData) moves what it names.
  for (size_t i = 0; i < materials.size() && i < MeshInsertLst.size(); ++i) {
    if (!materials[i] || MeshInsertLst[i] < 0) continue;
    materials[i]->enableInstancing = true;
    auto it = renderLst_.find({materials[i]->id(), mesh->mesh->id(), static_cast<int>(i)});
    if (it != renderLst_.end()) it->second.SetPosition(MeshInsertLst[i], position);
  }
}

void Ka7VelRenderer::removeMesh(const MeshData* mesh, std::span<const int> MeshInsertLst) {
  if (!usable(mesh)) return;
  const auto& materials = *mesh->materials;
  for (size_t i = 0; i < materials.size() && i < MeshInsertLst.size(); ++i) {
    if (!materials[i] || MeshInsertLst[i] < 0) continue;
    materials[i]->enableInstancing = true;
    auto it = renderLst_.find({materials[i]->id(), mesh->mesh->id(), static_cast<int>(i)});
    if (it == renderLst_.end()) continue;
    it->second.RemovePosition(MeshInsertLst[i]);
    // A batch emptied this way is destroyed at once and does not go to spareLst_. The iterator is
    // dead afterwards; the next pass looks up its own.
    if (it->second.empty()) renderLst_.erase(it);
  }
}

void Ka7VelRenderer::changeColor(const MeshData* mesh, engine::Color color) {
  if (!mesh || !mesh->materials) return;
  for (const auto& material : *mesh->materials)
    if (material) material->SetColor("_Color", color);
}

void Ka7VelRenderer::Clear() {
  // Spares not taken back since the last Clear go, with the meshes and materials they hold.
  spareLst_.clear();
  for (auto& [key, buf] : renderLst_) buf.Release();
  // The swap leaves renderLst_ empty because spareLst_ was cleared first. A batch used in one
  // frame and not again thus outlives one Clear as a spare and is destroyed by the second.
  spareLst_.swap(renderLst_);
}

void Ka7VelRenderer::draw(engine::Renderer& renderer, engine::Camera* camera, bool skipMissingMesh) {
  for (auto& [key, buf] : renderLst_) {
    if (skipMissingMesh && !buf.mesh()) continue;
    buf.Render(renderer, camera);
  }
}

void Ka7VelRenderer::Render() {
  engine::Renderer* renderer = batchRenderer();
  if (!renderer) {
    if (!reportedNoRenderer_)
      engine::log::error("Ka7VelRenderer: no renderer registered; mesh batches are not drawn");
    reportedNoRenderer_ = true;
    return;
  }
  draw(*renderer, mainCamera(), false);
}

void Ka7VelRenderer::Render(engine::Camera* camera) {
  engine::Renderer* renderer = batchRenderer();
  if (renderer) draw(*renderer, camera, true);
}

const RenderBuf* Ka7VelRenderer::find(const engine::Material* material, const engine::Mesh* mesh,
                                      int submesh) const {
  if (!material || !mesh) return nullptr;
  auto it = renderLst_.find({material->id(), mesh->id(), submesh});
  // The pointer leads into the map, so it must not be held past a removeMesh that empties the
  // batch or past a Clear.
  return it == renderLst_.end() ? nullptr : &it->second;
}
