#pragma once
// The stage HUD as the program's stage parts make it: the HUD over the game manager, with
// the return-home messages sent through the network client when one is given.
//
//   StageParts parts;
//   useStageHud(parts, gm, &network);   // before makeStageMode(gm, input, parts)
//
// The stage's end sends its reports and revive requests through the same client.

#include "hud/IngameUI.h"

class NetworkManager;

// The return-home messages through the client; nullptr leaves them unset (logged when used).
HudLinks networkHudLinks(NetworkManager* network);
// The stage's reports and revive requests through the client; nullptr without one.
std::shared_ptr<IStageRequests> networkStageRequests(NetworkManager* network);

// Fills the parts' HUD factory with IngameUI and their requests with the client's; what is
// already set stays. The HUD's lobby pager is the parts' when the links have none.
void useStageHud(StageParts& parts, gamemanager& gm, NetworkManager* network, HudLinks links = {});
