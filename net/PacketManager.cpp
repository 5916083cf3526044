#include "net/PacketManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "net/messages/AllMessages.h"
#include "net/wire/Wire.h"

namespace {

// Reads a new message of class T from the body; the reader stops at the first field the body
// cannot hold, and we say where.
template <class T>
PacketPtr readMessage(DummyClient::ServerSession*, std::span<const uint8_t> body) {
  auto message = std::make_shared<T>();
  ServerCore::WireReader reader(body);
  message->fields(reader);
  if (!reader.ok()) {
    engine::log::warning(ProtocolName(T::ProtocolId), ": body of ", body.size(),
                         " bytes refused, read stopped at byte ", reader.cursor());
    return nullptr;
  }
  return message;
}

}  // namespace

PacketManager::PacketManager(PacketHandler& handler) : handler_(handler) { Register(); }

template <class T>
void PacketManager::add(void (PacketHandler::*handler)(Session*, const PacketPtr&)) {
  _makeFunc[T::ProtocolId] = &readMessage<T>;
  _handler[T::ProtocolId] = [target = &handler_, handler](Session* session, const PacketPtr& message) {
    (target->*handler)(session, message);
  };
}

void PacketManager::Register() {
  add<S_PONG>(&PacketHandler::S_PONGHandler);
  add<S_CryptoRSA>(&PacketHandler::S_CryptoRSAHandler);
  add<S_Establish>(&PacketHandler::S_EstablishHandler);
  add<S_Establish2>(&PacketHandler::S_Establish2Handler);
  add<S_EditNickname>(&PacketHandler::S_EditNicknameHandler);
  add<S_CurrentEnergy>(&PacketHandler::S_CurrentEnergyHandler);
  add<S_BuyEnergy>(&PacketHandler::S_BuyEnergyHandler);
  add<S_CurrentLevelExp>(&PacketHandler::S_CurrentLevelExpHandler);
  add<S_LevelUpReward>(&PacketHandler::S_LevelUpRewardHandler);
  add<S_DoRevival>(&PacketHandler::S_DoRevivalHandler);
  add<S_UnlockStage>(&PacketHandler::S_UnlockStageHandler);
  add<S_PlayStage>(&PacketHandler::S_PlayStageHandler);
  add<S_ClearStage>(&PacketHandler::S_ClearStageHandler);
  add<S_FailStage>(&PacketHandler::S_FailStageHandler);
  add<S_StageRewardGet>(&PacketHandler::S_StageRewardGetHandler);
  add<S_Patrol>(&PacketHandler::S_PatrolHandler);
  add<S_PatrolReward>(&PacketHandler::S_PatrolRewardHandler);
  add<S_EquipList>(&PacketHandler::S_EquipListHandler);
  add<S_WearEquip>(&PacketHandler::S_WearEquipHandler);
  add<S_LevelUpEquip>(&PacketHandler::S_LevelUpEquipHandler);
  add<S_LevelUpAllEquip>(&PacketHandler::S_LevelUpAllEquipHandler);
  add<S_ResetExpected>(&PacketHandler::S_ResetExpectedHandler);
  add<S_ResetEquip>(&PacketHandler::S_ResetEquipHandler);
  add<S_UpgradeOneEquip>(&PacketHandler::S_UpgradeOneEquipHandler);
  add<S_UpgradeAllEquip>(&PacketHandler::S_UpgradeAllEquipHandler);
  add<S_TakeOnEquip>(&PacketHandler::S_TakeOnEquipHandler);
  add<S_UnlcokDna>(&PacketHandler::S_UnlcokDnaHandler);
  add<S_CheckDna>(&PacketHandler::S_CheckDnaHandler);
  add<S_Challenge>(&PacketHandler::S_ChallengeHandler);
  add<S_PlayChallenge>(&PacketHandler::S_PlayChallengeHandler);
  add<S_ClearChallenge>(&PacketHandler::S_ClearChallengeHandler);
  add<S_FailChallenge>(&PacketHandler::S_FailChallengeHandler);
  add<S_RemoveCoolTimeChallenge>(&PacketHandler::S_RemoveCoolTimeChallengeHandler);
  add<S_CounterCheck>(&PacketHandler::S_CounterCheckHandler);
  add<S_ContinueRestart>(&PacketHandler::S_ContinueRestartHandler);
  add<S_ResetContinue>(&PacketHandler::S_ResetContinueHandler);
  add<S_BuyProduct>(&PacketHandler::S_BuyProductHandler);
  add<S_TutorialNext>(&PacketHandler::S_TutorialNextHandler);
  add<S_TutorialStageClear>(&PacketHandler::S_TutorialStageClearHandler);
  add<S_Currency>(&PacketHandler::S_CurrencyHandler);
  add<S_InitializeDatas>(&PacketHandler::S_InitializeDatasHandler);
  add<S_InitializeDatas2>(&PacketHandler::S_InitializeDatas2Handler);
  add<S_ResettingCurrency>(&PacketHandler::S_ResettingCurrencyHandler);
  add<S_MailList>(&PacketHandler::S_MailListHandler);
  add<S_GetMailReward>(&PacketHandler::S_GetMailRewardHandler);
  add<S_GetQuestTrophy>(&PacketHandler::S_GetQuestTrophyHandler);
  add<S_QuestRewardGet>(&PacketHandler::S_QuestRewardGetHandler);
  add<S_QuestAllRewardGet>(&PacketHandler::S_QuestAllRewardGetHandler);
  add<S_AchieveRewardGet>(&PacketHandler::S_AchieveRewardGetHandler);
  add<S_QuestAndAchieveChange>(&PacketHandler::S_QuestAndAchieveChangeHandler);
  add<S_ServerCheck>(&PacketHandler::S_ServerCheckHandler);
  add<S_UnlockShowStage>(&PacketHandler::S_UnlockShowStageHandler);
}

PacketPtr PacketManager::MakePacket(Session* session, std::span<const uint8_t> body, uint16_t id) const {
  auto factory = _makeFunc.find(id);
  if (factory == _makeFunc.end()) return nullptr;
  return factory->second(session, body);
}

void PacketManager::OnRecvPacket(Session* session, std::span<const uint8_t> body, uint16_t id,
                                 const HandlerFunc& onRecvCallback) const {
  // Unknown ids (client ids, ids past the table) are dropped without a word; a refused body
  // was logged by its reader.
  PacketPtr message = MakePacket(session, body, id);
  if (!message) return;
  if (onRecvCallback)
    onRecvCallback(session, message);
  else
    HandlePacket(session, message);
}

void PacketManager::HandlePacket(Session* session, const PacketPtr& message) const {
  if (!message) return;
  auto handler = _handler.find(message->Protocol());
  if (handler != _handler.end()) handler->second(session, message);
}

std::vector<uint16_t> PacketManager::RegisteredIds() const {
  std::vector<uint16_t> ids;
  for (const auto& entry : _makeFunc) ids.push_back(entry.first);
  std::sort(ids.begin(), ids.end());
  return ids;
}
