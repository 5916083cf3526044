#pragma once
// The base of every mode object (loading screen, opening, lobby, stage). gamemanager holds
// the current one; the lobby also implements ILobbyOperations for the routers.

class gameprocess {
 public:
  virtual ~gameprocess() = default;
};
