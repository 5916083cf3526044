#pragma once
// Turns a posed skeleton into one mesh: a quad per attachment in draw order, each a z step
// nearer the viewer than the one behind it, one submesh per run of the same material.
//
//   SkeletonMeshBuilder builder;
//   builder.Build(skeleton, *mesh, materials);   // after Skeleton::UpdateWorldTransform
//   renderer->materials = materials;             // one per submesh
//
// Vertex colour = skeleton colour x slot colour x attachment colour. Positions are in the
// skeleton's space; quads face -z (towards a default camera). The builder and the mesh trade
// their lists at each build, so rebuilding every frame reuses the same storage.

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
#include "engine/render/Mesh.h"

namespace engine {

class Material;
class Mesh;
class Skeleton;

struct SkeletonMeshSettings {
  float zSpacing = -0.001f;  // z added per attachment; negative is nearer a camera looking +z
  bool normalsAndTangents = false;
};

class SkeletonMeshBuilder {
 public:
  void Build(const Skeleton& skeleton, Mesh& mesh, std::vector<std::shared_ptr<Material>>& materials,
             const SkeletonMeshSettings& settings = {});

  // Quads in the last build.
  int quadCount() const { return quads_; }

 private:
  MeshGeometry geometry_;  // filled here, then traded with the mesh's
  int quads_ = 0;
  bool warnedFull_ = false;
};

}  // namespace engine
