/*
 * Turns a clip file into a table of frames and draws one frame at a time as sprite instances. Load
 * resolves sprite names to hashes and hands the sprites to the pool for meshing; sampleanimation
 * then picks a frame from a clock, while sample takes an index, and both go through findClip and
 * drawFrame. drawFrame culls against one static view, then sends placements to the world batches,
 * the UI batches or a preview. The view has to be set before the drawing it should affect.
 */
#include "render/SequenceAnimation.h"

#include <cmath>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "render/AvartaBehavior.h"
#include "render/BatchTarget.h"
#include "render/SequenceClipFile.h"
#include "render/SpriteMeshRenderer.h"
#include "render/SpriteMeshes.h"
#include "render/SpritesPool.h"

namespace {

using engine::Vector3;

// One side of the view: a point is outside when Dot(normal, p - middle) > 0.
struct ViewEdge {
  Vector3 normal;
  Vector3 middle;
  bool outside(Vector3 p) const { return Vector3::Dot(normal, p - middle) > 0.0f; }
};

// The view with its edges worked out once when it is set, not for every placement.
struct ViewState {
  SpriteView view;
  std::array<ViewEdge, 4> edges;  // top (far), right, bottom (near), left
};

std::optional<ViewState>& viewSlot() {
  // Made on first use and shared by all animations; an empty slot means there is no view to cull
  // against.
  static std::optional<ViewState> view;
  return view;
}

// Outside the edge a-b: the normal (-e.z, e.y, e.x) of the edge's direction points away from
// the view when the corners go far-left, far-right, near-right, near-left.
ViewEdge edgeOf(Vector3 a, Vector3 b) {
  // For a far edge from (0,0,10) to (10,0,10), e becomes (1,0,0) and the normal (0,0,1), so a
  // point at z 12 gives a Dot of 2 and is outside.
  Vector3 e = b - a;
  const float len = e.magnitude();
  // Corners that coincide give a zero normal, so that edge culls nothing.
  e = len > 0.00001f ? e / len : Vector3(0, 0, 0);
  return {Vector3(-e.z, e.y, e.x), (a + b) * 0.5f};
}

ViewState stateOf(const SpriteView& v) {
  ViewState s{v, {}};
  for (size_t i = 0; i < 4; ++i) s.edges[i] = edgeOf(v.corners[i], v.corners[(i + 1) % 4]);
  return s;
}

void addClips(SequenceClipTable& table, const SequenceClipFile& file, std::string_view filename,
              const std::shared_ptr<engine::Material>& material, bool isFloor) {
  for (const ClipFileBlock& block : file.blocks) {
    const Direction dir = static_cast<Direction>(block.direction);
    // Two blocks with the same direction merge into one map, which is why a repeated clip name can
    // turn up here.
    SequenceClips& clips = table[dir];
    for (const ClipFileClip& clip : block.clips) {
      if (clips.count(clip.name) != 0) {
        engine::log::error("Clip file ", filename, ": clip ", clip.name, " repeated under ",
                           DirectionName(dir), "; the first stays");
        continue;
      }
      std::vector<ImgFrame> frames(clip.frames.size());
      for (size_t f = 0; f < clip.frames.size(); ++f) {
        const ClipFileFrame& in = clip.frames[f];
        frames[f].resize(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
          const ClipFilePlacement& p = in[i];
          ImgLayer& out = frames[f][i];
          out.layer = p.layer;
          out.x = static_cast<float>(p.x);
          out.y = static_cast<float>(p.y);
          // A float, because drawFrame passes it on as the fourth component of the instance
          // position.
          out.flip = p.flip ? 1.0f : 2.0f;
          std::shared_ptr<const Sprite> sprite;
          // An unknown name keeps its place in the frame with spritehash 0, so the placements
          // after it keep their index.
          if (SpritesPool::TryGetValue(p.sprite, sprite)) {
            out.spritehash = sprite->identity;
            SpritesPool::spriteToMesh(sprite, material, isFloor);
          } else {
            engine::log::error("Not Found Name:", p.sprite, ",filename:", filename, ",clipname:", clip.name,
                               "Direction:", DirectionName(dir), ",frameindex:", f, ",layoutindex:", i);
          }
        }
      }
      clips.emplace(clip.name, std::move(frames));
    }
  }
}

}  // namespace

std::string DirectionName(Direction d) {
  switch (d) {
    case Direction::None: return "None";
    case Direction::D: return "D";
    case Direction::RD: return "RD";
    case Direction::R: return "R";
    case Direction::UR: return "UR";
    case Direction::U: return "U";
    case Direction::LU: return "LU";
    case Direction::L: return "L";
    case Direction::LD: return "LD";
    case Direction::All: return "All";
  }
  return std::to_string(static_cast<int32_t>(d));
}

