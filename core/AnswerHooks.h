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

class PacketHooks;
class gamemanager;
class IGameRequests;

void InstallAnswerHooks(PacketHooks& hooks, gamemanager& gm, IGameRequests& requests);
