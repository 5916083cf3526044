#pragma once
// The lobby, as a stand-in until the real one: a screen with the title "LOBBY" and the
// player's nickname, level, energy (amount/max), gems and gold, rewritten every frame.
//
//   gm.SetModeFactory(GameMode::LobbyMode, [&] { return std::make_unique<lobbymode>(gm); });

#include <string>

#include "core/gameprocess.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}

class gamemanager;

class lobbymode : public gameprocess {
 public:
  static constexpr const char* PrefabPath = "lobby_standin";

  explicit lobbymode(gamemanager& gm);

  void init() override;
  void update() override;
  void release() override;

  engine::Handle<engine::GameObject> MainUI;
  int updates = 0;  // frames shown

 private:
  void setValue(const char* row, const std::string& text);

  gamemanager& gm_;
};
