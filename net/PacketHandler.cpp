#include "net/PacketHandler.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "net/messages/AllMessages.h"

namespace {

using Flag = ReplyFlagSetter;

std::string handlerName(uint16_t id) { return std::string(ProtocolName(id)) + "Handler"; }

}  // namespace

PacketHandler::PacketHandler(MainThreadExecutor executor, std::shared_ptr<PacketHandlerState> state)
    : executor_(executor), state_(state ? std::move(state) : std::make_shared<PacketHandlerState>()) {}

template <class T>
std::shared_ptr<T> PacketHandler::receive(Session* session, const PacketPtr& message, Shape shape) {
  auto typed = std::dynamic_pointer_cast<T>(message);
  if (!typed) {
    engine::log::error(handlerName(T::ProtocolId), ": given a message of id ",
                       message ? message->Protocol() : 0, ", not its own; dropped");
    return nullptr;
  }
  if (shape.trace != Trace::None) {
    std::string text = shape.text ? std::string(shape.text) : state_->hooks.Trace(*typed);
    if (text.empty()) text = handlerName(T::ProtocolId);
    engine::Log::write(shape.trace == Trace::Error ? engine::LogLevel::Error : engine::LogLevel::Info,
                       engine::LogItem::None, text);
  }
  if (shape.flag == Flag::SocketThread) state_->bIsPacketReceived = true;
  state_->hooks.RunSocketThread(session, message);
  return typed;
}

template <class T>
void PacketHandler::handle(Session* session, const PacketPtr& message, Shape shape) {
  if (receive<T>(session, message, shape) && shape.posting == Posting::Always) post(message, shape.flag);
}

void PacketHandler::post(const PacketPtr& message, ReplyFlagSetter flag) {
  // The action holds the shared state, not the handler: it may run after the handler is gone.
  executor_.ExecuteOnMainThread([state = state_, message, flag] {
    if (flag == Flag::MainThread) state->bIsPacketReceived = true;
    state->hooks.RunMainThread(message);
  });
}

namespace {
// The shapes the handlers below are made of.
constexpr auto MainFlag = ReplyFlagSetter::MainThread;
constexpr auto NoFlag = ReplyFlagSetter::Never;
}  // namespace

// Keep-alive and handshake: the session's own business, no reply flag, nothing posted.
void PacketHandler::S_PONGHandler(Session* s, const PacketPtr& m) {
  handle<S_PONG>(s, m, {.flag = NoFlag, .posting = Posting::Never});
}
void PacketHandler::S_CryptoRSAHandler(Session* s, const PacketPtr& m) {
  handle<S_CryptoRSA>(s, m, {.flag = NoFlag, .posting = Posting::Never});
}
void PacketHandler::S_EstablishHandler(Session* s, const PacketPtr& m) {
  handle<S_Establish>(s, m, {.flag = NoFlag, .posting = Posting::Never});
}
// The main thread hears of an accepted handshake (it asks for the initial data) and of a
// refusal for the client's version (the update popup); other refusals only close.
void PacketHandler::S_Establish2Handler(Session* s, const PacketPtr& m) {
  auto answer = receive<S_Establish2>(s, m, {.flag = NoFlag, .posting = Posting::Never});
  if (answer && (answer->isa || answer->code == -2)) post(m, NoFlag);
}

