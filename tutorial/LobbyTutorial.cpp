/*
 * Fills the lobby's three tutorial slots with closures that share one holder, so a started script
 * stays alive as long as a closure or the caller keeps that holder.
 */
#include "tutorial/LobbyTutorial.h"

#include "core/gamemanager.h"
#include "engine/core/Engine.h"
#include "lobby/lobbymode.h"

namespace {

float frameDelta(gamemanager& gm) {
  // Without an engine no time passes, so script delays and moves stand still.
  engine::Engine* e = engine::Engine::of(gm.scene());
  return e ? e->clock.deltaTime() : 0.0f;
}

}  // namespace

std::shared_ptr<LobbyTutorial> useLobbyTutorial(lobbymode& lobby, gamemanager& gm, const engine::Input* input,
                                                ITutorialRequests* requests) {
  auto holder = std::make_shared<LobbyTutorial>();
  lobby.startTutorial = [holder, &gm, input, requests](int32_t step) {
    // Replacing the pointer destroys the previous script together with its queued moves.
    holder->tutorialScript = makeGameScript(gm, input, requests, "tutorial-" + std::to_string(step));
    holder->tutorialScript->process(frameDelta(gm));
  };
  lobby.processTutorial = [holder, &gm] {
    if (holder->tutorialScript) holder->tutorialScript->process(frameDelta(gm));
  };
  // A new object, not the old one changed: names sharing the old value keep it.
  lobby.tutorialLevel = [holder](int32_t level) {
    if (holder->tutorialScript) holder->tutorialScript->setvalue("level", globalInt(level));
  };
  return holder;
}
