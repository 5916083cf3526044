#pragma once
// The stage mode as the program makes it for the mode switch: its start read from the
// player state and the kept stage answer, the application side over the game manager, the
// player state's worn items and DNA for the progression, and the camera rig.
//
//   gm->SetModeFactory(gamemanager::GameMode::GameMode,
//                      [&] { return makeStageMode(*gm, &input, stageParts); });
//
// Until the camera rig's own component exists, `CameraRigStandIn` moves the manager's
// "CameraParent" object and takes the view's ground corners from where the main camera's
// viewport corners meet the ground.

#include <memory>

#include "core/gameprocess.h"
#include "stage/StageParts.h"
#include "stage/gamemode.h"

class gamemanager;
namespace engine {
struct Input;
}

class CameraRigStandIn final : public IStageCamera {
 public:
  explicit CameraRigStandIn(gamemanager& gm) : gm_(gm) {}
  engine::Vector3 position() const override;
  void setPosition(engine::Vector3 p) override;
  GroundCorners RefreshWorldCorners() override;
  GroundCorners worldCorners() const override { return corners_; }
  ScrollLimits& limits() override { return limits_; }

 private:
  gamemanager& gm_;
  engine::Vector3 position_;
  GroundCorners corners_;
  ScrollLimits limits_;
};

// The player state's worn items and the DNA level-up heal.
class PlayerStateLink final : public IStagePlayerState {
 public:
  explicit PlayerStateLink(gamemanager& gm) : gm_(gm) {}
  std::optional<WornItem> wornItem(int part) const override;
  float levelUpHeal() const override;

 private:
  gamemanager& gm_;
};

// The stage's start as the player state and the kept answers hold it now; the DNA values
// are read again at each use.
StageStart stageStartOf(gamemanager& gm);

// The stage mode over the manager's scene and engine; nullptr (logged) without tables.
std::unique_ptr<gameprocess> makeStageMode(gamemanager& gm, const engine::Input* input, StageParts parts);
