// The lobby's top bar (name, level, experience, energy with its countdown, gems, gold) and
// the profile and nickname popups.
#include <string>

#include "core/ExtensionMethod.h"
#include "core/gamemanager.h"
#include "core/uiUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "lobby/EnergyPurchaseUI.h"
#include "lobby/lobbymode.h"
#include "ui/AnimationPlayer.h"

// Counts UTF-16 units from the lead bytes alone, without checking the bytes that follow. One ASCII
// letter, one two-byte letter and one four-byte emoji are 7 bytes and give 1 + 1 + 2 = 4 units.
std::size_t lobbymode::Utf16Length(const std::string& utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // The shifts keep just the marker bits of the lead byte: 0xC3 >> 5 is 0x6, so two bytes; 0xF0
    // >> 3 is 0x1E, so four. An invalid lead counts as one byte and one unit, which keeps the loop
    // moving.
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    units += length == 4 ? 2 : 1;  // outside the basic plane: a surrogate pair
    i += length;
  }
  return units;
}

// Sets the bar up: requests level and currency, draws what is known now and wires the buttons.
// RefreshTopUI does only the drawing, so later changes call that and leave the wiring alone.
void lobbymode::SetTopUI() {
  if (requests_) {
    requests_->GetLevel();
    requests_->GetCurrency();
  }
  engine::GameObject* main = MainUI.get();
  const PlayerInfo* player = gm_.playerinfo.get();
  if (!main || !player) return;
  // The lobby's own copy of the name, which the profile popup shows and NameChangeAllowed compares
  // against.
  nickname = player->Name;
  RefreshTopUI();
  setLabel(main, TopUIUserInfoNameTextPath, nickname);
  wireButton(main, TopUIUserInfoPortraitPath, [this] { OpenProfile(); });
  wireButton(main, TOPUIEnergyButtonPath, [this] { OpenEnergyPurchase(true); });
  wireButton(main, TopUIGemButtonPath, [this] {
    buttonSound();
    FocusToShopSection(EPDType::GEM);
  });
  wireButton(main, TopUIGoldButtonPath, [this] {
    buttonSound();
    FocusToShopSection(EPDType::GOLD);
  });
}

void lobbymode::RefreshTopUI() {
  engine::GameObject* main = MainUI.get();
  const PlayerInfo* player = gm_.playerinfo.get();
  if (!main || !player) return;
  setLabel(main, TopUIUserInfoNameTextPath, player->Name);
  setLabel(main, TopUIUserInfoLevelTextPath, std::to_string(player->Level()));
  if (engine::GameObject* bar = node(main, TopUIUserInfoExpPath))
    if (auto* image = bar->GetComponent<engine::ui::Image>()) image->setFillAmount(player->CurrentExpFillAmount);
  setLabel(main, TopUIEnergyTextPath,
           ExtensionMethod::Format(player->Energy.Amount) + "/" + std::to_string(player->Energy.MaxEnergy));
  setLabel(main, std::string(TopUIEnergyRechargeTimePath) + "/Label", player->Energy.GetFormattedRechargeTime());
  setLabel(main, TopUIGeneTextPath, ExtensionMethod::Format(player->Gene));
  setLabel(main, TopUIGemTextPath, ExtensionMethod::Format(player->Gem));
  setLabel(main, TopUIGoldTextPath, ExtensionMethod::Format(player->Gold));
  // The countdown shows only below the maximum: visible at 29 of 30, hidden at 30 of 30 and also
  // when the amount is above the cap.
  setActive(main, TopUIEnergyRechargeTimePath, player->Energy.Amount < player->Energy.MaxEnergy);
}

void lobbymode::OpenEnergyPurchase(bool withButtonSound) {
  if (withButtonSound) buttonSound();
  engine::GameObject* popup = openClipPopup(PopUpPurchaseEnergyPrefabPath, "popupintro");
  if (!popup) return;
  // The component gets its links by assignment after it is added. requests_ is passed on as it is,
  // which may be null.
  auto* ui = popup->AddComponent<EnergyPurchaseUI>();
  ui->gm = &gm_;
  ui->requests = requests_;
}

