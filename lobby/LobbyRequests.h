#pragma once
// What the lobby sends to the server: the network client implements it, tests record.
//
//   NetworkLobbyRequests requests(network);          // over the program's client
//   auto lobby = std::make_unique<lobbymode>(gm, &requests);
//
// Nothing here waits for an answer: answers come back as events of gamemanager.

#include <cstdint>
#include <string>

#include "net/messages/AccountMessages.h"
#include "net/messages/PatrolMessages.h"

class NetworkManager;

class ILobbyRequests {
 public:
  virtual ~ILobbyRequests() = default;
  virtual void GetLevel() = 0;
  virtual void GetCurrency() = 0;
  virtual void GetWearEquip() = 0;
  virtual void GetEquipList() = 0;
  virtual void ExpectPatrol(EPatrolExpectType type) = 0;
  virtual void MailList() = 0;
  virtual void PlayStage(int32_t stage) = 0;
  virtual void BuyEnergy(EEnergyPurchaseType type) = 0;
  virtual void EditNickName(const std::string& nickname) = 0;
  virtual void StageRewardGet(int32_t stage, int32_t level) = 0;
  virtual void UnlockShowStage(int32_t stage) = 0;
  // ---- Challenge, patrol, attendance. `variant` is the difficulty less one (Normal 0).
  virtual void CheckChallenge() = 0;
  virtual void PlayChallenge(int32_t stage, int32_t variant) = 0;
  virtual void RemoveCoolTimeChallenge(int32_t stage, int32_t variant) = 0;
  virtual void RewardPatrol(EPatrolRewardType type) = 0;
  virtual void CheckCounter() = 0;
  virtual void RestartCounter() = 0;
  virtual void ResetCounter() = 0;
  // The periodic server check runs while the lobby is the current mode.
  virtual void StartServerChecker() = 0;
  virtual void EndServerChecker() = 0;
};

class NetworkLobbyRequests : public ILobbyRequests {
 public:
  explicit NetworkLobbyRequests(NetworkManager& network) : network_(network) {}

  void GetLevel() override;
  void GetCurrency() override;
  void GetWearEquip() override;
  void GetEquipList() override;
  void ExpectPatrol(EPatrolExpectType type) override;
  void MailList() override;
  void PlayStage(int32_t stage) override;
  void BuyEnergy(EEnergyPurchaseType type) override;
  void EditNickName(const std::string& nickname) override;
  void StageRewardGet(int32_t stage, int32_t level) override;
  void UnlockShowStage(int32_t stage) override;
  // ---- Challenge, patrol, attendance
  void CheckChallenge() override;
  void PlayChallenge(int32_t stage, int32_t variant) override;
  void RemoveCoolTimeChallenge(int32_t stage, int32_t variant) override;
  void RewardPatrol(EPatrolRewardType type) override;
  void CheckCounter() override;
  void RestartCounter() override;
  void ResetCounter() override;
  void StartServerChecker() override;
  void EndServerChecker() override;

 private:
  NetworkManager& network_;
};
