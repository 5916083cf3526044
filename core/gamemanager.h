#pragma once
// The application object: the player's state, the application events, the countdowns, the
// queues and routers of lobby answers, and sound.
//
//   auto* gm = go->AddComponent<gamemanager>();
//   gm->Bind(data, stored);               // tables and stored settings; then
//   gm->MakePlayerInfo();                 // the player's state, set up
//   gm->requests = &network;              // requests the countdowns and the player send
//   gm->StartEnergyRecoveryTimer(300);    // a routine on the scaled clock
//   gm->OnBuy(answer);                    // any thread: applied on the main thread
//   gm->PlayOneShot("hit", pos, 1.0f);    // effects from a pool of "Sound" objects
//
// Routers post through the main-thread queue of the engine of its scene and read the mode
// there: outside the lobby most answers are dropped. Everything else is main thread only.
//
// Start-up and the frame (the program's side; see IStartupPlatform.h):
//
//   go->SetActive(false);                 // the first scene's object, filled before enabling
//   auto* gm = go->AddComponent<gamemanager>();
//   gm->Bind(data, stored);
//   gm->platform = &program;
//   gm->SetModeFactory(GameMode::LobbyMode, [] { return std::make_unique<lobbymode>(); });
//   go->SetActive(true);                  // start-up: only the first instance ever runs it
//   // each frame, Update: batches cleared, the mode's loading step or update, drawing,
//   // the idle sound sources, the reply watchdog (not on the loading screen)
//
// A released mode is kept until the next frame's driver, so code still running on it after
// it switched the mode touches live memory.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameEvents.h"
#include "core/IEffectPool.h"
#include "core/IGameRequests.h"
#include "core/ILobbyOperations.h"
#include "core/IStageScreens.h"
#include "core/IStartupPlatform.h"
#include "core/PlayerInfo.h"
#include "core/Settings.h"
#include "core/gameprocess.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "net/MainThreadExecutor.h"
#include "net/PacketHandler.h"
#include "net/messages/AllMessages.h"

class datamanager;
class Rewarded;
class uiUtil;

class gamemanager : public engine::Component, public GameEvents {
 public:
  enum class GameMode : int32_t { None = 0, CIMode = 1, LobbyMode = 2, GameMode = 3, Opening = 4, Total = 5 };

  using ModeFactory = std::function<std::unique_ptr<gameprocess>()>;

  static constexpr float ACTIVE_LOADING_TIME = 3.0f;
  static constexpr float ACTIVE_ERROR_TIME = 10.0f;
  static constexpr const char* LoadingUIPrefabPath = "OutGameLoading/Loading_Indigate";

  gamemanager();
  ~gamemanager() override;

  // The one instance: the first that started up, while it lives.
  static gamemanager* Instance();

  void Awake() override;
  void OnEnable() override;  // start-up, once per run, when a platform is set
  void Update() override;    // the frame driver
  void OnDestroy() override;

  // Start-up, in order; only the first instance runs it, once.
  void Startup();
  bool startedUp() const { return startedUp_; }
  // What start-up asks of the program; not owned. nullptr: those steps are skipped.
  IStartupPlatform* platform = nullptr;

  // The mode object each value makes; a value without one switches to no mode.
  void SetModeFactory(GameMode mode, ModeFactory factory);
  // The mode switch: releases the current mode, then makes and inits the new one.
  void SwitchMode(GameMode mode);
  // The current mode while it is the stage, else nullptr.
  gameprocess* getGameMode() const;

  // Draws the frame's batches: the mesh batches, then the sprite batches.
  void Render();
  // The network-error popup's three texts, localised.
  void SetNetworErrorUI();
  // The popup's "Try Again": the flag set, the popup hidden, the lobby's purchase lock
  // lifted, the connection checked.
  void RetryAfterNetworkError();
  // The game-services client, then the sign-in start.
  void LoginProcess();
  void LoginGooglePlayGames();
  // Hands `effect` back to the effect pool of `filename` after `waittime` scaled seconds
  // (negative or NaN: at the next frame); the wait outlives the caller.
  void DestroyGameObject(const std::string& filename, engine::GameObject* effect, float waittime);
  IEffectPool* effectPool = nullptr;  // not owned; nullptr: spent effects are destroyed

  // The reply flag, shared with the packet handler and the request path (make the
  // handler with packetState).
  std::shared_ptr<PacketHandlerState> packetState = std::make_shared<PacketHandlerState>();
  std::atomic<bool>& bIsPacketReceived() { return packetState->bIsPacketReceived; }
  float LastPacketTime = 0;  // unscaled seconds since the unanswered request
  engine::Handle<engine::GameObject> LoadingUI;
  engine::Handle<engine::GameObject> NetworkErrorUI;

