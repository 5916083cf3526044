#pragma once
// What the stage mode and its session call of the parts built around them: the input
// control, the camera rig, the stage HUD, the wave generator, the tutorial script and the
// application (layouts, sound, requests, texts, the pointer). The program passes the real
// ones (or stand-ins while a part is not there yet); tests pass recording fakes.
//
//   StageParts parts;
//   parts.makeHud = [] { return std::make_unique<MyHud>(); };
//   parts.makeWaves = [&](ingamemanager&, const std::string& file) { return std::make_unique<MyWaves>(file); };
//   gamemode mode(StageWorld{engine, data, shell, camera, playerState}, std::move(parts), start);
//
// Every factory may be left empty: the waves are then the real wave generator over the
// session, and the other parts silent stand-ins (see StageParts.cpp), so a stage always loads.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "net/messages/DnaStats.h"
#include "actors/ActorClasses.h"
#include "stage/CameraLimits.h"
#include "stage/ReviveTimer.h"
#include "stage/StageLinks.h"
#include "stage/StageRequests.h"

class Actor;
class IStageScreens;
class ingamemanager;
class IngamePlayerInfo;
struct S_ClearChallenge;
struct S_ClearStage;
struct S_DoRevival;
struct S_FailStage;
struct S_PlayStage;
struct S_PlayChallenge;
struct Reward;
namespace engine {
class Object;
}

// The joystick and keys.
class IStageInput {
 public:
  virtual ~IStageInput() = default;
  virtual void init() = 0;
  virtual void preprocess() = 0;   // before the game logic: keys and pad into the axis
  virtual void postprocess() = 0;  // after it: key states advance
  virtual void release() = 0;
  // The movement axis, zero when the stick is released.
  virtual engine::Vector2 axis() const { return {}; }
};

// The camera rig (one per program): its position, the view's ground corners (far-left,
// far-right, near-right, near-left) and the limits the ground writes.
class IStageCamera {
 public:
  virtual ~IStageCamera() = default;
  virtual engine::Vector3 position() const = 0;
  virtual void setPosition(engine::Vector3 p) = 0;
  // Recomputes the view's corners for the rig where it stands now.
  virtual void RefreshWorldCorners() = 0;
  // The corners as last refreshed.
  virtual const ViewCorners& worldCorners() const = 0;
  // Pushes the rig (never the target) back inside the limits in force, from the corners as
  // last refreshed.
  virtual void ClampToLimits() = 0;
  virtual CameraLimits& limits() = 0;
  // The main camera's position and forward direction.
  virtual engine::Vector3 cameraPosition() const = 0;
  virtual engine::Vector3 cameraForward() const = 0;
  // The fog ring around a sight of that radius (the rig's own); nullptr without a rig.
  virtual engine::GameObject* GenerateCircle(float /*radius*/) { return nullptr; }
};

// What the revive offer of one death shows: the ad button only while an ad revive is left and
// none was used; the revival-coin price while the player holds coins, else the gem price.
struct ReviveOfferView {
  bool adButton = false;
  int32_t revivalCoins = 0;
  int32_t coinCost = 0;
  int32_t gems = 0;
  int32_t gemCost = 0;
};

// The offer's three buttons; the HUD plays the button sound before each.
struct ReviveOfferButtons {
  std::function<void()> ad;
  std::function<void()> ok;
  std::function<void()> no;
};

// What a result screen shows.
struct StageResultView {
  int32_t stage = 0;
  float seconds = 0.0f;      // the survival time of this run
  float bestSeconds = 0.0f;  // the stage's stored best, as it was before this run
  int32_t kills = 0;
};

// The stage HUD, as the mode and the session drive it. The level-up count and the skill
// choice come from IStageHud, which the progression calls.
class IStageScreen : public IStageHud {
 public:
  // Filled by the stage mode while it loads; the HUD invokes them.
  std::function<void()> Pause;
  std::function<void()> Resume;
  // Filled by the revive offer: pauses its countdown when it runs, else restarts it (the
  // shortage popup calls it as it opens and as it closes).
  std::function<void()> PauseRevival;
  // Filled by the stage mode while it loads: the result screens' rewards, which SetReward
  // invokes when they are set.
  std::function<void(const S_ClearStage&)> OnStageClearRewardOneParam;
  std::function<void(const S_FailStage&)> OnStageFailRewardOneParam;
  std::function<void(const S_ClearChallenge&)> OnChallengeRewardOneParam;

