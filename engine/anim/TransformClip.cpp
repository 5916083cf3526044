/*
 * Holds animation curves grouped into one track per object path, and poses a GameObject's subtree
 * by evaluating them at a given time. fromJson checks each curve entry and stores it through
 * SetCurve, then reads events, loop and length; toJson writes the same form back. Sampling
 * overwrites the keyed axes of a transform and keeps the current value of the others. Wrapping the
 * time of a looping clip is left to the caller.
 */
#include "engine/anim/TransformClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

namespace {

// The position in this table is the enum value, used for lookups both ways and as the curve slot,
// so the order must match TransformProperty. The assertion below compares the count only and won't
// notice two swapped names.
constexpr const char* kPropertyNames[] = {
    "localPosition.x",    "localPosition.y", "localPosition.z", "localEulerAngles.x", "localEulerAngles.y",
    "localEulerAngles.z", "localScale.x",    "localScale.y",    "localScale.z",
};
static_assert(std::size(kPropertyNames) == static_cast<size_t>(TransformProperty::Count));

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

size_t index(TransformProperty p) { return static_cast<size_t>(p); }

}  // namespace

std::optional<TransformProperty> transformPropertyFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kPropertyNames); ++i)
    if (name == kPropertyNames[i]) return static_cast<TransformProperty>(i);
  return std::nullopt;
}

const char* transformPropertyName(TransformProperty property) {
  // Count is one past the last name, so it must not reach the table.
  return property == TransformProperty::Count ? "" : kPropertyNames[index(property)];
}

// Pass the x property of a group: the test reads that slot and the next two. ScaleX, at 6 in the
// name table, covers 6 to 8.
bool TransformClip::Track::any(TransformProperty first) const {
  size_t i = index(first);
  return curves[i] || curves[i + 1] || curves[i + 2];
}

// A second curve for the same path and property replaces the first. Tracks stay in the order their
// paths were first set, which is also the order they are sampled and written in.
void TransformClip::SetCurve(const std::string& path, TransformProperty property, AnimationCurve curve) {
  if (property == TransformProperty::Count) return;
  auto it = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.path == path; });
  if (it == tracks_.end()) {
    tracks_.push_back(Track{.path = path, .curves = {}});
    // push_back may have moved the tracks, so the iterator is taken afresh.
    it = tracks_.end() - 1;
  }
  it->curves[index(property)] = std::move(curve);
}

float TransformClip::lastKeyTime() const {
  // Starting from 0 means a clip without keys has length 0, and the result is never negative.
  float last = 0.0f;
  for (const Track& t : tracks_)
    for (const auto& c : t.curves)
      if (c && !c->empty()) last = std::max(last, c->lastTime());
  return last;
}

void TransformClip::sampleTrack(const Track& track, GameObject* target, float time) {
  Transform* tr = target->transform();
  // Gives the curve's value, or the current one for an axis without a curve, so a clip that keys
  // only y leaves x and z as they were.
  auto value = [&](TransformProperty p, float current) {
    const auto& c = track.curves[index(p)];
    return c ? c->Evaluate(time) : current;
  };
  // Groups without a curve are skipped, so the clip doesn't write to them at all.
  if (track.any(TransformProperty::PositionX)) {
    Vector3 p = tr->localPosition;
    tr->localPosition = {value(TransformProperty::PositionX, p.x), value(TransformProperty::PositionY, p.y),
                         value(TransformProperty::PositionZ, p.z)};
  }
  if (track.any(TransformProperty::RotationX)) {
    bool all = track.curves[index(TransformProperty::RotationX)] &&
               track.curves[index(TransformProperty::RotationY)] &&
               track.curves[index(TransformProperty::RotationZ)];
    // Reading Euler angles back from a rotation is only needed for axes the clip leaves alone.
    Vector3 e = all ? Vector3{} : tr->localEulerAngles();
    // A rotation can't be set axis by axis, so all three angles are gathered and the quaternion is
    // built anew. With all three curves present, e is never read.
    tr->localRotation =
        Quaternion::Euler(value(TransformProperty::RotationX, e.x), value(TransformProperty::RotationY, e.y),
                          value(TransformProperty::RotationZ, e.z));
  }
  if (track.any(TransformProperty::ScaleX)) {
    Vector3 s = tr->localScale;
    tr->localScale = {value(TransformProperty::ScaleX, s.x), value(TransformProperty::ScaleY, s.y),
                      value(TransformProperty::ScaleZ, s.z)};
  }
}

// Returns how many tracks found no object; the rest are still applied. With three tracks and one
// path not found, two are posed and the result is 1. A null root counts every track as missing.
int TransformClip::SampleAnimation(GameObject* root, float time) const {
  if (!root) return static_cast<int>(tracks_.size());
  int missing = 0;
  for (const Track& track : tracks_) {
    GameObject* target = root->Find(track.path);
    if (!target) {
      ++missing;
      continue;
    }
    sampleTrack(track, target, time);
  }
  return missing;
}

