/*
 * Builds clips from JSON resources or from authoring documents, and turns a clip back into JSON.
 * Both ways in end with mendEffectTimes, so the rule for effect times holds whichever source a
 * clip came from. Reading and writing run through the same fields() list, which keeps the two JSON
 * directions in step.
 */
#include "ui/AnimationSoContainer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "ui/ClipSerializer.h"

namespace {

// A negative or NaN effect time counts as 0: a NaN destroy delay would never fire.
void mendEffectTimes(std::vector<EffectSequence>& effects, std::string_view where) {
  for (size_t i = 0; i < effects.size(); ++i) {
    // The pairs hold pointers, so the copies made by the loop still write to the effect item
    // itself.
    for (auto [name, value] : {std::pair{"destroytime", &effects[i].destroytime},
                               {"fadetime", &effects[i].fadetime},
                               {"byetime", &effects[i].byetime}}) {
      // A destroytime of 2 is kept; -1.5 is logged and becomes 0.
      if (!std::isnan(*value) && *value >= 0) continue;
      engine::log::warning(where, ": effect item ", i, " has ", name, " ", *value, "; counted as 0");
      *value = 0;
    }
  }
}

}  // namespace

std::shared_ptr<AnimationSoContainer> AnimationSoContainer::load(const engine::ResourceFile& file,
                                                                 engine::Resources& resources) {
  // The last argument turns parse exceptions off: bad text gives a discarded value, tested below,
  // instead of a throw.
  engine::Json json = engine::Json::parse(file.text(), nullptr, false);
  std::string error;
  if (json.is_discarded())
    error = "not JSON";
  else if (!json.is_object())
    error = "the clip must be an object";
  auto clip = std::make_shared<AnimationSoContainer>();
  if (error.empty()) {
    clipio::JsonReader reader(json, &resources, &error);
    clip->fields(reader);
  }
  // All three faults meet here: unreadable text, a root that is not an object, and a member the
  // reader reported through `error`.
  if (!error.empty()) {
    engine::log::error(file.path, ": not a readable UI clip (", error, ")");
    return nullptr;
  }
  mendEffectTimes(clip->EffectSequences, file.path);
  return clip;
}

std::shared_ptr<const AnimationSoContainer> AnimationSoContainer::Load(engine::Resources& resources,
                                                                       std::string_view path) {
  return resources.load<AnimationSoContainer>(path);
}

// The lists are copied, so the document stays as it was. The clip's layout stays empty, because
// the document has no such member.
std::shared_ptr<AnimationSoContainer> AnimationSoContainer::AnimationContainerFrom(
    const animationcontainer& doc) {
  auto clip = std::make_shared<AnimationSoContainer>();
  clip->isLoop = doc.isLoop;
  clip->duration = doc.Duration;
  clip->Events = doc.Events;
  clip->TransformSequences = doc.TransformSequences;
  clip->UITransformSequences = doc.UITransformSequences;
  clip->MaterialControlSequences = doc.MaterialControlSequences;
  clip->EffectSequences = doc.EffectSequences;
  clip->UIColorSequences = doc.UIColorSequences;
  clip->ActiveObjectSequences = doc.ActiveObjectSequences;
  clip->SoundEffectSequences = doc.SoundEffectSequences;
  clip->CallbackSequence = doc.CallbackSequence;
  clip->UIPanelAlphaSequences = doc.UIPanelAlphaSequences;
  clip->SpriteChangeSequences = doc.SpriteChangeSequences;
  mendEffectTimes(clip->EffectSequences, "clip document");
  return clip;
}

// Not const, because fields() hands the members to reader and writer alike by non-const reference.
engine::Json AnimationSoContainer::toJson() {
  engine::Json out = engine::Json::object();
  clipio::JsonWriter writer(out);
  fields(writer);
  return out;
}
