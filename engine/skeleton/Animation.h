#pragma once
// One clip of a skeleton: timelines that key bones and slots, and named event keys.
//
//   const Animation* walk = data->findAnimation("walk");
//   walk->Apply(skeleton, 0.25f);     // writes the pose at 0.25 s (held flat outside the keys)
//
// Values are relative to the setup pose: a rotate key adds degrees to the bone's setup
// rotation, a translate key adds to its setup x, y, a scale key multiplies its setup scale.
// Slot keys set an attachment by name (null: none) or a colour. Each key eases towards the
// next one linearly, stepped (holds), or along a bezier [cx1, cy1, cx2, cy2] on the unit square.
// AnimationState plays clips; this class only samples them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Json.h"
#include "engine/core/Vector2.h"

namespace engine {

class Skeleton;
class SkeletonData;
struct EventData;

struct KeyCurve {
  enum class Kind { Linear, Stepped, Bezier };
  Kind kind = Kind::Linear;
  float cx1 = 0.0f, cy1 = 0.0f, cx2 = 1.0f, cy2 = 1.0f;
  // The eased fraction for a time fraction in [0, 1].
  float Apply(float fraction) const;
};

// What a timeline keys, per bone or slot; AnimationState puts properties that no clip keys
// any more back to their setup values.
enum KeyedBit : uint8_t {
  KeyRotate = 1,
  KeyTranslate = 2,
  KeyScale = 4,
  KeyAttachment = 8,
  KeyColor = 16,
};

class Timeline {
 public:
  virtual ~Timeline() = default;
  virtual void Apply(Skeleton& skeleton, float time) const = 0;
  bool targetsSlot() const { return bit == KeyAttachment || bit == KeyColor; }
  float lastTime() const { return times.empty() ? 0.0f : times.back(); }

  int target = 0;  // bone or slot index
  KeyedBit bit = KeyRotate;
  std::vector<float> times;
  std::vector<KeyCurve> curves;  // one per key: how it eases to the next

 protected:
  // Index of the key in effect at `time` (0 before the first) and the eased fraction to the next.
  int Locate(float time, float& fraction) const;
};

class RotateTimeline final : public Timeline {
 public:
  void Apply(Skeleton& skeleton, float time) const override;
  std::vector<float> angles;
};

// Translate and scale share this shape; `bit` says which.
class Vector2Timeline final : public Timeline {
 public:
  void Apply(Skeleton& skeleton, float time) const override;
  std::vector<Vector2> values;
};

class AttachmentTimeline final : public Timeline {
 public:
  void Apply(Skeleton& skeleton, float time) const override;
  std::vector<std::string> names;  // empty: no attachment
};

class ColorTimeline final : public Timeline {
 public:
  void Apply(Skeleton& skeleton, float time) const override;
  std::vector<Color> colors;
};

struct EventKey {
  float time = 0.0f;
  const EventData* data = nullptr;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
};

class Animation {
 public:
  std::string name;
  float duration = 0.0f;
  std::vector<std::unique_ptr<Timeline>> timelines;
  std::vector<EventKey> events;  // sorted by time

  // Writes every timeline's value at `time` (clip time) into the skeleton.
  void Apply(Skeleton& skeleton, float time) const;
  // Ors this clip's keyed bits into per-bone and per-slot masks (sized by the caller).
  void CollectKeyed(std::vector<uint8_t>& bones, std::vector<uint8_t>& slots) const;

  // Parses one clip; bad keys fail the clip, unknown bones, slots and events are logged and skipped.
  static std::unique_ptr<Animation> FromJson(const std::string& name, const Json& json,
                                             const SkeletonData& data, std::string* error);
};

}  // namespace engine
