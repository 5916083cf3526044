/*
 * Merges the graphics of each canvas into one mesh, reordering them where they do not overlap to
 * save texture changes. build() sorts the draw list by canvas; buildBatch() then moves vertices
 * into canvas space, cuts triangles to the clips and splits them into runs, which assignDepths()
 * layers and a sort joins into parts. upload() copies the parts to submeshes, each with its
 * material. The working vectors are members reused from canvas to canvas. Call upload() after each
 * build(): it compares a batch only with the one built just before, and uses the canvas pointers
 * build() kept.
 */
#include "engine/ui/UiBatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiMaterials.h"

namespace engine::ui {
namespace {

// The most batches one canvas mesh holds (the mesh's submesh limit).
constexpr size_t kMaxParts = 256;

// The comparison is strict: runs that only touch, such as x 0 to 10 beside x 10 to 20, do not
// overlap and may share a level.
bool overlaps(const auto& a, const auto& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

void UiBatcher::build(const std::vector<Canvas*>& canvases, const UiDrawList& list, UiMaterials& materials) {
  stats_ = {};
  // Group the entries by the canvas they join, keeping order; canvases left without
  // graphics still build (and so clear) their meshes.
  canvases_.clear();
  for (Canvas* c : canvases)
    if (c->drawsOwnBatch()) canvases_.push_back(c);
  // Only grows, so the inner vectors keep their storage when fewer canvases are drawn.
  if (perCanvas_.size() < canvases_.size()) perCanvas_.resize(canvases_.size());
  for (size_t i = 0; i < canvases_.size(); ++i) perCanvas_[i].clear();
  for (const UiDrawList::Entry& e : list.entries()) {
    // Entries whose canvas is not among canvases_ are dropped.
    auto it = std::find(canvases_.begin(), canvases_.end(), e.canvas);
    if (it != canvases_.end()) perCanvas_[static_cast<size_t>(it - canvases_.begin())].push_back(e);
  }
  for (size_t i = 0; i < canvases_.size(); ++i)
    buildBatch(*canvases_[i], perCanvas_[i].data(), perCanvas_[i].data() + perCanvas_[i].size(), list.clips(),
               materials);
  stats_.canvases = static_cast<int>(canvases_.size());
}

void UiBatcher::upload(UiMaterials& materials) {
  for (Canvas* c : canvases_) upload(*c, materials);
}

// A coarse grid over the runs' bounds, so each run is tested only against the earlier runs
// that share a cell with it.
void UiBatcher::assignDepths(std::vector<DrawRun>& runs, std::vector<std::vector<int>>& cells,
                             std::vector<int>& big, std::vector<int>& seen) {
  if (runs.empty()) return;
  Vector2 lo = runs[0].min, hi = runs[0].max;
  for (const DrawRun& p : runs) {
    lo = Vector2::Min(lo, p.min);
    hi = Vector2::Max(hi, p.max);
  }
  Vector2 span = hi - lo;
  // About a thousand cells, shaped like the area: a long list gets many short rows of cells.
  constexpr int kCellCount = 1024;
  float aspect = span.y > 0 && span.x > 0 ? span.x / span.y : 1.0f;
  // nx * ny stays near the target while the cells stay roughly square: 1920 by 1080 gives 43
  // columns and 23 rows, and a list of 100 by 10000 gives 3 columns and 341 rows.
  int nx = std::clamp(static_cast<int>(std::lround(std::sqrt(kCellCount * aspect))), 1, kCellCount);
  int ny = std::max(1, kCellCount / nx);
  int counts[2] = {nx, ny};
  auto cellOf = [&](float v, int axis) {
    float f = span[axis] > 0 ? (v - lo[axis]) / span[axis] : 0;
    // The far edge gives f = 1, one past the last cell, so it is clamped back. Both runs of a pair
    // go through the same rounding, so runs that overlap share at least one cell.
    return std::clamp(static_cast<int>(f * counts[axis]), 0, counts[axis] - 1);
  };
  cells.resize(static_cast<size_t>(nx) * ny);
  for (auto& c : cells) c.clear();
  big.clear();  // runs over many cells (backgrounds): every run checks these
  seen.assign(runs.size(), -1);
  // Runs are taken in draw order and entered in the grid only after their own tests, so the depths
  // they read from others are final.
  for (int i = 0; i < static_cast<int>(runs.size()); ++i) {
    DrawRun& p = runs[i];
    int x0 = cellOf(p.min.x, 0), x1 = cellOf(p.max.x, 0), y0 = cellOf(p.min.y, 1), y1 = cellOf(p.max.y, 1);
    auto test = [&](int j) {
      // Two runs can meet in several cells; seen[j] holds the last run tested against j, so the
      // pair is compared once.
      if (seen[j] == i) return;
      seen[j] = i;
      // A run over one with another key goes a level higher; with the same key both may share a
      // level, since the sort keeps index order. Say A and C use one texture and B, lying over A,
      // uses another. If C overlaps B, the depths are 0, 1, 2 and three parts result; if C
      // overlaps only A, it gets 0 and joins A's part, drawn before B.
      if (overlaps(runs[j], p)) p.depth = std::max(p.depth, runs[j].depth + (runs[j].key == p.key ? 0 : 1));
    };
    for (int j : big) test(j);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        for (int j : cells[static_cast<size_t>(y) * nx + x]) test(j);
    // With 43 by 23 cells the limit is 989 / 4 = 247; a run over more cells is kept once in big
    // rather than entered in hundreds of cells.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > nx * ny / 4) {
      big.push_back(i);
      continue;
    }
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) cells[static_cast<size_t>(y) * nx + x].push_back(i);
  }
}

// Indices [begin, end) of a graphic's mesh into the batch, its vertices starting at base;
// triangles are cut to the clip regions, the pieces added as new vertices.
void UiBatcher::addIndices(const UiMesh& local, size_t begin, size_t end, uint32_t base,
                           const std::vector<ClipRegion>& regions, std::vector<UiVertex>& vertices,
                           std::vector<uint32_t>& out) {
  std::vector<UiVertex>& poly = polygon_;
  if (regions.empty()) {
    for (size_t i = begin; i < end; ++i) out.push_back(base + local.indices[i]);
    return;
  }
  for (size_t t = begin; t + 2 < end; t += 3) {
    uint32_t ia = base + local.indices[t], ib = base + local.indices[t + 1], ic = base + local.indices[t + 2];
    ClipResult r = clipTriangle(vertices[ia], vertices[ib], vertices[ic], regions, poly);
    if (r == ClipResult::Inside) {
      out.insert(out.end(), {ia, ib, ic});
    } else if (r == ClipResult::Clipped && poly.size() >= 3 &&
               vertices.size() + poly.size() <= static_cast<size_t>(Mesh::MaxVertices)) {
      // The cut outline becomes a fan around its first vertex: five points starting at index 100
      // give 100 101 102, 100 102 103 and 100 103 104. The insert may reallocate vertices, so it
      // has to come after clipTriangle() has read its three corners by index.
      uint32_t first = static_cast<uint32_t>(vertices.size());
      vertices.insert(vertices.end(), poly.begin(), poly.end());
      for (uint32_t k = 1; k + 1 < poly.size(); ++k) out.insert(out.end(), {first, first + k, first + k + 1});
    }
  }
}

void UiBatcher::buildBatch(Canvas& canvas, const UiDrawList::Entry* begin, const UiDrawList::Entry* end,
                           const std::vector<UiDrawList::Clip>& clips, UiMaterials& materials) {
  // The last build's batch becomes the one upload() compares with, and the older one's storage is
  // reused for the new batch.
  std::swap(canvas.batch_, canvas.previous_);
  CanvasBatch& b = canvas.batch_;
  b.Clear();
  Matrix4x4 toCanvas = canvas.transform()->worldToLocalMatrix();
  bool overflowLogged = false;
  std::vector<DrawRun>& runs = runs_;
  std::vector<uint32_t>& scratch = indices_;
  runs.clear();
  scratch.clear();
  for (const UiDrawList::Entry* e = begin; e != end; ++e) {
    Graphic* g = e->graphic;
    if (e->hidden) continue;
    const UiMesh& local = g->mesh();
    if (local.indices.empty()) continue;
    // Checked before any vertex is added, so a graphic that does not fit leaves nothing half
    // written.
    if (b.vertices.size() + local.vertices.size() > static_cast<size_t>(Mesh::MaxVertices)) {
      if (!overflowLogged)
        log::error("Canvas ", canvas.gameObject()->name(), ": over ", Mesh::MaxVertices,
                   " vertices; the rest is not drawn");
      overflowLogged = true;
      continue;
    }
    ++stats_.graphics;
    // Goes from graphic space through world to canvas space, as the mesh is drawn by a renderer on
    // the canvas's own object.
    Matrix4x4 m = toCanvas * g->transform()->localToWorldMatrix();
    uint32_t base = static_cast<uint32_t>(b.vertices.size());
    for (UiVertex v : local.vertices) {
      v.position = m.MultiplyPoint3x4(v.position);
      b.vertices.push_back(v);
    }
    std::vector<ClipRegion>& regions = regions_;
    regions.clear();
    // The matrix takes canvas points into the mask's own space, where its rect has straight sides
    // even when the mask is turned. A clip whose stencilCanvas is this canvas is not cut into the
    // triangles here.
    for (int k = e->clipBegin; k < e->clipEnd; ++k)
      if (clips[k].stencilCanvas != &canvas)
        regions.push_back(
            {clips[k].mask->transform()->worldToLocalMatrix() * canvas.transform()->localToWorldMatrix(),
             clips[k].rect});
    // A run per section of the mesh, each with its texture (a label over several atlas pages).
    size_t sectionBegin = 0;
    // A mesh without sections counts as one section over all its indices. Each section starts
    // where the one before ended, so the indexEnd values must not decrease.
    for (size_t s = 0; s < std::max<size_t>(local.sections.size(), 1); ++s) {
      size_t sectionEnd = local.indices.size();
      std::shared_ptr<Texture> texture = g->mainTexture();
      if (!local.sections.empty()) {
        sectionEnd = std::min<size_t>(local.sections[s].indexEnd, local.indices.size());
        texture = g->sectionTexture(local.sections[s].texture);
      }
      DrawRun run;
      // Graphics without a texture all get the white one, so they can share a key and be batched
      // together.
      run.texture = texture ? texture : std::shared_ptr<Texture>(materials.whiteTexture());
      run.material = g->material;
      run.pass = e->pass;
      run.stencilLevel = e->stencilLevel;
      run.firstIndex = scratch.size();
      addIndices(local, sectionBegin, sectionEnd, base, regions, b.vertices, scratch);
      // Moved on before the empty-run test below, or a section clipped away entirely would have
      // its indices taken again by the next.
      sectionBegin = sectionEnd;
      run.indexCount = scratch.size() - run.firstIndex;
      if (run.indexCount == 0) continue;
      // The box starts inside out, so the first point sets both corners. Only indices left after
      // clipping are measured, so parts cut away cause no overlap.
      run.min = {INFINITY, INFINITY};
      run.max = {-INFINITY, -INFINITY};
      for (size_t k = run.firstIndex; k < scratch.size(); ++k) {
        const Vector3& p = b.vertices[scratch[k]].position;
        run.min = Vector2::Min(run.min, {p.x, p.y});
        run.max = Vector2::Max(run.max, {p.x, p.y});
      }
      runs.push_back(std::move(run));
    }
  }
  // Draw order only matters where graphics overlap: a run goes one level above every
  // earlier run it overlaps that draws with another texture, so runs of one level never
  // overlap each other and can be grouped by texture.
  auto& keys = keys_;
  keys.clear();
  for (DrawRun& p : runs) {
    // Numbers each distinct combination in order of first use. The list is cleared for each
    // canvas, so keys of two canvases cannot be compared.
    auto it =
        std::find(keys.begin(), keys.end(), std::make_tuple(p.texture, p.material, p.pass, p.stencilLevel));
    p.key = static_cast<int>(it - keys.begin());
    if (it == keys.end()) keys.emplace_back(p.texture, p.material, p.pass, p.stencilLevel);
  }
  assignDepths(runs, cells_, big_, seen_);
  std::vector<size_t>& order = order_;
  order.resize(runs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Ties keep their order by index: a stable sort would take a buffer from the heap each time.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t c) {
    if (runs[a].depth != runs[c].depth) return runs[a].depth < runs[c].depth;
    if (runs[a].key != runs[c].key) return runs[a].key < runs[c].key;
    // Runs of equal depth and key may overlap, so the later one must stay on top.
    return a < c;
  });
  bool partsLogged = false;
  for (size_t i : order) {
    const DrawRun& p = runs[i];
    // A part can run on into the next level: keys 0 and 1 at depth 0 followed by key 1 alone at
    // depth 1 make two parts, not three.
    if (b.parts.empty() || b.parts.back().texture != p.texture || b.parts.back().material != p.material ||
        b.parts.back().stencilPass != p.pass || b.parts.back().stencilLevel != p.stencilLevel) {
      if (b.parts.size() == kMaxParts) {
        if (!partsLogged)
          log::error("Canvas ", canvas.gameObject()->name(), ": over ", kMaxParts,
                     " batches; the rest is not drawn");
        partsLogged = true;
        continue;
      }
      b.parts.push_back({p.texture, p.material, p.pass, static_cast<uint8_t>(p.stencilLevel),
                         static_cast<uint32_t>(b.indices.size()), 0});
    }
    b.indices.insert(b.indices.end(), scratch.begin() + static_cast<std::ptrdiff_t>(p.firstIndex),
                     scratch.begin() + static_cast<std::ptrdiff_t>(p.firstIndex + p.indexCount));
    b.parts.back().indexCount += static_cast<uint32_t>(p.indexCount);
  }
  stats_.vertices += static_cast<int>(b.vertices.size());
  stats_.batches += static_cast<int>(b.parts.size());
}

