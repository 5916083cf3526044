/*
 * Draws an actor as a stack of sprite sequences, one per layer, each with its own clock and clip.
 * Setters copy a value into the layers that exist, while facings live apart in currentdirection
 * and are matched to layers by index when sampling. SampleAnimation hides the known sprites, then
 * samples from the last layer to the first, and addDelta moves the clocks on. A layer stays null
 * until it is loaded, so loops and lookups must allow for gaps.
 */
#include "render/Avarta.h"

#include <cmath>

#include "engine/core/Log.h"

namespace {
constexpr size_t DefaultLayers = static_cast<size_t>(Avarta::Parts::TotalParts);
}

// Brings an angle into [0, 360), with 0 for NaN or infinity: 725 becomes 5 and -90 becomes 270.
// fmod keeps the sign of its input, hence the added turn.
float WrapDegrees(float a) {
  if (!std::isfinite(a)) return 0.0f;
  a = std::fmod(a, 360.0f);
  if (a < 0.0f) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;  // a tiny negative rounds up to 360
  return a;
}

Avarta::Avarta() : animations(DefaultLayers), currentdirection(DefaultLayers, Direction::None) {}

std::unique_ptr<SequenceAnimation> Avarta::LoadAnimation(std::string_view filename,
                                                         std::shared_ptr<engine::Material> material,
                                                         bool isFloor) {
  auto seq = std::make_unique<SequenceAnimation>();
  seq->Load(filename, std::move(material), isFloor);
  seq->scaleX = seq->scaleY = 1.0f;
  seq->angle = 0.0f;
  return seq;
}

// The cached renderer is a prototype and callers receive clones of it. The material, clip name and
// direction are used only by the call that first creates the entry; later calls with the same
// filename ignore them.
std::unique_ptr<Avarta> Avarta::fromCache(Cache& cache, const std::string& filename,
                                          std::shared_ptr<engine::Material> material,
                                          std::string_view clipname, Direction direction) {
  auto it = cache.find(filename);
  if (it == cache.end()) {
    auto first = std::make_unique<Avarta>();
    first->animations.resize(1);
    first->animations[0] = LoadAnimation(filename, std::move(material), false);
    first->setClipname(clipname);
    first->currentdirection[0] = direction;
    // One map for every clone: a map of its own per user, empty in the game, cost a cache
    // miss at each sample.
    first->layerSprites = std::make_shared<LayerSprites>();
    it = cache.emplace(filename, std::move(first)).first;
  }
  auto* cached = dynamic_cast<Avarta*>(it->second.get());
  if (!cached) return std::make_unique<Avarta>();  // the cache holds only sprite renderers
  return cached->clone();
}

// Null layers stay null in the copy so that indexes still match. The sequences are cloned, but the
// sprite map is shared with the source.
std::unique_ptr<Avarta> Avarta::clone() const {
  auto c = std::make_unique<Avarta>();
  c->animations.clear();
  c->animations.resize(animations.size());
  for (size_t i = 0; i < animations.size(); ++i)
    if (animations[i]) c->animations[i] = animations[i]->clone();
  c->layerSprites = layerSprites;
  return c;
}

// Loads layers again from the remembered filenames, creating a missing sequence on the way. A
// layer with an empty name is left as it is.
void Avarta::LoadAnimation() {
  if (layerSprites) layerSprites->clear();
  for (size_t i = 0; i < filenames.size(); ++i) {
    if (filenames[i].empty()) continue;
    if (i >= animations.size()) {
      engine::log::error("Avarta: no layer ", i, " for ", filenames[i], "; not loaded");
      continue;
    }
    if (!animations[i]) animations[i] = std::make_unique<SequenceAnimation>();
    animations[i]->Load(filenames[i], nullptr, false);
  }
}

SequenceAnimation* Avarta::layerAt(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= animations.size()) return nullptr;
  return animations[static_cast<size_t>(layer)].get();
}

void Avarta::setAngle(float a) {
  angle_ = a;
  for (auto& seq : animations)
    if (seq) seq->angle = a;
}

// Sectors are 45 degrees wide and centred on multiples of 45, so 30 gives UR and 200 gives D. The
// sector around 0 gives None, which setdirection accepts only if the clips have an entry for None;
// otherwise getDirection4 answers U there.
Direction Avarta::getDirection8(float a) {
  a = WrapDegrees(a);
  if (a >= 22.5f && a < 67.5f) return Direction::UR;
  if (a >= 67.5f && a < 112.5f) return Direction::R;
  if (a >= 112.5f && a < 157.5f) return Direction::RD;
  if (a >= 157.5f && a < 202.5f) return Direction::D;
  if (a >= 202.5f && a < 247.5f) return Direction::LD;
  if (a >= 247.5f && a < 292.5f) return Direction::L;
  if (a >= 292.5f && a < 337.5f) return Direction::LU;
  return Direction::None;
}

Direction Avarta::getDirection4(float a) {
  a = WrapDegrees(a);
  if (a >= 45.0f && a < 135.0f) return Direction::R;
  if (a >= 135.0f && a < 225.0f) return Direction::D;
  if (a >= 225.0f && a < 315.0f) return Direction::L;
  return Direction::U;
}

