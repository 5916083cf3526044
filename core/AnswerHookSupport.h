#pragma once
// What the answer hook files share: the trace texts and the main-thread step that runs only
// while the manager and its player are there.
//
//   onManager<S_Patrol>(hooks, gm, "S_Patrol", [](gamemanager& g, const std::shared_ptr<S_Patrol>& m) { ...
//   });

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/gamemanager.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "net/PacketHooks.h"

namespace answer_hooks {

inline std::string text(bool value) { return value ? "True" : "False"; }
inline std::string text(int64_t value) { return std::to_string(value); }
inline std::string text(int32_t value) { return std::to_string(value); }
inline std::string text(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  return buffer;
}

// The manager with its player, or nullptr after a log line naming the dropped answer.
inline gamemanager* alive(const engine::Handle<gamemanager>& handle, const char* what) {
  gamemanager* gm = handle.get();
  if (!gm || !gm->playerinfo) {
    engine::log::warning(what, ": the game manager or its player is gone; answer dropped");
    return nullptr;
  }
  return gm;
}

// The main-thread step of T: `apply` with the manager while it is there.
template <class T, class F>
void onManager(PacketHooks& hooks, const engine::Handle<gamemanager>& handle, const char* what, F apply) {
  hooks.OnMainThread<T>([handle, what, apply](const std::shared_ptr<T>& m) {
    if (gamemanager* gm = alive(handle, what)) apply(*gm, m);
  });
}

// Per subject, filled by InstallAnswerHooks. `socketSide` must outlive every session: the
// socket-thread steps call its routers, which post by themselves.
void installPatrolAndTutorial(PacketHooks& hooks, const engine::Handle<gamemanager>& gm);
void installChallengeAndRevival(PacketHooks& hooks, const engine::Handle<gamemanager>& gm);
void installEquipment(PacketHooks& hooks, const engine::Handle<gamemanager>& gm, gamemanager& socketSide,
                      IGameRequests& requests);
void installLobbyAnswers(PacketHooks& hooks, const engine::Handle<gamemanager>& gm, gamemanager& socketSide,
                         IGameRequests& requests);

// The worn pieces of a stage start into their slots (shared by the stage and the challenge
// start); a piece without a row or a slot is skipped.
void wearForStage(gamemanager& g, const std::vector<S_PlayStage::EquipTakeOn>& pieces);

}  // namespace answer_hooks
