#pragma once
// What the lobby sends to the server: the network client implements it, tests record, and
// NoLobbyRequests sends nothing.
//
//   NetworkLobbyRequests requests(network);          // over the program's client
//   auto lobby = std::make_unique<lobbymode>(gm, &requests);
//
// Nothing here waits for an answer: answers come back as events of gamemanager.

#include <cstdint>
#include <span>
#include <string>

#include "core/GameEnums.h"
#include "net/messages/AccountMessages.h"
#include "net/messages/PatrolMessages.h"
#include "net/messages/QuestMessages.h"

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
  // Equipment popup: index is the item's server index; -1 with a slot takes that slot off.
  virtual void TakeOnEquip(int32_t index, EParts part) = 0;
  virtual void LevelUpOneEquip(int32_t index) = 0;
  virtual void LevelUpAllEquip(int32_t index) = 0;
  // type: 0 level reset, 1 grade reset.
  virtual void ResetExpectEquip(int32_t index, int32_t type) = 0;
  virtual void ResetEquip(int32_t index, int32_t type) = 0;
  // ---- Challenge, patrol, attendance. `variant` is the difficulty less one (Normal 0).
  virtual void CheckChallenge() = 0;
  virtual void PlayChallenge(int32_t stage, int32_t variant) = 0;
  virtual void RemoveCoolTimeChallenge(int32_t stage, int32_t variant) = 0;
  virtual void RewardPatrol(EPatrolRewardType type) = 0;
  virtual void CheckCounter() = 0;
  virtual void RestartCounter() = 0;
  virtual void ResetCounter() = 0;
  // The shop: C_BuyProduct with the product's key; the game's token is always "-1".
  virtual void BuyProduct(int32_t pdcode, const std::string& pdtoken) = 0;
  // ---- Merge: the slot values main item first (a server index, 0 for a substitute stack).
  virtual void MergeEquip(std::span<const int32_t> slots) = 0;
  virtual void UpgradeEquipAll() = 0;
  // The periodic server check runs while the lobby is the current mode.
  virtual void StartServerChecker() = 0;
  virtual void EndServerChecker() = 0;
  // Mail, DNA and quests.
  virtual void GetMailReward(int32_t mailId) = 0;
  virtual void UnlockNormalDNA() = 0;
  virtual void UnlockSpecialDNA() = 0;
  virtual void CheckDNA() = 0;
  virtual void QuestCheck() = 0;
  // Daily and weekly quests go out as a trophy claim, anything else as an achievement claim.
  virtual void QuestComplete(EQuestType type, int32_t qId) = 0;
  virtual void QuestRewardBox(EQuestType type, int32_t trophy) = 0;
  virtual void QuestRewardAll(EQuestType type) = 0;
};

// Sends nothing: for benchmarks and pictures that need a lobby but no server.
struct NoLobbyRequests final : ILobbyRequests {
  void GetLevel() override {}
  void GetCurrency() override {}
  void GetWearEquip() override {}
  void GetEquipList() override {}
  void ExpectPatrol(EPatrolExpectType) override {}
  void MailList() override {}
  void PlayStage(int32_t) override {}
  void BuyEnergy(EEnergyPurchaseType) override {}
  void EditNickName(const std::string&) override {}
  void StageRewardGet(int32_t, int32_t) override {}
  void UnlockShowStage(int32_t) override {}
  void TakeOnEquip(int32_t, EParts) override {}
  void LevelUpOneEquip(int32_t) override {}
  void LevelUpAllEquip(int32_t) override {}
  void ResetExpectEquip(int32_t, int32_t) override {}
  void ResetEquip(int32_t, int32_t) override {}
  void CheckChallenge() override {}
  void PlayChallenge(int32_t, int32_t) override {}
  void RemoveCoolTimeChallenge(int32_t, int32_t) override {}
  void RewardPatrol(EPatrolRewardType) override {}
  void CheckCounter() override {}
  void RestartCounter() override {}
  void ResetCounter() override {}
  void BuyProduct(int32_t, const std::string&) override {}
  void MergeEquip(std::span<const int32_t>) override {}
  void UpgradeEquipAll() override {}
  void StartServerChecker() override {}
  void EndServerChecker() override {}
  void GetMailReward(int32_t) override {}
  void UnlockNormalDNA() override {}
  void UnlockSpecialDNA() override {}
  void CheckDNA() override {}
  void QuestCheck() override {}
  void QuestComplete(EQuestType, int32_t) override {}
  void QuestRewardBox(EQuestType, int32_t) override {}
  void QuestRewardAll(EQuestType) override {}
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
  void TakeOnEquip(int32_t index, EParts part) override;
  void LevelUpOneEquip(int32_t index) override;
  void LevelUpAllEquip(int32_t index) override;
  void ResetExpectEquip(int32_t index, int32_t type) override;
  void ResetEquip(int32_t index, int32_t type) override;
  // ---- Challenge, patrol, attendance
  void CheckChallenge() override;
  void PlayChallenge(int32_t stage, int32_t variant) override;
  void RemoveCoolTimeChallenge(int32_t stage, int32_t variant) override;
  void RewardPatrol(EPatrolRewardType type) override;
  void CheckCounter() override;
  void RestartCounter() override;
  void ResetCounter() override;
  // ---- Shop
  void BuyProduct(int32_t pdcode, const std::string& pdtoken) override;
  // ---- Merge
  void MergeEquip(std::span<const int32_t> slots) override;
  void UpgradeEquipAll() override;
  void StartServerChecker() override;
  void EndServerChecker() override;
  void GetMailReward(int32_t mailId) override;
  void UnlockNormalDNA() override;
  void UnlockSpecialDNA() override;
  void CheckDNA() override;
  void QuestCheck() override;
  void QuestComplete(EQuestType type, int32_t qId) override;
  void QuestRewardBox(EQuestType type, int32_t trophy) override;
  void QuestRewardAll(EQuestType type) override;

 private:
  NetworkManager& network_;
};
