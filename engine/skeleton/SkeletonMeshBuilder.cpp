/*
 * Lays a posed skeleton out as quads in one mesh. Build walks the slots in draw order and appends
 * four vertices and six indices per attachment to geometry_, opening a new submesh and a new
 * materials entry whenever the material changes. The filled lists are then swapped into the mesh,
 * and the next Build clears and refills whatever came back.
 */
#include "engine/skeleton/SkeletonMeshBuilder.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

void SkeletonMeshBuilder::Build(const Skeleton& skeleton, Mesh& mesh,
                                std::vector<std::shared_ptr<Material>>& materials,
                                const SkeletonMeshSettings& settings) {
  MeshGeometry& g = geometry_;
  g.vertices.clear();
  g.colors.clear();
  g.uv0.clear();
  g.uv1.clear();
  // Empties the inner lists but keeps them, so their index storage is reused; the resize after the
  // loop drops surplus ones.
  for (auto& r : g.submeshes) r.clear();
  materials.clear();
  quads_ = 0;
  int runCount = 0;

  for (int slotIndex : skeleton.drawOrder()) {
    const Slot& slot = skeleton.slots()[slotIndex];
    const auto& a = slot.attachment();
    if (!a) continue;
    // Tested before anything is appended, so no quad is half written. Stopping here loses the
    // attachments drawn last, the front ones.
    if (g.vertices.size() + 4 > static_cast<size_t>(Mesh::MaxVertices)) {
      if (!warnedFull_)
        log::warning("skeleton \"", skeleton.data()->name, "\": too many attachments for one mesh");
      warnedFull_ = true;
      break;
    }
    const Bone& bone = skeleton.bones()[slot.data().bone];
    // Counts quads, not slots, so empty slots leave no gap: at -0.001 the third quad lies at
    // -0.002.
    const float z = static_cast<float>(quads_) * settings.zSpacing;
    const Color tint = skeleton.color * slot.color * a->color;
    const auto corners = a->localCorners();
    const auto uvs = a->uvs();
    const uint16_t first = static_cast<uint16_t>(g.vertices.size());
    for (int i = 0; i < 4; ++i) {
      Vector2 w = bone.LocalToWorld(corners[i]);
      g.vertices.push_back({w.x, w.y, z});
      g.colors.push_back(tint);
      g.uv0.push_back({uvs[i].x, uvs[i].y, 0, 0});
    }
    // Only neighbours merge, because draw order must hold: materials A, A, B, A give three
    // submeshes. The runCount test also keeps back() off an empty list.
    if (runCount == 0 || materials.back() != a->material) {
      materials.push_back(a->material);
      if (static_cast<int>(g.submeshes.size()) <= runCount) g.submeshes.emplace_back();
      ++runCount;
    }
    // Clockwise seen from -z: bottom-left, top-left, top-right, then the other half.
    auto& run = g.submeshes[runCount - 1];
    run.insert(run.end(), {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                           static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 3), first});
    ++quads_;
  }

  // A skeleton showing nothing still has its one (empty) submesh.
  g.submeshes.resize(static_cast<size_t>(std::max(runCount, 1)));
  if (settings.normalsAndTangents) {
    g.normals.assign(g.vertices.size(), Vector3(0, 0, -1));
    g.tangents.assign(g.vertices.size(), Vector4(1, 0, 0, 1));
  } else {
    g.normals.clear();
    g.tangents.clear();
  }
  // Bounds are recalculated after the swap, since only then does the mesh hold the new vertices.
  mesh.SwapGeometry(g);
  mesh.RecalculateBounds();
}

}  // namespace engine