  // The tables and stored settings; both must outlive this component.
  void Bind(datamanager& data, StoredSettings& stored);
  // Makes playerinfo and runs its Init; needs Bind first.
  void MakePlayerInfo();

  datamanager* data() const { return data_; }
  StoredSettings* storedSettings() const { return stored_; }
  // The lobby while it is the current mode, else nullptr.
  ILobbyOperations* lobby() const;

  std::unique_ptr<gameprocess> currentgameprocess;
  GameMode currentmode = GameMode::None;
  Settings LocalSettings;
  std::unique_ptr<PlayerInfo> playerinfo;
  IGameRequests* requests = nullptr;  // not owned; nullptr: requests are logged and dropped
  Rewarded* RewardedADs = nullptr;
  engine::Handle<engine::GameObject> uiroot;
  engine::Handle<engine::GameObject> cameraParent;
  engine::Handle<engine::GameObject> mainCamera;
  engine::Vector3 cameraPosition{};
  // Layout loading under uiroot, made on first use.
  uiUtil& uiutil();

  // Countdowns: a start with 0 or less stops that kind; a new start replaces it.
  void StartEnergyRecoveryTimer(int64_t remainOneTime);
  void StartPatrolRecoveryTimer(int64_t remainFullTime, int64_t remainOneTime);
  void StartChallengeRecoveryTimer(int32_t stageLevel, EDifficulty difficulty, int64_t remainTime);
  bool energyTimerRunning() const { return energyTimer_.running(); }
  bool patrolTimerRunning() const { return patrolTimer_.running(); }
  bool challengeTimerRunning() const { return challengeTimer_.running(); }

  // Presentations waiting for the lobby; a level-up is always shown before a new stage.
  std::deque<std::function<void()>> levelUpActionsQueue;
  std::deque<std::function<void()>> unlockStageActionsQueue;
  void EnqueueLevelUpAction(std::function<void()> action);
  void ProcessLevelUpActions();
  void EnqueueUnlockStageAction(std::function<void()> action);
  void ProcessUnlockStageActions();

  // Routers: any thread.
  void OnBuy(const S_BuyProduct& packet);
  void OnLevelUpResult(const S_LevelUpEquip& packet);
  void OnLevelUpResult(const S_LevelUpAllEquip& packet);
  void OnMergeResult(const S_UpgradeOneEquip& packet);
  void OnMergeAllResult(const S_UpgradeAllEquip& packet);
  void OnUnlockNewStage(const S_ClearStage& packet);
  void OnDailyRewardsAcquired(const S_CounterCheck& packet);
  void OnQuestUpdate(const S_QuestAndAchieveChange& packet);
  void OnQuestComplete(const S_GetQuestTrophy& packet);
  void OnQuestBoxRewardsAcquired(const S_QuestRewardGet& packet);
  void OnQuestRewardsAcquired(const S_QuestAllRewardGet& packet);
  void OnAcheivementsRewardsAcquired(const S_AchieveRewardGet& packet);
  void OnUnlockDna(const S_UnlcokDna& packet);

  // The initial data (main thread), asked for after every accepted handshake: each answer
  // fills its part of the player's state and takes over the message's lists, then raises
  // its flag. A second application, after a reconnect, replaces all of the first.
  void InitializeData(S_InitializeDatas& packet);
  void InitializeData2(S_InitializeDatas2& packet);
  bool isEndInitialize = false;
  bool isEndInitialize2 = false;
  int32_t playerStep = -2;           // the new-user step the loading mode routes by; -2: none yet
  bool bCanGetDailyRewards = false;  // an attendance day is due
  std::vector<S_InitializeDatas::StageReward> stageRewards;
  std::vector<S_InitializeDatas::Platinum_chestInfo> PlatinumChestInfos;
  std::vector<S_InitializeDatas2::BoxInfo> ChestInfos;
  std::vector<S_InitializeDatas2::Countreward> DailyRewards;
  std::vector<S_InitializeDatas2::Stackcountreward> ConsecutiveDailyRewards;
  int32_t ConsecutiveDailyRewardsLoopStart = 0;
  int32_t DailyTrophy = 0;
  int32_t WeeklyTrophy = 0;
  std::vector<S_InitializeDatas2::QuestUnit> QuestUnits;
  std::vector<S_InitializeDatas2::DailyQuestreward> DailyQuestrewards;
  std::vector<S_InitializeDatas2::WeeklyQuestreward> WeeklyQuestrewards;
  // The stage missions' claim states; any thread (the stage answers replace them on a socket
  // thread). Never null.
  std::shared_ptr<const std::vector<StageRewardInfo>> StageRewardInfos() const {
    return stageRewardInfos_.load();
  }
  void setStageRewardInfos(std::vector<StageRewardInfo> infos) {
    stageRewardInfos_.store(std::make_shared<const std::vector<StageRewardInfo>>(std::move(infos)));
  }

