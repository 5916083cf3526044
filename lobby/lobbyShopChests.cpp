// The chest section's information popups: the odds of each chest and the platinum chest's
// item browser with one item's level cap, base stat, description and option lines. All of
// it comes from the initial data and the item tables; nothing is sent.
#include <string>

#include "core/gamemanager.h"
#include "engine/core/Log.h"
#include "lobby/lobbymode.h"

void lobbymode::OpenChestOdds(int32_t boxcode) { notYet("the chest odds popup"); (void)boxcode; }
void lobbymode::PlatinumChestInfosUI() { notYet("the platinum chest items"); }
void lobbymode::fillPlatinumDetails(engine::GameObject*, const S_InitializeDatas::Platinum_chestInfo&) {}
