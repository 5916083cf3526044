#pragma once
// The client's one way to the game server: web sign-in, the connection, the request path
// with its reconnect, the keep-alive check and the lobby's build check.
//
//   NetworkManager network(config, manager, handler, executor, ui, guestIds);  // one per run
//   network.GuestLoginProcess(guestIds.uuid());   // blocking: sign in, then connect
//   network.Send(C_PlayStage{...});               // any thread; reconnects when needed
//   network.Update(unscaledSeconds);              // main thread, each frame (the build check)
//
// Requests block the calling thread while a reconnect runs (other senders wait for its
// outcome), which is why the session pool has three threads. The guest id, tokens and
// access codes never reach the log.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "net/ConnectionHooks.h"
#include "net/IoThreadPool.h"
#include "net/MainThreadExecutor.h"
#include "net/NetworkConfig.h"
#include "net/NetworkUi.h"
#include "net/Token.h"
#include "net/WebClient.h"
#include "net/messages/AccountMessages.h"
#include "net/messages/PatrolMessages.h"
#include "net/messages/QuestMessages.h"
#include "net/messages/StageMessages.h"
#include "net/wire/IPacket.h"

class AnswerWaits;
class PacketHandler;
class PacketManager;
namespace DummyClient {
class ServerSession;
}

// Where the guest id lives (the stored settings).
class GuestIdStore {
 public:
  virtual ~GuestIdStore() = default;
  virtual std::string uuid() = 0;  // made and stored when absent
  virtual void ResetUUID() = 0;
};

// Set by one thread, waited for by another; a successful wait resets it.
class AutoResetEvent {
 public:
  void Set();
  void Reset();
  bool WaitFor(int milliseconds);

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool set_ = false;
};

class NetworkManager : public ConnectionLink {
 public:
  enum class SignInResult { Ok, Refused, Failed };  // Refused: the web API said 4xx

  static constexpr int16_t DefaultPlatform = 0;

  NetworkManager(NetworkConfig config, const PacketManager& manager, PacketHandler& handler,
                 MainThreadExecutor executor, NetworkUi& ui, GuestIdStore& guestIds);
  ~NetworkManager() override;
  NetworkManager(const NetworkManager&) = delete;
  NetworkManager& operator=(const NetworkManager&) = delete;

  // A replayable run's waits (see net/AnswerWaits.h), for the connections made from now on;
  // nullptr: none. They must outlive this manager.
  void SetAnswerWaits(AnswerWaits* waits) { answerWaits_ = waits; }

  // Web sign-in (blocking).
  bool GuestLoginProcess(std::string uuid);
  bool GoogleLoginProcess(const std::string& token, const std::string& uuid);
  bool LoinServerCheck();
  SignInResult GuestLoinToken(const std::string& uuid);
  SignInResult GuestToGoogleLoinToken(const std::string& token, const std::string& uuid);
  // The other platform's sign-in; kept for that port, nothing here calls it.
  struct AppleSignIn {
    std::string publicKeyUrl, playerId, timestamp, salt, signature;
  };
  SignInResult GuestToAppleLoinToken(const AppleSignIn& proof, const std::string& uuid);
  bool AppleLoginProcess(const AppleSignIn& proof, const std::string& uuid);
  void ViewGuestLoginWarning();

  // The connection.
  void DoConnected(const std::string& server);
  // False when the request was dropped (no usable session after a reconnect).
  bool Send(const IPacket& message);
  bool CheckConnected();
  bool ReconnectedProcess();
  bool PING();
  bool IsInternetConnected();
  void GetInitializeData() override;

  // Account requests: each logs its line, sends, and returns true (any thread).
  bool EditNickName(const std::string& nickname);
  bool GetEnergy();
  bool BuyEnergy(EEnergyPurchaseType type);
  bool GetLevel();
  bool GetCurrency();
  bool ResetCurrency();
  // Stage requests (any thread); they return 1. The result requests take the monster count
  // before the boss count, and send the time truncated to whole seconds.
  int32_t PlayStage(int32_t stageValue);
  int32_t ClearStage(int32_t stageValue, int32_t skillBoxGold, int32_t dropgold, int32_t dropequip,
                     int32_t dropscroll, int32_t killMonster, int32_t killBoss, float survivalTime);
  int32_t FailStage(int32_t stageValue, int32_t skillBoxGold, int32_t dropgold, int32_t dropequip,
                    int32_t dropscroll, int32_t killMonster, int32_t killBoss, float survivalTime);
  int32_t GetUnlockStageLevel();
  // Attendance requests (any thread).
  bool CheckCounter();
  bool RestartCounter();
  bool ResetCounter();

