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
// The HUD's pause button does nothing while the stage loads; it goes live in the first
// running frame, after the tutorial script's first run.
// Releasing ends the session and the result-screen handle, so a late stage answer skips its
// screen step.
//
// The stage's end (gamemodeEnd.cpp): the player's death opens the revive offer ("Revive")
// with a ten-second countdown on the parts' revive timer, paid by a rewarded ad or by
// currency through the server; running out, declining or dying with no revives left fails
// the stage ("StageFail"), a used-up wave script clears it ("StageClear"). Both report to the
// server once, show the server's rewards when its answer comes, and go back to the lobby.

#include <functional>
#include <memory>
#include <string>

#include "core/IStageScreens.h"
#include "core/gameprocess.h"
#include "engine/core/Handle.h"
#include "engine/core/Lifetime.h"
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
  static constexpr const char* kDieSound = "die";
  static constexpr const char* kCountdownSound = "countdown";
  static constexpr const char* kClearMusic = "clear";
  static constexpr const char* kFailMusic = "failure";
  static constexpr int32_t kReviveSeconds = 10;
  static constexpr int32_t kChallengePage = 3;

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
  // The player's death: the revive offer, or the fail when no revive is left.
  void OnDead();
  // Ends the stage as failed: report, pause, the fail screen; nothing once it has cleared.
  void OnGameOver();
  // The wave generator's end of the stage: report and the clear screen; the loop goes on.
  void OnStageClear();
  // The server's answers to the reports: their rewards on the result screen.
  void SetReward(const S_FailStage& packet);
  void SetReward(const S_ClearStage& packet);
  void SetReward(const S_ClearChallenge& packet);
  // The result screens' buttons back to the lobby.
  void FailToLobby();
  void ClearToLobby();

  // The revive offer of the current death, while it is open: its count, and whether its
  // countdown runs (not while an ad shows, a paid revive's request is out or the shortage
  // popup is open).
  bool reviveOpen() const { return offer_ != nullptr; }
  int32_t reviveCount() const;
  bool reviveCounting() const;
  bool cleared() const { return cleared_; }
  bool failed() const { return failed_; }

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
  // Counting: the timer runs. Stopped while an ad shows or a paid revive's request is out;
  // Shortage while the answer's shortage popup opens, Paused while it is open.
  enum class OfferState { Counting, AdShowing, RequestOut, Shortage, Paused };
  // One death's offer; every death makes a new one with a new timer.
  struct ReviveOffer {
    uint64_t id = 0;
    int32_t count = kReviveSeconds;
    std::unique_ptr<IReviveTimer> timer;
    uint64_t run = 0;  // the timer's current start; ticks of earlier starts are stale
    OfferState state = OfferState::Counting;
    bool adRewarded = false;
  };
  void loadSession();
  void loadActors();
  void gameProcess(float) {}
  void gameoverProcess(float delta);
  bool makePlayer();
  void moveCamera();
  void endSkillBoxPresentation();
  void destroyNow(engine::Handle<engine::GameObject>& object);
  IStageScreen* hud() const;
  void bindPlayerDeath();
  bool isChallenge() const { return start_.difficulty != 0; }
  StageResultView resultView() const;
  void sendResult(bool clear);

  // The revive offer (gamemodeEnd.cpp); each handler is given the offer's id and does
  // nothing for another offer or after it ended.
  bool offerIs(uint64_t id) const;
  void startCountdown();
  void stopCountdown();
  void endOffer();
  void onReviveTick(uint64_t id, uint64_t run);
  void onReviveAd(uint64_t id);
  void onReviveOk(uint64_t id);
  void onReviveNo(uint64_t id);
  void onPauseRevival(uint64_t id);
  void onRevivalAnswer(uint64_t id);
  void onShortageAnswer(const S_DoRevival& packet);
  void onUnexpectedRevivalAnswer();
  void sendRevival(bool ad);

  std::unique_ptr<StageHost> host_;  // before world_, which may point into it
  StageWorld world_;
  StageParts parts_;
  StageStart start_;
  std::shared_ptr<Screens> screens_;
  GameStatus gameStatus_ = GameStatus::None;
  int loadingIndex_ = 0;
  bool isPause_ = false;
  bool released_ = false;
  bool loadingBackShown_ = false;
  bool pauseButtonLive_ = false;
  bool cleared_ = false;
  bool failed_ = false;
  std::unique_ptr<ReviveOffer> offer_;
  uint64_t offers_ = 0;
  engine::Lifetime life_;  // posted ticks and ad callbacks check it
};
