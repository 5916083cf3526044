#pragma once
// The lobby's tutorial script as the program's lobby runs it: the lobby's tutorial slots
// filled over one script the lobby's closures own, run on the scaled clock.
//
//   auto lobby = std::make_unique<lobbymode>(gm, &lobbyRequests);
//   useLobbyTutorial(*lobby, gm, &input, &requests);   // before the lobby's init
//
// init starts "tutorial-" + the step (processed once at once), each frame processes it, and
// a new player level replaces its "level". The manager, the pointer state and the requests
// must outlive the lobby.

#include "tutorial/GameTutorial.h"

class lobbymode;

// The lobby's running script, shared by the slots' closures.
struct LobbyTutorial {
  std::unique_ptr<script> tutorialScript;
};

// Fills the slots; the result is the script's holder (tests read it).
std::shared_ptr<LobbyTutorial> useLobbyTutorial(lobbymode& lobby, gamemanager& gm, const engine::Input* input,
                                                ITutorialRequests* requests);
