#pragma once
// Tutorial scripts as the game runs them: the commands act on the manager's UI root, its
// layouts, texts and sounds, the engine's random source and the program's pointer, and
// report progress through the network client.
//
//   NetworkTutorialRequests requests(network);              // outlives every script
//   std::unique_ptr<script> s = makeGameScript(gm, &input, &requests, "tutorial-0");
//   s->process(dt);                                         // every frame of the owning mode
//
// The manager and the pointer state must outlive the scripts made over them. Main thread.

#include <memory>
#include <string>

#include "tutorial/ScriptCommands.h"

class gamemanager;
class NetworkManager;
namespace engine {
struct Input;
}

// The two tutorial messages through Send, with no log line of their own.
class NetworkTutorialRequests final : public ITutorialRequests {
 public:
  explicit NetworkTutorialRequests(NetworkManager& network) : network_(network) {}
  void TutorialNext(int32_t step) override;
  void TutorialStageClear() override;

 private:
  NetworkManager& network_;
};

// The commands' host over the manager; `input` and `requests` may be null (no pointer, no
// messages).
TutorialHost gameTutorialHost(gamemanager& gm, const engine::Input* input, ITutorialRequests* requests);

// A script over the manager's resources and the player's level, loaded with "script/" +
// name (a missing one is logged and the script stays unloaded).
std::unique_ptr<script> makeGameScript(gamemanager& gm, const engine::Input* input, ITutorialRequests* requests,
                                       const std::string& name);