void SequenceAnimation::Load(std::string_view filename, std::shared_ptr<engine::Material> material, bool isFloor) {
  // Reset before anything can fail, so a failed load does not leave the previous file's clips in
  // use.
  scaleX = scaleY = 1.0f;
  angle = 0.0f;
  clips = std::make_shared<const SequenceClipTable>();
  engine::Engine* eng = BatchTarget::engine();
  if (!eng) {
    engine::log::error("SequenceAnimation: no engine to load clip file ", filename, " from");
    return;
  }
  std::optional<std::vector<uint8_t>> bytes = eng->resources.loadBytes("spriteanimations/" + std::string(filename));
  if (!bytes) {
    engine::log::error("SequenceAnimation: no clip file spriteanimations/", filename);
    return;
  }
  Load(*bytes, filename, std::move(material), isFloor);
}

void SequenceAnimation::Load(std::span<const uint8_t> bytes, std::string_view filename,
                             std::shared_ptr<engine::Material> material, bool isFloor) {
  scaleX = scaleY = 1.0f;
  angle = 0.0f;
  auto table = std::make_shared<SequenceClipTable>();
  // clips shares the table while it is still empty: a refused file leaves it so, and addClips
  // later fills the same object through the non-const pointer.
  clips = table;
  std::string why;
  std::optional<SequenceClipFile> file = ReadSequenceClipFile(bytes, &why);
  if (!file) {
    engine::log::error("SequenceAnimation: clip file ", filename, " refused: ", why);
    return;
  }
  // The sheets go into the pool before addClips looks sprites up by name. Files below version 3
  // list none, so this loop does nothing for them.
  for (const std::string& sheet : file->sheets) {
    engine::log::info("Load Texture Names:", sheet);
    SpritesPool::LoadTexture(sheet);
  }
  addClips(*table, *file, filename, material, isFloor);
}

std::unique_ptr<SequenceAnimation> SequenceAnimation::clone() const {
  // Position, angle, scale and base layer are not copied. The clone starts at scale 0, so its user
  // has to set these before drawing.
  auto c = std::make_unique<SequenceAnimation>();
  c->clips = clips;
  c->currentclip = currentclip;
  c->time = time;
  c->renderer = renderer;
  return c;
}

const std::vector<ImgFrame>* SequenceAnimation::findClip(Direction direction, std::string_view clipname) const {
  if (!clips) return nullptr;
  // A user draws the same clip and facing frame after frame: remember the last answer (the
  // table it came from is read-only, and kept alive by `clips`).
  if (lookup_.table == clips && lookup_.direction == direction && lookup_.name == clipname)
    return lookup_.frames;
  // A miss is stored too, so a null answer is given again without a search. This writes to a
  // mutable member in a const method: one animation must not be sampled from two threads at once.
  lookup_.table = clips;
  lookup_.direction = direction;
  lookup_.name = clipname;
  lookup_.frames = findInTable(direction, clipname);
  return lookup_.frames;
}

const std::vector<ImgFrame>* SequenceAnimation::findInTable(Direction direction, std::string_view clipname) const {
  // findClip has already checked that clips is not null. The pointer returned stays good because
  // map nodes do not move and the table is not changed after loading.
  auto d = clips->find(direction);
  if (d == clips->end()) return nullptr;
  auto c = d->second.find(clipname);
  return c == d->second.end() ? nullptr : &c->second;
}

float SequenceAnimation::getlength(Direction direction, std::string_view clipname) const {
  if (clipname.empty()) return 0.0f;
  const std::vector<ImgFrame>* frames = findClip(direction, clipname);
  // Seven frames give 0.7 seconds. The 10 is the inverse of FrameTime, so the two must change
  // together.
  return frames ? static_cast<float>(frames->size()) / 10.0f : 0.0f;
}

int SequenceAnimation::frameAt(float t) {
  // Rounds down, not toward zero: 0.25 gives frame 2 and -0.05 gives -1, which draws nothing,
  // where a plain cast would give 0. NaN fails the comparison below and also gives -1.
  const float f = std::floor(t / FrameTime);
  // Clocks are small; a huge or broken one must not reach an undefined conversion.
  if (!(f > -1e9f)) return -1;
  if (f > 1e9f) return 1000000000;
  return static_cast<int>(f);
}

bool SequenceAnimation::sampleanimation(float t, Direction direction, std::string_view clipname,
                                        const std::array<float, 8>& colorsParam, int layer) {
  if (clipname.empty()) return false;
  const std::vector<ImgFrame>* frames = findClip(direction, clipname);
  if (!frames) return true;
  int frame = frameAt(t);
  bool ended = false;
  const int count = static_cast<int>(frames->size());
  // With 5 frames, a clock of 0.45 draws frame 4; 0.55 gives 5, which is held at 4 and reported as
  // ended. A clip without frames goes to -1, which drawFrame rejects.
  if (frame >= count) {
    frame = count - 1;
    ended = true;
  }
  drawFrame(*frames, frame, layer, colorsParam);
  return ended;
}

