/*
 * Connects the settings popup's controls to the game's settings. Start finds the controls by path
 * and keeps them in handles, copies the current settings into the switches and attaches the
 * handlers last. From then on a switch change goes to its handler, which writes LocalSettings,
 * through the stored settings when there are any, and has RefreshText bring the labels in line.
 * Close starts the outro and destroys the popup after a delay, and OnDestroy takes the listeners
 * off again.
 */
#include "lobby/SettingsUI.h"

#include "core/AppVersion.h"
#include "core/ExtensionMethod.h"
#include "core/gamemanager.h"
#include "core/uiUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/Vibration.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "lobby/SettingsLanguageUI.h"
#include "ui/AnimationPlayer.h"

namespace {

// Gives null, after a warning naming the path, when either the node or the component on it is
// missing. Callers have to test the result; a layout lacking one control then loses only that
// control.
template <class C>
C* componentAt(engine::GameObject* root, const std::string& path) {
  engine::GameObject* node = root->Find(path);
  C* c = node ? node->GetComponent<C>() : nullptr;
  if (!c) engine::log::warning("settings popup: nothing to use at \"", path, "\"");
  return c;
}

void setLabel(engine::GameObject* root, const std::string& path, const std::string& text) {
  if (auto* label = componentAt<engine::ui::Label>(root, path)) label->setText(text);
}

void setActive(engine::GameObject* root, const std::string& path, bool on) {
  if (engine::GameObject* node = root->Find(path))
    node->SetActive(on);
  else
    engine::log::warning("settings popup: no node \"", path, "\"");
}

// The switch rows: their path and the text of their label.
struct SwitchRow {
  const char* path;
  const char* text;
};
// The texts are keys that Init passes through localize, not the words finally shown.
constexpr SwitchRow kSwitchRows[] = {
    {SettingsUI::BgmPath, "Music"}, {SettingsUI::SfxPath, "Sound"}, {SettingsUI::VibrationPath, "Vibration"}};

}  // namespace

const char* SettingsUI::LanguageName(ELanguage language) {
  // A negative value turns into a huge index here, so the single upper check below also sends it
  // to English.
  const auto i = static_cast<size_t>(language);
  return i < LanguageNames.size() ? LanguageNames[i] : LanguageNames[0];
}

std::string SettingsUI::localize(const std::string& key) const { return ExtensionMethod::Localize(*this, key); }

void SettingsUI::click() const {
  if (gm) gm->PlaySfx(ESfxType::ButtonSelect);
}

void SettingsUI::Start() {
  if (gm) gm->PlaySfx(ESfxType::PopUpOpen);
  // Init has to run first: it fills the handles that the next two calls read. With empty handles
  // they would skip the switches without a word.
  Init();
  LoadSettingsStatus();
  attachHandlers();
}

void SettingsUI::Init() {
  engine::GameObject* root = gameObject();
  // A std::string because the paths are plain character pointers, and two of those cannot be
  // joined with +.
  const std::string toggle = "/Toggle";
  BgmToggle = componentAt<engine::ui::Toggle>(root, BgmPath + toggle);
  SfxToggle = componentAt<engine::ui::Toggle>(root, SfxPath + toggle);
  VibrationToggle = componentAt<engine::ui::Toggle>(root, VibrationPath + toggle);
  LanguageButton = componentAt<engine::ui::Button>(root, std::string(LanguagePath) + "/Button");
  CurrentLanguageText = componentAt<engine::ui::Label>(root, std::string(LanguagePath) + "/Button/Label");
  CloseButton = componentAt<engine::ui::Button>(root, ClosePath);
  CopyButton = componentAt<engine::ui::Button>(root, CopyPath);
  TermsButton = componentAt<engine::ui::Button>(root, TermsPath);
  PrivacyButton = componentAt<engine::ui::Button>(root, PrivacyPath);

  // Comes after the lookups because it writes the language's name through CurrentLanguageText.
  SetLanuageButton();
  const PlayerInfo* player = gm ? gm->playerinfo.get() : nullptr;
  // The id goes into the inner label; the caption in the label around it is written by
  // SetLanuageButton. Without player data the id is left blank.
  setLabel(root, std::string(PlayerIDPath) + "/Label/Label", player ? std::to_string(player->GeneratedID) : "");
  setLabel(root, std::string(CopyPath) + "/Label", localize("Copy"));
  setLabel(root, std::string(TermsPath) + "/Label", localize("Terms of Service"));
  setLabel(root, std::string(PrivacyPath) + "/Label", localize("Privacy Policy"));
  for (const SwitchRow& row : kSwitchRows) {
    const std::string at(row.path);
    setLabel(root, at + "/Label", localize(row.text));
    // "Off" sits on the background and "On" under the checkmark. Both are written once here; later
    // only the "On" label is shown or hidden, by RefreshText.
    setLabel(root, at + "/Toggle/Background/Label", localize("Off"));
    setLabel(root, at + "/Toggle/Background/Checkmark/Label", localize("On"));
  }
  setLabel(root, std::string(LanguagePath) + "/Label", localize("Language"));
}

