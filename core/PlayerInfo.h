#pragma once
// The client's copy of the player's account as the server last reported it.
//
//   gm.MakePlayerInfo();                       // once the data and stored settings are bound
//   PlayerInfo& p = *gm.playerinfo;
//   p.GetItemFromServer(equipList);            // rebuilds Inventory; Parts keep their entries
//   p.EquipItem(serverIndex);                  // takes the slot at once (the grid hears), asks the server
//   p.CalculateTotalStats();                   // Force and HP from slots and DNA
//
// The server is the authority: message handlers write the fields with what it sent. Values
// from the server index arrays and tables only through the checked conversions of
// GameEnums.h; a bad one is logged once and counts as 0 or nothing.
// Main thread only, except dnaInfo and the clear and unlock stage levels, which the DNA and
// stage answers touch on a socket thread.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameEnums.h"
#include "core/tables/item.h"
#include "net/messages/AccountMessages.h"
#include "net/messages/DnaMessages.h"
#include "net/messages/EquipmentMessages.h"

class gamemanager;
class datamanager;
class StoredSettings;
class PlayerInfo;

enum class EDifficulty : int32_t { Easy = 0, Normal = 1, Hard = 2, Challenge = 3, Total = 4 };
enum class EArtifactType : int32_t { First = 0, Second = 1, Third = 2, Special = 3, Total = 4 };

// A real difficulty or artifact step (Total is a count, not a value).
std::optional<EDifficulty> EDifficultyFrom(int32_t value);
std::optional<EArtifactType> EArtifactTypeFrom(int32_t value);

struct ChallengeStageStatus {
  bool bNormalCompleted = false;
  bool bHardCompleted = false;
  bool bChallengeCompleted = false;
};

struct ArtifactStatus {
  bool bIsFirstEvolved = false;
  bool bIsSecondEvolved = false;
  bool bIsThirdEvolved = false;
  bool bIsSpecialEvolved = false;
};

struct EnergyInfo {
  int32_t Amount = 0;
  int64_t RechargeTime = 0;  // seconds until the next unit
  int32_t PurchaseRemainCount = 0;
  int32_t ADRemainCount = 0;
  int32_t MaxEnergy = 0;

  // "mm:ss" of the minutes and seconds parts; the hour is dropped.
  std::string GetFormattedRechargeTime() const;
};

// One owned item or stack; shared, so a worn slot keeps its entry through a rebuild.
struct ItemInfo {
  int32_t index = -1;  // the server index of equipment; -1 for scroll and material stacks
  int32_t id = 0;
  ItemGrade grade = ItemGrade::Common;  // as the server sent it: may lie outside the enum
  int32_t level = 1;
  int32_t count = 1;

  ItemInfo(int32_t id, ItemGrade grade, int32_t level, int32_t index, int32_t count)
      : index(index), id(id), grade(grade), level(level), count(count) {}

  // The item's stat, (level - 1) x values[grade] + values2[grade] for the six parts; 0 for
  // other parts, a missing row, a bad grade or a short array.
  int32_t GetValue(datamanager& data) const;
  // Some non-empty slot holds an entry of the same server index.
  bool bIsEquipped(const PlayerInfo& player) const;
};

struct StageInfo {
  EDifficulty CurrenfDifficulty = EDifficulty::Easy;
  int32_t MaxStageLevel = 0;
  std::vector<float> MaxSurvivalTimeInSeconds;
  std::vector<float> TimeInSeconds;  // best survival time per stage, only ever raised

  // maxStageLevel: the stage rows. The stored settings must outlive it.
  StageInfo(int32_t maxStageLevel, StoredSettings& stored);

  int32_t EnterStageCost() const { return enterStageCost_; }
  void setEnterStageCost(int32_t cost) { enterStageCost_ = cost; }
  int32_t CurrentStageLevel() const { return currentStageLevel_; }
  void setCurrentStageLevel(int32_t stage) { currentStageLevel_ = stage; }
  int32_t UnlockStageLevel() const { return unlockStageLevel_.load(); }
  void setUnlockStageLevel(int32_t stage) { unlockStageLevel_.store(stage); }
  int32_t ClearStageLevel() const { return clearStageLevel_.load(); }
  void setClearStageLevel(int32_t stage) { clearStageLevel_.store(stage); }

  // stageLevel: the last cleared stage, from the initial data.
  void SetStage(int32_t stageLevel);
  void SetSurvivalTime(int32_t stageLevel, float time);
  // The localised "<0>m <1>s" with the minutes and seconds of the stage's best time, two
  // digits each; the hour wraps round, a stage outside the table shows 0 seconds.
  std::string GetFormattedSurvivalTime(int32_t stageLevel) const;
  // The same with a pattern already localised.
  std::string GetFormattedSurvivalTime(int32_t stageLevel, const std::string& localizedPattern) const;
  // Turns the pattern into the player's language; the text unchanged when not set.
  std::function<std::string(std::string_view)> localize;

