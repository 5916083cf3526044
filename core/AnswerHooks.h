#pragma once
// The effects of the account answers on the application core, filled into the message
// hooks once, before the first connect:
//
//   InstallAnswerHooks(handler.hooks(), gm, requests);   // requests: the network client
//
// Main thread: the initial data, nickname, energy, level and currency answers write the
// player's state through the manager and fire its events; a manager that is gone by then
// drops the answer with a log line. Socket thread: the energy purchase and the currency
// reset ask for the currency snapshot at once, through `requests` (which must outlive the
// hooks and accept calls from any thread). Level-up announcements of level 2 or less are
// dropped; later ones wait in the manager's level-up queue for the lobby.
// Stage answers: the reward states, the unlock check of a clear and the shown stage are
// written on the socket thread (atomics of the manager and the player, so `gm` must outlive
// every session); the result screens are reached through the manager's weak `stageScreens`.
// Attendance: the check settles the day due and marks the calendar and the streak; a
// restored streak asks for a fresh check.
// Challenges and revives: a challenge start stores a stage start made from it (no energy,
// gold or drops) and switches mode; clears and revives reach the stage through the weak
// `stageScreens` and still mark completions and balances once the stage is gone.
// Equipment, merges and mail send their follow-up requests on the socket thread, in order,
// before their main-thread step; the worn-slot answer binds slots to inventory entries by
// each item's own part. DNA totals are published where they are read. Level-ups, merges,
// DNA unlocks, quests and purchases go through the manager's routers.
// Per subject the hooks live in StageAnswerHooks, EquipmentAnswerHooks and
// LobbyAnswerHooks (.cpp), beside this file's account, stage and attendance answers.

class PacketHooks;
class gamemanager;
class IGameRequests;

void InstallAnswerHooks(PacketHooks& hooks, gamemanager& gm, IGameRequests& requests);
