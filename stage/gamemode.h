#pragma once
// The stage mode: loads a stage in six steps, one a frame, then runs the stage loop in a
// fixed order every frame. It owns the stage session and everything the session makes.
//
//   auto mode = std::make_unique<gamemode>(world, parts, start);
//   mode->init();                                  // the loading screen, asks for the DNA
//   while (mode->isLoading()) mode->loadingupdate();   // one step per frame
//   mode->update();                                // the stage loop, every frame
//   mode->release();                               // safe to run twice, also while paused
//
// Pausing sets the engine time scale and the loop's delta to 0; every step of the loop still
// runs, except that queued skill boxes wait. Pauses do not nest: one resume ends them all.
// Releasing ends the session and the result-screen handle, so a late stage answer skips its
// screen step.

#include <functional>
#include <memory>
#include <string>

#include "core/IStageScreens.h"
#include "core/gameprocess.h"
#include "engine/core/Handle.h"
#include "stage/StageParts.h"
#include "stage/ingamemanager.h"

// What a stage mode may own of its world: the program's shell, rig and player-state links.
class StageHost {
 public:
  virtual ~StageHost() = default;
  virtual StageWorld world() = 0;
};

class gamemode : public gameprocess {
 public:
  enum class GameStatus { None = 0, Playing = 1, GameOver = 2 };
  static constexpr int kLoadingSteps = 6;
  // Layouts (below "ui/prefab/") and sounds the mode itself names.
  static constexpr const char* kWarningLayout = "Warning";
  static constexpr const char* kBossLayout = "Boss";
  static constexpr const char* kLoadingBackLayout = "LoadingBack";
  static constexpr const char* kLoadingLayout = "OutGameLoading/Loading_Indigate";
  static constexpr const char* kWarningSound = "warning";
  static constexpr const char* kExpSound = "baseitem";
  static constexpr double kSkillBoxHoldSeconds = 2.0;

  gamemode(StageWorld world, StageParts parts, StageStart start);
  // The same with a world the mode owns (the program's).
  gamemode(std::unique_ptr<StageHost> host, StageParts parts, StageStart start);
  ~gamemode() override;

  void init() override;
  void loadingupdate() override;
  void update() override;
  void release() override;

  void OnPause();
  void OnResume();
  void OnWarning();
  void OnBoss();
  // The wave generator's end of the stage; the clear path fills `stageClearHandler`.
  void OnStageClear();
  std::function<void()> stageClearHandler;

  GameStatus gameStatus() const { return gameStatus_; }
  void setGameStatus(GameStatus status);

  // The session; empty before loading step 0, and again once the mode is released.
  ingamemanager* session() const { return released_ ? nullptr : inGameManager.get(); }
  bool isPause() const { return isPause_; }
  int loadingIndex() const { return loadingIndex_; }
  Actor* player() const { return temp.get(); }

  std::unique_ptr<ingamemanager> inGameManager;
  std::function<void(float)> process;
  double lstGameOverTime = -1.0;
  engine::Handle<engine::GameObject> loadingObject;
  std::unique_ptr<IStageScript> tutorialScript;
  UnitHandle<Actor> temp;
  engine::Handle<engine::GameObject> warningObject;
  engine::Handle<engine::GameObject> reviveObject, gameOverObject, stageClearObject;

 private:
  class Screens;
  void loadSession();
  void loadActors();
  void gameProcess(float) {}
  void gameoverProcess(float delta);
  bool makePlayer();
  void moveCamera();
  void endSkillBoxPresentation();
  void destroyNow(engine::Handle<engine::GameObject>& object);
  IStageScreen* hud() const;

  std::unique_ptr<StageHost> host_;  // before world_, which may point into it
  StageWorld world_;
  StageParts parts_;
  StageStart start_;
  std::shared_ptr<Screens> screens_;
  GameStatus gameStatus_ = GameStatus::None;
  int loadingIndex_ = 0;
  bool isPause_ = false;
  bool released_ = false;
};
