// The settings popup from the home page, and the rebuild after a language change.
#include <string>
#include <vector>

#include "core/gamemanager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "lobby/SettingsUI.h"
#include "lobby/lobbymode.h"

void lobbymode::OpenSettings() {
  engine::GameObject* popup = openClipPopup(PopUpSettingsPrefabPath, "popupintro2");
  if (!popup) return;
  auto* settings = popup->AddComponent<SettingsUI>();
  settings->gm = &gm_;
  settings->openUrl = openUrl;
  settings->resetLobby = [alive = life_.token(), this] {
    if (alive.alive()) reset();
  };
}

void lobbymode::reset() {
  countdownShown_ = -1;  // the countdowns in the new language at the next frame
  // Active labels only (an inactive one keeps its language until its screen is rebuilt):
  // the rich-text ones first, then the plain ones.
  std::vector<engine::ui::Label*> rich, plain;
  std::vector<engine::GameObject*> open = {gm_.uiroot.get()};
  while (!open.empty()) {
    engine::GameObject* at = open.back();
    open.pop_back();
    if (!at || !at->activeInHierarchy()) continue;
    if (auto* label = at->GetComponent<engine::ui::Label>()) (label->richText() ? rich : plain).push_back(label);
    for (int i = 0; i < at->childCount(); ++i) open.push_back(at->child(i));
  }
  for (auto* list : {&rich, &plain})
    for (engine::ui::Label* label : *list) label->setText(localize(label->text()));
  if (engine::GameObject* root = gm_.uiroot.get()) {
    for (int i = 0; i < root->childCount(); ++i)
      if (auto* settings = root->child(i)->GetComponent<SettingsUI>()) settings->SetLanuageButton();
  }
  SetShopUI(pageObj[0].get(), 0);
  SetWeaponsUI();
  SetHomeUI(pageObj[2].get());
  SetChallengeUI(pageObj[3].get());
  gm_.SetNetworErrorUI();
}
