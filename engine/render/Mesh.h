#pragma once
// Triangle geometry: per-vertex channels and one index list per submesh.
//
//   auto mesh = std::make_shared<Mesh>("quad");
//   mesh->SetVertices({...});               // at most 65,535 vertices
//   mesh->SetUVs(0, {...});                 // channels 0 and 1, four components each
//   mesh->SetTriangles({0, 1, 2, 2, 1, 3}, 0);   // clockwise seen from the front
//   mesh->RecalculateNormals(); mesh->RecalculateTangents(); mesh->RecalculateBounds();
//
// Any setter marks the mesh changed; the back end uploads it again before its next draw,
// which is cheap enough to do every frame for skeletons and trails. Empty channels get a
// constant default in the shader (normal up, colour white, uv zero); only positions are required.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector4.h"
#include "engine/render/Bounds.h"
#include "engine/render/GpuResource.h"

namespace engine {

// Every list of a mesh, for code that rebuilds one every frame (Mesh::SwapGeometry).
struct MeshGeometry {
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;   // empty or one per vertex
  std::vector<Vector4> tangents;  // empty or one per vertex
  std::vector<Color> colors;
  std::vector<Vector4> uv0;
  std::vector<Vector4> uv1;
  std::vector<std::vector<uint16_t>> submeshes;  // 1 to 256 index lists
};

class Mesh {
 public:
  static constexpr int MaxVertices = 65535;

  explicit Mesh(std::string name = {});
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }

  // Returns false (and keeps the old data) for more than MaxVertices, or for fewer than the
  // triangles already set use (Clear() first to rebuild with fewer).
  bool SetVertices(std::vector<Vector3> positions);
  void SetNormals(std::vector<Vector3> normals);
  void SetTangents(std::vector<Vector4> tangents);
  void SetColors(std::vector<Color> colors);
  void SetUVs(int channel, std::vector<Vector4> uvs);
  void SetUVs(int channel, const std::vector<Vector2>& uvs);
  // Returns false (and keeps the old list) when an index is outside the vertices.
  bool SetTriangles(std::vector<uint16_t> indices, int submesh);
  void SetSubMeshCount(int count);
  void Clear();
  // Exchanges every list with the geometry's: the mesh takes the new ones and hands back its
  // old ones, whose storage the caller fills next time, so a mesh rebuilt each frame allocates
  // nothing once both sets have grown. False (logged, nothing exchanged) for more than
  // MaxVertices, an index outside the vertices, or a submesh count outside 1 to 256. Bounds
  // are left to RecalculateBounds.
  bool SwapGeometry(MeshGeometry& geometry);

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector4>& tangents() const { return tangents_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<Vector4>& uv(int channel) const { return channel == 0 ? uv0_ : uv1_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
  // Empty for a submesh index outside the mesh.
  const std::vector<uint16_t>& triangles(int submesh) const;
  int indexCount(int submesh) const { return static_cast<int>(triangles(submesh).size()); }

  void RecalculateNormals();
  void RecalculateTangents();
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  // Owned by the back end's mirror of this mesh.
  std::unique_ptr<GpuResource> gpu;

 private:
  void changed() { ++version_; }
  uint64_t id_;
  uint64_t version_ = 1;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector4> tangents_;
  std::vector<Color> colors_;
  std::vector<Vector4> uv0_;
  std::vector<Vector4> uv1_;
  std::vector<std::vector<uint16_t>> submeshes_;
  Bounds bounds_;
};

}  // namespace engine
