#pragma once
// The connection code's popups and mode switches, on the game's layouts.
//
//   NetworkPopups popups(gm);                         // gm must outlive every call
//   popups.startSignIn = [&] { signIn.Start(); };     // the sign-in sequence, filled at start-up
//   NetworkManager net(config, executor, popups, guestIds);
//
// Each kind of popup is one at a time: a second call of the same kind replaces the one
// still open. Only handles to the popups are kept, so one destroyed elsewhere is never
// touched and no longer counts as open. A button outliving this object only destroys its
// popup. Main thread only.

#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Lifetime.h"
#include "net/NetworkUi.h"

namespace engine {
class GameObject;
}

class gamemanager;

class NetworkPopups : public NetworkUi {
 public:
  explicit NetworkPopups(gamemanager& gm);

  // The sign-in sequence started after a return to sign-in; empty: logged and skipped.
  std::function<void()> startSignIn;
  // Opens the store page; the platform's browser unless a test replaces it.
  std::function<bool(const std::string&)> openUrl;

  void ShowMaintenance() override;
  void ShowNetworkError() override;
  void ShowUpdate(const std::string& storePage) override;
  void ShowGuestWarning() override;
  bool GuestWarningOpen() const override;
  void ShowRestart() override;
  void LeaveForSignIn() override;
  bool InLobby() const override;

  // The popup of that kind while it is open (tests, and callers that close it early).
  enum class Kind { Maintenance, NetworkError, Update, GuestWarning, Restart, Count };
  engine::GameObject* open(Kind kind) const;

 private:
  // Loads `path` into the slot of `kind`, replacing an open one; nullptr when it is missing.
  engine::GameObject* load(Kind kind, const char* path);
  // Clears the button's listeners and gives it `onClick`, run while this object lives,
  // after the popup is destroyed.
  void setButton(engine::GameObject* popup, std::function<void(NetworkPopups&)> onClick);
  void setText(engine::GameObject* popup, const char* path, const char* key);
  void returnToSignIn();

  gamemanager& gm_;
  engine::Handle<engine::GameObject> popups_[static_cast<int>(Kind::Count)];
  bool bPopupGuestLoginWarningExists = false;
  engine::Lifetime life_;
};
