#pragma once
// Every message class of the protocol, and the two lists of them in id order.
//
//   ForEachMessage(ServerMessages{}, [](auto type) {
//     using T = typename decltype(type)::type;      // S_PONG, S_CryptoRSA, ... S_UnlockShowStage
//     ...
//   });

#include <cstddef>
#include <type_traits>

#include "net/messages/AccountMessages.h"
#include "net/messages/AttendanceMessages.h"
#include "net/messages/ChallengeMessages.h"
#include "net/messages/DnaMessages.h"
#include "net/messages/EquipmentMessages.h"
#include "net/messages/HandshakeMessages.h"
#include "net/messages/InitialDataMessages.h"
#include "net/messages/MailMessages.h"
#include "net/messages/MergeMessages.h"
#include "net/messages/PatrolMessages.h"
#include "net/messages/QuestMessages.h"
#include "net/messages/RevivalMessages.h"
#include "net/messages/ShopMessages.h"
#include "net/messages/StageMessages.h"
#include "net/messages/TutorialMessages.h"
#include "net/messages/UpkeepMessages.h"

template <class... T>
struct MessageList {
  static constexpr size_t size = sizeof...(T);
};

// Calls f(std::type_identity<T>{}) for every class of the list, in order.
template <class... T, class F>
void ForEachMessage(MessageList<T...>, F&& f) {
  (f(std::type_identity<T>{}), ...);
}

// The 52 messages the server sends.
using ServerMessages =
    MessageList<S_PONG, S_CryptoRSA, S_Establish, S_Establish2, S_EditNickname, S_CurrentEnergy, S_BuyEnergy,
                S_CurrentLevelExp, S_LevelUpReward, S_DoRevival, S_UnlockStage, S_PlayStage, S_ClearStage,
                S_FailStage, S_StageRewardGet, S_Patrol, S_PatrolReward, S_EquipList, S_WearEquip,
                S_LevelUpEquip, S_LevelUpAllEquip, S_ResetExpected, S_ResetEquip, S_UpgradeOneEquip,
                S_UpgradeAllEquip, S_TakeOnEquip, S_UnlcokDna, S_CheckDna, S_Challenge, S_PlayChallenge,
                S_ClearChallenge, S_FailChallenge, S_RemoveCoolTimeChallenge, S_CounterCheck,
                S_ContinueRestart, S_ResetContinue, S_BuyProduct, S_TutorialNext, S_TutorialStageClear,
                S_Currency, S_InitializeDatas, S_InitializeDatas2, S_ResettingCurrency, S_MailList,
                S_GetMailReward, S_GetQuestTrophy, S_QuestRewardGet, S_QuestAllRewardGet, S_AchieveRewardGet,
                S_QuestAndAchieveChange, S_ServerCheck, S_UnlockShowStage>;

// The 51 messages the client sends.
using ClientMessages =
    MessageList<C_PING, C_CryptoAES, C_Establish, C_EditNickname, C_CurrentEnergy, C_BuyEnergy,
                C_CurrentLevelExp, C_DoRevival, C_UnlockStage, C_PlayStage, C_ClearStage, C_FailStage,
                C_StageRewardGet, C_Patrol, C_PatrolReward, C_EquipList, C_WearEquip, C_LevelUpEquip,
                C_LevelUpAllEquip, C_ResetExpected, C_ResetEquip, C_UpgradeOneEquip, C_UpgradeAllEquip,
                C_TakeOnEquip, C_UnlcokNormalDna, C_UnlcokSpecialDna, C_CheckDna, C_Challenge,
                C_PlayChallenge, C_ClearChallenge, C_FailChallenge, C_RemoveCoolTimeChallenge, C_CounterCheck,
                C_ContinueRestart, C_ResetContinue, C_BuyProduct, C_TutorialNext, C_TutorialStageClear,
                C_Currency, C_InitializeDatas, C_InitializeDatas2, C_ResettingCurrency, C_MailList,
                C_GetMailReward, C_GetQuestTrophy, C_QuestRewardGet, C_QuestAllRewardGet, C_AchieveRewardGet,
                C_QuestAndAchieveChange, C_ServerCheck, C_UnlockShowStage>;