// Layer 0 decides for the whole actor: its current clip must exist in this direction and not be
// empty.
bool Avarta::checkCurrentVisibleDirection(Direction dir) const {
  const SequenceAnimation* seq = layerAt(0);
  if (!seq || !seq->clips) return false;
  auto d = seq->clips->find(dir);
  if (d == seq->clips->end()) return false;
  auto c = d->second.find(seq->currentclip);
  return c != d->second.end() && !c->second.empty();
}

// Picks the finest facing that layer 0 can show, trying eight directions, then four, then plain
// left or right. At 30 degrees it tries UR, then U, and settles on R without a further check. A
// negative layer applies the result to every layer's facing.
void Avarta::setdirection(float a, int layer) {
  a = WrapDegrees(a);
  Direction dir = getDirection8(a);
  if (!checkCurrentVisibleDirection(dir)) {
    dir = getDirection4(a);
    if (!checkCurrentVisibleDirection(dir)) dir = a < 180.0f ? Direction::R : Direction::L;
  }
  if (layer < 0) {
    for (Direction& d : currentdirection) d = dir;
  } else if (static_cast<size_t>(layer) < currentdirection.size()) {
    currentdirection[static_cast<size_t>(layer)] = dir;
  }
}

void Avarta::setScaleX(float scale) {
  for (auto& seq : animations)
    if (seq) seq->scaleX = scale;
}

void Avarta::setScaleY(float scale) {
  for (auto& seq : animations)
    if (seq) seq->scaleY = scale;
}

void Avarta::setPosition(engine::Vector3 p) {
  position = p;
  for (auto& seq : animations)
    if (seq) seq->position = p;
}

// Only the turn about the y axis affects the facing; the full rotation is just stored.
void Avarta::setRotation(engine::Quaternion r, int layer) {
  rotation = r;
  setdirection(WrapDegrees(r.eulerAngles().y), layer);
}

void Avarta::setDirection(Direction direction) {
  for (Direction& d : currentdirection) d = direction;
}

Direction Avarta::getDirection() const { return currentdirection.empty() ? Direction::None : currentdirection[0]; }

// Drops the loaded layers, so loadAnimations has to follow. Once renderLayers exists, layers draw
// at 0 until setRenderLayer changes them; without it, a layer's own index is used.
void Avarta::setAnimations(int length) {
  const size_t n = length > 0 ? static_cast<size_t>(length) : 0;
  animations.clear();
  animations.resize(n);
  renderLayers = std::vector<int>(n, 0);
}

void Avarta::loadAnimations(int layer, std::string_view filename, const engine::Material*, bool isFloor) {
  if (layer < 0 || static_cast<size_t>(layer) >= animations.size()) return;
  animations[static_cast<size_t>(layer)] = LoadAnimation(filename, nullptr, isFloor);
  // Remembers the name so that LoadAnimation() can load this layer again; any gap is filled with
  // empty names, which that reload skips.
  if (filenames.size() <= static_cast<size_t>(layer)) filenames.resize(static_cast<size_t>(layer) + 1);
  filenames[static_cast<size_t>(layer)] = filename;
}

void Avarta::setRenderLayer(int layer, int renderlayer) {
  if (!renderLayers || layer < 0 || static_cast<size_t>(layer) >= renderLayers->size()) return;
  (*renderLayers)[static_cast<size_t>(layer)] = renderlayer;
}

// The layer clocks are not rewound here; a caller that wants the new clip from its start also
// calls setTime.
void Avarta::setClipname(std::string_view name) {
  clipname = name;
  for (auto& seq : animations)
    if (seq) seq->currentclip = name;
}

void Avarta::setTime(float time) {
  for (auto& seq : animations)
    if (seq) seq->time = time;
}

void Avarta::setTime(int layer, float time) {
  if (SequenceAnimation* seq = layerAt(layer)) seq->time = time;
}

void Avarta::addDelta(float delta) {
  for (auto& seq : animations)
    if (seq) seq->time += delta;
}

bool Avarta::SampleAnimation(const ActorColors& colorsParam) {
  if (deactive) return false;
  if (!layerSprites) layerSprites = std::make_shared<LayerSprites>();
  // Hidden up front so that a sprite left over from the last frame does not linger when no layer
  // shows it again.
  for (auto& [key, sprite] : *layerSprites)
    if (engine::GameObject* go = sprite.get()) go->SetActive(false);
  bool ended = true;
  // Testing before the decrement lets an unsigned index count down to 0: three layers run 2, 1, 0.
  // ended is overwritten on each pass, so the result is that of the lowest loaded layer, or true
  // when none is loaded.
  for (size_t i = animations.size(); i-- > 0;) {
    SequenceAnimation* seq = animations[i].get();
    if (!seq) continue;
    seq->currentBasetLayer =
        renderLayers && i < renderLayers->size() ? (*renderLayers)[i] : static_cast<int>(i);
    // setAnimations does not resize currentdirection, so a layer beyond its end is sampled with
    // None.
    const Direction dir = i < currentdirection.size() ? currentdirection[i] : Direction::None;
    ended = seq->sampleanimation(seq->time, dir, seq->currentclip, colorsParam, 0);
    isEnd = ended;
    // Each layer rewinds by itself, so clips of different lengths loop independently.
    if (ended) seq->time = 0.0f;
  }
  return ended;
}

float Avarta::getTime(int layer) const {
  const SequenceAnimation* seq = layerAt(layer);
  return seq ? seq->time : 0.0f;
}
