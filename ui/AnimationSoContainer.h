#pragma once
// The packaged UI clip: a JSON resource under "ui/Animations/", one clip per file.
//
//   auto clip = AnimationSoContainer::Load(resources, "ui/Animations/popupintro");  // nullptr: none
//
// The file holds the clip's members by name (lists named as below, items as in the XML
// documents, curves in the curve's JSON form); an effect item names its layout by resource
// path in "effectreference":
//   { "isLoop": false, "duration": 0.5, "layout": "ui/prefab/popup",   // the layout the paths are for
//     "Events": [{"time": 0, "function": "OnPositionX", "id": 0}],
//     "TransformSequences": [{"time": 0, "duration": 0.5, "objectpath": "panel", "from": 0, "to": 100,
//                             "curve": {"keys": [...]}}],
//     "EffectSequences": [{"effectreference": "prefab/Effect/sparkle", "destroytime": 2}] }
// A malformed file loads nothing (no partial clip) and is logged with the file and the fault.
// Loaded clips are cached and shared: nothing changes them but the sound holder each sound
// item keeps.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Resources.h"
#include "ui/ClipDocuments.h"

struct AnimationSoContainer {
  static constexpr std::string_view kKind = "uiclip";
  static std::vector<std::string_view> extensions() { return {".json"}; }
  static std::shared_ptr<AnimationSoContainer> load(const engine::ResourceFile& file,
                                                    engine::Resources& resources);

  static std::shared_ptr<const AnimationSoContainer> Load(engine::Resources& resources,
                                                          std::string_view path);
  // A clip with the loop flag, the duration and every list of the document.
  static std::shared_ptr<AnimationSoContainer> AnimationContainerFrom(const animationcontainer& doc);

  bool isLoop = false;
  float duration = 0;
  // Authoring only: the layout the clip's paths are written against, for the content check.
  std::string layout;
  std::vector<SequenceEvent> Events;
  std::vector<TransformSequence> TransformSequences;
  std::vector<UITransformSequence> UITransformSequences;
  std::vector<MaterialControlSequence> MaterialControlSequences;
  std::vector<EffectSequence> EffectSequences;
  std::vector<UIColorSequence> UIColorSequences;
  std::vector<ActiveObjectSequence> ActiveObjectSequences;
  std::vector<SoundEffectSequence> SoundEffectSequences;
  std::vector<OnCallbackSequence> CallbackSequence;
  std::vector<UIPanelAlphaSequence> UIPanelAlphaSequences;
  std::vector<SpriteChangeSequence> SpriteChangeSequences;

  template <class V>
  void fields(V& v) {
    v("isLoop", isLoop);
    v("duration", duration);
    v("layout", layout);
    v("Events", Events);
    v("TransformSequences", TransformSequences);
    v("UITransformSequences", UITransformSequences);
    v("MaterialControlSequences", MaterialControlSequences);
    v("EffectSequences", EffectSequences);
    v("UIColorSequences", UIColorSequences);
    v("ActiveObjectSequences", ActiveObjectSequences);
    v("SoundEffectSequences", SoundEffectSequences);
    v("CallbackSequence", CallbackSequence);
    v("UIPanelAlphaSequences", UIPanelAlphaSequences);
    v("SpriteChangeSequences", SpriteChangeSequences);
  }
  engine::Json toJson();
};
