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
#include "core/IGameRequests.h"
#include "core/ILobbyOperations.h"
#include "core/IStageScreens.h"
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
#include "net/messages/AllMessages.h"

class datamanager;
class Rewarded;
class uiUtil;

class gamemanager : public engine::Component, public GameEvents {
 public:
  enum class GameMode : int32_t { None = 0, CIMode = 1, LobbyMode = 2, GameMode = 3, Opening = 4, Total = 5 };

  gamemanager();
  ~gamemanager() override;

  void Awake() override;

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
  engine::Handle<engine::GameObject> mainCamera;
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
  int32_t playerStep = 0;            // the new-user step the loading mode routes by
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
  std::weak_ptr<IStageScreens> stageScreens;  // the running stage's, gone once it is released
  // The application's mode switch; empty: a switch is logged and dropped.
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
