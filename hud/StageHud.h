#pragma once
// The stage HUD as the program's stage parts make it: the HUD over the game manager, with
// the return-home messages sent through the network client when one is given.
//
//   StageParts parts;
//   useStageHud(parts, gm, &network);   // before makeStageMode(gm, input, parts)

#include "hud/IngameUI.h"

class NetworkManager;

// The return-home messages through the client; nullptr leaves them unset (logged when used).
HudLinks networkHudLinks(NetworkManager* network);

// Fills the parts' HUD factory with IngameUI; a factory already set stays.
void useStageHud(StageParts& parts, gamemanager& gm, NetworkManager* network, HudLinks links = {});
