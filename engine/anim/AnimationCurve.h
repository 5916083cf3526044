#pragma once
// A keyframed float curve: cubic Hermite between keys; outside them each side wraps by its
// mode: held flat (Clamp, the default), repeated (Loop) or mirrored back and forth (PingPong).
//
//   engine::AnimationCurve c({{0, 0, 0, 2}, {1, 1, 0, 0}});  // keys: time, value, in, out
//   float v = c.Evaluate(0.25f);
//   auto parsed = engine::AnimationCurve::fromJson(json, &error);  // nullopt + error on bad data
//   engine::Json j = c.toJson();
//
// JSON form: {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, ...],
//             "preWrapMode": "Clamp", "postWrapMode": "Loop"} (modes optional, Clamp when absent).
// Tangents default to 0; "Infinity" / "-Infinity" (strings) make a stepped segment that
// holds the left key's value. Keys are kept sorted by time.
// An empty curve evaluates to 0; a single key to its value.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"

namespace engine {

enum class CurveWrap { Clamp, Loop, PingPong };

const char* curveWrapName(CurveWrap mode);
std::optional<CurveWrap> curveWrapFromName(std::string_view name);

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  static AnimationCurve Constant(float timeStart, float timeEnd, float value);
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

  float Evaluate(float time) const;

  // How the curve reads before its first key and after its last one.
  CurveWrap preWrapMode = CurveWrap::Clamp;
  CurveWrap postWrapMode = CurveWrap::Clamp;

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  bool empty() const { return keys_.empty(); }
  // Inserts in time order; a key at the same time as an existing one replaces it.
  void AddKey(Keyframe key);
  float firstTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float lastTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  static std::optional<AnimationCurve> fromJson(const Json& json, std::string* error = nullptr);
  Json toJson() const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
