#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClipPolygon.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// Every live UI system, newest last; current() is the newest. Each removes itself, so the
// list is empty again once a test's systems are gone.
std::vector<UiSystem*>& liveSystems() {
  static std::vector<UiSystem*> systems;
  return systems;
}

const char* kShader = R"(
#pass Forward
#vertex
uniform mat4 _MatrixVP;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_TexCoord0.xy;
  v_color = a_Color;
  gl_Position = _MatrixVP * (a_InstanceMatrix * vec4(a_Position, 1.0));
}
#fragment
uniform vec4 _Color;
uniform sampler2D _BaseMap;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_Color;
void main() {
  o_Color = texture(_BaseMap, v_uv) * _Color * v_color;
  // See-through pixels add nothing, and must not mark the stencil: a mask is its graphic's shape.
  if (o_Color.a < 0.001) discard;
}
)";

bool insideLocal(const Matrix4x4& worldToLocal, const Ray& ray, const Rect& r, Vector3& hitLocal) {
  Vector3 o = worldToLocal.MultiplyPoint3x4(ray.origin);
  Vector3 d = worldToLocal.MultiplyVector(ray.direction);
  if (std::abs(d.z) < 1e-8f) return false;
  float t = -o.z / d.z;
  if (t < 0) return false;
  hitLocal = o + d * t;
  return hitLocal.x >= r.xMin() && hitLocal.x <= r.xMax() && hitLocal.y >= r.yMin() && hitLocal.y <= r.yMax();
}

}  // namespace

