#pragma once
// One loaded sprite-frame clip file and the drawing state of one user: given a clock, a
// direction and a clip name it inserts one sprite instance per visible placement of the frame
// into the sprite batches (render/SpriteMeshRenderer.h). Ten frames a second.
//
//   SequenceAnimation seq;
//   seq.Load("goblin", nullptr, false);            // "spriteanimations/goblin", sheets via SpritesPool
//   SequenceAnimation::setView(rig.worldCorners);  // once a frame: placements outside are skipped
//   seq.position = feet; seq.scaleX = seq.scaleY = 1;
//   bool ended = seq.sampleanimation(seq.time, Direction::R, "run", colors, 0);
//   auto other = seq.clone();                      // shares the clip table, own clock and place
//
// The clip table is read-only once loaded and shared by every clone. A file that is missing
// or refused leaves an empty table (logged): nothing draws and every clip reports its end.
// Without a view set (tests, previews) nothing is culled.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Direction.h"
#include "engine/core/BlockRecycler.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"

class AvartaBehavior;

struct ImgLayer {
  int32_t layer = 0;
  float x = 0.0f;
  float y = 0.0f;  // pixels, down positive
  int32_t spritehash = 0;  // 0: the sprite was not found at load
  float flip = 2.0f;  // 1 mirrored, 2 plain
};

using ImgFrame = std::vector<ImgLayer>;
using SequenceClips = std::map<std::string, std::vector<ImgFrame>, std::less<>>;
using SequenceClipTable = std::map<Direction, SequenceClips>;

// The view's corners on the ground (far-left, far-right, near-right, near-left) and the main
// camera's forward direction, which carries a sprite's top down to the ground.
struct SpriteView {
  std::array<engine::Vector3, 4> corners{};
  engine::Vector3 forward{0.0f, -1.0f, 0.0f};
};

class SequenceAnimation {
 public:
  static constexpr float FrameTime = 0.1f;

  // A clone per monster made: recycled memory (render/Avarta.h).
  static void* operator new(std::size_t n) { return engine::BlockRecycler::take(n); }
  static void operator delete(void* p, std::size_t n) noexcept { engine::BlockRecycler::give(p, n); }

  engine::Vector3 position;
  float angle = 0.0f;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  std::shared_ptr<const SequenceClipTable> clips;
  std::string currentclip;
  float time = 0.0f;
  int currentBasetLayer = 0;
  // Set by a clip preview: frames go into its child objects instead of the batches, with no
  // culling, scale or angle (the preview's transform places the figure). A preview that is
  // gone draws nothing.
  engine::Handle<AvartaBehavior> renderer;

  // Reads "spriteanimations/" + filename from the bound engine's resources.
  void Load(std::string_view filename, std::shared_ptr<engine::Material> material, bool isFloor);
  // The same from bytes already in hand (tests, tools).
  void Load(std::span<const uint8_t> bytes, std::string_view filename,
            std::shared_ptr<engine::Material> material, bool isFloor);

  std::unique_ptr<SequenceAnimation> clone() const;
  // Seconds: frame count / 10; 0 for an empty name, a missing direction or clip.
  float getlength(Direction direction, std::string_view clipname) const;
  // Draws the frame for the clock; true when the clock has passed the clip's end (the last
  // frame is drawn), or when there is no such direction or clip (nothing is drawn). An empty
  // clip name draws nothing and gives false. layer 0: world batches, else UI batches.
  bool sampleanimation(float time, Direction direction, std::string_view clipname,
                       const std::array<float, 8>& colorsParam, int layer);
  void sample(Direction direction, std::string_view clipname, int currentframe, int layer,
              const std::array<float, 8>& colorsParam);

  // The frame index at a clock, computed in single precision as the clips were authored.
  static int frameAt(float time);

  // The view sprites are culled against; setView reads the main camera's forward direction.
  static void setView(const std::array<engine::Vector3, 4>& corners);
  static void setView(const SpriteView& view);
  static void clearView();
  static const SpriteView* view();

 private:
  const std::vector<ImgFrame>* findClip(Direction direction, std::string_view clipname) const;
  const std::vector<ImgFrame>* findInTable(Direction direction, std::string_view clipname) const;
  void drawFrame(const std::vector<ImgFrame>& frames, int currentframe, int layer,
                 const std::array<float, 8>& colorsParam);

  // The last clip looked up, and what the table answered (nullptr: no such clip).
  struct Lookup {
    std::shared_ptr<const SequenceClipTable> table;  // held, so its address is never reused meanwhile
    Direction direction = Direction::None;
    std::string name;
    const std::vector<ImgFrame>* frames = nullptr;
  };
  mutable Lookup lookup_;
};

// "D", "RD", ... for the eight flags; the number for anything else.
std::string DirectionName(Direction direction);
