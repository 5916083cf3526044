/*
 * Turns the packaged UI clips into a list of broken references. Each path listed in the clip
 * folder is loaded; a clip that does not load gives one problem, and one that does gets its own
 * ClipCheck. Its run fetches the declared layout first, because the path tests on the sequence
 * lists resolve against it, then tests the events and the lists one after another. Problems from
 * the whole pass go into one shared vector in the order they are met, and a broken row does not
 * stop the rows after it.
 */
#include "tools/content/ClipContentCheck.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "ui/AnimationPlayer.h"
#include "ui/AnimationSoContainer.h"

namespace {

constexpr const char* kClipFolder = "ui/Animations";

// The number of items of the list a handler reads; nullopt for handlers that read none.
std::optional<size_t> listSizeFor(const AnimationSoContainer& clip, std::string_view handler) {
  // Taking a prefix of the handler clamps to its length, so a handler shorter than the prefix
  // compares unequal and does not throw.
  auto starts = [&](std::string_view prefix) { return handler.substr(0, prefix.size()) == prefix; };
  if (starts("OnAnchoredPosition")) return clip.UITransformSequences.size();
  if (starts("OnPosition") || starts("OnRotation") || starts("OnScale"))
    return clip.TransformSequences.size();
  if (handler == "OnUIColor") return clip.UIColorSequences.size();
  if (handler == "OnMaterialControl") return clip.MaterialControlSequences.size();
  if (handler == "OnEffect") return clip.EffectSequences.size();
  if (handler == "OnSoundEffect") return clip.SoundEffectSequences.size();
  if (handler == "OnActiveObject") return clip.ActiveObjectSequences.size();
  // This differs from a size of 0. A handler with an empty list yields 0 and no id can fit it,
  // while nullopt makes checkEvents skip the id test.
  return std::nullopt;
}

// Whether a "/"-path names a node below the layout's root.
bool layoutHas(const engine::Json& root, std::string_view path) {
  const engine::Json* node = &root;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view name = path.substr(start, end - start);
    start = end + 1;
    // Empty names are passed over, so "a//b/" walks to a and then to b.
    if (name.empty()) continue;
    const engine::Json* next = nullptr;
    if (auto children = node->find("children"); children != node->end() && children->is_array())
      for (const engine::Json& child : *children)
        if (child.is_object() && child.value("name", "") == name) {
          // The first child of that name is taken for good. A later sibling with the same name is
          // not searched when the rest of the path fails below this one.
          next = &child;
          break;
        }
    if (!next) return false;
    node = next;
  }
  // A path without names also ends here, standing for the root itself.
  return true;
}

// Checks one clip. It keeps references to the resources and the problem list, so both must outlive
// it.
class ClipCheck {
 public:
  ClipCheck(engine::Resources& resources, std::vector<ContentProblem>& problems, std::string file)
      : resources_(resources), problems_(problems), file_(std::move(file)) {}

  void run(const AnimationSoContainer& clip) {
    if (!clip.layout.empty()) {
      if (auto layout = resources_.load<engine::Template>(clip.layout))
        layout_ = &layout->document();
      else
        problem("", "names layout " + clip.layout + ", which is missing or does not read");
    }
    checkEvents(clip);
    each(clip.TransformSequences, "TransformSequences",
         [&](const auto& s, const std::string& row) { needPath(row, s.objectpath, s.isHierarchy); });
    each(clip.UITransformSequences, "UITransformSequences",
         [&](const auto& s, const std::string& row) { needPath(row, s.objectpath, s.isHierarchy); });
    each(clip.UIColorSequences, "UIColorSequences",
         [&](const auto& s, const std::string& row) { needPath(row, s.objectpath, s.isHierarchy); });
    each(clip.ActiveObjectSequences, "ActiveObjectSequences",
         [&](const auto& s, const std::string& row) { needPath(row, s.objectpath, s.isHierarchy); });
    each(clip.MaterialControlSequences, "MaterialControlSequences",
         [&](const auto& s, const std::string& row) {
           // This list holds several paths per item; each is tested on its own and reported under
           // the same row label.
           for (const std::string& path : s.objectpath) needPath(row, path, s.isHierarchy);
         });
    each(clip.EffectSequences, "EffectSequences", [&](const auto& s, const std::string& row) {
      if (!s.effectpath.empty() && !s.effectreference)
        problem(row, "names effect layout " + s.effectpath + ", which is missing or does not read");
      // A parent has no scene-wide flag, so a named one must be found in the layout.
      if (!s.parentname.empty()) needPath(row, s.parentname, false);
    });
    each(clip.SoundEffectSequences, "SoundEffectSequences", [&](const auto& s, const std::string& row) {
      // Looking for the file before decoding it keeps a missing sound and a damaged one apart in
      // the report.
      if (!resources_.find(s.clipname, engine::AudioClip::extensions()))
        problem(row, "names sound " + s.clipname + ", which is missing");
      else if (!resources_.load<engine::AudioClip>(s.clipname))
        problem(row, "names sound " + s.clipname + ", which does not decode");
    });
  }

 private:
  void problem(const std::string& row, const std::string& message) {
    problems_.push_back({.file = file_, .row = row, .message = message});
  }
  template <class T, class Fn>
  void each(const std::vector<T>& list, const char* name, Fn fn) {
    // Labels count from 0, the same base as the event ids, so id 2 of a sound event means
    // SoundEffectSequences[2].
    for (size_t i = 0; i < list.size(); ++i) fn(list[i], std::string(name) + "[" + std::to_string(i) + "]");
  }
  void needPath(const std::string& row, const std::string& path, bool sceneWide) {
    if (path.empty() || sceneWide) return;
    if (!layout_) return problem(row, "names path \"" + path + "\" but the clip names no layout");
    if (!layoutHas(*layout_, path)) problem(row, "path \"" + path + "\" is not in its layout");
  }
  void checkEvents(const AnimationSoContainer& clip) {
    const auto& table = AnimationPlayer::handlerTable();
    each(clip.Events, "Events", [&](const SequenceEvent& e, const std::string& row) {
      bool known = false;
      for (const auto& h : table) known = known || h.name == e.function;
      // An unknown function ends the check of this event, as no list can be matched to its id.
      if (!known) return problem(row, "function \"" + e.function + "\" is no handler of the clip player");
      std::optional<size_t> size = listSizeFor(clip, e.function);
      // With three items, ids 0 to 2 pass and 3 is reported.
      if (size && (e.id < 0 || static_cast<size_t>(e.id) >= *size))
        problem(row, "id " + std::to_string(e.id) + " is outside the " + std::to_string(*size) + " items " +
                         e.function + " reads");
      // An event exactly at the clip's duration still passes.
      if (e.time > clip.duration) problem(row, "fires after the clip's end");
    });
  }

  engine::Resources& resources_;
  std::vector<ContentProblem>& problems_;
  std::string file_;
  const engine::Json* layout_ = nullptr;
};

}  // namespace

std::vector<ContentProblem> CheckUiClips(engine::Resources& resources) {
  std::vector<ContentProblem> problems;
  for (const std::string& path : resources.list(kClipFolder)) {
    // Load takes the path as it was listed; the extension is added for the report.
    std::string file = path + ".json";
    std::shared_ptr<const AnimationSoContainer> clip = AnimationSoContainer::Load(resources, path);
    if (!clip) {
      problems.push_back({.file = file, .row = "", .message = "does not read as a UI clip"});
      continue;
    }
    ClipCheck(resources, problems, file).run(*clip);
  }
  return problems;
}
