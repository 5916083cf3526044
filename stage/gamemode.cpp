/*
 * Runs one stage from its loading screen to its release. Each loadingupdate call does one loading
 * step; the first builds the session that the later steps and the frame loop dereference, so init
 * and the steps have to run in order. Once loading ends, update drives input, session, camera,
 * waves and HUD in a fixed order. Pause buttons, wave events and the player's death come back
 * through callbacks bound while loading, and server answers come in through an adapter that
 * reaches the HUD by way of the session. Releasing hides the session from those paths, but the
 * object stays until the destructor.
 */
#include "stage/gamemode.h"

#include "actors/Actor.h"
#include "actors/Pet.h"
#include "actors/Player.h"
#include "core/tables/datamanager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "net/messages/ChallengeMessages.h"
#include "net/messages/RevivalMessages.h"
#include "net/messages/StageMessages.h"

// The result screens as the stage answers reach them, while the stage runs.
class gamemode::Screens final : public IStageScreens {
 public:
  explicit Screens(gamemode& mode) : mode_(mode) {}
  // The packet goes to the HUD and not straight to the mode: loadSession binds the HUD's reward
  // callbacks to the mode's own SetReward overloads.
  void OnStageClearRewardOneParam(const S_ClearStage& packet) override {
    if (IStageScreen* hud = mode_.hud()) hud->SetReward(packet);
  }
  void OnStageFailRewardOneParam(const S_FailStage& packet) override {
    if (IStageScreen* hud = mode_.hud()) hud->SetReward(packet);
  }
  void OnChallengeRewardOneParam(const S_ClearChallenge& packet) override {
    if (IStageScreen* hud = mode_.hud()) hud->SetReward(packet);
  }
  // The offer's action sees the previous counters; the new ones are for the next death. An
  // answer after its offer ended finds no action of an open offer and only stores them.
  void ApplyRevival(const S_DoRevival& packet) override {
    ingamemanager* s = mode_.session();
    if (!s) return;
    // Stored before the action runs, because onRevivalAnswer reads this flag to choose between
    // reviving the player and resuming the countdown.
    s->bCanRevival = packet.CanRevival;
    s->RevivalType = packet.type;
    if (s->DoRevival) s->DoRevival();
    if (!(s = mode_.session())) return;  // the action may have ended the stage
    s->bIsUseAd = packet.isUseAd;
    s->RemainAd = packet.remainAd;
    s->RemainRevival = packet.remainRevival;
    s->RevivalCoinCost = packet.costRevivalCoin;
    s->RevivalGemCost = packet.costGem;
  }
  // Goes through the mode, which has to mark the offer as short of currency before the HUD opens
  // its popup.
  void ViewInsufficient(const S_DoRevival& packet) override { mode_.onShortageAnswer(packet); }
  void RevivalUnexpected(const S_DoRevival&) override { mode_.onUnexpectedRevivalAnswer(); }

 private:
  gamemode& mode_;
};

gamemode::gamemode(StageWorld world, StageParts parts, StageStart start)
    : world_(world), parts_(parts.withStandIns()), start_(std::move(start)) {}

// The world is read from host_, not from the parameter, which has been moved from by then. This
// relies on host_ being declared before world_.
gamemode::gamemode(std::unique_ptr<StageHost> host, StageParts parts, StageStart start)
    : host_(std::move(host)), world_(host_->world()), parts_(parts.withStandIns()), start_(std::move(start)) {}

gamemode::~gamemode() {
  // Skipped after an earlier release, since a second run would set the engine's time scale back to
  // 1 under whatever is running by then.
  if (!released_) release();
  // Members are destroyed in reverse order of declaration, so without this line host_ would go
  // first and the session's own release would still use its world.
  inGameManager.reset();  // before the host whose rig and shell the session reads
}

// Null before loading step 0 and after the release. Callbacks that can arrive at such times have
// to test it; the loading steps after step 0 use it directly.
IStageScreen* gamemode::hud() const {
  ingamemanager* s = session();
  return s ? s->ingameUI.get() : nullptr;
}

// ClearToLobby also calls this after a release, just for the loading picture. No step runs then,
// because loadingupdate returns on released_.
void gamemode::init() {
  world_.shell.showLoadingBack(true);
  loadingBackShown_ = true;
  loadingObject = world_.shell.loadLayout(kLoadingLayout);
  _isLoading = true;
  world_.shell.requestDna();  // not awaited: step 3 reads whatever the player state holds then
  loadingIndex_ = 0;
}

