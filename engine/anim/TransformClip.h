#pragma once
// An animation of transforms: position, rotation (Euler degrees) and scale curves per
// object path, with a length. Sampled onto an object subtree at any time.
//
//   auto clip = resources.load<engine::TransformClip>("map/anim/windmill");
//   clip->SampleAnimation(root, 0.4f);        // sets the local values the curves animate
//   float t = clip->length;                    // who plays it decides how time wraps
//
// JSON form:
//   {"length": 1.0, "loop": true,
//    "curves": [{"path": "blade", "property": "localEulerAngles.z", "curve": {"keys": [...]}}]}
// "path" is below the root ("" is the root itself); "property" is localPosition, localEulerAngles
// or localScale with .x, .y or .z. Axes without a curve keep their current values. A
// missing "length" is the time of the last key. A path not found on the sampled subtree is
// skipped (SampleAnimation counts them).
// Optional "events": [{"time": 0.5, "function": "OnOpened", "argument": "box"}] are methods
// called by name on the animated object when an Animator plays past their time.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Json.h"

namespace engine {

class GameObject;
class Resources;
struct ResourceFile;

enum class TransformProperty {
  PositionX,
  PositionY,
  PositionZ,
  RotationX,
  RotationY,
  RotationZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  Count
};

// "localPosition.x" and so on; nullopt for anything else.
std::optional<TransformProperty> transformPropertyFromName(std::string_view name);
const char* transformPropertyName(TransformProperty property);

struct ClipEvent {
  float time = 0.0f;
  std::string function;
  std::string argument;
};

class TransformClip {
 public:
  static constexpr std::string_view kKind = "transformclip";
  static std::vector<std::string_view> extensions() { return {".json"}; }
  static std::shared_ptr<TransformClip> load(const ResourceFile& file, Resources& resources);
  static std::shared_ptr<TransformClip> fromJson(const Json& json, std::string* error = nullptr);
  Json toJson() const;

  std::string name;
  float length = 0.0f;
  bool loop = false;
  std::vector<ClipEvent> events;  // in time order

  // Replaces the curve of that path and property if it has one.
  void SetCurve(const std::string& path, TransformProperty property, AnimationCurve curve);
  // Returns how many of the clip's paths were not found below root.
  int SampleAnimation(GameObject* root, float time) const;

  // The time of the last key over every curve.
  float lastKeyTime() const;

 private:
  struct Track {
    std::string path;
    std::array<std::optional<AnimationCurve>, static_cast<size_t>(TransformProperty::Count)> curves;
    bool any(TransformProperty first) const;
  };
  static void sampleTrack(const Track& track, GameObject* target, float time);
  std::vector<Track> tracks_;
};

}  // namespace engine
