/*
 * Fills the language popup when it starts and turns its button presses into calls. Start wires the
 * close button, then addRows clones one row for each entry of SettingsUI::LanguageNames; pressing
 * a row leads to Choose, which writes the language and then runs resetLobby. The listeners hold a
 * Handle to the component and look it up at each press, so a press that comes after the component
 * is gone does nothing.
 */
#include "lobby/SettingsLanguageUI.h"

#include <string>

#include "core/ExtensionMethod.h"
#include "core/gamemanager.h"
#include "core/uiUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "lobby/SettingsUI.h"

void SettingsLanguageUI::Start() {
  if (gm) gm->PlaySfx(ESfxType::PopUpOpen);
  engine::GameObject* root = gameObject();
  engine::GameObject* title = root->Find(std::string(TitlePath) + "/Label");
  if (auto* label = title ? title->GetComponent<engine::ui::Label>() : nullptr)
    label->setText(ExtensionMethod::Localize(*this, "Language"));
  engine::GameObject* close = root->Find(CloseButtonPath);
  closeButton = close ? close->GetComponent<engine::ui::Button>() : nullptr;
  if (engine::ui::Button* b = closeButton.get()) {
    engine::Handle<SettingsLanguageUI> self(this);
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([self] {
      if (SettingsLanguageUI* ui = self.get()) {
        if (ui->gm) ui->gm->PlaySfx(ESfxType::ButtonSelect);
        ui->ClosePopup();
      }
    });
  } else {
    engine::log::warning("language popup: no close button \"", CloseButtonPath, "\"");
  }
  addRows();
}

void SettingsLanguageUI::addRows() {
  engine::GameObject* content = gameObject()->Find(ContentPath);
  // Serves only as the source for the clones below. Without gm there is no source, so the popup
  // opens with no rows.
  engine::GameObject* original = gm ? gm->uiutil().LoadPrefabOnly(LanguageItem) : nullptr;
  if (!content || !original) {
    engine::log::warning("language popup: no row list or row layout \"", LanguageItem, "\"");
    return;
  }
  engine::Handle<SettingsLanguageUI> self(this);
  for (size_t i = 0; i < SettingsUI::LanguageNames.size(); ++i) {
    engine::GameObject* row = engine::Instantiate(*original, content, engine::InstantiateLocal::Reset);
    row->SetActive(true);
    if (engine::GameObject* n = row->Find("Label"))
      if (auto* label = n->GetComponent<engine::ui::Label>()) label->setText(SettingsUI::LanguageNames[i]);
    auto* button = row->GetComponent<engine::ui::Button>();
    if (!button) {
      engine::log::warning("language popup: a row without a button");
      continue;
    }
    // The row's index is both the place in LanguageNames and the ELanguage value, so the two must
    // keep the same order: row 2 shows the third name and passes ELanguage 2 to Choose.
    const auto language = static_cast<ELanguage>(i);
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self, language] {
      if (SettingsLanguageUI* ui = self.get()) ui->Choose(language);
    });
  }
}

void SettingsLanguageUI::Choose(ELanguage language) {
  if (!gm) return;
  gm->PlaySfx(ESfxType::ButtonSelect);
  // The language has to be written before resetLobby runs, because the rebuilt pages take their
  // texts from it. With no stored settings the choice lives in LocalSettings alone.
  if (StoredSettings* stored = gm->storedSettings())
    stored->SetLanguage(gm->LocalSettings, language);
  else
    gm->LocalSettings.Language = language;
  // The same language again still rebuilds (its texts come out the same).
  if (resetLobby)
    resetLobby();
  else
    engine::log::warning("language popup: no lobby to rebuild");
}

void SettingsLanguageUI::ClosePopup() {
  engine::GameObject* root = gameObject();
  // The check makes a repeated close harmless.
  if (!root->isDestroyed()) root->scene().Destroy(root);
}

void SettingsLanguageUI::OnDestroy() {
  if (engine::ui::Button* b = closeButton.get()) b->onClick.RemoveAllListeners();
}
