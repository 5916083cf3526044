#pragma once
// The application events on gamemanager: state changes reach the screens through them.
// The suffix tells the argument count. Fired only when they have listeners.
//
//   subs.Add(gm.OnPatrolTwoParams, [this](int64_t full, int64_t one) { SetTime(full, one); });
//   gm.OnEditNickname.Assign([this] { ... }, lifetime());   // by assignment, replacing

#include <cstdint>

#include "core/GameEnums.h"
#include "core/GameEvent.h"
#include "core/PlayerInfo.h"
#include "engine/core/Lifetime.h"
#include "net/messages/AllMessages.h"

struct GameEvents {
  GameEvent<bool> OnSwitchTopUIOneParam;
  AssignedEvent OnEditNickname;
  GameEvent<> OnEnergyChanged;
  GameEvent<> OnEnergyPurchased;
  GameEvent<int32_t> OnEnergyAcquiredOneParam;
  GameEvent<> OnCurrencyChanged;
  GameEvent<const S_MailList&> OnMailListOneParam;
  GameEvent<const S_GetMailReward&> OnMailRewardOneParam;
  GameEvent<> OnStageSelected;
  GameEvent<const S_StageRewardGet&> OnStageRewardOneParam;
  GameEvent<int32_t, EDifficulty, int64_t> OnChallengeFailedThreeParams;
  AssignedEvent OnChallengeAdRewarded;
  GameEvent<> OnLevelChanged;
  GameEvent<const S_LevelUpReward&> OnLevelChangedOneParam;
  GameEvent<const S_Patrol&> OnPatrolOneParam;
  GameEvent<int64_t, int64_t> OnPatrolTwoParams;
  GameEvent<const S_PatrolReward&> OnPatrolRewardOneParam;
  GameEvent<> OnDailyRewardsChanged;
  GameEvent<int32_t> OnEquippedOneParam;
  GameEvent<> OnEquipmentChanged;
  GameEvent<const S_ResetExpected&> OnEquipmentLevelDownOneParam;
  GameEvent<const S_ResetEquip&> OnEquipmentLevelDownRewardOneParam;
  GameEvent<> OnDnaUnlocked;
  GameEvent<EPDType> OnInsufficientButtonClickedOneParam;

  // Ends with the events: subscription sets check it before they unsubscribe.
  engine::LifeToken eventsLifetime() const { return eventsLife_.token(); }

 private:
  engine::Lifetime eventsLife_;
};
