/*
 * Declares the documents as plain structs, each with a few constants that steer saving and loading
 * and one fields() template. That template is the only link between members and XML names: the
 * writer and the reader both pass through it, so a new member is neither saved nor loaded until it
 * is listed there. The names in it are the file format, while the C++ member names can change
 * freely.
 */
#pragma once
// The four XML documents of the clip authoring tools.
//
//   animationcontainer doc;  doc.isLoop = true;  doc.Duration = 1.5f;
//   bool ok = doc.Save("out/popupintro.xml");           // UTF-16 LE with byte-order mark
//   auto back = animationcontainer::Load("out/popupintro.xml", &resources);   // nullopt: none
//   auto res = sequencecontainer::LoadFromResource(resources, "ED/hero_attack.xml");
//
// Save writes a temporary file beside the target and renames it over the old one only
// when the whole document was written, so a failed save leaves the old file untouched.
// Load yields nothing for a missing file or a root of another class; a malformed document
// loads nothing and logs one line with the file and the parser's message. DTD entities are
// never expanded. `LoadFromResource` of every document but effectcontainer drops each
// ".xml" from the path first. The resources, when given, resolve effect file names.

#include <optional>
#include <string>
#include <vector>

#include "ui/SequenceData.h"

namespace engine {
// Resources is used here only by pointer and reference, so a forward declaration is enough.
class Resources;
}

// Chooses the encoding for Save only; loading detects it from the bytes. saveDocument treats every
// value but Utf8Bom as UTF-16 LE, so a further encoding needs a case there.
enum class XmlEncoding { Utf16LeBom, Utf8Bom };

// The authoring form of a UI clip. AnimationSoContainer::AnimationContainerFrom copies its members
// one by one, so a list added here must also be added to that struct, to its fields() and to that
// copy.
struct animationcontainer {
  // Save gives the root element this name, and a load refuses a document whose root is named
  // otherwise.
  static constexpr const char* kRoot = "AnimationSequence";
  static constexpr XmlEncoding kEncoding = XmlEncoding::Utf16LeBom;
  // With true, LoadFromResource looks up "ED/a.xml" as "ED/a"; Load from a file uses its path
  // unchanged.
  static constexpr bool kStripXml = true;

  bool isLoop = false;
  float Duration = 0;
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

  // V is the XML writer when saving and the XML reader when loading, so members are passed by
  // non-const reference: the reader fills them in place.
  template <class V>
  void fields(V& v) {
    v.attr("AnimationLoop", isLoop);
    v.attr("Duration", Duration);
    // Each list passes two names. They differ for the events and are the same for the other lists
    // of this document.
    v.list("Events", Events, "SequenceEvent");
    v.list("TransformSequence", TransformSequences, "TransformSequence");
    v.list("UITransformSequence", UITransformSequences, "UITransformSequence");
    v.list("MaterialControlSequence", MaterialControlSequences, "MaterialControlSequence");
    v.list("EffectSequence", EffectSequences, "EffectSequence");
    v.list("UIColorSequence", UIColorSequences, "UIColorSequence");
    v.list("ActiveObjectSequence", ActiveObjectSequences, "ActiveObjectSequence");
    v.list("SoundEffectSequence", SoundEffectSequences, "SoundEffectSequence");
    // The member is called CallbackSequence, but the file says OnCallbackSequence; the JSON clip
    // uses the member's name.
    v.list("OnCallbackSequence", CallbackSequence, "OnCallbackSequence");
    v.list("UIPanelAlphaSequence", UIPanelAlphaSequences, "UIPanelAlphaSequence");
    v.list("SpriteChangeSequence", SpriteChangeSequences, "SpriteChangeSequence");
  }

  // Not const, because fields() needs modifiable access even when it only writes. Returns false
  // when the write or the rename fails.
  bool Save(const std::string& path);
  static std::optional<animationcontainer> Load(const std::string& path,
                                                engine::Resources* resources = nullptr);
  // The path is taken by value because removing ".xml" edits it; the caller's string is untouched.
  static std::optional<animationcontainer> LoadFromResource(engine::Resources& resources, std::string path);
};

