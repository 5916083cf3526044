#pragma once
// What the connection code asks of the application: its popups and mode switches. The
// application implements it with its layouts (the paths below); tests record the calls.
// Every call comes on the main thread.

#include <string>

class NetworkUi {
 public:
  // Layouts and node paths the implementation loads and fills.
  static constexpr const char* popupPrefabPath = "lobbyitem/popup_OutGame_Maintenance";
  static constexpr const char* popupNetworkErrorPrefabPath = "lobbyitem/popup_OutGame_NetworkError";
  static constexpr const char* popupNetworkErrorButtonTransformPath = "panel/btn_bottom/btn_yes";
  static constexpr const char* popupNetworkErrorTitleTransformPath = "panel/title/Label";
  static constexpr const char* popupNetworkErrorDetailTransformPath = "panel/Detail/Label";

  virtual ~NetworkUi() = default;

  // The maintenance layout as it stands; its button quits the application.
  virtual void ShowMaintenance() = 0;
  // The network-error layout with "OK"; its button returns to sign-in (ReturnToSignIn).
  virtual void ShowNetworkError() = 0;
  // The maintenance layout retitled "UPDATE LATEST VERSION"; its button opens storePage.
  virtual void ShowUpdate(const std::string& storePage) = 0;
  // The network-error layout as the guest warning; open while GuestWarningOpen() is true.
  virtual void ShowGuestWarning() = 0;
  virtual bool GuestWarningOpen() const = 0;
  // The network-error layout asking for a restart; its button returns to sign-in.
  virtual void ShowRestart() = 0;
  // Clears both initialisation flags and switches to the sign-in mode.
  virtual void LeaveForSignIn() = 0;
  virtual bool InLobby() const = 0;
};
