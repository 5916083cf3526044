#pragma once
// The stage's tutorial script as the program's stage parts make it: the game's script over
// the manager, run on the stage's scaled clock (a paused stage stops its waits and moves).
//
//   StageParts parts;
//   useStageTutorial(parts, gm, &input, &requests);   // before makeStageMode(gm, input, parts)
//
// The manager, the pointer state and the requests must outlive the stage.

#include "stage/StageParts.h"
#include "tutorial/GameTutorial.h"

// Fills the parts' script factory; a factory already set stays.
void useStageTutorial(StageParts& parts, gamemanager& gm, const engine::Input* input, ITutorialRequests* requests);
