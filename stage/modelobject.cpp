/*
 * Moves mesh models between packed bytes and scene objects, both ways. Loading unpacks and parses
 * the bytes, builds one engine mesh and hands it with its materials to the object's renderer.
 * Saving and merging share a first step: gather walks the tree under a root and pools world-space
 * vertices, texture coordinates and index lists per material. The pool counts in 32 bits while
 * files and meshes take 16-bit indices, so both check the vertex total before they narrow.
 */
#include "stage/modelobject.h"

#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "core/LzmaAlone.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "stage/MeshModelFile.h"

namespace {

// The gathered meshes: materials by identity, in the order first met.
struct Gathered {
  // Position carries meaning: entry k becomes submesh k and material k. A null material is an
  // entry like the others.
  std::vector<std::pair<std::shared_ptr<engine::Material>, std::vector<uint32_t>>> lists;
  std::vector<engine::Vector3> positions;
  std::vector<engine::Vector2> uvs;

  // The reference holds only until the next call, which may append an entry and move the lists.
  std::vector<uint32_t>& listFor(const std::shared_ptr<engine::Material>& m) {
    for (auto& [material, list] : lists)
      if (material == m) return list;
    return lists.emplace_back(m, std::vector<uint32_t>{}).second;
  }
};

// A renderer on an object named FloorMesh is passed over, but the children of that object are
// still visited.
void gather(engine::Transform* t, Gathered& g) {
  auto* renderer = t->gameObject()->GetComponent<engine::MeshRenderer>();
  if (renderer && t->gameObject()->name() != "FloorMesh") {
    const engine::Matrix4x4 toWorld = t->localToWorldMatrix();
    for (std::size_t s = 0; s < renderer->materials.size(); ++s) {
      // Asked for before the mesh test, so a slot without a mesh still puts its material into the
      // order, with nothing added to its list.
      std::vector<uint32_t>& list = g.listFor(renderer->materials[s]);
      const engine::Mesh* mesh = renderer->mesh.get();
      if (!mesh) continue;
      // Taken before this slot's vertices go in, so its indices land on its own copy: with 100
      // vertices pooled, index 3 becomes 103.
      const uint32_t base = static_cast<uint32_t>(g.positions.size());
      const auto& uv0 = mesh->uv(0);
      for (std::size_t v = 0; v < mesh->vertices().size(); ++v) {
        g.positions.push_back(toWorld.MultiplyPoint3x4(mesh->vertices()[v]));
        g.uvs.push_back(v < uv0.size() ? engine::Vector2(uv0[v].x, uv0[v].y) : engine::Vector2());
      }
      for (uint16_t index : mesh->triangles(static_cast<int>(s))) list.push_back(base + index);
    }
  }
  for (int i = 0; i < t->childCount(); ++i) gather(t->GetChild(i), g);
}

// One instance serves all loads, so two loads must not run at the same time.
LzmaAloneReader& reader() {
  // Only a reused buffer: nothing of one load is seen by the next.
  static LzmaAloneReader r;
  return r;
}

}  // namespace

