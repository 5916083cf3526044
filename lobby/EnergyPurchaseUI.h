#pragma once
// The energy purchase popup: a bundle paid with gems and a piece paid with a rewarded ad,
// each limited by a daily count the server keeps. Every button closes the popup (outro
// clip, destroyed 1 s later).
//
//   auto* ui = popup->AddComponent<EnergyPurchaseUI>();
//   ui->gm = &manager;  ui->requests = &lobbyRequests;   // before its first frame
//
// While it exists it redraws the counts on every energy-purchase answer.

#include <cstdint>

#include "core/GameEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "net/messages/AccountMessages.h"

namespace engine::ui {
class Button;
}

class gamemanager;
class ILobbyRequests;

class EnergyPurchaseUI : public engine::Component {
 public:
  static constexpr const char* TitlePath = "panel/title";
  static constexpr const char* PurchaseButtonPath = "panel/content/purchase_bundle/btn_purchase_gem";
  static constexpr const char* PurchaseRemainTimePath = "panel/content/purchase_bundle/remaining_attempts";
  static constexpr const char* ADButtonPath = "panel/content/purchase_piece/btn_ad_free";
  static constexpr const char* ADRemainTimePath = "panel/content/purchase_piece/remaining_attempts";
  static constexpr const char* ClostButtonPath = "panel/btn_x";
  static constexpr int32_t PURCHASE_COST = 100;
  static constexpr int32_t ENERGY_REWARD_BUNDLE = 15;
  static constexpr int32_t ENERGY_REWARD_PIECE = 5;

  gamemanager* gm = nullptr;           // not owned
  ILobbyRequests* requests = nullptr;  // not owned; nullptr: purchases are logged and dropped

  engine::Handle<engine::ui::Button> CloseButton, PurchaseButton, ADButton;

  void Start() override;
  void OnDestroy() override;

  void Initialize();
  void SetUI();
  void RefreshRemains();
  void PurchaseWithGems();
  void PurchaseWithAd();
  void CloseClicked();
  void Close();

 private:
  void send(EEnergyPurchaseType type);
  GameEvent<>* purchased_ = nullptr;
  EventToken refreshToken_;
  engine::LifeToken events_;
};
