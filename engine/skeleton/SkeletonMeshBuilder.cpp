#include "engine/skeleton/SkeletonMeshBuilder.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

void SkeletonMeshBuilder::Build(const Skeleton& skeleton, Mesh& mesh,
                                std::vector<std::shared_ptr<Material>>& materials,
                                const SkeletonMeshSettings& settings) {
  positions_.clear();
  colors_.clear();
  uvs_.clear();
  for (auto& r : runs_) r.clear();
  materials.clear();
  quads_ = 0;
  int runCount = 0;

  for (int slotIndex : skeleton.drawOrder()) {
    const Slot& slot = skeleton.slots()[slotIndex];
    const auto& a = slot.attachment();
    if (!a) continue;
    if (positions_.size() + 4 > static_cast<size_t>(Mesh::MaxVertices)) {
      if (!warnedFull_)
        log::warning("skeleton \"", skeleton.data()->name, "\": too many attachments for one mesh");
      warnedFull_ = true;
      break;
    }
    const Bone& bone = skeleton.bones()[slot.data().bone];
    const float z = static_cast<float>(quads_) * settings.zSpacing;
    const Color tint = skeleton.color * slot.color * a->color;
    const auto corners = a->localCorners();
    const auto uvs = a->uvs();
    const uint16_t first = static_cast<uint16_t>(positions_.size());
    for (int i = 0; i < 4; ++i) {
      Vector2 w = bone.LocalToWorld(corners[i]);
      positions_.push_back({w.x, w.y, z});
      colors_.push_back(tint);
      uvs_.push_back({uvs[i].x, uvs[i].y, 0, 0});
    }
    if (runCount == 0 || materials.back() != a->material) {
      materials.push_back(a->material);
      if (static_cast<int>(runs_.size()) <= runCount) runs_.emplace_back();
      ++runCount;
    }
    // Clockwise seen from -z: bottom-left, top-left, top-right, then the other half.
    auto& run = runs_[runCount - 1];
    run.insert(run.end(), {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                           static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 3), first});
    ++quads_;
  }

  mesh.Clear();
  mesh.SetVertices(positions_);
  mesh.SetColors(colors_);
  mesh.SetUVs(0, uvs_);
  mesh.SetSubMeshCount(runCount);
  for (int i = 0; i < runCount; ++i) mesh.SetTriangles(runs_[i], i);
  if (settings.normalsAndTangents) {
    mesh.SetNormals(std::vector<Vector3>(positions_.size(), Vector3(0, 0, -1)));
    mesh.SetTangents(std::vector<Vector4>(positions_.size(), Vector4(1, 0, 0, 1)));
  }
  mesh.RecalculateBounds();
}

}  // namespace engine