std::shared_ptr<TransformClip> TransformClip::fromJson(const Json& json, std::string* error) {
  if (!json.is_object() || !json.contains("curves") || !json["curves"].is_array()) {
    setError(error, "a transform clip needs a \"curves\" array");
    return nullptr;
  }
  auto clip = std::make_shared<TransformClip>();
  const Json& curves = json["curves"];
  for (size_t i = 0; i < curves.size(); ++i) {
    const Json& b = curves[i];
    std::string where = "curve " + std::to_string(i);
    if (!b.is_object() || !b.contains("property") || !b["property"].is_string()) {
      setError(error, where + " needs a \"property\"");
      return nullptr;
    }
    std::optional<TransformProperty> property = transformPropertyFromName(b["property"].get<std::string>());
    if (!property) {
      setError(error, where + ": unknown property \"" + b["property"].get<std::string>() + "\"");
      return nullptr;
    }
    // A missing path becomes "", so such curves share one track.
    std::string path = b.contains("path") && b["path"].is_string() ? b["path"].get<std::string>() : "";
    std::string why;
    // Without a "curve" key nothing is parsed and why stays empty, which selects the "no
    // \"curve\"" message below.
    auto curve = b.contains("curve") ? AnimationCurve::fromJson(b["curve"], &why) : std::nullopt;
    if (!curve) {
      setError(error, where + ": " + (why.empty() ? "no \"curve\"" : why));
      return nullptr;
    }
    clip->SetCurve(path, *property, std::move(*curve));
  }
  if (json.contains("events")) {
    const Json& events = json["events"];
    // The is_array test sits in the loop condition, so a value of another type skips the loop and
    // is reported after it.
    for (size_t i = 0; events.is_array() && i < events.size(); ++i) {
      const Json& e = events[i];
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") ||
          !e["function"].is_string()) {
        setError(error, "event " + std::to_string(i) + " needs a numeric \"time\" and a \"function\"");
        return nullptr;
      }
      std::string argument =
          e.contains("argument") && e["argument"].is_string() ? e["argument"].get<std::string>() : "";
      clip->events.push_back({e["time"].get<float>(), e["function"].get<std::string>(), argument});
    }
    if (!events.is_array()) {
      setError(error, "\"events\" must be an array");
      return nullptr;
    }
    // The file may list events in any order. Times 0.5, 0.2, 0.5 become 0.2, 0.5, 0.5, and the
    // stable sort keeps the two equal ones in file order.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
  clip->loop = json.contains("loop") && json["loop"].is_boolean() && json["loop"].get<bool>();
  if (json.contains("length") && json["length"].is_number()) {
    clip->length = json["length"].get<float>();
    // Written as a negated >= so that NaN, for which every comparison is false, is refused along
    // with negative lengths.
    if (!(clip->length >= 0.0f) || !std::isfinite(clip->length)) {
      setError(error, "\"length\" must be 0 or more");
      return nullptr;
    }
  } else {
    // Needs the curves to be in place already. Keys ending at 0.5 and 1.25 give 1.25; an event
    // after the last key does not lengthen the clip.
    clip->length = clip->lastKeyTime();
  }
  return clip;
}

// Writes one entry for each curve, repeating the path, as fromJson expects. The length is always
// written, so one that differs from the last key time survives a round trip. The clip's name is
// not included.
Json TransformClip::toJson() const {
  Json curves = Json::array();
  for (const Track& t : tracks_)
    for (size_t i = 0; i < t.curves.size(); ++i)
      if (t.curves[i])
        curves.push_back(
            {{"path", t.path}, {"property", kPropertyNames[i]}, {"curve", t.curves[i]->toJson()}});
  Json out = {{"length", length}, {"loop", loop}, {"curves", curves}};
  if (!events.empty()) {
    Json list = Json::array();
    for (const ClipEvent& e : events)
      list.push_back({{"time", e.time}, {"function", e.function}, {"argument", e.argument}});
    out["events"] = list;
  }
  return out;
}

std::shared_ptr<TransformClip> TransformClip::load(const ResourceFile& file, Resources&) {
  Json json = Json::parse(file.text(), nullptr, false);
  std::string error = "not valid JSON";
  auto clip = json.is_discarded() ? nullptr : fromJson(json, &error);
  if (!clip) {
    log::warning("transform clip \"", file.path, "\": ", error);
    return nullptr;
  }
  // Keeps only the last part of the path: "ui/anim/box_open" gives "box_open". Clips built
  // directly by fromJson don't get a name this way.
  clip->name = std::filesystem::path(file.path).filename().string();
  return clip;
}

}  // namespace engine