  virtual void SetIcons() = 0;
  virtual void Display(const IngamePlayerInfo& info) = 0;
  virtual void SetTime(float seconds) = 0;
  // The HUD intro clip ("mainuiintro") from time 0.
  virtual void playIntro() = 0;
  // Whether the pause button pauses; the mode holds it off until the stage runs.
  virtual void setPauseButtonLive(bool live) = 0;
  // The full-screen cover image of the bomb flash.
  virtual void setCoverColor(engine::Color c) = 0;
  // Opens one skill box (pauses through Pause).
  virtual void OnSkillGet(IngamePlayerInfo& info) = 0;
  // The open box's presentation: whether its animation is set and its object active, the
  // animation's current state name, when it opened (real time) and its draw 0, 1 or 2.
  virtual bool skillGetAnimationShowing() const = 0;
  virtual std::string skillGetAnimationState() const = 0;
  virtual double skillGetAnimationTime() const = 0;
  virtual int skillGetCount() const = 0;
  // Hides the animation's object, forgets it and shows the box's window.
  virtual void endSkillGetAnimation() = 0;
  // The result screens.
  virtual void SetReward(const S_ClearStage& packet) = 0;
  virtual void SetReward(const S_FailStage& packet) = 0;
  virtual void SetReward(const S_ClearChallenge&) {}
  // A paid revive refused for want of currency.
  virtual void ViewInsufficient(const S_DoRevival&) {}
  // The damage statistics popup.
  virtual void SetTotalDamageUI() {}
  // The revive offer ("Revive") with its prices and buttons, and its countdown label. Empty
  // (logged) when the layout is missing; the stage then treats the offer as open.
  virtual engine::Handle<engine::GameObject> openRevive(const ReviveOfferView&, ReviveOfferButtons) { return {}; }
  virtual void setReviveCount(engine::GameObject* /*offer*/, int32_t /*count*/) {}
  // The fail ("StageFail") and clear ("StageClear") screens; `toLobby` is their button back.
  virtual engine::Handle<engine::GameObject> openStageFail(const StageResultView&, std::function<void()> /*toLobby*/) {
    return {};
  }
  virtual engine::Handle<engine::GameObject> openStageClear(const StageResultView&,
                                                            std::function<void()> /*toLobby*/) {
    return {};
  }
  // One reward entry per reward of count above 0 under the screen's rewards row; the number
  // placed.
  virtual int placeRewards(engine::GameObject* /*screen*/, const std::vector<Reward>& /*rewards*/) { return 0; }
  // Every hit on an actor that is not the player, before its health drops.
  virtual void CalculateDamage(int32_t /*skillId*/, float /*damage*/) {}
  // The boss bar: health / maximum health, and whether it shows.
  virtual void SetBossHp(float /*rate*/) {}
  virtual void SetBossHpVisible(bool /*visible*/) {}
  virtual void release() = 0;
};

// The wave generator.
class IStageWaves {
 public:
  virtual ~IStageWaves() = default;
  virtual void process(float delta) = 0;
  // The stage clock: stands still while paused, in a boss fight and in a scripted walk.
  virtual float ElapsedTime() const = 0;
  // Spawn sides: four slots of 0 left, 1 right, 2 top, 3 bottom, or -1.
  virtual std::array<int32_t, 4>& waveDirection() = 0;
  // Keeps the boss arena closed (a phased boss).
  virtual void lockArena() = 0;
  // Waves still queued (a boss's death drops a green skill box while any are).
  virtual size_t wavesLeft() const { return 0; }
  // The generator's actions; the mode adds its handlers to what they hold.
  std::vector<std::function<void()>> OnWarning;
  std::vector<std::function<void()>> OnBoss;
  std::vector<std::function<void()>> OnStageClear;
};