void SequenceAnimation::sample(Direction direction, std::string_view clipname, int currentframe, int layer,
                               const std::array<float, 8>& colorsParam) {
  // Unlike sampleanimation, an index past the end is not held at the last frame: drawFrame drops
  // it.
  if (currentframe < 0) return;
  const std::vector<ImgFrame>* frames = findClip(direction, clipname);
  if (frames) drawFrame(*frames, currentframe, layer, colorsParam);
}

void SequenceAnimation::drawFrame(const std::vector<ImgFrame>& frames, int currentframe, int layer,
                                  const std::array<float, 8>& colorsParam) {
  if (currentframe < 0 || currentframe >= static_cast<int>(frames.size())) return;
  const std::optional<ViewState>& view = viewSlot();
  const SpriteView* v = view ? &view->view : nullptr;
  // The far edge is tested once, with the figure's own position; the other three edges need the
  // extent of a single sprite and are tested in the loop.
  if (v && view->edges[0].outside(position)) return;
  // Comparing with an empty handle asks whether a preview was set, get() whether it still exists.
  // One that is gone must return here and not fall through to the batches.
  if (renderer != engine::Handle<AvartaBehavior>()) {
    if (AvartaBehavior* preview = renderer.get())
      for (const ImgLayer& p : frames[static_cast<size_t>(currentframe)]) preview->placeLayer(p, currentBasetLayer, layer);
    return;
  }
  for (const ImgLayer& p : frames[static_cast<size_t>(currentframe)]) {
    // A negative sum hides the placement: layer -1 is skipped on base 0 but drawn on base 1.
    if (p.layer + currentBasetLayer < 0) continue;
    const SpriteData* data = SpritesPool::FindSpriteData(p.spritehash);
    if (!data || !data->mesh) continue;
    // An x of 150 becomes 1.5 units. The file's y counts downwards, so it is negated, and it has
    // its own scale in yunit.
    const float tx = p.x * 0.01f;
    const float ty = -(p.y * yunit);
    if (v) {
      const Vector3 mn = data->mesh->bounds().min();
      const Vector3 mx = data->mesh->bounds().max();
      const Vector3 left(position.x + scaleX * (tx + mn.x), position.y, position.z);
      // A sprite has left the view on the right only when its left end has, so left is tested
      // against the right edge and right against the left edge.
      if (view->edges[1].outside(left)) continue;
      const Vector3 right(position.x + scaleX * (tx + mx.x), position.y, position.z);
      if (view->edges[3].outside(right)) continue;
      const Vector3 top(right.x, position.y + scaleY * (ty + mx.y), position.z);
      const Vector3 f = v->forward;
      // A level view direction never meets the ground; the near test is then skipped and the
      // sprite kept.
      if (std::fabs(f.y) > 1e-6f) {
        // Slides the top along the view direction down to y 0. With top.y 2 and f (0,-0.8,0.6), s
        // is 2.5 and the ground point lies 1.5 further along z, so a sprite whose feet are below
        // the near edge stays while its top shows.
        const float s = -top.y / f.y;
        const Vector3 ground(top.x + f.x * s, 0.0f, top.z + f.z * s);
        if (view->edges[2].outside(ground)) continue;
      }
    }
    // Layer 3 on base 1 gives -(0.03 + 0.5) = -0.53. One base layer weighs as much as 50 placement
    // layers, so figures stay apart while their layers span less than that.
    const float factor = -(static_cast<float>(p.layer) * 0.01f + static_cast<float>(currentBasetLayer) * 0.5f);
    const engine::Vector4 at(position.x, position.y, position.z, p.flip);
    if (layer == 0)
      SpriteMeshRenderer::insertSpriteData(*data, at, {tx, ty}, angle, scaleX, scaleY, factor, colorsParam);
    else
      SpriteMeshRenderer::insertSpriteDataUI(*data, at, {tx, ty}, angle, scaleX, scaleY, factor, colorsParam);
  }
}

void SequenceAnimation::setView(const std::array<engine::Vector3, 4>& corners) {
  SpriteView v;
  v.corners = corners;
  // With no main camera, forward keeps its default of straight down, and a sprite's top drops onto
  // its own x and z.
  if (engine::Camera* cam = mainCamera()) v.forward = cam->transform()->forward();
  viewSlot() = stateOf(v);
}

void SequenceAnimation::setView(const SpriteView& view) { viewSlot() = stateOf(view); }
void SequenceAnimation::clearView() { viewSlot().reset(); }
// Points into the shared slot: clearView ends its life, and setView changes what it shows.
const SpriteView* SequenceAnimation::view() { return viewSlot() ? &viewSlot()->view : nullptr; }