  // The stage answers (main thread unless marked). The last accepted stage start, kept for
  // the stage while it runs; empty until the first.
  std::shared_ptr<const S_PlayStage> gameInitialzePacket;
  // The last accepted challenge start (its revive counters); a challenge start also stores a
  // stage start made from it as gameInitialzePacket.
  std::shared_ptr<const S_PlayChallenge> ChallengeInitialzePacket;
  std::weak_ptr<IStageScreens> stageScreens;  // the running stage's, gone once it is released
  // The application's mode switch: SwitchMode unless a test replaces it; empty: a switch
  // is logged and dropped.
  std::function<void(GameMode)> setmode;
  // Any thread: OnClearStage on the main thread.
  void PostClearStage(int32_t stageLevel) const;

  // Stage progress and the shop's products (main thread).
  std::vector<S_InitializeDatas::Product> products;
  int32_t completeepic = 0;
  int32_t completeSepic = 0;
  void OnClearStage(int32_t stageLevel);
  void SetCurrentStage(int32_t stage);
  int32_t getProductIndex(int32_t key) const;
  int32_t getProductCartegoryIndex(int32_t key) const;
  void InfomationImplant(const S_BuyProduct& packet);

  // Sound.
  std::map<std::string, std::shared_ptr<const engine::AudioClip>> clips;
  std::vector<engine::Handle<engine::AudioSource>> audiosources;
  engine::Handle<engine::AudioSource> bgmaudioSource;
  engine::MixerGroup fxGroup = engine::MixerGroup::Effects;
  void PlayOneShot(const std::string& name, engine::Vector3 position, float pitch);
  void PlayOneShot(const std::string& name, engine::Vector3 position, bool bShouldStop, float pitch);
  void PlaySfx(ESfxType type);
  void PlayBgm(const std::string& bgm);
  // Frees every pool source that plays nothing (the frame driver's sweep).
  void DeactivateIdleSources();

 private:
  engine::Routine EnergyCountdown(int64_t remainOneTime);
  engine::Routine PatrolCountdown(int64_t remainFullTime, int64_t remainOneTime);
  engine::Routine ChallengeCountdown(int32_t stageLevel, EDifficulty difficulty, int64_t remainTime);

  // Posts `step` to run on the main thread with this manager, if it is still there.
  void postToMain(std::function<void(gamemanager&)> step) const;
  // Posts `apply` with the lobby while it is current; drops the answer otherwise.
  template <class Packet>
  void routeToLobby(const Packet& packet, void (*apply)(ILobbyOperations&, gamemanager&, const Packet&),
                    const char* what) const;
  template <class Packet>
  void routeMerge(const Packet& packet, const char* failTrace) const;

  void requestOrLog(const char* what, const std::function<void(IGameRequests&)>& send);
  std::shared_ptr<const engine::AudioClip> cachedClip(const std::string& name);
  void playOnPool(const std::shared_ptr<const engine::AudioClip>& clip, engine::Vector3 position,
                  float pitch);

  engine::Routine ReturnEffect(std::string filename, engine::Handle<engine::GameObject> effect,
                               float waittime);
  void runWatchdog();
  void loadWatchdogLayouts();

  ModeFactory modeFactories_[static_cast<int>(GameMode::Total)];
  std::vector<std::unique_ptr<gameprocess>> releasedModes_;  // freed by the next frame's driver
  bool startedUp_ = false;
  datamanager* data_ = nullptr;
  StoredSettings* stored_ = nullptr;
  std::unique_ptr<uiUtil> uiutil_;
  engine::Handle<gamemanager> self_;
  std::optional<MainThreadExecutor> executor_;
  engine::RoutineHandle energyTimer_;
  engine::RoutineHandle patrolTimer_;
  engine::RoutineHandle challengeTimer_;
  std::atomic<std::shared_ptr<const std::vector<StageRewardInfo>>> stageRewardInfos_{
      std::make_shared<const std::vector<StageRewardInfo>>()};
};