// The only one of the four documents saved as UTF-8. It is also the only one with clip infos,
// crash boxes and sound sequences; the SoundEffectSequences of animationcontainer are a separate
// type.
struct charactercontainer {
  // effectcontainer has the same root name, so the root check accepts either kind of file for both
  // types. The caller has to know which document a path holds.
  static constexpr const char* kRoot = "EffectSequence";
  static constexpr XmlEncoding kEncoding = XmlEncoding::Utf8Bom;
  static constexpr bool kStripXml = true;

  float length = 0;
  bool isLoop = false;
  std::vector<ClipInfo> Clipinfos;
  std::vector<SequenceEvent> Events;
  std::vector<Sequence> Sequences;
  std::vector<EffectSequence> EffectSequences;
  std::vector<ProjecTileSequence> ProjecTileSequences;
  std::vector<CameraShakeSequence> CameraShakeSequences;
  std::vector<AttackSequence> AttackSequences;
  std::vector<GlowSequence> GlowSequences;
  std::vector<BackgroundColorSequence> BackgroundColorSequences;
  std::vector<AvartaSequence> AvartaSequences;
  std::vector<ScreenEffect> ScreenEffects;
  std::vector<RayCheckSequence> RayCheckSequences;
  std::vector<ActiveObjectSequence> ActiveObjectSequences;
  std::vector<MaterialControlSequence> MaterialControlSequences;
  std::vector<CrashBoxSequence> CrashBoxSequences;
  std::vector<SoundSequence> SoundSequences;
  std::vector<engine::AnimationCurve> CameraAnimations;

  template <class V>
  void fields(V& v) {
    // The attribute names differ from the members: length is stored as AnimationLength and isLoop
    // as AnimationLoop.
    v.attr("AnimationLength", length);
    v.attr("AnimationLoop", isLoop);
    // The name pairs follow no single pattern: "ClipInfo" goes with "ClipInfos", "EventSequences"
    // with "SequenceEvent", and "AttackSequence" with itself. Files already saved carry these
    // spellings, so evening them out would break the match with those files.
    v.list("ClipInfo", Clipinfos, "ClipInfos");
    v.list("EventSequences", Events, "SequenceEvent");
    v.list("Sequence", Sequences, "Sequences");
    v.list("EffectSequence", EffectSequences, "EffectSequences");
    v.list("ProjecTileSequence", ProjecTileSequences, "ProjecTileSequences");
    v.list("CameraShakeSequence", CameraShakeSequences, "CameraShakeSequences");
    v.list("AttackSequence", AttackSequences, "AttackSequence");
    v.list("GlowSequence", GlowSequences, "GlowSequence");
    v.list("BackgroundColorSequence", BackgroundColorSequences, "BackgroundColorSequence");
    v.list("AvartaSequence", AvartaSequences, "AvartaSequence");
    v.list("ScreenEffect", ScreenEffects, "ScreenEffect");
    v.list("RayCheckSequence", RayCheckSequences, "RayCheckSequence");
    v.list("ActiveObjectSequence", ActiveObjectSequences, "ActiveObjectSequence");
    v.list("MaterialControlSequence", MaterialControlSequences, "MaterialControlSequence");
    v.list("CrashBoxSequence", CrashBoxSequences, "CrashBoxSequence");
    v.list("SoundSequence", SoundSequences, "SoundSequence");
    // The blank of these names is written with the XML name escape of a space.
    v.list("Camera_x0020_Animations", CameraAnimations, "Camera_x0020_Animation");
  }

  bool Save(const std::string& path);
  static std::optional<charactercontainer> Load(const std::string& path,
                                                engine::Resources* resources = nullptr);
  static std::optional<charactercontainer> LoadFromResource(engine::Resources& resources, std::string path);
};

