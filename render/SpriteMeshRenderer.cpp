/*
 * Sorts the frame's sprite placements into batches keyed by mesh id, one map for the world and one
 * for the UI, and hands them to the renderer's instanced draw queue. A batch sits either in a
 * frame map or in the matching spare map: an insert pulls it out of the spares, and Clear puts it
 * back emptied. The state is reached through slot(), which holds null before init and after Reset,
 * so the functions that read the state test it first.
 */
#include "render/SpriteMeshRenderer.h"

#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "render/BatchTarget.h"

namespace {

struct CollectorState {
  std::array<engine::Handle<engine::Camera>, 3> camera;  // kept as taken at init; not used to draw
  std::array<int, 3> layers{};
  SpriteMeshRenderer::BatchMap renderLst;
  SpriteMeshRenderer::BatchMap renderUILst;
  // Batches emptied by Clear, kept with their storage (and map nodes) for the next frames, so a
  // steady frame allocates nothing.
  SpriteMeshRenderer::BatchMap spareLst;
  SpriteMeshRenderer::BatchMap spareUILst;
  // True from the start, so inserts work straight after init, before the first Clear. While it is
  // false, insert ignores a placement without counting it as dropped.
  bool isCleared = true;
  int dropped = 0;
  // Limits the missing-renderer error to one per init; drawBoth would otherwise repeat it on every
  // call.
  bool reportedNoRenderer = false;
};

// The local static is built on first use, so the order in which source files are initialised does
// not matter. It returns a reference so that init and Reset can replace the pointer itself.
std::unique_ptr<CollectorState>& slot() {
  static std::unique_ptr<CollectorState> state;
  return state;
}

// The accessors return references, so the answer before init must be an object that outlives the
// call.
const SpriteMeshRenderer::BatchMap& emptyMap() {
  static const SpriteMeshRenderer::BatchMap empty;
  return empty;
}

// A layer that the layer table lacks would put batches on no camera's mask; fall back to 0.
int layerNamed(const char* name) {
  int layer = engine::Layers::NameToLayer(name);
  if (layer >= 0) return layer;
  engine::log::error("SpriteMeshRenderer: no layer named ", name, "; its batches draw on layer 0");
  return 0;
}

void insert(SpriteMeshRenderer::BatchMap& map, SpriteMeshRenderer::BatchMap& spare, const SpriteData& spr,
            engine::Vector4 position, engine::Vector2 translate, float angle, float scaleX, float scaleY,
            float factor, const std::array<float, 8>& colorsParam) {
  CollectorState* s = slot().get();
  if (!s || !s->isCleared) return;  // this frame's batches were drawn already
  // Records without a mesh share key 0; drawing that batch logs an error instead of queuing
  // anything.
  uint64_t key = spr.mesh ? spr.mesh->id() : 0;
  auto it = map.find(key);
  if (it == map.end()) {
    // extract gives an empty handle when no spare has this key. Otherwise the node moves over with
    // its storage, and Restart replaces the sprite data left from an earlier frame.
    if (auto node = spare.extract(key)) {
      node.mapped().Restart(spr, position, translate, angle, scaleX, scaleY, factor, colorsParam);
      map.insert(std::move(node));
      return;
    }
    map.emplace(key, SpriteRenderBuf(spr, position, translate, angle, scaleX, scaleY, factor, colorsParam));
    return;
  }
  // False means the batch is full: with the cap at 1,023, the 1,024th placement of one mesh in a
  // frame adds one to the count.
  if (!it->second.InsertPosition(position, translate, angle, scaleX, scaleY, factor, colorsParam))
    ++s->dropped;
}

// Empties the frame's batches into the spare ones: map nodes move, nothing is freed.
void release(SpriteMeshRenderer::BatchMap& map, SpriteMeshRenderer::BatchMap& spare) {
  while (!map.empty()) {
    auto node = map.extract(map.begin());
    node.mapped().Release();
    // The key cannot be among the spares already, because insert takes a batch out of them before
    // it would make a new one. If it were, this insert would fail and the node would be freed with
    // its storage.
    spare.insert(std::move(node));
  }
}

engine::Renderer* rendererFor(CollectorState& s) {
  engine::Renderer* r = batchRenderer();
  if (!r && !s.reportedNoRenderer) {
    s.reportedNoRenderer = true;
    engine::log::error("SpriteMeshRenderer: no renderer registered; sprite batches are not drawn");
  }
  return r;
}

// Walks the map by ascending mesh id, so batches are queued in that order and not in the order of
// insertion.
void draw(SpriteMeshRenderer::BatchMap& map, engine::Renderer& renderer, int layer) {
  for (auto& [key, buf] : map) buf.Render(renderer, layer);
}

// The arguments are positions in the layers array, not layer numbers.
void drawBoth(int worldLayerIndex, int uiLayerIndex) {
  CollectorState* s = slot().get();
  if (!s) return;
  engine::Renderer* renderer = rendererFor(*s);
  if (!renderer) return;
  draw(s->renderLst, *renderer, s->layers[worldLayerIndex]);
  draw(s->renderUILst, *renderer, s->layers[uiLayerIndex]);
}

}  // namespace

