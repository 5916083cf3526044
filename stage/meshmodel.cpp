/*
 * Loads mesh-model files, scales them and keeps the finished meshes for lookup by short name. The
 * constructor loads a fixed table of materials first, because LoadAndCache resolves submesh
 * materials from that table alone. GetMesh only looks up, so a model has to be loaded before it is
 * asked for.
 */
#include "stage/meshmodel.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/RenderAssets.h"
#include "stage/MeshModelFile.h"

namespace {

constexpr const char* kTable[] = {"tile", "tileshdow", "tileanimation", "environmentObject", "item"};

// "a/b/rock" gives "rock"; a path without a slash is returned whole.
std::string_view lastComponent(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

meshmodel::meshmodel(engine::Resources& resources) : resources_(resources) {
  for (const char* key : kTable)
    materials_.emplace_back(key, engine::LoadMaterial(resources_, std::string("materials/") + key));
}

// Null means either that the name is not in the table or that its material did not load.
std::shared_ptr<engine::Material> meshmodel::tableMaterial(std::string_view name) const {
  for (const auto& [key, material] : materials_)
    if (key == name) return material;
  return nullptr;
}

// The key drops the folders, so of two paths with the same last part only the first is loaded, and
// its scale stays. A failed load stores nothing, so a later call tries again.
void meshmodel::LoadAndCache(std::string_view fileName, float scale) {
  std::string key(lastComponent(fileName));
  if (meshes_.count(key)) return;
  std::optional<std::vector<uint8_t>> bytes = resources_.loadBytes(fileName);
  if (!bytes) return;
  auto plain = reader_.Read(*bytes, fileName);
  if (!plain) return;
  std::optional<MeshModelFile> file = ReadMeshModelFile(*plain, fileName);
  if (!file) return;

  MeshData data;
  data.materials.emplace();
  for (const std::string& name : file->materials) {
    std::shared_ptr<engine::Material> material = name.empty() ? nullptr : tableMaterial(name);
    if (!material)
      engine::log::warning(fileName, ": submesh ", data.materials->size(), " has no material (\"", name,
                           "\" is not in the mesh-model table or did not load); it is not drawn");
    data.materials->push_back(std::move(material));
  }
  // Scaled before the mesh is built, so the bounds computed below match the scaled size.
  for (engine::Vector3& p : file->positions) p = p * scale;
  auto mesh = std::make_shared<engine::Mesh>(key);
  mesh->SetVertices(std::move(file->positions));
  mesh->SetUVs(0, file->uvs);
  mesh->SetSubMeshCount(static_cast<int>(file->submeshes.size()));
  for (std::size_t s = 0; s < file->submeshes.size(); ++s)
    mesh->SetTriangles(std::move(file->submeshes[s]), static_cast<int>(s));
  mesh->RecalculateBounds();
  mesh->RecalculateNormals();
  mesh->RecalculateTangents();
  data.mesh = std::move(mesh);
  meshes_.emplace(std::move(key), std::move(data));
}

const MeshData* meshmodel::GetMesh(std::string_view key) const {
  auto it = meshes_.find(key);
  return it == meshes_.end() ? nullptr : &it->second;
}
