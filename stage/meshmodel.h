#pragma once
// The stage's cache of mesh models: each file is read once, scaled, given its materials from
// the fixed five-entry table and kept under the last part of its path.
//
//   meshmodel models(resources);
//   models.LoadAndCache("meshes/barricade", 1.0f);
//   models.LoadAndCache("meshes/itembox", 2.0f);
//   const MeshData* box = models.GetMesh("itembox");   // nullptr when it did not load
//
// A file's material name picks its entry of the table; an empty name, a name the table does
// not hold or a material whose resource is missing leaves that submesh's slot empty (not
// drawn, logged), so later submeshes keep their own materials. A broken file is refused and
// logged by name and nothing is cached. Lives as long as the stage session that owns it.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/LzmaAlone.h"
#include "render/MeshData.h"

namespace engine {
class Resources;
class Material;
}  // namespace engine

class meshmodel {
 public:
  explicit meshmodel(engine::Resources& resources);

  void LoadAndCache(std::string_view fileName, float scale);
  const MeshData* GetMesh(std::string_view key) const;

  // The table in its fixed order; a missing resource is a null entry.
  const std::vector<std::pair<std::string, std::shared_ptr<engine::Material>>>& materials() const {
    return materials_;
  }

 private:
  std::shared_ptr<engine::Material> tableMaterial(std::string_view name) const;

  engine::Resources& resources_;
  LzmaAloneReader reader_;
  std::vector<std::pair<std::string, std::shared_ptr<engine::Material>>> materials_;
  std::map<std::string, MeshData, std::less<>> meshes_;
};
