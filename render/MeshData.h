#pragma once
// A mesh with its materials, one per submesh in submesh order: the unit the instanced mesh
// batches draw. The stage's mesh-model loader fills it; the batches only read it.
//
//   MeshData barricade{.mesh = mesh, .materials = {{wood, metal}}};
//   RenderFactory::dynamicRenderer()->insertMesh(&barricade, position);
//
// `materials` empty (no array at all) and an empty array are different things to the
// batches: the first inserts nothing and answers nothing, the second answers an empty list.
// A null entry in the array is a submesh left undrawn.

#include <memory>
#include <optional>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

struct MeshData {
  std::shared_ptr<engine::Mesh> mesh;
  std::optional<std::vector<std::shared_ptr<engine::Material>>> materials;

  // The same mesh with a fresh copy of every material, to tint or fade one user alone.
  // Empty slots stay empty; no array stays no array.
  MeshData Copy() const {
    MeshData out{.mesh = mesh};
    if (materials) {
      out.materials.emplace();
      out.materials->reserve(materials->size());
      for (const auto& m : *materials) out.materials->push_back(m ? m->Clone() : nullptr);
    }
    return out;
  }
};