// Five calls take the index from 0 to 5 and the sixth runs the default case, which ends the
// loading. That makes the six steps of kLoadingSteps.
void gamemode::loadingupdate() {
  if (released_ || !_isLoading) return;
  switch (loadingIndex_) {
    case 0:
      loadSession();
      break;
    case 1:
      loadActors();
      break;
    case 2:
      if (const SOTable::StageInfo* row = world_.data.stages.GetStageInfo(start_.stageLevel))
        world_.shell.playBgm(row->bgm);
      else
        engine::log::error("stage: no stage row ", start_.stageLevel, "; no music");
      break;
    case 3:
      if (start_.dna().skillPlus > 0.0f) hud()->OnSkillSelect(*inGameManager->playerInfo);
      break;
    case 4:
      if (start_.playerStep == 1)
        tutorialScript = parts_.makeScript("tutorial-" + std::to_string(start_.playerStep));
      break;
    default:
      world_.shell.showLoadingBack(false);
      loadingBackShown_ = false;
      // The indicator stays for another 0.1 seconds. Its handle is emptied at once, so a release
      // in that time does not ask for its destruction again.
      if (loadingObject) world_.shell.destroyAfter(loadingObject, 0.1f);
      loadingObject = {};
      hud()->playIntro();
      _isLoading = false;
      return;  // the index stays at the last step
  }
  ++loadingIndex_;
}

void gamemode::loadSession() {
  inGameManager = std::make_unique<ingamemanager>(world_, parts_, start_);
  ingamemanager::setInstance(inGameManager.get());
  // Makes the HUD, input and waves, so nothing below can be wired before it.
  inGameManager->init();
  IStageScreen& ui = *inGameManager->ingameUI;
  ui.SetIcons();
  ui.setPauseButtonLive(false);  // a pause while loading would stop the clock under the steps
  ui.Pause = [this] { OnPause(); };
  ui.Resume = [this] { OnResume(); };
  ui.OnStageClearRewardOneParam = [this](const S_ClearStage& p) { SetReward(p); };
  ui.OnStageFailRewardOneParam = [this](const S_FailStage& p) { SetReward(p); };
  ui.OnChallengeRewardOneParam = [this](const S_ClearChallenge& p) { SetReward(p); };
  screens_ = std::make_shared<Screens>(*this);
  world_.shell.setStageScreens(screens_);
}

// Used for the first player and again after a game over. On failure the actor is taken out of the
// registry again and temp keeps its former value.
bool gamemode::makePlayer() {
  std::unique_ptr<Actor> made = parts_.makePlayer();
  made->attach(inGameManager->actorStage());
  // The parts may supply an actor that is no Player; it then gets neither the player's link to the
  // session nor a death callback.
  if (auto* hero = dynamic_cast<Player*>(made.get())) hero->link(inGameManager->playerStage());
  // Registered before its set-up: the worn weapon's base skill is equipped during `init`
  // through the progression, which reaches the player as the registry's actor 0.
  UnitManager& units = *inGameManager->unitmanager;
  Actor& player = units.insertActor(std::move(made));
  if (!player.init(Point(128, 128), 1000, "idle", Direction::R)) {
    units.removeActor(player);
    return false;
  }
  player.team = Team::TEAM_A;
  player.playerType = PlayerType::PLAYER;
  temp = player.handle();
  bindPlayerDeath();
  return true;
}

void gamemode::bindPlayerDeath() {
  // The player drops the binding when it fires, so a revive binds it again.
  if (auto* hero = dynamic_cast<Player*>(temp.get())) hero->OnDead = [this] { OnDead(); };
}

// The player is registered before the pet, because other code takes the registry's first actor for
// the player, as update does to place the experience sound.
void gamemode::loadActors() {
  if (!makePlayer()) engine::log::error("stage: the player could not be made; the stage runs without one");

  std::unique_ptr<Actor> pet = parts_.makePet();
  pet->attach(inGameManager->actorStage());
  if (auto* companion = dynamic_cast<Pet*>(pet.get())) companion->link(inGameManager->petStage());
  // Unlike the player, the pet is registered after its set-up, so a failed one is simply dropped
  // with its pointer.
  if (pet->init(engine::Vector3(-0.5f, 0.0f, 0.0f), 1100, "idle", Direction::R)) {
    pet->playerType = PlayerType::PLAYER;  // the pet keeps its side
    inGameManager->unitmanager->insertActor(std::move(pet));
  } else {
    engine::log::error("stage: the pet could not be made; the stage runs without one");
  }

  process = [this](float d) { gameProcess(d); };
  gameStatus_ = GameStatus::None;
  IStageWaves& waves = *inGameManager->waveGenerator;
  waves.OnWarning.push_back([this] { OnWarning(); });
  waves.OnBoss.push_back([this] { OnBoss(); });
  waves.OnStageClear.push_back([this] { OnStageClear(); });
  engine::log::error("TRANS:", world_.shell.localize("Start"));
}