void lobbymode::OpenProfile() {
  buttonSound();
  engine::GameObject* popup = gm_.uiutil().LoadPrefab(PopUpEditProfilePrefabPath);
  if (!popup) return;
  // Remembered so that OnNicknameAnswer can write the new name into the profile while it is still
  // open.
  popupProfile = popup;
  setLabel(popup, "panel/content/name/Label", nickname);
  setLabel(popup, "panel/content/user_id", localize("Player ID") + " : ");
  if (const PlayerInfo* player = gm_.playerinfo.get())
    setLabel(popup, "panel/content/user_id/Label", std::to_string(player->GeneratedID));
  wireButton(popup, "panel/btn_edit", [this] { OpenNicknameEdit(); });
  engine::Handle<engine::GameObject> handle(popup);
  wireButton(popup, "panel/btn_x", [this, handle] {
    buttonSound();
    if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
  });
}

void lobbymode::OpenNicknameEdit() {
  buttonSound();
  engine::GameObject* popup = gm_.uiutil().LoadPrefab(PopUpEditPlayerNamePrefabPath);
  if (!popup) return;
  popupEdit = popup;
  setLabel(popup, "panel/content/btn_01/Label", localize("OK (Free 1/1)"));
  // Starts as the current name, so confirming without typing is refused by NameChangeAllowed as no
  // change.
  tempName = nickname;
  engine::GameObject* fieldNode = node(popup, "panel/content/InputField (TMP)");
  nameField = fieldNode ? fieldNode->GetComponent<engine::ui::InputField>() : nullptr;
  if (engine::ui::InputField* field = nameField.get()) {
    field->setText(nickname);
    // Earlier listeners are dropped so that one alone writes tempName. It runs when editing ends,
    // not on each key.
    field->onEndEdit.RemoveAllListeners();
    field->onEndEdit.AddListener([this, alive = life_.token()](const std::string& text) {
      if (alive.alive()) tempName = text;
    });
  }
  // Exactly one of the two buttons is visible: the free one until the name has been edited once,
  // then the paid one. Without player data the free one is shown.
  const bool used = gm_.playerinfo && gm_.playerinfo->bIsNameEdited;
  setActive(popup, "panel/content/btn_01", !used);
  setActive(popup, "panel/content/btn_02", used);
  wireButton(popup, "panel/content/btn_01", [this] { FreeNameChange(); });
  wireButton(popup, "panel/content/btn_02", [this] { PaidNameChange(); });
  engine::Handle<engine::GameObject> handle(popup);
  wireButton(popup, "panel/btn_x", [this, handle] {
    buttonSound();
    if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
  });
  gm_.OnEditNickname.Assign([this] { OnNicknameAnswer(); }, life_.token());
}

bool lobbymode::NameChangeAllowed(const std::string& name) const {
  // The limit counts UTF-16 units, not bytes or visible characters, so an emoji outside the basic
  // plane uses two of them.
  return name != nickname && Utf16Length(name) <= static_cast<std::size_t>(NAME_LENGTH_LIMIT);
}

void lobbymode::FreeNameChange() {
  buttonSound();
  if (!NameChangeAllowed(tempName)) return;
  // Taken over before the server answers, which is why OnNicknameAnswer needs no name passed to
  // it.
  nickname = tempName;
  // Written without notifying, so the field's listeners do not run for a change made by code.
  if (engine::ui::InputField* field = nameField.get()) field->SetTextWithoutNotify(nickname);
  if (requests_)
    requests_->EditNickName(nickname);
  else
    engine::log::warning("lobby: no request path for the nickname");
  if (engine::GameObject* open = popupEdit.get()) open->scene().Destroy(open);
}

void lobbymode::PaidNameChange() {
  const PlayerInfo* player = gm_.playerinfo.get();
  // Having exactly EDIT_NAME_COST gems is enough. Nothing is deducted here; this only decides
  // whether the request goes out.
  if (!NameChangeAllowed(tempName) || !player || player->Gem < EDIT_NAME_COST) {
    buttonSound();
    return;
  }
  // Sends the same request as the free change. That function plays the button sound itself, so
  // only the refusal above plays it here.
  FreeNameChange();
}

void lobbymode::OnNicknameAnswer() {
  setLabel(popupProfile.get(), "panel/content/name/Label", nickname);
  RefreshTopUI();
  // FreeNameChange has normally closed this popup already, and the handle then gives null; an edit
  // popup still open at this point is closed now.
  if (engine::GameObject* open = popupEdit.get()) open->scene().Destroy(open);
}
