/*
 * Evaluates keyframed curves and converts them to and from JSON. Keys stay sorted by time from
 * construction through AddKey, which lets Evaluate find the surrounding pair by binary search. A
 * time outside the keys is first wrapped by that side's mode, then interpolated like any other.
 * fromJson builds its curve through the sorting constructor and returns nothing at the first bad
 * entry.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

bool byTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// The message is optional: callers may pass null. On success fromJson leaves the string untouched.
void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// A tangent is a number, or "Infinity" / "-Infinity" for a stepped segment.
std::optional<float> readTangent(const Json& key, const char* name) {
  auto it = key.find(name);
  if (it == key.end()) return 0.0f;
  if (it->is_number()) return it->get<float>();
  if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    if (s == "Infinity") return std::numeric_limits<float>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
  }
  return std::nullopt;
}

// JSON has no infinite numbers, so these are written as the strings readTangent accepts.
Json writeTangent(float t) {
  if (std::isinf(t)) return t > 0 ? "Infinity" : "-Infinity";
  return t;
}

// Brings a time outside [first, last] back inside it by the side's wrap mode.
float wrapTime(float time, float first, float last, CurveWrap mode) {
  float span = last - first;
  // The negated test also covers a single key, whose span of 0 would make fmod return NaN.
  if (mode == CurveWrap::Clamp || !(span > 0)) return time;
  if (mode == CurveWrap::Loop) {
    float t = std::fmod(time - first, span);
    // fmod keeps the sign of its first argument. With keys from 1 to 3, time 0.5 gives -0.5, then
    // 1.5, and so reads the curve at 2.5.
    if (t < 0) t += span;
    return first + t;
  }
  // A full cycle is there and back, twice the span. With keys from 0 to 2, time 3 is on the way
  // back and reads the curve at 1.
  float t = std::fmod(time - first, 2 * span);
  if (t < 0) t += 2 * span;
  return t <= span ? first + t : first + 2 * span - t;
}

}  // namespace

const char* curveWrapName(CurveWrap mode) {
  switch (mode) {
    case CurveWrap::Loop: return "Loop";
    case CurveWrap::PingPong: return "PingPong";
    case CurveWrap::Clamp: break;
  }
  return "Clamp";
}

std::optional<CurveWrap> curveWrapFromName(std::string_view name) {
  // Trying each mode against curveWrapName keeps the spellings in one place. The match is
  // case-sensitive, and a new mode must be added to this list.
  for (CurveWrap m : {CurveWrap::Clamp, CurveWrap::Loop, CurveWrap::PingPong})
    if (name == curveWrapName(m)) return m;
  return std::nullopt;
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // A stable sort keeps keys of equal time in the order given, so two of them can form a jump: the
  // earlier one ends the left segment and the later one starts the right.
  std::stable_sort(keys_.begin(), keys_.end(), byTime);
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  // Equal times would divide by zero in the slope, so a single key with the start value is made
  // instead.
  if (timeStart == timeEnd) return AnimationCurve({{timeStart, valueStart, 0, 0}});
  float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  // With both inner tangents equal to the slope, the cubic becomes a straight line. The outer
  // tangents are not read by Evaluate.
  return AnimationCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({{timeStart, valueStart, 0, 0}});
  return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe key) {
  // lower_bound finds the first key not before the new one: either the key to replace or the place
  // that keeps the order.
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key, byTime);
  if (it != keys_.end() && it->time == key.time)
    *it = key;
  else
    keys_.insert(it, key);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  if (time < first.time)
    time = wrapTime(time, first.time, last.time, preWrapMode);
  else if (time > last.time)
    time = wrapTime(time, first.time, last.time, postWrapMode);
  // The negated test also catches NaN, which would otherwise pick a segment past the end.
  if (!(time > first.time)) return first.value;
  // Exactly at the last key the time has not been wrapped, so the last value is returned even for
  // Loop. One full span later the wrap lands on the first key instead.
  if (time >= last.time) return last.value;

  // first.time < time < last.time, so k1 exists and k1.time > k0.time.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k0 = *(next - 1);
  const Keyframe& k1 = *next;
  // An infinite tangent would spoil the sum below. Either sign, on either side of the segment,
  // holds the left value until the next key.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

  float dt = k1.time - k0.time;
  float s = (time - k0.time) / dt;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the 0 to 1 range of s. Keys (0, 0)
  // with out tangent 2 and (1, 1) with in tangent 0 give 0.140625 * 2 + 0.15625 = 0.4375 at time
  // 0.25.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

std::optional<AnimationCurve> AnimationCurve::fromJson(const Json& json, std::string* error) {
  if (!json.is_object() || !json.contains("keys") || !json["keys"].is_array()) {
    setError(error, "a curve needs a \"keys\" array");
    return std::nullopt;
  }
  std::vector<Keyframe> keys;
  int index = 0;
  for (const auto& k : json["keys"]) {
    // Counts from 0 in the order of the input, before sorting.
    std::string where = "key " + std::to_string(index++);
    if (!k.is_object() || !k.contains("time") || !k["time"].is_number() || !k.contains("value") ||
        !k["value"].is_number()) {
      setError(error, where + " needs numeric \"time\" and \"value\"");
      return std::nullopt;
    }
    Keyframe key;
    key.time = k["time"].get<float>();
    key.value = k["value"].get<float>();
    // An infinite time would make dt infinite and the interpolation NaN.
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) {
      setError(error, where + " has a time or value out of float range");
      return std::nullopt;
    }
    std::optional<float> in = readTangent(k, "inTangent");
    std::optional<float> out = readTangent(k, "outTangent");
    if (!in || !out) {
      setError(error, where + " has a tangent that is neither a number nor \"Infinity\"");
      return std::nullopt;
    }
    key.inTangent = *in;
    key.outTangent = *out;
    keys.push_back(key);
  }
  AnimationCurve curve(std::move(keys));
  // The pointers lead into curve, so one loop can check and set both modes; an absent one keeps
  // its Clamp default.
  for (auto [name, mode] :
       {std::pair{"preWrapMode", &curve.preWrapMode}, {"postWrapMode", &curve.postWrapMode}}) {
    auto it = json.find(name);
    if (it == json.end()) continue;
    std::optional<CurveWrap> m =
        it->is_string() ? curveWrapFromName(it->get_ref<const std::string&>()) : std::nullopt;
    if (!m) {
      setError(error, std::string(name) + " must be \"Clamp\", \"Loop\" or \"PingPong\"");
      return std::nullopt;
    }
    *mode = *m;
  }
  return curve;
}

Json AnimationCurve::toJson() const {
  Json keys = Json::array();
  for (const Keyframe& k : keys_) {
    keys.push_back({{"time", k.time},
                    {"value", k.value},
                    {"inTangent", writeTangent(k.inTangent)},
                    {"outTangent", writeTangent(k.outTangent)}});
  }
  Json out = {{"keys", keys}};
  // Clamp is left out because fromJson assumes it when the name is absent.
  if (preWrapMode != CurveWrap::Clamp) out["preWrapMode"] = curveWrapName(preWrapMode);
  if (postWrapMode != CurveWrap::Clamp) out["postWrapMode"] = curveWrapName(postWrapMode);
  return out;
}

}  // namespace engine