void SettingsUI::SetLanuageButton() {
  engine::GameObject* root = gameObject();
  // Without gm the name falls back to English, the same choice RefreshText makes.
  const ELanguage language = gm ? gm->LocalSettings.Language : ELanguage::EN;
  if (engine::ui::Label* name = CurrentLanguageText.get()) name->setText(LanguageName(language));
  setLabel(root, std::string(TitlePath) + "/Label", localize("Setting"));
  // The version directly after its caption, with no space between.
  setLabel(root, std::string(ContentPath) + "/Label", localize("Version:") + ApplicationVersion());
  setLabel(root, std::string(PlayerIDPath) + "/Label", localize("Player ID") + " : ");
}

void SettingsUI::LoadSettingsStatus() {
  // Without gm the switches keep the state the layout gave them, and their labels are not
  // refreshed either.
  if (!gm) return;
  const Settings& local = gm->LocalSettings;
  if (auto* t = BgmToggle.get()) t->SetIsOnWithoutNotify(local.bIsBGMOn);
  if (auto* t = SfxToggle.get()) t->SetIsOnWithoutNotify(local.bIsSFXOn);
  if (auto* t = VibrationToggle.get()) t->SetIsOnWithoutNotify(local.bIsVibrationOn);
  RefreshText();
}

// Takes the switch state from the toggles themselves rather than from LocalSettings, so each "On"
// label matches what its switch shows. The language name does come from LocalSettings. A toggle
// that was not found is skipped.
void SettingsUI::RefreshText() {
  engine::GameObject* root = gameObject();
  const std::pair<const char*, engine::ui::Toggle*> switches[] = {
      {BgmPath, BgmToggle.get()}, {SfxPath, SfxToggle.get()}, {VibrationPath, VibrationToggle.get()}};
  for (const auto& [path, toggle] : switches)
    if (toggle) setActive(root, std::string(path) + "/Toggle/Background/Checkmark/Label", toggle->isOn());
  const ELanguage language = gm ? gm->LocalSettings.Language : ELanguage::EN;
  if (engine::ui::Label* name = CurrentLanguageText.get()) name->setText(LanguageName(language));
}

void SettingsUI::attachHandlers() {
  engine::Handle<SettingsUI> self(this);
  // Wraps a member function as a listener. The Handle is copied into the listener and resolved at
  // each call, so a late event finds null instead of a destroyed popup. onSwitch does the same for
  // toggles, which also pass their new value.
  auto on = [self](void (SettingsUI::*action)()) {
    return [self, action] {
      if (SettingsUI* ui = self.get()) (ui->*action)();
    };
  };
  auto onSwitch = [self](void (SettingsUI::*action)(bool)) {
    return [self, action](bool value) {
      if (SettingsUI* ui = self.get()) (ui->*action)(value);
    };
  };
  const std::pair<engine::ui::Toggle*, void (SettingsUI::*)(bool)> switches[] = {
      {BgmToggle.get(), &SettingsUI::onMusic},
      {SfxToggle.get(), &SettingsUI::onSound},
      {VibrationToggle.get(), &SettingsUI::onVibration}};
  for (const auto& [toggle, action] : switches) {
    if (!toggle) continue;
    // Clearing first leaves exactly one listener, so attaching again would not make a single
    // change run its handler twice.
    toggle->onValueChanged.RemoveAllListeners();
    toggle->onValueChanged.AddListener(onSwitch(action));
  }
  // std::function lets the differently typed lambdas share one table. The two documents have
  // lambdas of their own because openDocument takes arguments, which `on` cannot supply.
  const std::pair<engine::ui::Button*, std::function<void()>> buttons[] = {
      {CloseButton.get(), on(&SettingsUI::closeClicked)},
      {CopyButton.get(), on(&SettingsUI::copyId)},
      {TermsButton.get(),
       [self] {
         if (SettingsUI* ui = self.get()) ui->openDocument("Terms of Service", TermsURL);
       }},
      {PrivacyButton.get(),
       [self] {
         if (SettingsUI* ui = self.get()) ui->openDocument("Privacy Policy", PrivacyURL);
       }},
      {LanguageButton.get(), on(&SettingsUI::openLanguages)},
  };
  for (const auto& [button, action] : buttons) {
    if (!button) continue;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(action);
  }
}

