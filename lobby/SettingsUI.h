#pragma once
// The settings popup: the version, the player id with a copy button, the music, sound and
// vibration switches (applied and stored at once), the language button and the two
// documents. The lobby opens it from the home page:
//
//   auto* ui = popup->AddComponent<SettingsUI>();
//   ui->gm = &manager;                       // before its first frame
//   ui->resetLobby = [&] { lobby.reset(); }; // what the language popup runs after a choice
//
// Setting the switches from the stored values stores nothing and plays nothing: their
// handlers are attached only afterwards. The documents open through `openUrl` (the
// desktop's opener unless a test replaces it), the id goes to the engine's clipboard
// service. Every handler is removed when the popup goes. Main thread only.

#include <array>
#include <functional>
#include <string>

#include "core/Settings.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine::ui {
class Button;
class Label;
class Toggle;
}  // namespace engine::ui

class gamemanager;

class SettingsUI : public engine::Component {
 public:
  static constexpr const char* TitlePath = "panel/title";
  static constexpr const char* ClosePath = "panel/btn_x";
  static constexpr const char* ContentPath = "panel/content";
  static constexpr const char* BgmPath = "panel/content/setting_list/bgm";
  static constexpr const char* SfxPath = "panel/content/setting_list/sfx";
  static constexpr const char* VibrationPath = "panel/content/setting_list/vibration";
  static constexpr const char* LanguagePath = "panel/content/setting_list/language";
  static constexpr const char* PlayerIDPath = "panel/content/player_ID/bg";
  static constexpr const char* CopyPath = "panel/content/player_ID/bg/btn_copy";
  static constexpr const char* TermsPath = "panel/btn_bottom/btn_terms_of_service";
  static constexpr const char* PrivacyPath = "panel/btn_bottom/btn_privacy_policy";
  static constexpr const char* PopupSettingsLanguage = "lobbyitem/popup_settings_language";
  // Settings of the build: where the two documents live.
  static constexpr const char* TermsURL = "https://www.example.com/dino-defense/terms-of-service";
  static constexpr const char* PrivacyURL = "https://www.example.com/dino-defense/privacy-policy";
  // Each language's own name, by ELanguage.
  static constexpr std::array<const char*, 5> LanguageNames = {"English", "한국어", "繁體中文", "简体中文",
                                                               "Tiếng Việt"};
  // The name of a language; English's for a value outside the five.
  static const char* LanguageName(ELanguage language);

  gamemanager* gm = nullptr;            // not owned
  std::function<void()> resetLobby;     // the lobby's rebuild after a language choice
  std::function<bool(const std::string&)> openUrl;  // empty: the desktop's opener

  engine::Handle<engine::ui::Toggle> BgmToggle, SfxToggle, VibrationToggle;
  engine::Handle<engine::ui::Button> LanguageButton, CloseButton, CopyButton, TermsButton, PrivacyButton;
  engine::Handle<engine::ui::Label> CurrentLanguageText;

  void Start() override;
  void OnDestroy() override;

  void Init();
  void LoadSettingsStatus();
  void RefreshText();
  // The texts a language change rewrites: the language's name, the title, the version line
  // and the player-id caption.
  void SetLanuageButton();
  void Close();

 private:
  void attachHandlers();
  void onMusic(bool on);
  void onSound(bool on);
  void onVibration(bool on);
  void openLanguages();
  void copyId();
  void closeClicked();
  void openDocument(const char* what, const char* url);
  void click() const;
  std::string localize(const std::string& key) const;
};
