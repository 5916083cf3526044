/*
 * Samples keyed clips into a skeleton and builds those clips from JSON. When sampling, each
 * timeline asks Locate() for the key in effect and the eased fraction to the next, blends its own
 * values and writes the result to its bone or slot. When parsing, readKeys() validates and sorts
 * the keys, and values, times and curves are then filled from that same sorted list. Those arrays
 * must stay parallel, since one index serves them all. Inner readers report failure through a
 * false return and an error text, which FromJson() prefixes with the clip's name.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

float KeyCurve::Apply(float fraction) const {
  switch (kind) {
    case Kind::Linear: return fraction;
    // A fraction of 0 keeps the caller on the current key's value until the next key's time
    // arrives.
    case Kind::Stepped: return 0.0f;
    case Kind::Bezier: break;
  }
  // Cubic bezier from (0, 0) to (1, 1): find the parameter whose x is the time fraction
  // (x grows monotonically for control x in [0, 1]), then read its y.
  auto bez = [](float p1, float p2, float t) {
    float u = 1.0f - t;
    return 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t;
  };
  // Bisection keeps the wanted parameter between lo and hi, and 24 halvings narrow it to about
  // 6e-8. For the curve [0, 1, 1, 1] and fraction 0.5, t settles at 0.5, where x = 0.375 + 0.125 =
  // 0.5, and the result is y = 0.375 + 0.375 + 0.125 = 0.875.
  float lo = 0.0f, hi = 1.0f, t = fraction;
  for (int i = 0; i < 24; ++i) {
    t = (lo + hi) * 0.5f;
    if (bez(cx1, cx2, t) < fraction)
      lo = t;
    else
      hi = t;
  }
  return bez(cy1, cy2, (lo + hi) * 0.5f);
}

int Timeline::Locate(float time, float& fraction) const {
  fraction = 0.0f;
  // An empty timeline also gives 0, which the Apply methods would use as an index; readKeys()
  // rejects empty key lists, so parsed clips never get there.
  if (times.empty() || time <= times.front()) return 0;
  if (time >= times.back()) return static_cast<int>(times.size()) - 1;
  // Time now lies strictly between the first and last key, so both i and i + 1 are valid. With
  // times 0, 1, 3 and time 2, upper_bound finds index 2, so i = 1 and f = (2 - 1) / 2 = 0.5. Where
  // inner keys share a time, the last of them is chosen.
  int i = static_cast<int>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
  float span = times[i + 1] - times[i];
  float f = span > 0.0f ? (time - times[i]) / span : 0.0f;
  fraction = curves[i].Apply(Mathf::Clamp01(f));
  return i;
}

void RotateTimeline::Apply(Skeleton& skeleton, float time) const {
  float f;
  int i = Locate(time, f);
  float v = angles[i];
  // At the last key the fraction is 0, so this test also keeps i + 1 inside the array. Angles
  // blend as plain numbers, not the short way round: 350 to 10 at 0.5 gives 180.
  if (f > 0.0f) v += (angles[i + 1] - angles[i]) * f;
  Bone& bone = skeleton.bones()[target];
  bone.rotation = bone.data().rotation + v;
}

void Vector2Timeline::Apply(Skeleton& skeleton, float time) const {
  float f;
  int i = Locate(time, f);
  Vector2 v = values[i];
  if (f > 0.0f) v += (values[i + 1] - values[i]) * f;
  Bone& bone = skeleton.bones()[target];
  // Setup values are read afresh on each call, so repeated calls do not accumulate. A setup scale
  // of 2 with a key of 1.5 gives 3.
  if (bit == KeyTranslate) {
    bone.x = bone.data().x + v.x;
    bone.y = bone.data().y + v.y;
  } else {
    bone.scaleX = bone.data().scaleX * v.x;
    bone.scaleY = bone.data().scaleY * v.y;
  }
}

void AttachmentTimeline::Apply(Skeleton& skeleton, float time) const {
  float f;
  int i = Locate(time, f);
  // Names cannot blend, so the fraction is ignored and the switch happens at the key's time.
  // Before the first key, the first key's name already applies.
  skeleton.ShowSkinAttachment(target, names[i]);
}

void ColorTimeline::Apply(Skeleton& skeleton, float time) const {
  float f;
  int i = Locate(time, f);
  Color c = colors[i];
  // Unclamped because a bezier whose control y lies outside [0, 1] may carry the fraction past 1.
  if (f > 0.0f) c = Color::LerpUnclamped(colors[i], colors[i + 1], f);
  // Unlike the bone keys, the colour replaces the slot's value outright and is not combined with
  // the setup colour.
  skeleton.slots()[target].color = c;
}

void Animation::Apply(Skeleton& skeleton, float time) const {
  // List order matters when two timelines key the same property of one target: the later one
  // overwrites the earlier.
  for (const auto& t : timelines) t->Apply(skeleton, time);
}

void Animation::CollectKeyed(std::vector<uint8_t>& bones, std::vector<uint8_t>& slots) const {
  for (const auto& t : timelines) {
    auto& masks = t->targetsSlot() ? slots : bones;
    // Targets beyond the caller's masks are skipped, so masks that are too short lose bits but are
    // never written out of bounds.
    if (t->target >= 0 && t->target < static_cast<int>(masks.size())) masks[t->target] |= t->bit;
  }
}

// Parsing.
namespace {

// Returns false every time, so a reader can record the reason and give up in one statement; a null
// error drops the text.
bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// A value of the wrong type counts as missing and gives the fallback; it does not fail the clip.
float num(const Json& j, const char* key, float fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

bool readCurve(const Json& key, KeyCurve& out, std::string* error) {
  auto it = key.find("curve");
  // Leaves out untouched, so the caller's default-built linear curve stands.
  if (it == key.end() || it->is_null() || (it->is_string() && *it == "linear")) return true;
  if (it->is_string() && *it == "stepped") {
    out.kind = KeyCurve::Kind::Stepped;
    return true;
  }
  if (it->is_array() && it->size() == 4 &&
      std::all_of(it->begin(), it->end(), [](const Json& v) { return v.is_number(); })) {
    out.kind = KeyCurve::Kind::Bezier;
    // Control x outside [0, 1] would make time run backwards; clamp it.
    out.cx1 = Mathf::Clamp01((*it)[0].get<float>());
    // Control y is left unclamped, so a curve may overshoot its keys.
    out.cy1 = (*it)[1].get<float>();
    out.cx2 = Mathf::Clamp01((*it)[2].get<float>());
    out.cy2 = (*it)[3].get<float>();
    return true;
  }
  return fail(error, "bad curve " + it->dump());
}

// Sorted keys of one timeline, each a JSON object with a finite "time".
bool readKeys(const Json& keys, std::vector<const Json*>& out, std::string* error) {
  if (!keys.is_array() || keys.empty()) return fail(error, "a timeline is a non-empty array of keys");
  for (const Json& k : keys) {
    if (!k.is_object() || !k.contains("time") || !k["time"].is_number() ||
        !std::isfinite(k["time"].get<float>()))
      return fail(error, "key without a time: " + k.dump());
    // The pointers refer into the caller's JSON, which has to outlive the list.
    out.push_back(&k);
  }
  // Locate() searches times in ascending order. A stable sort keeps keys of equal time in file
  // order, so the later one in the file wins.
  std::stable_sort(out.begin(), out.end(), [](const Json* a, const Json* b) {
    return (*a)["time"].get<float>() < (*b)["time"].get<float>();
  });
  return true;
}

bool fillTimes(Timeline& t, const std::vector<const Json*>& keys, std::string* error) {
  for (const Json* k : keys) {
    t.times.push_back((*k)["time"].get<float>());
    KeyCurve c;
    // A bad curve leaves the timeline half filled; the callers then return before adding it to the
    // clip.
    if (!readCurve(*k, c, error)) return false;
    t.curves.push_back(c);
  }
  return true;
}

std::optional<Color> readColor(const Json& j) {
  if (j.is_string()) return Color::FromHtml(j.get<std::string>());
  if (j.is_array() && (j.size() == 3 || j.size() == 4) &&
      std::all_of(j.begin(), j.end(), [](const Json& v) { return v.is_number(); }))
    return Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
                 j.size() == 4 ? j[3].get<float>() : 1.0f);
  return std::nullopt;
}

bool readBoneTimelines(Animation& anim, int bone, const Json& json, std::string* error) {
  for (const auto& [kind, keysJson] : json.items()) {
    std::vector<const Json*> keys;
    // Keys are checked before the kind is looked at, so a malformed timeline fails the clip even
    // if its kind is unknown and would have been skipped.
    if (!readKeys(keysJson, keys, error)) return false;
    std::unique_ptr<Timeline> t;
    if (kind == "rotate") {
      auto r = std::make_unique<RotateTimeline>();
      for (const Json* k : keys) r->angles.push_back(num(*k, "angle", 0.0f));
      t = std::move(r);
      t->bit = KeyRotate;
    } else if (kind == "translate" || kind == "scale") {
      bool scale = kind == "scale";
      auto v = std::make_unique<Vector2Timeline>();
      for (const Json* k : keys)
        v->values.push_back({num(*k, "x", scale ? 1.0f : 0.0f), num(*k, "y", scale ? 1.0f : 0.0f)});
      t = std::move(v);
      t->bit = scale ? KeyScale : KeyTranslate;
    } else {
      log::warning("skeleton clip \"", anim.name, "\": unknown bone timeline \"", kind, "\" skipped");
      continue;
    }
    t->target = bone;
    if (!fillTimes(*t, keys, error)) return false;
    anim.timelines.push_back(std::move(t));
  }
  return true;
}

bool readSlotTimelines(Animation& anim, int slot, const Json& json, std::string* error) {
  for (const auto& [kind, keysJson] : json.items()) {
    std::vector<const Json*> keys;
    if (!readKeys(keysJson, keys, error)) return false;
    std::unique_ptr<Timeline> t;
    if (kind == "attachment") {
      auto a = std::make_unique<AttachmentTimeline>();
      for (const Json* k : keys) {
        auto n = k->find("name");
        // A null or missing name becomes an empty string, the mark for no attachment.
        a->names.push_back(n != k->end() && n->is_string() ? n->get<std::string>() : std::string());
      }
      t = std::move(a);
      t->bit = KeyAttachment;
    } else if (kind == "color") {
      auto c = std::make_unique<ColorTimeline>();
      for (const Json* k : keys) {
        auto col = k->contains("color") ? readColor((*k)["color"]) : std::nullopt;
        // A colour has no neutral default here, so an unreadable one fails the clip, whereas a
        // missing angle merely becomes 0.
        if (!col) return fail(error, "bad colour key " + k->dump());
        c->colors.push_back(*col);
      }
      t = std::move(c);
      t->bit = KeyColor;
    } else {
      log::warning("skeleton clip \"", anim.name, "\": unknown slot timeline \"", kind, "\" skipped");
      continue;
    }
    t->target = slot;
    if (!fillTimes(*t, keys, error)) return false;
    anim.timelines.push_back(std::move(t));
  }
  return true;
}

bool readEvents(Animation& anim, const Json& json, const SkeletonData& data, std::string* error) {
  std::vector<const Json*> keys;
  if (!readKeys(json, keys, error)) return false;
  for (const Json* k : keys) {
    auto n = k->find("name");
    const EventData* e = n != k->end() && n->is_string() ? data.findEvent(n->get<std::string>()) : nullptr;
    if (!e) {
      log::warning("skeleton clip \"", anim.name, "\": event key names no known event: ", k->dump());
      // Only this key is dropped; the rest keep their sorted order.
      continue;
    }
    EventKey key;
    key.time = (*k)["time"].get<float>();
    key.data = e;
    key.intValue =
        k->contains("int") && (*k)["int"].is_number_integer() ? (*k)["int"].get<int>() : e->intValue;
    key.floatValue = num(*k, "float", e->floatValue);
    key.stringValue = k->contains("string") && (*k)["string"].is_string() ? (*k)["string"].get<std::string>()
                                                                          : e->stringValue;
    anim.events.push_back(std::move(key));
  }
  return true;
}

}  // namespace

std::unique_ptr<Animation> Animation::FromJson(const std::string& name, const Json& json,
                                               const SkeletonData& data, std::string* error) {
  if (!json.is_object()) {
    fail(error, "clip \"" + name + "\" is not an object");
    return nullptr;
  }
  auto anim = std::make_unique<Animation>();
  anim->name = name;
  // Collects the inner reader's reason, which bad() then wraps with the clip's name before
  // returning null.
  std::string why;
  auto bad = [&](std::string text) {
    fail(error, "clip \"" + name + "\": " + text);
    return nullptr;
  };
  if (auto bones = json.find("bones"); bones != json.end() && bones->is_object()) {
    for (const auto& [boneName, timelines] : bones->items()) {
      int b = data.findBone(boneName);
      if (b < 0) {
        log::warning("skeleton clip \"", name, "\": no bone \"", boneName, "\"; its keys are skipped");
        continue;
      }
      if (!timelines.is_object() || !readBoneTimelines(*anim, b, timelines, &why))
        return bad("bone " + boneName + ": " + why);
    }
  }
  if (auto slots = json.find("slots"); slots != json.end() && slots->is_object()) {
    for (const auto& [slotName, timelines] : slots->items()) {
      int s = data.findSlot(slotName);
      if (s < 0) {
        log::warning("skeleton clip \"", name, "\": no slot \"", slotName, "\"; its keys are skipped");
        continue;
      }
      if (!timelines.is_object() || !readSlotTimelines(*anim, s, timelines, &why))
        return bad("slot " + slotName + ": " + why);
    }
  }
  if (auto events = json.find("events"); events != json.end()) {
    // Unlike "bones" and "slots", which are ignored when they are not objects, a present "events"
    // must be a non-empty array or the clip fails.
    if (!readEvents(*anim, *events, data, &why)) return bad("events: " + why);
  }
  float last = 0.0f;
  for (const auto& t : anim->timelines) last = std::max(last, t->lastTime());
  for (const EventKey& e : anim->events) last = std::max(last, e.time);
  // Without a "duration", the clip ends at its latest timeline key or event: keys up to 1.2 and an
  // event at 1.5 give 1.5. A stated duration is kept even if it is shorter than that.
  float d = num(json, "duration", last);
  // Zero, negative and non-finite durations all become 0.
  anim->duration = std::isfinite(d) && d > 0.0f ? d : 0.0f;
  return anim;
}

}  // namespace engine
