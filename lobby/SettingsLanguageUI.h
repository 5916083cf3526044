#pragma once
// The language popup over the settings popup: one row per language in ELanguage order.
// Choosing a row stores the language, switches the running texts to it and has the lobby
// rebuild its pages (`resetLobby`); the popup stays open until its close button, which
// destroys it at once.
//
//   auto* ui = popup->AddComponent<SettingsLanguageUI>();
//   ui->gm = &manager;  ui->resetLobby = [&] { lobby.reset(); };   // before its first frame
//
// Main thread only.

#include <functional>

#include "core/Settings.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine::ui {
class Button;
}

class gamemanager;

class SettingsLanguageUI : public engine::Component {
 public:
  static constexpr const char* LanguageItem = "lobbyitem/language_item";
  static constexpr const char* TitlePath = "panel/title";
  static constexpr const char* CloseButtonPath = "panel/btn_x";
  static constexpr const char* ContentPath = "panel/content/Scroll View/Viewport/Content";

  gamemanager* gm = nullptr;         // not owned
  std::function<void()> resetLobby;  // empty: the texts are not rebuilt (logged)

  engine::Handle<engine::ui::Button> closeButton;

  void Start() override;
  void OnDestroy() override;

  void ClosePopup();
  void Choose(ELanguage language);

 private:
  void addRows();
};
