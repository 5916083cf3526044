#pragma once
// The stage mode as the program makes it for the mode switch: its start read from the
// player state and the kept stage answer, the application side over the game manager, the
// player state's worn items and DNA for the progression, and the camera rig.
//
//   gm->SetModeFactory(gamemanager::GameMode::GameMode,
//                      [&] { return makeStageMode(*gm, &input, stageParts); });
//
// An empty input factory in the parts is filled with the stage's joystick and keys over
// `input`, the UI root and the main camera; an empty revive timer with the system-clock
// thread (a `--fast` run sets the engine-clock one instead).

#include <memory>

#include "core/gameprocess.h"
#include "engine/core/Handle.h"
#include "stage/CameraParent.h"
#include "stage/IngameInputcontrol.h"
#include "stage/StageParts.h"
#include "stage/gamemode.h"

class gamemanager;
namespace engine {
struct Input;
}

// The camera rig's component on the "CameraParent" object, added there with the main
// camera's when the object has none. Without the object (logged) the rig is a point that is
// never clamped. The limits the ground writes are this link's own, copied into the rig
// before each clamp, so a ground that outlives the rig (the program's teardown) never
// writes into a destroyed component.
class RigLink final : public IStageCamera {
 public:
  RigLink(engine::Handle<engine::GameObject> cameraParent, engine::Handle<engine::GameObject> mainCamera);
  engine::Vector3 position() const override;
  void setPosition(engine::Vector3 p) override;
  void RefreshWorldCorners() override;
  const ViewCorners& worldCorners() const override;
  void ClampToLimits() override;
  CameraLimits& limits() override;
  engine::Vector3 cameraPosition() const override;
  engine::Vector3 cameraForward() const override;
  engine::GameObject* GenerateCircle(float radius) override;
  CameraParent* rig() const { return rig_.get(); }

 private:
  engine::Handle<CameraParent> rig_;
  engine::Vector3 position_;
  ViewCorners corners_{};
  CameraLimits limits_;
};

// The joystick and keys of the stage.
class InputLink final : public IStageInput {
 public:
  explicit InputLink(IngameInputcontrol::Links links) : control(links) {}
  void init() override { control.init(); }
  void preprocess() override { control.preprocess(); }
  void postprocess() override { control.postprocess(); }
  void release() override { control.release(); }
  engine::Vector2 axis() const override { return control.axis; }
  IngameInputcontrol control;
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