  // Patrol, tutorial and revive requests (any thread).
  bool ExpectPatrol(EPatrolExpectType type);
  bool RewardPatrol(EPatrolRewardType type);
  bool TutorialNext(int32_t step);
  int32_t DoRevival(int32_t type);  // an ERevivalType
  // Challenge requests (any thread); they return 1. `difficulty` is EDifficulty minus one.
  int32_t CheckChallenge();
  int32_t PlayChallenge(int32_t stage, int32_t difficulty);
  int32_t ClearChallenge(int32_t stage, int32_t difficulty, int32_t killMonster, int32_t killBoss);
  int32_t FailChallenge(int32_t stage, int32_t difficulty, int32_t killMonster, int32_t killBoss);
  int32_t RemoveCoolTimeChallenge(int32_t stage, int32_t difficulty);
  // Equipment and merge requests (any thread). `slots`: the main item's server index, then
  // per material slot the item's index or 0 for a material stack; two or three entries.
  bool GetEquipList();
  bool GetWearEquip();
  bool LevelUpOneEquip(int32_t _index);
  bool LevelUpAllEquip(int32_t _index);
  bool ResetExpectEquip(int32_t _index, int32_t _type);
  bool ResetEquip(int32_t _index, int32_t _type);
  bool TakeOnEquip(int32_t _index, int32_t _equipPart);  // index -1 takes the slot off
  void MergeEquip(std::span<const int32_t> slots);
  bool UpgradeEquipOneMSS(int32_t _index, int32_t _index1, int32_t _index2);
  bool UpgradeEquipOneMS(int32_t _index, int32_t _index1);
  bool UpgradeEquipOneMSA(int32_t _index, int32_t _index1);
  bool UpgradeEquipOneMA(int32_t _index);
  bool UpgradeEquipOneMAA(int32_t _index);
  bool UpgradeEquipAll();
  // DNA and quest requests (any thread).
  bool UnlockNormalDNA();
  bool UnlockSpecialDNA();
  bool CheckDNA();
  bool QuestCheck();
  void QuestComplete(EQuestType type, int32_t id);
  void QuestRewardBox(EQuestType type, int32_t targetBox);
  void QuestRewardAll(EQuestType type);

  // Popups, posted to the main thread.
  void OutOfService();
  void OutOfService2();
  void CheckStatus();  // main thread

  // The lobby's build check: every serverCheckSeconds of real time while the lobby is shown.
  void StartServerChecker();
  void EndServerChecker();
  void Update(double unscaledSeconds);  // main thread

  TOKEN MainToken() const;
  std::shared_ptr<DummyClient::ServerSession> CurrentSession() const;
  bool State() const { return state_.load(); }
  const NetworkConfig& Config() const { return config_; }

  // ConnectionLink, for the handshake hooks.
  std::string ServerKeyPin() const override { return config_.serverKey; }
  std::string SessionToken() const override;
  void ReplaceSessionToken(const std::string& token) override;
  int16_t Platform() const override { return platform_.load(); }
  void ReconnectAccepted() override { reconnected_.Set(); }
  void PongReceived() override;
  void PostNetworkError() override { OutOfService2(); }
  void ShowUpdate() override;
  void ServerCheckAnswered(bool build) override;

 private:
  SignInResult signIn(const std::string& path, const std::string& body);
  void replaceSession(std::shared_ptr<DummyClient::ServerSession> next);

  NetworkConfig config_;
  const PacketManager& manager_;
  PacketHandler& handler_;
  MainThreadExecutor executor_;
  NetworkUi& ui_;
  GuestIdStore& guestIds_;
  WebClient web_;
  ServerCore::IoThreadPool pool_;

  mutable std::mutex tokenLock_;
  TOKEN MAINTOKEN;
  mutable std::mutex sessionLock_;
  std::shared_ptr<DummyClient::ServerSession> _session;
  std::recursive_mutex _lock;  // the connection check and reconnect
  std::atomic<int16_t> platform_{DefaultPlatform};
  std::mutex stateLock_;
  std::condition_variable stateChanged_;
  std::atomic<bool> state_{true};
  AutoResetEvent reconnected_;
  std::atomic<bool> reconnecting_{false};
  std::atomic<AnswerWaits*> answerWaits_{nullptr};
  bool serverCheckerRunning_ = false;
  double serverCheckElapsed_ = 0;
};