void PacketHandler::S_EditNicknameHandler(Session* s, const PacketPtr& m) {
  handle<S_EditNickname>(s, m, {});
}
void PacketHandler::S_CurrentEnergyHandler(Session* s, const PacketPtr& m) {
  handle<S_CurrentEnergy>(s, m, {});
}
void PacketHandler::S_BuyEnergyHandler(Session* s, const PacketPtr& m) { handle<S_BuyEnergy>(s, m, {}); }
void PacketHandler::S_CurrentLevelExpHandler(Session* s, const PacketPtr& m) {
  handle<S_CurrentLevelExp>(s, m, {.flag = MainFlag});
}
void PacketHandler::S_LevelUpRewardHandler(Session* s, const PacketPtr& m) {
  handle<S_LevelUpReward>(s, m, {});
}
void PacketHandler::S_DoRevivalHandler(Session* s, const PacketPtr& m) { handle<S_DoRevival>(s, m, {}); }
void PacketHandler::S_UnlockStageHandler(Session* s, const PacketPtr& m) { handle<S_UnlockStage>(s, m, {}); }
void PacketHandler::S_PlayStageHandler(Session* s, const PacketPtr& m) { handle<S_PlayStage>(s, m, {}); }
void PacketHandler::S_ClearStageHandler(Session* s, const PacketPtr& m) { handle<S_ClearStage>(s, m, {}); }
void PacketHandler::S_FailStageHandler(Session* s, const PacketPtr& m) { handle<S_FailStage>(s, m, {}); }
void PacketHandler::S_StageRewardGetHandler(Session* s, const PacketPtr& m) {
  handle<S_StageRewardGet>(s, m, {});
}
void PacketHandler::S_PatrolHandler(Session* s, const PacketPtr& m) { handle<S_Patrol>(s, m, {}); }
void PacketHandler::S_PatrolRewardHandler(Session* s, const PacketPtr& m) {
  handle<S_PatrolReward>(s, m, {});
}
// The inventory answers carry no trace of their own.
void PacketHandler::S_EquipListHandler(Session* s, const PacketPtr& m) {
  handle<S_EquipList>(s, m, {.trace = Trace::None});
}
void PacketHandler::S_WearEquipHandler(Session* s, const PacketPtr& m) {
  handle<S_WearEquip>(s, m, {.trace = Trace::None});
}
// The level-up answers go through a router of gamemanager, which posts by itself.
void PacketHandler::S_LevelUpEquipHandler(Session* s, const PacketPtr& m) {
  handle<S_LevelUpEquip>(s, m, {.posting = Posting::Never});
}
void PacketHandler::S_LevelUpAllEquipHandler(Session* s, const PacketPtr& m) {
  handle<S_LevelUpAllEquip>(s, m, {.posting = Posting::Never});
}
void PacketHandler::S_ResetExpectedHandler(Session* s, const PacketPtr& m) {
  handle<S_ResetExpected>(s, m, {});
}
// These send follow-up requests from the socket thread; the answers to those set the flag.
void PacketHandler::S_ResetEquipHandler(Session* s, const PacketPtr& m) {
  handle<S_ResetEquip>(s, m, {.flag = NoFlag});
}
void PacketHandler::S_UpgradeOneEquipHandler(Session* s, const PacketPtr& m) {
  handle<S_UpgradeOneEquip>(s, m, {.flag = NoFlag, .posting = Posting::Never});
}
void PacketHandler::S_UpgradeAllEquipHandler(Session* s, const PacketPtr& m) {
  handle<S_UpgradeAllEquip>(s, m, {.flag = NoFlag, .posting = Posting::Never, .trace = Trace::None});
}
void PacketHandler::S_TakeOnEquipHandler(Session* s, const PacketPtr& m) { handle<S_TakeOnEquip>(s, m, {}); }
void PacketHandler::S_UnlcokDnaHandler(Session* s, const PacketPtr& m) {
  handle<S_UnlcokDna>(s, m, {.posting = Posting::Never});
}
void PacketHandler::S_CheckDnaHandler(Session* s, const PacketPtr& m) { handle<S_CheckDna>(s, m, {}); }
void PacketHandler::S_ChallengeHandler(Session* s, const PacketPtr& m) { handle<S_Challenge>(s, m, {}); }
void PacketHandler::S_PlayChallengeHandler(Session* s, const PacketPtr& m) {
  handle<S_PlayChallenge>(s, m, {});
}
void PacketHandler::S_ClearChallengeHandler(Session* s, const PacketPtr& m) {
  handle<S_ClearChallenge>(s, m, {});
}
// A failed run is only traced; the cool-down comes with the next S_Challenge.
void PacketHandler::S_FailChallengeHandler(Session* s, const PacketPtr& m) {
  handle<S_FailChallenge>(s, m, {.posting = Posting::Never});
}
void PacketHandler::S_RemoveCoolTimeChallengeHandler(Session* s, const PacketPtr& m) {
  handle<S_RemoveCoolTimeChallenge>(s, m, {});
}
void PacketHandler::S_CounterCheckHandler(Session* s, const PacketPtr& m) {
  handle<S_CounterCheck>(s, m, {});
}
void PacketHandler::S_ContinueRestartHandler(Session* s, const PacketPtr& m) {
  handle<S_ContinueRestart>(s, m, {});
}
void PacketHandler::S_ResetContinueHandler(Session* s, const PacketPtr& m) {
  handle<S_ResetContinue>(s, m, {});
}
// The purchase goes through a router of gamemanager, which posts by itself.
void PacketHandler::S_BuyProductHandler(Session* s, const PacketPtr& m) {
  handle<S_BuyProduct>(s, m, {.posting = Posting::Never, .trace = Trace::Error, .text = "Buy Product"});
}
// The echoed tutorial step is only printed (to standard output, by its hook).
void PacketHandler::S_TutorialNextHandler(Session* s, const PacketPtr& m) {
  handle<S_TutorialNext>(s, m, {.posting = Posting::Never, .trace = Trace::None});
}
void PacketHandler::S_TutorialStageClearHandler(Session* s, const PacketPtr& m) {
  handle<S_TutorialStageClear>(s, m, {.trace = Trace::None});
}
// The currency snapshot and the initial data count as the reply only once applied.
void PacketHandler::S_CurrencyHandler(Session* s, const PacketPtr& m) {
  handle<S_Currency>(s, m, {.flag = MainFlag, .trace = Trace::None});
}
void PacketHandler::S_InitializeDatasHandler(Session* s, const PacketPtr& m) {
  handle<S_InitializeDatas>(s, m, {.flag = MainFlag, .trace = Trace::Error});
}
void PacketHandler::S_InitializeDatas2Handler(Session* s, const PacketPtr& m) {
  handle<S_InitializeDatas2>(s, m, {.flag = MainFlag, .trace = Trace::Error});
}
void PacketHandler::S_ResettingCurrencyHandler(Session* s, const PacketPtr& m) {
  handle<S_ResettingCurrency>(s, m, {.flag = NoFlag, .posting = Posting::Never});
}
void PacketHandler::S_MailListHandler(Session* s, const PacketPtr& m) { handle<S_MailList>(s, m, {}); }
void PacketHandler::S_GetMailRewardHandler(Session* s, const PacketPtr& m) {
  handle<S_GetMailReward>(s, m, {});
}
// The quest answers write their trace on the main thread, with their effects.
void PacketHandler::S_GetQuestTrophyHandler(Session* s, const PacketPtr& m) {
  handle<S_GetQuestTrophy>(s, m, {.trace = Trace::None});
}
void PacketHandler::S_QuestRewardGetHandler(Session* s, const PacketPtr& m) {
  handle<S_QuestRewardGet>(s, m, {.trace = Trace::None});
}
void PacketHandler::S_QuestAllRewardGetHandler(Session* s, const PacketPtr& m) {
  handle<S_QuestAllRewardGet>(s, m, {.trace = Trace::None});
}
void PacketHandler::S_AchieveRewardGetHandler(Session* s, const PacketPtr& m) {
  handle<S_AchieveRewardGet>(s, m, {.trace = Trace::None});
}
void PacketHandler::S_QuestAndAchieveChangeHandler(Session* s, const PacketPtr& m) {
  handle<S_QuestAndAchieveChange>(s, m, {.trace = Trace::None});
}
void PacketHandler::S_ServerCheckHandler(Session* s, const PacketPtr& m) {
  handle<S_ServerCheck>(s, m, {.trace = Trace::None});
}
void PacketHandler::S_UnlockShowStageHandler(Session* s, const PacketPtr& m) {
  handle<S_UnlockShowStage>(s, m, {.posting = Posting::Never});
}