 private:
  StoredSettings* stored_;
  int32_t enterStageCost_ = 0;
  int32_t currentStageLevel_ = 0;
  std::atomic<int32_t> unlockStageLevel_{0};
  std::atomic<int32_t> clearStageLevel_{0};
};

struct DailyRewardsInfo {
  static constexpr int32_t MAX_REWARDS_COUNT = 7;
  static constexpr int32_t MAX_CONTINUOUS_REWARDS_COUNT = 6;

  std::array<int32_t, MAX_REWARDS_COUNT> AttendanceStatus{};  // 2: claimed
  std::array<int32_t, MAX_CONTINUOUS_REWARDS_COUNT> ContinuousAttendanceStatus{};
  int32_t ReceivedCount = 0;
  int32_t ContinuousReceivedCount = 0;
  bool bIsContinuousLogin = false;
  int32_t LoginCount = 0;

  void ResetStatus();
  void ResetContinuousStatus();
};

// A mail made from a mail template.
struct MailInfo {
  std::string title;
  std::string content;
  std::vector<ERewardType> rewardTypes;  // kinds outside the enum are left out, logged
  std::vector<int32_t> rewardValues;
  bool bIsRead = false;
  bool bIsReceived = false;
  std::chrono::sys_days sentDate{};
  std::chrono::sys_days expirationDate{};
  std::chrono::days remainTime{};

  // A missing template or a date without year, month and day is logged and left empty.
  MailInfo(int32_t templateId, datamanager& data);
};

class PlayerInfo {
 public:
  using EDifficulty = ::EDifficulty;
  using EArtifactType = ::EArtifactType;

  // The manager gives the tables, stored settings, events, requests and the energy timer;
  // it must outlive the player.
  explicit PlayerInfo(gamemanager& gm);

  std::string Name;
  bool bIsNameEdited = false;
  int32_t GeneratedID = 0;
  float CurrentExpFillAmount = 0;
  int32_t Gem = 0;
  int64_t Gold = 0;
  int32_t Gene = 0;
  std::array<int32_t, 3> BoxKeys{};  // common, premium, platinum
  int32_t RevivalCoin = 0;
  int32_t Force = 0;
  int32_t HP = 0;
  EnergyInfo Energy;
  StageInfo Stage;
  std::array<std::shared_ptr<ItemInfo>, kPartsCount> Parts;  // entries of Inventory
  std::vector<std::shared_ptr<ItemInfo>> Inventory;
  DailyRewardsInfo DailyRewards;
  std::map<int32_t, ChallengeStageStatus> challengeStatus;  // key: stage - 1
  std::map<int32_t, ArtifactStatus> artifactsStatus;        // key: artifact index

  // The last DNA totals; all zero before the first answer. Any thread.
  std::shared_ptr<const S_CheckDna> dnaInfo() const { return dnaInfo_.load(); }
  void setDnaInfo(const S_CheckDna& packet) { dnaInfo_.store(std::make_shared<const S_CheckDna>(packet)); }
  // The message itself, which nothing writes once it is read; null is ignored.
  void setDnaInfo(std::shared_ptr<const S_CheckDna> packet) {
    if (packet) dnaInfo_.store(std::move(packet));
  }

  void Init();

  int32_t Level() const { return _level; }
  // Also tells the lobby's tutorial script, while the lobby is current.
  void setLevel(int32_t level);

  // The guest id (made and saved on first read); never log it.
  std::string uuid();
  void ResetUUID();

  void CompleteChallengeStage(int32_t stageLevel, EDifficulty difficulty);
  bool IsStageCompleted(int32_t stageIndex, EDifficulty difficulty) const;
  void EvolveArtifact(int32_t artifactIndex, EArtifactType type);
  bool IsArtifactEvolved(int32_t artifactIndex, EArtifactType type) const;
  void SetDnaStatus(int32_t normalIndex, int32_t specialIndex);
  void SetCurrency(const S_Currency& packet);
  void GetItemFromServer(const S_EquipList& packet);
  void EquipItem(int32_t itemIndex);
  void EquipItemUI(int32_t itemIndex, bool bFromServer, EParts parts);
  void AddItem(ItemInfo item);
  bool ContainItem(int32_t itemID) const;
  int32_t getItemTypeFromInventory(SOTable::ItemInfo::eType type, SOTable::ItemInfo::eParts part) const;
  void CalculateTotalStats();

  // Logs a fault in server or table data the first time it is seen.
  void warnOnce(const std::string& message);

 private:
  void setStack(int32_t id, ItemGrade grade, int32_t count, bool matchGrade);

  gamemanager& gm_;
  int32_t _level = 0;
  std::atomic<std::shared_ptr<const S_CheckDna>> dnaInfo_;
  std::set<std::string> warned_;
};

// The equipment slot an item row names; nothing for parts outside Weapon .. Shoes.
std::optional<EParts> SlotOfRowPart(SOTable::ItemInfo::eParts part);
// The item table's part of a slot.
SOTable::ItemInfo::eParts RowPartOfSlot(EParts part);
