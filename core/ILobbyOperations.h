#pragma once
// What the lobby does with the answers the routers of gamemanager hand it on the main
// thread. The lobby mode implements it; tests record.
//
//   class lobbymode : public gameprocess, public ILobbyOperations { ... };
//   gm.currentmode = gamemanager::GameMode::LobbyMode;   // the routers look at both
//   gm.currentgameprocess = std::make_unique<lobbymode>(...);

#include <cstdint>

#include "net/messages/AllMessages.h"

class ILobbyOperations {
 public:
  virtual ~ILobbyOperations() = default;

  virtual void ViewInsufficient(const S_BuyProduct& packet) = 0;
  virtual void ViewInsufficient(const S_UnlcokDna& packet) = 0;
  virtual void ViewReward(const S_BuyProduct& packet) = 0;
  virtual void ViewReward(const S_UpgradeOneEquip& packet) = 0;
  virtual void ViewReward(const S_UpgradeAllEquip& packet) = 0;
  virtual void EquipmentLevelUp(const S_LevelUpEquip& packet) = 0;
  virtual void EquipmentLevelUp(const S_LevelUpAllEquip& packet) = 0;
  virtual void UnlockNewStage(const S_ClearStage& packet) = 0;
  virtual void ViewRewards(const S_CounterCheck& packet) = 0;
  virtual void ViewRewards(const S_QuestRewardGet& packet) = 0;
  virtual void ViewRewards(const S_QuestAllRewardGet& packet) = 0;
  virtual void ViewRewards(const S_AchieveRewardGet& packet) = 0;
  virtual void UpdateQuest(const S_QuestAndAchieveChange& packet) = 0;
  virtual void CompleteQuest(const S_GetQuestTrophy& packet) = 0;
  virtual void UnlockDna(const S_UnlcokDna& packet) = 0;
  // The level-up popup; the tutorial stage's clear opens it directly.
  virtual void OnLevelUp(const S_LevelUpReward& packet) = 0;
  // The player's level changed: the lobby's tutorial script, when it has one, sets its
  // global value "level" to it.
  virtual void SetTutorialLevel(int32_t level) = 0;
  // The network-error popup's "Try Again" lifts the lobby's lock against a second purchase
  // while one is pending (`disableBuy`).
  virtual void ClearDisableBuy() {}
};
