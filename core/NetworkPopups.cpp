/*
 * Opens the popups of the connection code and runs what their buttons lead to. Every Show method
 * starts with load, which clears the slot of its kind and fills it again, then writes texts and
 * hands setButton one action. A click destroys the popup first and then runs that action, which
 * quits, opens the store page, closes the guest warning or goes back to sign-in. The way back
 * clears the manager's initialise flags, switches the mode and then starts the sign-in sequence.
 */
#include "core/NetworkPopups.h"

#include "core/ESfxType.h"
#include "core/ExtensionMethod.h"
#include "core/gamemanager.h"
#include "core/uiUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/OpenUrl.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace {

constexpr const char* kButtonLabelPath = "panel/btn_bottom/btn_yes/Label";

}  // namespace

NetworkPopups::NetworkPopups(gamemanager& gm) : openUrl(engine::OpenUrl), gm_(gm) {}

// Kind::Count sizes the array and must not be passed here: it would index one past the last slot.
engine::GameObject* NetworkPopups::open(Kind kind) const { return popups_[static_cast<int>(kind)].get(); }

engine::GameObject* NetworkPopups::load(Kind kind, const char* path) {
  engine::Handle<engine::GameObject>& slot = popups_[static_cast<int>(kind)];
  if (engine::GameObject* earlier = slot.get()) gm_.scene().Destroy(earlier);
  engine::GameObject* popup = gm_.uiutil().LoadPrefab(path);
  // Assigned even when loading failed, so the slot does not go on referring to the popup destroyed
  // above.
  slot = popup;
  return popup;
}

void NetworkPopups::setButton(engine::GameObject* popup, std::function<void(NetworkPopups&)> onClick) {
  engine::GameObject* node = popup->Find(popupNetworkErrorButtonTransformPath);
  auto* button = node ? node->GetComponent<engine::ui::Button>() : nullptr;
  if (!button) {
    engine::log::warning("NetworkPopups: no button at ", popupNetworkErrorButtonTransformPath, " in ",
                         popup->name());
    return;
  }
  // Without this, a second setButton on the same popup would add an action instead of replacing
  // the first.
  button->onClick.RemoveAllListeners();
  engine::Handle<engine::GameObject> self(popup);
  // The popup is held by handle and this object by its lifetime token, because the listener can
  // outlive both; `this` is used after the token check alone.
  button->onClick.AddListener([self, life = life_.token(), onClick = std::move(onClick), this] {
    engine::GameObject* shown = self.get();
    if (!shown) return;
    shown->scene().Destroy(shown);
    if (life.alive()) onClick(*this);
  });
}

void NetworkPopups::setText(engine::GameObject* popup, const char* path, const char* key) {
  engine::GameObject* node = popup->Find(path);
  auto* label = node ? node->GetComponent<engine::ui::Label>() : nullptr;
  if (!label) {
    // A missing label is not fatal: the popup stays open with whatever text the prefab has.
    engine::log::warning("NetworkPopups: no label at ", path, " in ", popup->name());
    return;
  }
  label->setText(ExtensionMethod::Localize(popup->scene(), key));
}

void NetworkPopups::ShowMaintenance() {
  engine::GameObject* popup = load(Kind::Maintenance, popupPrefabPath);
  if (!popup) return;
  setButton(popup, [](NetworkPopups& self) {
    if (engine::Engine* eng = engine::Engine::of(self.gm_.scene())) eng->Quit();
  });
}

void NetworkPopups::ShowNetworkError() {
  engine::GameObject* popup = load(Kind::NetworkError, popupNetworkErrorPrefabPath);
  if (!popup) return;
  setText(popup, kButtonLabelPath, "OK");
  setButton(popup, [](NetworkPopups& self) { self.returnToSignIn(); });
}

void NetworkPopups::ShowUpdate(const std::string& storePage) {
  engine::GameObject* popup = load(Kind::Update, popupPrefabPath);
  if (!popup) return;
  setText(popup, popupNetworkErrorTitleTransformPath, "UPDATE LATEST VERSION");
  setText(popup, popupNetworkErrorDetailTransformPath,
          "Press the button below to update the latest version of the app.");
  setText(popup, kButtonLabelPath, "UPDATE");
  // The address is captured by value; the reference parameter may be gone when the button is
  // pressed.
  setButton(popup, [storePage](NetworkPopups& self) {
    if (!self.openUrl || !self.openUrl(storePage))
      engine::log::warning("NetworkPopups: could not open the store page ", storePage);
  });
}

void NetworkPopups::ShowGuestWarning() {
  engine::GameObject* popup = load(Kind::GuestWarning, popupNetworkErrorPrefabPath);
  if (!popup) {
    // load has already destroyed an earlier warning, so its flag must not stay set.
    bPopupGuestLoginWarningExists = false;
    return;
  }
  gm_.PlaySfx(ESfxType::PopUpOpen);
  bPopupGuestLoginWarningExists = true;
  setText(popup, popupNetworkErrorTitleTransformPath, "GUEST ACCOUNT");
  setText(popup, popupNetworkErrorDetailTransformPath,
          "All game data may be deleted if you delete a game or change devices when you sign in as a guest. "
          "To keep your game data safe, we suggest you to sign in with your Play Games account.");
  setText(popup, kButtonLabelPath, "OK");
  setButton(popup, [](NetworkPopups& self) {
    self.gm_.PlaySfx(ESfxType::ButtonSelect);
    self.bPopupGuestLoginWarningExists = false;
  });
}

// A warning destroyed by anyone else is closed too: the loading screen must not wait on it.
bool NetworkPopups::GuestWarningOpen() const {
  return bPopupGuestLoginWarningExists && open(Kind::GuestWarning) != nullptr;
}

void NetworkPopups::ShowRestart() {
  engine::GameObject* popup = load(Kind::Restart, popupNetworkErrorPrefabPath);
  if (!popup) return;
  // No title text is set for this kind, so the shared layout's own title would show if it stayed
  // active.
  if (engine::GameObject* title = popup->Find(popupNetworkErrorTitleTransformPath)) title->SetActive(false);
  setText(popup, popupNetworkErrorDetailTransformPath,
          "Restart the app to synchronize to the latest version.");
  setText(popup, kButtonLabelPath, "Restart");
  setButton(popup, [](NetworkPopups& self) { self.returnToSignIn(); });
}

void NetworkPopups::LeaveForSignIn() {
  // Cleared before the mode switch, so code run by setmode already sees both as false. They stay
  // cleared when there is no setmode.
  gm_.isEndInitialize = false;
  gm_.isEndInitialize2 = false;
  if (gm_.setmode) {
    gm_.setmode(gamemanager::GameMode::CIMode);
  } else {
    engine::log::warning("NetworkPopups: no mode switch, staying in mode ",
                         static_cast<int32_t>(gm_.currentmode));
  }
}

bool NetworkPopups::InLobby() const { return gm_.currentmode == gamemanager::GameMode::LobbyMode; }

void NetworkPopups::returnToSignIn() {
  LeaveForSignIn();
  if (startSignIn) {
    startSignIn();
  } else {
    engine::log::warning("NetworkPopups: no sign-in sequence to start");
  }
}