// Shares most of its lists with charactercontainer, under the same XML names, but has no event
// list, unlike the other three documents. A change to a shared name has to be made in both structs
// to keep them alike.
struct effectcontainer {
  static constexpr const char* kRoot = "EffectSequence";
  static constexpr XmlEncoding kEncoding = XmlEncoding::Utf16LeBom;
  // The path keeps its extension here: "ED/a.xml" is looked up exactly as given.
  static constexpr bool kStripXml = false;

  std::string character;
  std::string clip;
  float CameraAnimationDuration = 0;
  std::vector<Sequence> Sequences;
  std::vector<EffectSequence> EffectSequences;
  std::vector<ProjecTileSequence> ProjecTileSequences;
  std::vector<CameraShakeSequence> CameraShakeSequences;
  std::vector<AttackSequence> AttackSequences;
  std::vector<GlowSequence> GlowSequences;
  std::vector<BackgroundColorSequence> BackgroundColorSequences;
  std::vector<AvartaSequence> AvartaSequences;
  std::vector<ScreenEffect> ScreenEffects;
  std::vector<RayCheckSequence> RayCheckSequences;
  std::vector<ActiveObjectSequence> ActiveObjectSequences;
  std::vector<MaterialControlSequence> MaterialControlSequences;
  // Stored under the same two names as CameraAnimations in charactercontainer, although the
  // members are named differently.
  std::vector<engine::AnimationCurve> cameracurves;

  template <class V>
  void fields(V& v) {
    v.attr("Character", character);
    v.attr("Clip", clip);
    v.attr("CameraAnimationDuration", CameraAnimationDuration);
    v.list("Sequence", Sequences, "Sequences");
    v.list("EffectSequence", EffectSequences, "EffectSequences");
    v.list("ProjecTileSequence", ProjecTileSequences, "ProjecTileSequences");
    v.list("CameraShakeSequence", CameraShakeSequences, "CameraShakeSequences");
    v.list("AttackSequence", AttackSequences, "AttackSequence");
    v.list("GlowSequence", GlowSequences, "GlowSequence");
    v.list("BackgroundColorSequence", BackgroundColorSequences, "BackgroundColorSequence");
    v.list("AvartaSequence", AvartaSequences, "AvartaSequence");
    v.list("ScreenEffect", ScreenEffects, "ScreenEffect");
    v.list("RayCheckSequence", RayCheckSequences, "RayCheckSequence");
    v.list("ActiveObjectSequence", ActiveObjectSequences, "ActiveObjectSequence");
    v.list("MaterialControlSequence", MaterialControlSequences, "MaterialControlSequence");
    v.list("Camera_x0020_Animations", cameracurves, "Camera_x0020_Animation");
  }

  bool Save(const std::string& path);
  static std::optional<effectcontainer> Load(const std::string& path, engine::Resources* resources = nullptr);
  static std::optional<effectcontainer> LoadFromResource(engine::Resources& resources, std::string path);
};

// The smallest document: one duration and the events, with none of the item lists that the other
// documents keep beside them.
struct sequencecontainer {
  static constexpr const char* kRoot = "EventSequenceContainer";
  static constexpr XmlEncoding kEncoding = XmlEncoding::Utf16LeBom;
  static constexpr bool kStripXml = true;

  float CameraAnimationDuration = 0;
  std::vector<SequenceEvent> Events;

  template <class V>
  void fields(V& v) {
    v.attr("CameraAnimationDuration", CameraAnimationDuration);
    // These are the names charactercontainer uses for its events; animationcontainer writes the
    // same item type under "Events" instead.
    v.list("EventSequences", Events, "SequenceEvent");
  }

  bool Save(const std::string& path);
  static std::optional<sequencecontainer> Load(const std::string& path,
                                               engine::Resources* resources = nullptr);
  static std::optional<sequencecontainer> LoadFromResource(engine::Resources& resources, std::string path);
};
