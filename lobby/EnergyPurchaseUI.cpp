/*
 * Runs the popup from its first frame to its removal. Start finds the buttons, asks for the
 * current counts and subscribes to the purchase event, then fills the labels and attaches the
 * clicks; each later event redraws the counts. A click on a purchase button sends a request,
 * starts an ad or reports a shortage, and then goes through Close, which plays the outro and
 * destroys the object after a delay. Listeners reach the popup through handles, so a late event
 * finds null instead of a dead object.
 */
#include "lobby/EnergyPurchaseUI.h"

#include <string>

#include "core/ExtensionMethod.h"
#include "core/Rewarded.h"
#include "core/gamemanager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "lobby/LobbyClock.h"
#include "lobby/LobbyRequests.h"
#include "ui/AnimationPlayer.h"

namespace {

engine::ui::Button* buttonAt(engine::GameObject* root, const char* path) {
  engine::GameObject* node = root->Find(path);
  auto* button = node ? node->GetComponent<engine::ui::Button>() : nullptr;
  if (!button) engine::log::warning("energy popup: no button \"", path, "\"");
  return button;
}

void setChildLabel(engine::GameObject* root, const std::string& path, const std::string& text) {
  engine::GameObject* node = root->Find(path);
  auto* label = node ? node->GetComponent<engine::ui::Label>() : nullptr;
  if (label)
    label->setText(text);
  else
    engine::log::warning("energy popup: no label \"", path, "\"");
}

}  // namespace

void EnergyPurchaseUI::Start() {
  if (gm) gm->PlaySfx(ESfxType::PopUpOpen);
  // Initialize must come first: SetUI attaches its listeners to the button handles found there.
  Initialize();
  SetUI();
}

void EnergyPurchaseUI::Initialize() {
  engine::GameObject* root = gameObject();
  CloseButton = buttonAt(root, ClostButtonPath);
  PurchaseButton = buttonAt(root, PurchaseButtonPath);
  ADButton = buttonAt(root, ADButtonPath);
  send(EEnergyPurchaseType::Check);
  if (gm) {
    // The lifetime token is taken along with the event's address: OnDestroy needs it to tell
    // whether that address may still be used.
    purchased_ = &gm->OnEnergyPurchased;
    events_ = gm->eventsLifetime();
    engine::Handle<EnergyPurchaseUI> self(this);
    refreshToken_ = gm->OnEnergyPurchased.Subscribe([self] {
      if (EnergyPurchaseUI* ui = self.get()) ui->RefreshRemains();
    });
  }
}

void EnergyPurchaseUI::SetUI() {
  engine::GameObject* root = gameObject();
  setChildLabel(root, std::string(TitlePath) + "/Label", ExtensionMethod::Localize(*this, "Purchase Energy"));
  engine::Handle<EnergyPurchaseUI> self(this);
  // Turns a member function into a listener that does nothing once the popup is gone.
  auto on = [self](void (EnergyPurchaseUI::*action)()) {
    return [self, action] {
      if (EnergyPurchaseUI* ui = self.get()) (ui->*action)();
    };
  };
  if (auto* b = CloseButton.get()) {
    // Clearing first keeps a second SetUI from making one click act twice.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(on(&EnergyPurchaseUI::CloseClicked));
  }
  RefreshRemains();
  setChildLabel(root, std::string(PurchaseButtonPath) + "/icon/Label", "x" + std::to_string(PURCHASE_COST));
  if (auto* b = PurchaseButton.get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(on(&EnergyPurchaseUI::PurchaseWithGems));
  }
  if (auto* b = ADButton.get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(on(&EnergyPurchaseUI::PurchaseWithAd));
  }
}

void EnergyPurchaseUI::RefreshRemains() {
  const PlayerInfo* player = gm ? gm->playerinfo.get() : nullptr;
  // Without player data the labels and buttons stay as they are.
  if (!player) return;
  engine::GameObject* root = gameObject();
  // With 3 left, a pattern such as "Remaining Chances: <0>" becomes "Remaining Chances: 3".
  const std::string pattern = ExtensionMethod::Localize(*this, "Remaining Chances: <0>");
  setChildLabel(root, std::string(PurchaseRemainTimePath) + "/Label",
                FillPattern(pattern, std::to_string(player->Energy.PurchaseRemainCount), ""));
  setChildLabel(root, std::string(ADRemainTimePath) + "/Label",
                FillPattern(pattern, std::to_string(player->Energy.ADRemainCount), ""));
  if (auto* b = PurchaseButton.get()) b->setInteractable(player->Energy.PurchaseRemainCount > 0);
  if (auto* b = ADButton.get()) b->setInteractable(player->Energy.ADRemainCount > 0);
}

void EnergyPurchaseUI::PurchaseWithGems() {
  if (gm) gm->PlaySfx(ESfxType::ButtonSelect);
  const PlayerInfo* player = gm ? gm->playerinfo.get() : nullptr;
  // Exactly 100 gems are enough; with 99, or with no player data, the shortage event fires instead
  // if it has listeners.
  if (player && player->Gem >= PURCHASE_COST) {
    send(EEnergyPurchaseType::Gem);
  } else if (gm && gm->OnInsufficientButtonClickedOneParam.HasListeners()) {
    gm->OnInsufficientButtonClickedOneParam.Fire(EPDType::GEM);
  }
  Close();
}

void EnergyPurchaseUI::PurchaseWithAd() {
  if (gm) gm->PlaySfx(ESfxType::ButtonSelect);
  if (Rewarded* ads = gm ? gm->RewardedADs : nullptr) {
    // The energy is asked for only when the ad pays; the requests outlive the popup.
    ILobbyRequests* sendTo = requests;
    // The slot is set before the ad is shown, and it captures only the request pointer because the
    // popup is destroyed one second after this click.
    ads->SetSlots(gm, {.OnRewardReceived = [sendTo] {
                         if (sendTo) sendTo->BuyEnergy(EEnergyPurchaseType::Ad);
                       }});
    ads->ShowRewardedAd();
  } else {
    engine::log::warning("energy popup: no rewarded ads");
  }
  Close();
}

void EnergyPurchaseUI::CloseClicked() {
  if (gm) gm->PlaySfx(ESfxType::ButtonSelect);
  Close();
}

void EnergyPurchaseUI::Close() {
  engine::GameObject* root = gameObject();
  // Nothing is left to animate once the object is destroyed.
  if (root->isDestroyed()) return;
  if (auto* player = root->GetComponent<AnimationPlayer>()) player->Play("popupoutro");
  // Every button closes the popup: none answers twice.
  for (auto* b : {CloseButton.get(), PurchaseButton.get(), ADButton.get()})
    if (b) b->setInteractable(false);
  // The delay gives the outro one second on screen; the buttons are already disabled by then.
  root->scene().Destroy(root, 1.0f);
}

void EnergyPurchaseUI::OnDestroy() {
  for (auto* b : {CloseButton.get(), PurchaseButton.get(), ADButton.get()})
    if (b) b->onClick.RemoveAllListeners();
  // The manager may go first in a teardown, and its event with it; the pointer is then not
  // touched.
  if (purchased_ && events_.alive()) purchased_->Unsubscribe(refreshToken_);
  purchased_ = nullptr;
}

void EnergyPurchaseUI::send(EEnergyPurchaseType type) {
  if (requests)
    requests->BuyEnergy(type);
  else
    engine::log::warning("energy popup: no request path for the purchase");
}