// The tutorial script interpreter, one frame per call.
class IStageScript {
 public:
  virtual ~IStageScript() = default;
  virtual void process() = 0;
};

// The application as a stage sees it.
class IStageShell {
 public:
  virtual ~IStageShell() = default;
  // The UI root's child "LoadingBack".
  virtual void showLoadingBack(bool shown) = 0;
  // A layout under the UI root, or under its child `parent` when given; empty (logged by
  // the loader) when it is missing.
  virtual engine::Handle<engine::GameObject> loadLayout(const std::string& path,
                                                         const std::string& parent = {}) = 0;
  virtual void destroyAfter(engine::Handle<engine::GameObject> object, float seconds) = 0;
  virtual void playOneShot(const std::string& name, engine::Vector3 at, bool stop, float pitch) = 0;
  virtual void playBgm(const std::string& name) = 0;
  virtual engine::Vector3 mainCameraPosition() const = 0;
  // Asks the server for the DNA values; the stage does not wait for the answer.
  virtual void requestDna() = 0;
  virtual std::string localize(const std::string& key) const = 0;
  // The primary pointer button is held, and went down this frame.
  virtual bool pointerHeld() const = 0;
  virtual bool pointerDown() const = 0;
  // Where the stage answers find the result screens; the stage mode hands in a weak
  // pointer that expires when it is released.
  virtual void setStageScreens(std::weak_ptr<IStageScreens> screens) = 0;
  // What the revive offer and the fail screen read of the player state: the balances the
  // offer shows and a stage's stored best survival time (0 without one).
  virtual int32_t revivalCoins() const { return 0; }
  virtual int32_t gems() const { return 0; }
  virtual float bestTime(int32_t /*stage*/) const { return 0.0f; }
  // Shows a rewarded ad; its two callbacks run only while `owner` lives. False (logged) when
  // there is no ad to show.
  virtual bool showRewardedAd(const engine::Object* /*owner*/, std::function<void()> /*rewarded*/,
                              std::function<void()> /*hidden*/) {
    return false;
  }
  // The mode switch to the lobby.
  virtual void returnToLobby() {}
};

// The server's stage start and the player state a session reads when it is made.
struct StageStart {
  int32_t stageLevel = 0;
  int32_t difficulty = 0;   // EDifficulty: 0 normal, 3 or more the disaster waves and fog
  int32_t playerStep = -1;  // the new-user step: 1 is the first tutorial stage
  std::shared_ptr<const S_PlayStage> stagePacket;          // normal stages
  std::shared_ptr<const S_PlayChallenge> challengePacket;  // challenges
  // The DNA values: `currentDna` read at each use when set (the answer to the request the
  // mode sends may arrive while the stage loads), else the values given here.
  DnaStats dnaValues;
  std::function<DnaStats()> currentDna;
  DnaStats dna() const { return currentDna ? currentDna() : dnaValues; }
};

// Factories of the parts a session makes. Empty ones make silent stand-ins.
struct StageParts {
  std::function<std::unique_ptr<IStageInput>()> makeInput;
  std::function<std::unique_ptr<IStageScreen>()> makeHud;
  // The wave generator of the session's wave file (empty without a stage row).
  std::function<std::unique_ptr<IStageWaves>(ingamemanager& session, const std::string& waveFile)> makeWaves;
  std::function<std::unique_ptr<IStageScript>(const std::string& name)> makeScript;
  std::function<std::unique_ptr<Actor>()> makePlayer;
  std::function<std::unique_ptr<Actor>()> makePet;
  // Actor classes by the name a character row's Pattern gives; the standard set when empty.
  std::optional<ActorClasses> actorClasses;
  // The revive countdown's clock; empty: one on the engine's unscaled clock.
  std::function<std::unique_ptr<IReviveTimer>()> makeReviveTimer;
  // The stage's requests; empty: each is logged and dropped.
  std::shared_ptr<IStageRequests> requests;
  // Sets the page the lobby opens on (3: the challenge page); empty: logged.
  std::function<void(int32_t page)> setLobbyPage;

  // The same factories with every empty one filled by its stand-in.
  StageParts withStandIns() const;
};
