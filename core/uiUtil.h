#pragma once
// Layout loading: every UI layout by its path below "ui/prefab/", placed under the UI root
// and with its texts passed through the game's localisation.
//
//   uiUtil::UseGameTexts(ui);                          // once: labels localise through ExtensionMethod
//   uiUtil layouts(gm);                                // places under gm.uiroot
//   GameObject* popup = layouts.LoadPrefab("OutGameLoading/Loading_Indigate");
//   GameObject* row = layouts.LoadPrefab("lobbyitem/row", "panel/content");
//   GameObject* cell = layouts.LoadPrefabOnly("lobbyitem/cell");   // copy it: Instantiate(*cell, parent)
//
// A layout template is read-only, so LoadPrefabOnly keeps one inactive live instance per
// path and localises that one in place on every call (a second call passes its texts
// through the localisation again). Main thread only.

#include <map>
#include <string>

#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class Resources;
class Scene;
namespace ui {
class UiSystem;
}
}  // namespace engine

class gamemanager;

class uiUtil {
 public:
  static constexpr const char* uiprefabPath = "ui/prefab/";

  // The manager's scene and UI root; it must outlive this.
  explicit uiUtil(gamemanager& gm) : gm_(gm) {}

  // Makes the UI's label localisation that of the game's texts.
  static void UseGameTexts(engine::ui::UiSystem& ui);

  // Under the UI root, stretched; "LoadPrefab null : <path>" when missing.
  engine::GameObject* LoadPrefab(const std::string& path);
  // Under the UI root's child at `parent`, stretched; nothing (no log) when missing.
  engine::GameObject* LoadPrefab(const std::string& path, const std::string& parent);
  // Directly under `parent`, anchors as the layout has them; logged when missing.
  engine::GameObject* LoadPrefab(const std::string& path, engine::GameObject* parent);
  // The kept inactive instance of the layout, localised again; nothing when missing.
  engine::GameObject* LoadPrefabOnly(const std::string& path);

 private:
  engine::GameObject* load(const std::string& path, engine::GameObject* parent, bool stretch,
                           bool logMissing);
  engine::Resources* resources() const;

  gamemanager& gm_;
  std::map<std::string, engine::Handle<engine::GameObject>> kept_;
};