void UiBatcher::upload(Canvas& canvas, UiMaterials& materials) {
  GameObject* go = canvas.gameObject();
  if (!canvas.mesh_) canvas.mesh_ = std::make_shared<Mesh>("UI " + go->name());
  if (!canvas.renderer_) {
    auto* existing = go->GetComponent<CanvasMeshRenderer>();
    canvas.renderer_ = existing ? existing : go->AddComponent<CanvasMeshRenderer>();
  }
  CanvasMeshRenderer* r = canvas.renderer_.get();
  // Set before the early return below, so a changed order takes effect even when the batch is the
  // same.
  r->sortingOrder = canvas.effectiveSortingOrder();
  r->sortingLayer = canvas.sortingLayer;
  const CanvasBatch& b = canvas.batch_;
  // An unchanged screen keeps its mesh, so nothing is copied or sent to the GPU again.
  if (canvas.uploaded_ && r->mesh == canvas.mesh_ && b == canvas.previous_) return;
  canvas.uploaded_ = true;
  Mesh& mesh = *canvas.mesh_;
  std::vector<Vector3> positions, normals;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;
  positions.reserve(b.vertices.size());
  normals.reserve(b.vertices.size());
  colors.reserve(b.vertices.size());
  uvs.reserve(b.vertices.size());
  for (const UiVertex& v : b.vertices) {
    positions.push_back(v.position);
    normals.push_back(v.normal);
    colors.push_back(Color(v.color));
    uvs.push_back(v.uv);
  }
  mesh.Clear();
  mesh.SetVertices(std::move(positions));
  mesh.SetNormals(std::move(normals));
  mesh.SetColors(std::move(colors));
  mesh.SetUVs(0, uvs);
  mesh.SetSubMeshCount(static_cast<int>(b.parts.size()));
  r->materials.clear();
  for (size_t i = 0; i < b.parts.size(); ++i) {
    const CanvasBatch::Part& p = b.parts[i];
    // Indices count from the start of the whole vertex array, not of the part, and are narrowed to
    // 16 bits here, so vertex numbers must stay below 65536.
    std::vector<uint16_t> idx(b.indices.begin() + p.firstIndex,
                              b.indices.begin() + p.firstIndex + p.indexCount);
    mesh.SetTriangles(std::move(idx), static_cast<int>(i));
    // materials[i] has to belong to submesh i, so both are filled in the same loop.
    r->materials.push_back(materials.MaterialFor(p.texture, p.material, p.stencilPass, p.stencilLevel));
  }
  mesh.RecalculateBounds();
  r->mesh = canvas.mesh_;
  r->castShadows = false;
  r->receiveShadows = false;
}

}  // namespace engine::ui