void SpriteMeshRenderer::init() {
  auto s = std::make_unique<CollectorState>();
  engine::Camera* main = mainCamera();
  s->camera = {main, main, main};
  // The order matters: the Render functions pick entries 0 and 1 by position.
  s->layers = {layerNamed("Default"), layerNamed("PlayerOverDraw"), layerNamed("UI")};
  // A repeated init throws away the former batches, spares and counters here.
  slot() = std::move(s);
}

void SpriteMeshRenderer::Clear() {
  CollectorState* s = slot().get();
  if (!s) return;
  s->isCleared = true;
  s->dropped = 0;
  release(s->renderLst, s->spareLst);
  release(s->renderUILst, s->spareUILst);
}

void SpriteMeshRenderer::insertSpriteData(const SpriteData& spr, engine::Vector4 position,
                                          engine::Vector2 translate, float angle, float scaleX, float scaleY,
                                          float factor, const std::array<float, 8>& colorsParam) {
  if (CollectorState* s = slot().get())
    insert(s->renderLst, s->spareLst, spr, position, translate, angle, scaleX, scaleY, factor, colorsParam);
}

void SpriteMeshRenderer::insertSpriteDataUI(const SpriteData& spr, engine::Vector4 position,
                                            engine::Vector2 translate, float angle, float scaleX,
                                            float scaleY, float factor,
                                            const std::array<float, 8>& colorsParam) {
  if (CollectorState* s = slot().get())
    insert(s->renderUILst, s->spareUILst, spr, position, translate, angle, scaleX, scaleY, factor, colorsParam);
}

void SpriteMeshRenderer::Render() { drawBoth(0, 1); }

void SpriteMeshRenderer::Render(engine::Camera*) { drawBoth(0, 0); }

bool SpriteMeshRenderer::isCleared() { return slot() && slot()->isCleared; }

void SpriteMeshRenderer::setIsCleared(bool cleared) {
  if (slot()) slot()->isCleared = cleared;
}

int SpriteMeshRenderer::droppedInstances() { return slot() ? slot()->dropped : 0; }

// The reference holds until init or Reset replaces the state; Clear empties the same map in place.
const SpriteMeshRenderer::BatchMap& SpriteMeshRenderer::renderLst() {
  return slot() ? slot()->renderLst : emptyMap();
}

const SpriteMeshRenderer::BatchMap& SpriteMeshRenderer::renderUILst() {
  return slot() ? slot()->renderUILst : emptyMap();
}

std::array<int, 3> SpriteMeshRenderer::layers() { return slot() ? slot()->layers : std::array<int, 3>{}; }

void SpriteMeshRenderer::Reset() { slot().reset(); }
