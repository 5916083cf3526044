#pragma once
// The stage mode until the real one is registered: a screen saying "STAGE <n>" for the
// player's current stage, nothing else.

#include "core/gameprocess.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}

class gamemanager;

namespace app {

class StageStandIn : public gameprocess {
 public:
  static constexpr const char* PrefabPath = "stage_standin";

  explicit StageStandIn(gamemanager& gm) : gm_(gm) {}

  void init() override;
  void release() override;

  engine::Handle<engine::GameObject> MainUI;

 private:
  gamemanager& gm_;
};

}  // namespace app