namespace modelobject {

bool loadMeshModel(engine::Resources& resources, std::span<const uint8_t> bytes, std::string_view name,
                   engine::GameObject* o, bool mirror) {
  auto plain = reader().Read(bytes, name);
  if (!plain) return false;
  std::optional<MeshModelFile> file = ReadMeshModelFile(*plain, name);
  if (!file) return false;

  std::vector<std::shared_ptr<engine::Material>> materials;
  for (const std::string& m : file->materials)
    if (!m.empty()) materials.push_back(engine::LoadMaterial(resources, "Materials/" + m));
  if (mirror) {
    for (engine::Vector3& p : file->positions) p.x = -p.x;
    // Negating x alone would turn each triangle inside out. Swapping its first and third index
    // turns it back: 0, 1, 2 becomes 2, 1, 0.
    for (std::vector<uint16_t>& list : file->submeshes)
      for (std::size_t i = 0; i + 2 < list.size(); i += 3) std::swap(list[i], list[i + 2]);
  }
  auto mesh = std::make_shared<engine::Mesh>(std::string(name));
  mesh->SetVertices(std::move(file->positions));
  mesh->SetUVs(0, file->uvs);
  mesh->SetSubMeshCount(static_cast<int>(file->submeshes.size()));
  for (std::size_t s = 0; s < file->submeshes.size(); ++s)
    mesh->SetTriangles(std::move(file->submeshes[s]), static_cast<int>(s));
  mesh->RecalculateBounds();
  mesh->RecalculateNormals();
  // Tangents come last because they are worked out from the normals and the texture coordinates.
  mesh->RecalculateTangents();

  auto* renderer = o->GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = o->AddComponent<engine::MeshRenderer>();
  renderer->mesh = std::move(mesh);
  renderer->materials = std::move(materials);
  return true;
}

bool saveMeshModel(const std::filesystem::path& path, engine::Transform* root, engine::Vector3 pivot) {
  Gathered g;
  gather(root, g);
  const std::string name = path.filename().string();
  // Must come before the copy into 16-bit lists below: with 65,535 vertices the highest index is
  // 65,534, which still fits.
  if (g.positions.size() > 65535) {
    engine::log::error(name, ": mesh model not written: more than 65,535 vertices");
    return false;
  }
  MeshModelFile file;
  for (auto& [material, list] : g.lists) {
    // A loaded material is named by its resource path; the file keeps the last part.
    std::string n = material ? material->name : std::string();
    // "Materials/fence" becomes "fence", to which loadMeshModel adds the folder again; a name
    // without a slash is kept whole.
    file.materials.push_back(
        n.substr(n.find_last_of('/') == std::string::npos ? 0 : n.find_last_of('/') + 1));
    file.submeshes.emplace_back(list.begin(), list.end());
  }
  for (engine::Vector3 p : g.positions) file.positions.push_back(p - pivot);
  file.uvs = std::move(g.uvs);
  std::optional<std::vector<uint8_t>> plain = WriteMeshModelFile(file, name);
  if (!plain) return false;
  std::vector<uint8_t> packed = LzmaAlone::Compress(*plain);
  // Opening truncates the file, so it waits until the model is gathered, checked and packed. A
  // model refused above leaves an older file as it was.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
  if (!out) {
    engine::log::error(name, ": mesh model could not be written");
    return false;
  }
  return true;
}

engine::GameObject* makeMeshModel(engine::Transform* root, engine::Vector3 pivot) {
  (void)pivot;  // the combined mesh stays in world positions
  Gathered g;
  gather(root, g);
  auto mesh = std::make_shared<engine::Mesh>(root->gameObject()->name());
  // Tested before the indices are narrowed and before the scene is changed, so a refusal leaves no
  // half-made object.
  if (!mesh->SetVertices(std::move(g.positions))) {
    engine::log::error(root->gameObject()->name(), ": combined mesh has more than 65,535 vertices");
    return nullptr;
  }
  mesh->SetUVs(0, g.uvs);
  mesh->SetSubMeshCount(static_cast<int>(g.lists.size()));
  std::vector<std::shared_ptr<engine::Material>> materials;
  for (std::size_t k = 0; k < g.lists.size(); ++k) {
    mesh->SetTriangles(std::vector<uint16_t>(g.lists[k].second.begin(), g.lists[k].second.end()),
                       static_cast<int>(k));
    materials.push_back(g.lists[k].first);
  }
  mesh->RecalculateBounds();
  mesh->RecalculateNormals();
  mesh->RecalculateTangents();
  engine::GameObject* o = root->gameObject()->scene().CreateObject(root->gameObject()->name() + "Mesh");
  auto* renderer = o->AddComponent<engine::MeshRenderer>();
  renderer->mesh = std::move(mesh);
  renderer->materials = std::move(materials);
  // The vertices are already in world space, so the object needs an identity world placement
  // whatever root's own transform is.
  o->SetParent(root->gameObject(), true);
  return o;
}

}  // namespace modelobject
