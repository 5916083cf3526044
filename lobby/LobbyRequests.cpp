/*
 * Passes lobby requests on to the NetworkManager given at construction, which is held by reference
 * and must outlive this object. Most requests go to a client method of the same name. The others
 * fill a message struct here and hand it to Send. Nothing is stored, checked or returned on the
 * way, so argument ranges and call order are up to the caller.
 */
#include "lobby/LobbyRequests.h"

#include "net/NetworkManager.h"
#include "net/messages/MailMessages.h"
#include "net/messages/ShopMessages.h"
#include "net/messages/StageMessages.h"

void NetworkLobbyRequests::GetLevel() { network_.GetLevel(); }
void NetworkLobbyRequests::GetCurrency() { network_.GetCurrency(); }
void NetworkLobbyRequests::GetWearEquip() { network_.GetWearEquip(); }
void NetworkLobbyRequests::GetEquipList() { network_.GetEquipList(); }
void NetworkLobbyRequests::ExpectPatrol(EPatrolExpectType type) { network_.ExpectPatrol(type); }
// The request carries no data, so a default-built message is enough.
void NetworkLobbyRequests::MailList() { network_.Send(C_MailList{}); }
void NetworkLobbyRequests::PlayStage(int32_t stage) { network_.PlayStage(stage); }
void NetworkLobbyRequests::BuyEnergy(EEnergyPurchaseType type) { network_.BuyEnergy(type); }
void NetworkLobbyRequests::EditNickName(const std::string& nickname) { network_.EditNickName(nickname); }

// Both arguments are int32_t, so swapping them still compiles; this is where each is tied to its
// field.
void NetworkLobbyRequests::StageRewardGet(int32_t stage, int32_t level) {
  C_StageRewardGet message;
  message.stage = stage;
  message.level = level;
  network_.Send(message);
}

// The stage number travels in unlockShowStage, not in a field called stage as above.
void NetworkLobbyRequests::UnlockShowStage(int32_t stage) {
  C_UnlockShowStage message;
  message.unlockShowStage = stage;
  network_.Send(message);
}

// ---- Challenge, patrol, attendance
void NetworkLobbyRequests::CheckChallenge() { network_.CheckChallenge(); }
// The variant goes out zero-based, as the interface defines it; nothing is added here.
void NetworkLobbyRequests::PlayChallenge(int32_t stage, int32_t variant) { network_.PlayChallenge(stage, variant); }
void NetworkLobbyRequests::RemoveCoolTimeChallenge(int32_t stage, int32_t variant) {
  network_.RemoveCoolTimeChallenge(stage, variant);
}
void NetworkLobbyRequests::RewardPatrol(EPatrolRewardType type) { network_.RewardPatrol(type); }
void NetworkLobbyRequests::CheckCounter() { network_.CheckCounter(); }
void NetworkLobbyRequests::RestartCounter() { network_.RestartCounter(); }
void NetworkLobbyRequests::ResetCounter() { network_.ResetCounter(); }
// ---- Shop
void NetworkLobbyRequests::BuyProduct(int32_t pdcode, const std::string& pdtoken) {
  // The token is sent as given; the constant "-1" has to come from the caller.
  C_BuyProduct message;
  message.pdcode = pdcode;
  message.pdtoken = pdtoken;
  network_.Send(message);
}

// ---- Merge
void NetworkLobbyRequests::MergeEquip(std::span<const int32_t> slots) { network_.MergeEquip(slots); }
void NetworkLobbyRequests::UpgradeEquipAll() { network_.UpgradeEquipAll(); }

// Neither call remembers whether a check is running, so pairing start with end is up to the
// caller.
void NetworkLobbyRequests::StartServerChecker() { network_.StartServerChecker(); }
void NetworkLobbyRequests::EndServerChecker() { network_.EndServerChecker(); }

// One message names one mail, so several mails take a call each.
void NetworkLobbyRequests::GetMailReward(int32_t mailId) {
  C_GetMailReward message;
  message.mailId = mailId;
  network_.Send(message);
}

void NetworkLobbyRequests::UnlockNormalDNA() { network_.UnlockNormalDNA(); }
void NetworkLobbyRequests::UnlockSpecialDNA() { network_.UnlockSpecialDNA(); }
void NetworkLobbyRequests::CheckDNA() { network_.CheckDNA(); }
void NetworkLobbyRequests::QuestCheck() { network_.QuestCheck(); }
// The type is forwarded unchanged; the choice between a trophy and an achievement claim is not
// made here.
void NetworkLobbyRequests::QuestComplete(EQuestType type, int32_t qId) { network_.QuestComplete(type, qId); }
void NetworkLobbyRequests::QuestRewardBox(EQuestType type, int32_t trophy) { network_.QuestRewardBox(type, trophy); }
void NetworkLobbyRequests::QuestRewardAll(EQuestType type) { network_.QuestRewardAll(type); }