void gamemode::update() {
  if (released_ || _isLoading || !inGameManager) return;
  ingamemanager& s = *inGameManager;

  if (tutorialScript) tutorialScript->process();
  if (!pauseButtonLive_) {
    // After the script's first run, which may hold the button off itself.
    s.ingameUI->setPauseButtonLive(true);
    pauseButtonLive_ = true;
  }
  // The loop's own delta is zeroed as well as the time scale, so the steps below still run during
  // a pause but advance by nothing.
  const float delta = isPause_ ? 0.0f : world_.engine.clock.deltaTime();
  s.inputcontrol->preprocess();
  if (process) process(delta);
  s.process(delta);
  s.inputcontrol->postprocess();
  // Comes after the session's step, so the rig takes the camera position which that step left.
  moveCamera();
  s.waveGenerator->process(delta);
  s.ingameUI->SetTime(s.waveGenerator->ElapsedTime());

  IngamePlayerInfo& info = *s.playerInfo;
  // Experience collected during the frame is paid in as one sum: gains of 5, 5 and 10 make one
  // addExp(20) and one sound.
  if (info.tempexp > 0) {
    info.addExp(info.tempexp);
    const engine::Vector3 at = s.unitmanager->actors().empty() ? engine::Vector3::zero()
                                                               : s.unitmanager->actors()[0].position;
    world_.shell.playOneShot(kExpSound, at, false, 1.0f);
  }
  // Opens one box a frame. With three queued and no pause they take three frames, and a pause
  // leaves the rest queued.
  if (info.tempGetSkill > 0 && !isPause_) {
    s.ingameUI->OnSkillGet(info);
    --info.tempGetSkill;
  }
  info.tempexp = 0;
  endSkillBoxPresentation();
}

void gamemode::moveCamera() {
  IStageCamera& rig = world_.camera;
  rig.setPosition(inGameManager->cameraPosition);
  rig.RefreshWorldCorners();
  rig.ClampToLimits();
}

void gamemode::endSkillBoxPresentation() {
  IStageScreen& ui = *inGameManager->ingameUI;
  if (!ui.skillGetAnimationShowing()) return;
  const bool ended = ui.skillGetAnimationState() == "End";
  // Measured in real time, because the engine's scaled time stands still during a pause.
  const double shown = world_.engine.clock.realtimeSinceStartup() - ui.skillGetAnimationTime();
  const bool skipped = shown > kSkillBoxHoldSeconds && world_.shell.pointerHeld();
  if (!ended && !skipped) return;
  // The count picks an odd-numbered sound: a count of 1 plays skillbox3 and a count of 2 plays
  // skillbox5.
  const std::string sound = "skillbox" + std::to_string(2 * ui.skillGetCount() + 1);
  world_.shell.playOneShot(sound, world_.shell.mainCameraPosition(), true, 1.0f);
  ui.endSkillGetAnimation();
}

// The status decides which function update calls as process. None and Playing share the empty
// gameProcess; GameOver gives up the input and waits for a press.
void gamemode::setGameStatus(GameStatus status) {
  gameStatus_ = status;
  if (status == GameStatus::GameOver) {
    if (inGameManager) inGameManager->inputcontrol->release();
    lstGameOverTime = world_.engine.clock.realtimeSinceStartup();
    process = [this](float d) { gameoverProcess(d); };
  } else {
    process = [this](float d) { gameProcess(d); };
  }
}

void gamemode::gameoverProcess(float) {
  if (!world_.shell.pointerDown() || !inGameManager) return;
  ingamemanager& s = *inGameManager;
  // The registry is emptied first, so the new player becomes its first actor again.
  s.unitmanager->release();
  world_.camera.setPosition(engine::Vector3::zero());
  // Takes the input up again after setGameStatus released it on entering GameOver.
  s.inputcontrol->init();
  if (!makePlayer()) engine::log::error("stage: the player could not be made again");
  setGameStatus(GameStatus::None);
}

void gamemode::OnPause() {
  isPause_ = true;
  world_.engine.clock.timeScale = 0.0f;
  engine::log::info("OnPause");
}

void gamemode::OnResume() {
  isPause_ = false;
  world_.engine.clock.timeScale = 1.0f;
  engine::log::info("OnResume");
}

void gamemode::OnWarning() {
  warningObject = world_.shell.loadLayout(kWarningLayout);
  if (warningObject) world_.shell.destroyAfter(warningObject, 2.0f);
  world_.shell.playOneShot(kWarningSound, world_.shell.mainCameraPosition(), false, 1.0f);
}

void gamemode::OnBoss() {
  warningObject = world_.shell.loadLayout(kBossLayout, "hud");
  // An earlier warning layout can lose its handle here, because its own destruction was scheduled
  // when it was loaded.
  if (warningObject) world_.shell.destroyAfter(warningObject, 1.33f);
}

// Emptying the handle makes a repeated call do nothing, which release depends on when it runs
// twice.
void gamemode::destroyNow(engine::Handle<engine::GameObject>& object) {
  if (object) world_.shell.destroyAfter(object, 0.0f);
  object = {};
}

void gamemode::release() {
  endOffer();
  destroyNow(loadingObject);
  if (loadingBackShown_) {
    // The loading background a release during loading (or the clear screen's way back)
    // showed is never left over the next mode.
    world_.shell.showLoadingBack(false);
    loadingBackShown_ = false;
  }
  destroyNow(reviveObject);
  destroyNow(gameOverObject);
  destroyNow(stageClearObject);
  screens_.reset();  // late stage answers skip their screen step from here
  if (inGameManager) {
    // The session is shut down but not destroyed, so a callback that led here can still return
    // through its objects.
    inGameManager->release();
    inGameManager->cameraPosition = engine::Vector3::zero();
  }
  released_ = true;
  // The stage may be released while paused, as after a fail. Without this the engine clock would
  // stay stopped for the next mode.
  OnResume();
}
