/*
 * Builds live objects from UI layout templates. The public loaders choose a parent, the anchoring
 * and whether a missing layout is logged, then share load, which finds the template through the
 * scene's engine. LoadPrefabOnly also keeps handles in kept_ and localises a reused instance
 * again, which has no effect while ui.localize is unset.
 */
#include "core/uiUtil.h"

#include <functional>
#include <memory>

#include "core/ExtensionMethod.h"
#include "core/gamemanager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"

namespace {

// Labels active within the layout: the root's own active state does not count, so a kept
// inactive instance localises the labels its layout shows.
void localizeInPlace(engine::ui::UiSystem& ui, engine::GameObject* root) {
  if (!ui.localize) return;
  // A plain lambda cannot call itself by name, hence std::function. An inactive child ends the
  // walk for its whole subtree.
  std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* node) {
    for (engine::ui::Label* label : node->GetComponents<engine::ui::Label>())
      if (label->enabled()) label->setText(ui.localize(label->text()));
    for (const auto& child : node->children())
      if (child->activeSelf()) walk(child.get());
  };
  walk(root);
}

}  // namespace

void uiUtil::UseGameTexts(engine::ui::UiSystem& ui) {
  // The lambda keeps this raw pointer, so the scene must live for as long as ui.localize can be
  // called.
  engine::Scene* scene = &ui.scene();
  ui.localize = [scene](const std::string& key) { return ExtensionMethod::Localize(*scene, key); };
}

engine::Resources* uiUtil::resources() const {
  engine::Engine* eng = engine::Engine::of(gm_.scene());
  return eng ? &eng->resources : nullptr;
}

engine::GameObject* uiUtil::load(const std::string& path, engine::GameObject* parent, bool stretch,
                                 bool logMissing) {
  engine::Resources* res = resources();
  std::shared_ptr<const engine::Template> layout =
      res ? res->load<engine::Template>(uiprefabPath + path) : nullptr;
  // A scene without an engine ends up here too, and gives the same warning as a missing layout.
  if (!layout) {
    if (logMissing) engine::log::warning("LoadPrefab null : ", path);
    return nullptr;
  }
  return engine::ui::instantiateLayout(
      *layout, gm_.scene(), parent,
      stretch ? engine::ui::LayoutPlacement::Stretch : engine::ui::LayoutPlacement::KeepAnchors);
}

engine::GameObject* uiUtil::LoadPrefab(const std::string& path) {
  engine::GameObject* root = gm_.uiroot.get();
  if (!root) {
    engine::log::error("LoadPrefab: no UI root for ", path);
    return nullptr;
  }
  return load(path, root, true, true);
}

engine::GameObject* uiUtil::LoadPrefab(const std::string& path, const std::string& parent) {
  engine::GameObject* root = gm_.uiroot.get();
  // A missing root and a missing child share one error; without the check a null parent would
  // reach load.
  engine::GameObject* under = root ? root->Find(parent) : nullptr;
  if (!under) {
    engine::log::error("LoadPrefab: no \"", parent, "\" under the UI root for ", path);
    return nullptr;
  }
  return load(path, under, true, false);
}

engine::GameObject* uiUtil::LoadPrefab(const std::string& path, engine::GameObject* parent) {
  return load(path, parent, false, true);
}

engine::GameObject* uiUtil::LoadPrefabOnly(const std::string& path) {
  auto found = kept_.find(path);
  if (found != kept_.end()) {
    if (engine::GameObject* kept = found->second.get()) {
      if (engine::ui::UiSystem* ui = engine::ui::UiSystem::of(gm_.scene())) localizeInPlace(*ui, kept);
      return kept;
    }
    // emplace below does not overwrite an existing key, so the dead handle must go first or the
    // new instance would not be kept.
    kept_.erase(found);
  }
  // Made active so it is set up and localised like any instance, then put aside.
  engine::GameObject* made = load(path, nullptr, false, false);
  // A failure is not remembered, so the next call tries the load again.
  if (!made) return nullptr;
  made->SetActive(false);
  kept_.emplace(path, made);
  return made;
}
