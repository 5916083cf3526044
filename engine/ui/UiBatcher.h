#pragma once
// Batching: turns the draw list into each canvas's mesh, one submesh per run of graphics
// that share a texture, material and stencil use, and hands it to the canvas's renderer.
//
//   batcher.build(canvases, drawList);      // every canvas that draws its own batch
//   fonts.atlas().upload();                 // glyphs added while batching reach the GPU
//   batcher.upload(materials);              // only canvases whose batch changed
//
// Graphics only keep their order where they overlap, so runs of one texture merge across
// a screen. The working lists are kept from frame to frame: a steady screen allocates
// nothing.

#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClipPolygon.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace engine::ui {

class UiMaterials;

class UiBatcher {
 public:
  // Counters of the last Build, for tests and benchmarks.
  struct Stats {
    int canvases = 0;
    int graphics = 0;
    int vertices = 0;
    int batches = 0;
  };

  // Batches the entries of `list` into the canvases among `canvases` that draw their own
  // batch; those left without graphics still build (and so clear) their meshes.
  void build(const std::vector<Canvas*>& canvases, const UiDrawList& list, UiMaterials& materials);
  // Sends the batches of the last Build to their canvases' meshes and renderers.
  void upload(UiMaterials& materials);

  const Stats& stats() const { return stats_; }

 private:
  // A run of one graphic's triangles, before runs that draw alike are merged.
  struct DrawRun {
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Material> material;
    size_t firstIndex = 0, indexCount = 0;  // into the scratch index list
    Vector2 min, max;                       // canvas-space bounds
    StencilPass pass = StencilPass::None;
    int stencilLevel = 0;
    int key = 0;  // first appearance of its texture, material and stencil use
    int depth = 0;
  };

  void buildBatch(Canvas& canvas, const UiDrawList::Entry* begin, const UiDrawList::Entry* end,
                  const std::vector<UiDrawList::Clip>& clips, UiMaterials& materials);
  void upload(Canvas& canvas, UiMaterials& materials);
  void addIndices(const UiMesh& local, size_t begin, size_t end, uint32_t base,
                  const std::vector<ClipRegion>& regions, std::vector<UiVertex>& vertices,
                  std::vector<uint32_t>& out);
  static void assignDepths(std::vector<DrawRun>& runs, std::vector<std::vector<int>>& cells,
                           std::vector<int>& big, std::vector<int>& seen);

  std::vector<UiVertex> polygon_;
  std::vector<DrawRun> runs_;
  std::vector<uint32_t> indices_;
  std::vector<size_t> order_;
  std::vector<std::tuple<std::shared_ptr<Texture>, std::shared_ptr<Material>, StencilPass, int>> keys_;
  std::vector<ClipRegion> regions_;
  std::vector<std::vector<int>> cells_;
  std::vector<int> big_;
  std::vector<int> seen_;
  std::vector<Canvas*> canvases_;
  std::vector<std::vector<UiDrawList::Entry>> perCanvas_;
  Stats stats_;
};

}  // namespace engine::ui
