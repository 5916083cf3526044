/*
 * Fills the empty factories of a StageParts so that a session can be made without supplying them.
 * Input, HUD and script get objects whose methods do nothing, while waves, player, pet and actor
 * classes get working ones.
 */
#include "stage/StageParts.h"

#include "actors/Actor.h"
#include "actors/Pet.h"
#include "actors/Player.h"
#include "stage/SessionWaves.h"

namespace {

class QuietInput final : public IStageInput {
 public:
  void init() override {}
  void preprocess() override {}
  void postprocess() override {}
  void release() override {}
};

// Methods not overridden here keep the base defaults of IStageScreen, so openRevive, for one,
// gives an empty handle.
class QuietHud final : public IStageScreen {
 public:
  void setLevelupCount(int) override {}
  void OnSkillSelect(IngamePlayerInfo&) override {}
  void SetIcons() override {}
  void Display(const IngamePlayerInfo&) override {}
  void SetTime(float) override {}
  void playIntro() override {}
  void setPauseButtonLive(bool) override {}
  void setCoverColor(engine::Color) override {}
  void OnSkillGet(IngamePlayerInfo&) override {}
  // Agrees with OnSkillGet, which opens no box here, so none is ever showing.
  bool skillGetAnimationShowing() const override { return false; }
  std::string skillGetAnimationState() const override { return {}; }
  double skillGetAnimationTime() const override { return 0.0; }
  int skillGetCount() const override { return 0; }
  void endSkillGetAnimation() override {}
  void SetReward(const S_ClearStage&) override {}
  void SetReward(const S_FailStage&) override {}
  void release() override {}
};

class QuietScript final : public IStageScript {
 public:
  void process() override {}
};

}  // namespace

StageParts StageParts::withStandIns() const {
  // Works on a copy, so the caller's parts stay as they were. makeReviveTimer, requests and
  // setLobbyPage are passed on even when empty.
  StageParts p = *this;
  if (!p.makeInput) p.makeInput = [] { return std::make_unique<QuietInput>(); };
  if (!p.makeHud) p.makeHud = [] { return std::make_unique<QuietHud>(); };
  if (!p.makeWaves)
    p.makeWaves = [](ingamemanager& session, const std::string& file) {
      return std::make_unique<SessionWaves>(session, file);
    };
  if (!p.actorClasses) p.actorClasses = ActorClasses::standard();
  if (!p.makeScript) p.makeScript = [](const std::string&) { return std::make_unique<QuietScript>(); };
  if (!p.makePlayer) p.makePlayer = [] { return std::make_unique<Player>(); };
  if (!p.makePet) p.makePet = [] { return std::make_unique<Pet>(); };
  return p;
}
