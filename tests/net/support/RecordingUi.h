/*
 * Replaces the screen with a list: the show and leave calls each append one label, ShowUpdate
 * adding its page, while the two queries record nothing, so a test can compare the whole sequence
 * at once.
 */
#pragma once
// Records what the connection code shows, in call order.

#include <string>
#include <vector>

#include "net/NetworkUi.h"

class RecordingUi : public NetworkUi {
 public:
  void ShowMaintenance() override { shown.push_back("maintenance"); }
  void ShowNetworkError() override { shown.push_back("network error"); }
  void ShowUpdate(const std::string& storePage) override { shown.push_back("update " + storePage); }
  void ShowGuestWarning() override { shown.push_back("guest warning"); }
  // Stays false even after ShowGuestWarning was recorded.
  bool GuestWarningOpen() const override { return false; }
  void ShowRestart() override { shown.push_back("restart"); }
  void LeaveForSignIn() override { shown.push_back("sign-in mode"); }
  bool InLobby() const override { return inLobby; }

  std::vector<std::string> shown;
  // Set directly by a test to choose what InLobby answers.
  bool inLobby = false;
};