namespace {

// The most batches one canvas mesh holds (the mesh's submesh limit).
constexpr size_t kMaxParts = 256;

struct Piece {
  std::shared_ptr<Texture> texture;
  std::shared_ptr<Material> material;
  size_t firstIndex = 0, indexCount = 0;  // into the scratch index list
  Vector2 min, max;                       // canvas-space bounds
  StencilPass pass = StencilPass::None;
  int stencilLevel = 0;
  int key = 0;  // first appearance of its texture, material and stencil use
  int depth = 0;
};

bool overlaps(const Piece& a, const Piece& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

struct UiSystem::BatchScratch {
  std::vector<UiVertex> polygon;
  std::vector<Piece> pieces;
  std::vector<uint32_t> indices;
  std::vector<size_t> order;
  std::vector<std::tuple<std::shared_ptr<Texture>, std::shared_ptr<Material>, StencilPass, int>> keys;
  std::vector<ClipRegion> regions;
  std::vector<std::vector<int>> cells;
  std::vector<int> big;
  std::vector<int> seen;
  std::vector<Canvas*> canvases;
  std::vector<std::vector<DrawEntry>> perCanvas;
};

UiSystem* UiSystem::current() { return liveSystems().empty() ? nullptr : liveSystems().back(); }

UiSystem::UiSystem(Scene& scene) : scene_(scene), events_(*this) {
  liveSystems().push_back(this);
  hooks_.push_back(scene_.AddHook(FrameStage::Input, [this] {
    if (input_) events_.Process(*input_);
  }));
  hooks_.push_back(scene_.AddHook(FrameStage::AfterDestroy, [this] { UpdateLayout(); }));
  batchScratch_ = std::make_unique<BatchScratch>();
  // Canvases enabled before this system existed sign on now.
  for (const auto& root : scene_.roots())
    for (Canvas* c : root->GetComponentsInChildren<Canvas>())
      if (c->isActiveAndEnabled()) RegisterCanvas(c);
  shader_ = Shader::Parse("UI", kShader);
  white_ = std::make_shared<Texture2D>(2, 2);
  white_->name = "UI white";
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) white_->SetPixel(x, y, Color::white());
  white_->Apply();
}

UiSystem::~UiSystem() {
  DetachRenderer();
  for (int id : hooks_) scene_.RemoveHook(id);
  std::erase(liveSystems(), this);
}

void UiSystem::setScreenSize(int width, int height) {
  bool wasFull = safeArea_ == Rect(0, 0, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
  screenWidth_ = std::max(width, 1);
  screenHeight_ = std::max(height, 1);
  if (wasFull) safeArea_ = Rect(0, 0, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
}

void UiSystem::AttachRenderer(Renderer& renderer) {
  DetachRenderer();
  renderer_ = &renderer;
  rendererLife_ = renderer.lifetime();
  cameraListener_ = renderer.AddBeginCameraListener([this](Camera&) {
    int64_t frame = scene_.clock().frameCount();
    if (frame == lastRebuildFrame_) return;
    lastRebuildFrame_ = frame;
    Rebuild();
  });
}

void UiSystem::DetachRenderer() {
  if (renderer_ && !rendererLife_.expired()) renderer_->RemoveBeginCameraListener(cameraListener_);
  renderer_ = nullptr;
}

Camera* UiSystem::cameraOf(Canvas* canvas) const {
  return canvas ? canvas->rootCanvas()->worldCamera() : nullptr;
}

void UiSystem::placeRootCanvas(Canvas& canvas) {
  RectTransform* rt = RectTransform::Ensure(canvas.gameObject());
  if (canvas.renderMode == RenderMode::WorldSpace) return;
  Camera* cam = canvas.worldCamera();
  float w = static_cast<float>(screenWidth_), h = static_cast<float>(screenHeight_);
  if (cam && cam->targetTexture) {
    w = static_cast<float>(cam->targetTexture->width());
    h = static_cast<float>(cam->targetTexture->height());
  } else if (cam) {
    cam->setScreenSize(screenWidth_, screenHeight_);
  }
  Vector2 ref = canvas.referenceResolution;
  float scale = 1;
  if (ref.x > 0 && ref.y > 0) {
    float m = Mathf::Clamp01(canvas.matchWidthOrHeight);
    float lw = std::log2(w / ref.x), lh = std::log2(h / ref.y);
    scale = std::exp2(lw + (lh - lw) * m);
  }
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  canvas.scaleFactor_ = scale;
  rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->setPivot({0.5f, 0.5f});
  rt->setSizeDelta({w / scale, h / scale});
  if (cam) {
    Transform* ct = cam->transform();
    float d = canvas.planeDistance;
    float worldHeight = cam->orthographic ? 2.0f * cam->orthographicSize
                                          : 2.0f * d * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    float k = worldHeight * scale / h;
    rt->setPosition(ct->position() + ct->forward() * d);
    rt->setRotation(ct->rotation());
    rt->localScale = {k, k, k};
  } else {
    // No camera: one canvas unit is `scale` screen pixels, the origin at the screen's centre.
    rt->setPosition({w * 0.5f, h * 0.5f, 0});
    rt->setRotation(Quaternion::identity());
    rt->localScale = {scale, scale, scale};
  }
  rt->SyncLocalPosition();
}

void UiSystem::RegisterCanvas(Canvas* canvas) {
  for (const auto& h : canvases_)
    if (h.get() == canvas) return;
  canvases_.push_back(canvas);
}

void UiSystem::UnregisterCanvas(Canvas* canvas) {
  std::erase_if(canvases_, [canvas](const Handle<Canvas>& h) { return h.gone() || h.get() == canvas; });
}

std::vector<Canvas*> UiSystem::activeCanvases() {
  std::erase_if(canvases_, [](const Handle<Canvas>& h) { return h.gone(); });
  std::vector<Canvas*> out;
  for (const auto& h : canvases_)
    if (Canvas* c = h.get(); c && c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

void UiSystem::UpdateLayout() {
  for (Canvas* c : activeCanvases())
    if (c->isRootCanvas()) {
      placeRootCanvas(*c);
      LayoutTree(c->gameObject());
    }
}

void UiSystem::walk(GameObject* go, Canvas* batchCanvas, float scale, int stencilLevel,
                    std::vector<Clip>& stack, std::vector<DrawEntry>& out) {
  if (go->isDestroyed() || !go->activeInHierarchy()) return;
  // One pass over the components: type checks are the expensive part of a big screen.
  Canvas* canvas = nullptr;
  RectMask* rectMask = nullptr;
  Mask* mask = nullptr;
  size_t firstGraphic = graphicsScratch_.size();
  for (const auto& comp : go->components()) {
    Component* c = comp.get();
    if (c->isDestroyed() || !c->enabled() || c == go->transform()) continue;
    if (auto* g = dynamic_cast<Graphic*>(c))
      graphicsScratch_.push_back(g);
    else if (auto* cv = dynamic_cast<Canvas*>(c))
      canvas = canvas ? canvas : cv;
    else if (auto* rm = dynamic_cast<RectMask*>(c))
      rectMask = rectMask ? rectMask : rm;
    else if (auto* m = dynamic_cast<Mask*>(c))
      mask = mask ? mask : m;
  }
  if (canvas && (!batchCanvas || canvas->overrideSorting)) {
    if (canvas != batchCanvas) stencilLevel = 0;  // a batch of its own starts with a clear stencil
    batchCanvas = canvas;
  }
  size_t pushed = 0;
  // A mask shapes its children by its object's first graphic; without one it masks nothing.
  Graphic* maskGraphic =
      mask && firstGraphic < graphicsScratch_.size() ? graphicsScratch_[firstGraphic] : nullptr;
  bool stencilMask = batchCanvas && maskGraphic && stencilLevel < 255;
  DrawEntry pop{};
  if (batchCanvas) {
    int clipBegin = static_cast<int>(clips_.size());
    clips_.insert(clips_.end(), stack.begin(), stack.end());
    int clipEnd = static_cast<int>(clips_.size());
    int order = batchCanvas->effectiveSortingOrder();
    StencilPass own = stencilLevel > 0 ? StencilPass::Test : StencilPass::None;
    for (size_t i = firstGraphic; i < graphicsScratch_.size(); ++i) {
      Graphic* g = graphicsScratch_[i];
      g->screenScale_ = scale;
      bool writes = stencilMask && g == maskGraphic;
      StencilPass pass = !writes                 ? own
                         : mask->showMaskGraphic ? StencilPass::Write
                                                 : StencilPass::WriteHidden;
      out.push_back({g, batchCanvas, order, static_cast<int>(out.size()), clipBegin, clipEnd,
                     mask && !mask->showMaskGraphic && !writes, pass, stencilLevel});
    }
    if (stencilMask)
      pop = {maskGraphic, batchCanvas,      order,           0, clipBegin, clipEnd,
             false,       StencilPass::Pop, stencilLevel + 1};
    if (rectMask) {
      stack.push_back({go, rectMask->clipRect(), nullptr});
      ++pushed;
    }
    if (mask) {  // hit tests stop at the mask's rectangle; drawing in its batch uses the stencil
      stack.push_back({go, mask->clipRect(), stencilMask ? batchCanvas : nullptr});
      ++pushed;
    }
  }
  graphicsScratch_.resize(firstGraphic);
  int childLevel = stencilMask ? stencilLevel + 1 : stencilLevel;
  for (int i = 0; i < go->childCount(); ++i) walk(go->child(i), batchCanvas, scale, childLevel, stack, out);
  stack.resize(stack.size() - pushed);
  if (stencilMask) {  // after the whole subtree, so later siblings see the stencil as it was
    pop.depth = static_cast<int>(out.size());
    out.push_back(pop);
  }
}

void UiSystem::collect(std::vector<DrawEntry>& out) {
  out.clear();
  clips_.clear();
  std::vector<Clip> stack;
  for (Canvas* c : activeCanvases())
    if (c->isRootCanvas()) walk(c->gameObject(), nullptr, c->scaleFactor(), 0, stack, out);
}

void UiSystem::Rebuild() {
  UpdateLayout();
  collect(entries_);
  stats_ = {};
  // Group the entries by the canvas they join, keeping order; canvases left without
  // graphics still build (and so clear) their meshes.
  std::vector<Canvas*>& canvases = batchScratch_->canvases;
  auto& perCanvas = batchScratch_->perCanvas;
  canvases.clear();
  for (Canvas* c : activeCanvases())
    if (c->drawsOwnBatch()) canvases.push_back(c);
  if (perCanvas.size() < canvases.size()) perCanvas.resize(canvases.size());
  for (size_t i = 0; i < canvases.size(); ++i) perCanvas[i].clear();
  for (const DrawEntry& e : entries_) {
    auto it = std::find(canvases.begin(), canvases.end(), e.canvas);
    if (it != canvases.end()) perCanvas[static_cast<size_t>(it - canvases.begin())].push_back(e);
  }
  for (size_t i = 0; i < canvases.size(); ++i)
    buildBatch(*canvases[i], perCanvas[i].data(), perCanvas[i].data() + perCanvas[i].size());
  fonts_.atlas().texture();  // upload glyphs added while batching
  for (Canvas* c : canvases) upload(*c);
  stats_.canvases = static_cast<int>(canvases.size());
}

namespace {

// A coarse grid over the pieces' bounds, so each piece is tested only against the earlier
// pieces that share a cell with it.
void assignDepths(std::vector<Piece>& pieces, std::vector<std::vector<int>>& cells, std::vector<int>& big,
                  std::vector<int>& seen) {
  if (pieces.empty()) return;
  Vector2 lo = pieces[0].min, hi = pieces[0].max;
  for (const Piece& p : pieces) {
    lo = Vector2::Min(lo, p.min);
    hi = Vector2::Max(hi, p.max);
  }
  Vector2 span = hi - lo;
  // About a thousand cells, shaped like the area: a long list gets many short rows of cells.
  constexpr int kCellCount = 1024;
  float aspect = span.y > 0 && span.x > 0 ? span.x / span.y : 1.0f;
  int nx = std::clamp(static_cast<int>(std::lround(std::sqrt(kCellCount * aspect))), 1, kCellCount);
  int ny = std::max(1, kCellCount / nx);
  int counts[2] = {nx, ny};
  auto cellOf = [&](float v, int axis) {
    float f = span[axis] > 0 ? (v - lo[axis]) / span[axis] : 0;
    return std::clamp(static_cast<int>(f * counts[axis]), 0, counts[axis] - 1);
  };
  cells.resize(static_cast<size_t>(nx) * ny);
  for (auto& c : cells) c.clear();
  big.clear();  // pieces over many cells (backgrounds): every piece checks these
  seen.assign(pieces.size(), -1);
  for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
    Piece& p = pieces[i];
    int x0 = cellOf(p.min.x, 0), x1 = cellOf(p.max.x, 0), y0 = cellOf(p.min.y, 1), y1 = cellOf(p.max.y, 1);
    auto test = [&](int j) {
      if (seen[j] == i) return;
      seen[j] = i;
      if (overlaps(pieces[j], p))
        p.depth = std::max(p.depth, pieces[j].depth + (pieces[j].key == p.key ? 0 : 1));
    };
    for (int j : big) test(j);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        for (int j : cells[static_cast<size_t>(y) * nx + x]) test(j);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > nx * ny / 4) {
      big.push_back(i);
      continue;
    }
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) cells[static_cast<size_t>(y) * nx + x].push_back(i);
  }
}

}  // namespace

void UiSystem::buildBatch(Canvas& canvas, const DrawEntry* begin, const DrawEntry* end) {
  std::swap(canvas.batch_, canvas.previous_);
  CanvasBatch& b = canvas.batch_;
  b.Clear();
  Matrix4x4 toCanvas = canvas.transform()->worldToLocalMatrix();
  bool overflowLogged = false;
  BatchScratch& w = *batchScratch_;
  std::vector<UiVertex>& poly = w.polygon;
  std::vector<Piece>& pieces = w.pieces;
  std::vector<uint32_t>& scratch = w.indices;
  pieces.clear();
  scratch.clear();
  for (const DrawEntry* e = begin; e != end; ++e) {
    Graphic* g = e->graphic;
    if (e->hidden) continue;
    const UiMesh& local = g->mesh();
    if (local.indices.empty()) continue;
    if (b.vertices.size() + local.vertices.size() > static_cast<size_t>(Mesh::MaxVertices)) {
      if (!overflowLogged)
        log::error("Canvas ", canvas.gameObject()->name(), ": over ", Mesh::MaxVertices,
                   " vertices; the rest is not drawn");
      overflowLogged = true;
      continue;
    }
    ++stats_.graphics;
    Piece piece;
    piece.texture = g->mainTexture() ? g->mainTexture() : std::shared_ptr<Texture>(white_);
    piece.material = g->material;
    piece.pass = e->pass;
    piece.stencilLevel = e->stencilLevel;
    piece.firstIndex = scratch.size();
    Matrix4x4 m = toCanvas * g->transform()->localToWorldMatrix();
    uint32_t base = static_cast<uint32_t>(b.vertices.size());
    for (UiVertex v : local.vertices) {
      v.position = m.MultiplyPoint3x4(v.position);
      b.vertices.push_back(v);
    }
    std::vector<ClipRegion>& regions = w.regions;
    regions.clear();
    for (int k = e->clipBegin; k < e->clipEnd; ++k)
      if (clips_[k].stencilCanvas != &canvas)
        regions.push_back(
            {clips_[k].mask->transform()->worldToLocalMatrix() * canvas.transform()->localToWorldMatrix(),
             clips_[k].rect});
    if (regions.empty()) {
      for (uint32_t i : local.indices) scratch.push_back(base + i);
    } else {
      for (size_t t = 0; t + 2 < local.indices.size(); t += 3) {
        uint32_t ia = base + local.indices[t], ib = base + local.indices[t + 1],
                 ic = base + local.indices[t + 2];
        ClipResult r = ClipTriangle(b.vertices[ia], b.vertices[ib], b.vertices[ic], regions, poly);
        if (r == ClipResult::Inside) {
          scratch.insert(scratch.end(), {ia, ib, ic});
        } else if (r == ClipResult::Clipped && poly.size() >= 3 &&
                   b.vertices.size() + poly.size() <= static_cast<size_t>(Mesh::MaxVertices)) {
          uint32_t first = static_cast<uint32_t>(b.vertices.size());
          b.vertices.insert(b.vertices.end(), poly.begin(), poly.end());
          for (uint32_t k = 1; k + 1 < poly.size(); ++k)
            scratch.insert(scratch.end(), {first, first + k, first + k + 1});
        }
      }
    }
    piece.indexCount = scratch.size() - piece.firstIndex;
    if (piece.indexCount == 0) continue;
    piece.min = {INFINITY, INFINITY};
    piece.max = {-INFINITY, -INFINITY};
    for (size_t k = piece.firstIndex; k < scratch.size(); ++k) {
      const Vector3& p = b.vertices[scratch[k]].position;
      piece.min = Vector2::Min(piece.min, {p.x, p.y});
      piece.max = Vector2::Max(piece.max, {p.x, p.y});
    }
    pieces.push_back(std::move(piece));
  }
  // Draw order only matters where graphics overlap: a piece goes one level above every
  // earlier piece it overlaps that draws with another texture, so pieces of one level never
  // overlap each other and can be grouped by texture.
  auto& keys = w.keys;
  keys.clear();
  for (Piece& p : pieces) {
    auto it =
        std::find(keys.begin(), keys.end(), std::make_tuple(p.texture, p.material, p.pass, p.stencilLevel));
    p.key = static_cast<int>(it - keys.begin());
    if (it == keys.end()) keys.emplace_back(p.texture, p.material, p.pass, p.stencilLevel);
  }
  assignDepths(pieces, w.cells, w.big, w.seen);
  std::vector<size_t>& order = w.order;
  order.resize(pieces.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t c) {
    if (pieces[a].depth != pieces[c].depth) return pieces[a].depth < pieces[c].depth;
    return pieces[a].key < pieces[c].key;
  });
  bool partsLogged = false;
  for (size_t i : order) {
    const Piece& p = pieces[i];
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

void UiSystem::upload(Canvas& canvas) {
  GameObject* go = canvas.gameObject();
  if (!canvas.mesh_) canvas.mesh_ = std::make_shared<Mesh>("UI " + go->name());
  if (!canvas.renderer_) {
    auto* existing = go->GetComponent<CanvasMeshRenderer>();
    canvas.renderer_ = existing ? existing : go->AddComponent<CanvasMeshRenderer>();
  }
  CanvasMeshRenderer* r = canvas.renderer_.get();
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
    std::vector<uint16_t> idx(b.indices.begin() + p.firstIndex,
                              b.indices.begin() + p.firstIndex + p.indexCount);
    mesh.SetTriangles(std::move(idx), static_cast<int>(i));
    r->materials.push_back(MaterialFor(p.texture, p.material, p.stencilPass, p.stencilLevel));
  }
  mesh.RecalculateBounds();
  r->mesh = canvas.mesh_;
  r->castShadows = false;
  r->receiveShadows = false;
}

std::shared_ptr<Material> UiSystem::MaterialFor(const std::shared_ptr<Texture>& texture,
                                                const std::shared_ptr<Material>& custom, StencilPass pass,
                                                int level) {
  std::shared_ptr<Texture> tex = texture ? texture : std::shared_ptr<Texture>(white_);
  level = std::clamp(level, 0, 255);
  std::tuple<uint64_t, uint64_t, int> key{tex ? tex->id() : 0, custom ? custom->id() : 0,
                                          static_cast<int>(pass) * 256 + level};
  auto it = materials_.find(key);
  if (it != materials_.end() && !it->second.texture.expired() && (!custom || !it->second.custom.expired()))
    return it->second.material;
  if (materials_.size() > 256)
    std::erase_if(materials_, [](const auto& kv) { return kv.second.texture.expired(); });
  std::shared_ptr<Material> m;
  if (custom) {
    m = custom->Clone();
  } else {
    m = std::make_shared<Material>(shader_);
    m->name = "UI";
    m->SetColor("_Color", Color::white());
  }
  m->blend = BlendMode::Alpha;
  m->SetFloat("_Cull", static_cast<float>(CullMode::Off));
  m->SetFloat("_ZWrite", 0);
  m->SetFloat("_ZTest", 8);  // always: UI order comes from batching, not depth
  m->setRenderQueue(RenderQueue::Transparent);
  m->SetTexture("_BaseMap", tex);
  if (pass != StencilPass::None) {
    bool writes = pass == StencilPass::Write || pass == StencilPass::WriteHidden;
    StencilOp op = writes                     ? StencilOp::IncrementSaturate
                   : pass == StencilPass::Pop ? StencilOp::DecrementSaturate
                                              : StencilOp::Keep;
    m->SetFloat("_Stencil", static_cast<float>(level));
    m->SetFloat("_StencilComp", static_cast<float>(CompareFunction::Equal));
    m->SetFloat("_StencilOp", static_cast<float>(op));
    if (pass == StencilPass::WriteHidden || pass == StencilPass::Pop) m->SetFloat("_ColorMask", 0);
  }
  materials_[key] = {tex, custom, m};
  return m;
}

bool UiSystem::hits(const DrawEntry& e, Vector2 screenPoint, Vector3& world, Camera*& camera) {
  Graphic* g = e.graphic;
  RectTransform* rt = g->rectTransform();
  if (!rt) return false;
  camera = cameraOf(e.canvas);
  Canvas* root = e.canvas->rootCanvas();
  Ray ray =
      camera ? camera->ScreenPointToRay(screenPoint) : Ray{{screenPoint.x, screenPoint.y, -1e5f}, {0, 0, 1}};
  if (!camera && root->renderMode == RenderMode::WorldSpace) return false;
  Vector3 local;
  if (!insideLocal(rt->worldToLocalMatrix(), ray, rt->rect(), local)) return false;
  if (!g->IsRaycastLocationValid({local.x, local.y})) return false;
  for (int k = e.clipBegin; k < e.clipEnd; ++k) {
    Vector3 ml;
    if (!insideLocal(clips_[k].mask->transform()->worldToLocalMatrix(), ray, clips_[k].rect, ml))
      return false;
  }
  world = rt->TransformPoint(local);
  return true;
}

std::vector<RaycastResult> UiSystem::RaycastAll(Vector2 screenPoint) {
  UpdateLayout();
  collect(entries_);
  std::vector<RaycastResult> out;
  for (const DrawEntry& e : entries_) {
    if (!e.graphic->raycastTarget || e.pass == StencilPass::Pop) continue;
    Vector3 world;
    Camera* camera = nullptr;
    if (!hits(e, screenPoint, world, camera)) continue;
    out.push_back({e.graphic, e.graphic->gameObject(), camera, world, e.sortingOrder, e.depth});
  }
  std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
  });
  return out;
}

}  // namespace engine::ui