void SettingsUI::onMusic(bool on) {
  click();
  if (!gm) return;
  // With stored settings, SetBGM receives LocalSettings together with the new value; otherwise
  // only the field in memory changes. The volume is set afterwards in both cases, 1 for on and 0
  // for off.
  if (StoredSettings* stored = gm->storedSettings())
    stored->SetBGM(gm->LocalSettings, on);
  else
    gm->LocalSettings.bIsBGMOn = on;
  // The track keeps playing, silently while off.
  if (engine::AudioSource* music = gm->bgmaudioSource.get()) music->setVolume(on ? 1.0f : 0.0f);
  RefreshText();
}

void SettingsUI::onSound(bool on) {
  click();  // under the old setting
  if (!gm) return;
  if (StoredSettings* stored = gm->storedSettings())
    stored->SetSFX(gm->LocalSettings, on);
  else
    gm->LocalSettings.bIsSFXOn = on;
  RefreshText();
}

void SettingsUI::onVibration(bool on) {
  click();
  if (!gm) return;
  engine::Vibration* device = scene().services().get<engine::Vibration>();
  StoredSettings* stored = gm->storedSettings();
  // SetVibration needs the device as well as the store, so if either is missing the change is made
  // in memory only.
  if (stored && device) {
    stored->SetVibration(gm->LocalSettings, on, *device);
  } else {
    engine::log::warning("settings popup: no stored settings or vibration service; the switch lasts this run");
    // Has to precede applyVibrationSwitch, which is handed LocalSettings and must find the new
    // value in it.
    gm->LocalSettings.bIsVibrationOn = on;
    if (device) {
      device->Cancel();
      applyVibrationSwitch(gm->LocalSettings, *device);
    }
  }
  RefreshText();
}

void SettingsUI::openLanguages() {
  click();
  if (!gm) return;
  engine::GameObject* popup = gm->uiutil().LoadPrefab(PopupSettingsLanguage);
  if (!popup) return;
  // gm and resetLobby are set right after the component is added, before its Start, which needs gm
  // to load the rows. resetLobby is copied, so replacing this popup's callback later does not
  // reach a language popup that is already open.
  auto* languages = popup->AddComponent<SettingsLanguageUI>();
  languages->gm = gm;
  languages->resetLobby = resetLobby;
}

void SettingsUI::copyId() {
  click();
  // The id is read from the player data again, not from the label. Without player data the
  // clipboard keeps its content.
  const PlayerInfo* player = gm ? gm->playerinfo.get() : nullptr;
  if (!player) return;
  if (engine::Clipboard* clipboard = scene().services().get<engine::Clipboard>())
    clipboard->SetText(std::to_string(player->GeneratedID));
  else
    engine::log::warning("settings popup: no clipboard service; the player id is not copied");
}

void SettingsUI::openDocument(const char* what, const char* url) {
  click();
  engine::log::info(what);
  // A set openUrl replaces the engine's opener entirely, and its result decides whether the
  // warning is logged.
  const bool opened = openUrl ? openUrl(url) : engine::OpenUrl(url);
  if (!opened) engine::log::warning("settings popup: ", what, " could not be opened");
}

void SettingsUI::closeClicked() {
  click();
  Close();
}

void SettingsUI::Close() {
  engine::GameObject* root = gameObject();
  if (root->isDestroyed()) return;
  // A popup without an AnimationPlayer skips the outro but still goes after the same delay.
  if (auto* player = root->GetComponent<AnimationPlayer>()) player->Play("popupoutro");
  // Nothing answers twice while the outro plays.
  for (auto* b : {CloseButton.get(), CopyButton.get(), TermsButton.get(), PrivacyButton.get(), LanguageButton.get()})
    if (b) b->setInteractable(false);
  // The delay leaves time for the outro; destroying the root at once would cut it off.
  root->scene().Destroy(root, 1.0f);
}

// Each handle is tested because a control may never have been found, or may already be gone by
// now.
void SettingsUI::OnDestroy() {
  for (auto* b : {CloseButton.get(), CopyButton.get(), TermsButton.get(), PrivacyButton.get(), LanguageButton.get()})
    if (b) b->onClick.RemoveAllListeners();
  for (auto* t : {BgmToggle.get(), SfxToggle.get(), VibrationToggle.get()})
    if (t) t->onValueChanged.RemoveAllListeners();
}
