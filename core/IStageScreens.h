#pragma once
// The running stage's result screens, as the stage answers reach them. The stage mode
// implements it and gives the manager a weak pointer, so an answer that arrives after the
// stage is released skips its screen step and still applies the records.
//
//   gm.stageScreens = session;   // std::shared_ptr<IStageScreens> owned by the stage mode

#include "net/messages/ChallengeMessages.h"
#include "net/messages/RevivalMessages.h"
#include "net/messages/StageMessages.h"

class IStageScreens {
 public:
  virtual ~IStageScreens() = default;
  // The HUD's reward displays; each does nothing while its display is not set.
  virtual void OnStageClearRewardOneParam(const S_ClearStage& packet) = 0;
  virtual void OnStageFailRewardOneParam(const S_FailStage& packet) = 0;
  virtual void OnChallengeRewardOneParam(const S_ClearChallenge& packet) = 0;
  // A revive the server processed (code 1 or 102): the session takes `CanRevival` and
  // `type`, runs the offer's DoRevival action, then stores the new counters and prices, so
  // the offer still sees the previous ones. The player's balances are the caller's.
  virtual void ApplyRevival(const S_DoRevival& packet) = 0;
  // Code 101: the HUD's shortage popup with the answer's shortfall.
  virtual void ViewInsufficient(const S_DoRevival& packet) = 0;
  // Any other code: no revive came of the request (the offer counts down again).
  virtual void RevivalUnexpected(const S_DoRevival&) {}
};
