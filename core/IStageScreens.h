#pragma once
// The running stage's result screens, as the stage answers reach them. The stage mode
// implements it and gives the manager a weak pointer, so an answer that arrives after the
// stage is released skips its screen step and still applies the records.
//
//   gm.stageScreens = session;   // std::shared_ptr<IStageScreens> owned by the stage mode

#include "net/messages/StageMessages.h"

class IStageScreens {
 public:
  virtual ~IStageScreens() = default;
  // The HUD's reward displays; each does nothing while its display is not set.
  virtual void OnStageClearRewardOneParam(const S_ClearStage& packet) = 0;
  virtual void OnStageFailRewardOneParam(const S_FailStage& packet) = 0;
};
