#pragma once
// The first half of every server-message handler, on the socket thread that received it:
// cast, trace, set the reply-received flag, post the rest to the main thread.
//
//   MainThreadExecutor executor(engine.mainThread);
//   PacketHandler handler(executor);                     // or share a state the game owns
//   handler.hooks().OnMainThread<S_Patrol>(...);         // the effects (see PacketHooks.h)
//   PacketManager manager(handler);                      // registers S_<Name>Handler by id
//   network.Send(request) clears handler.bIsPacketReceived(); the watchdog reads it
//
// Most answers set the flag at once and post one action. The exceptions: the keep-alive, the
// handshake and the answers whose follow-up requests set it never set it; 15, 79, 81 and 83
// set it as the first step of their action; thirteen post nothing (their socket-thread hook,
// or a router it calls, does the work); S_Establish2 posts only when the handshake is
// accepted or refused for the client's version.

#include <atomic>
#include <memory>

#include "net/MainThreadExecutor.h"
#include "net/PacketHooks.h"
#include "net/ServerSessionFwd.h"
#include "net/wire/IPacket.h"

// Who sets the reply-received flag for an answer.
enum class ReplyFlagSetter { SocketThread, MainThread, Never };

// What the handlers share with the actions they post: an action still queued when its
// handler is gone keeps this alive. Made once for the whole run.
struct PacketHandlerState {
  // `bIsPacketReceived` of gamemanager: cleared by every request, set by its answer, read
  // by the reply watchdog. It orders no other data.
  std::atomic<bool> bIsPacketReceived{true};
  PacketHooks hooks;
};

class PacketHandler {
 public:
  using Session = DummyClient::ServerSession;

  explicit PacketHandler(MainThreadExecutor executor,
                         std::shared_ptr<PacketHandlerState> state = std::make_shared<PacketHandlerState>());

  std::atomic<bool>& bIsPacketReceived() { return state_->bIsPacketReceived; }
  PacketHooks& hooks() { return state_->hooks; }
  const std::shared_ptr<PacketHandlerState>& state() const { return state_; }

  void S_PONGHandler(Session* session, const PacketPtr& message);
  void S_CryptoRSAHandler(Session* session, const PacketPtr& message);
  void S_EstablishHandler(Session* session, const PacketPtr& message);
  void S_Establish2Handler(Session* session, const PacketPtr& message);
  void S_EditNicknameHandler(Session* session, const PacketPtr& message);
  void S_CurrentEnergyHandler(Session* session, const PacketPtr& message);
  void S_BuyEnergyHandler(Session* session, const PacketPtr& message);
  void S_CurrentLevelExpHandler(Session* session, const PacketPtr& message);
  void S_LevelUpRewardHandler(Session* session, const PacketPtr& message);
  void S_DoRevivalHandler(Session* session, const PacketPtr& message);
  void S_UnlockStageHandler(Session* session, const PacketPtr& message);
  void S_PlayStageHandler(Session* session, const PacketPtr& message);
  void S_ClearStageHandler(Session* session, const PacketPtr& message);
  void S_FailStageHandler(Session* session, const PacketPtr& message);
  void S_StageRewardGetHandler(Session* session, const PacketPtr& message);
  void S_PatrolHandler(Session* session, const PacketPtr& message);
  void S_PatrolRewardHandler(Session* session, const PacketPtr& message);
  void S_EquipListHandler(Session* session, const PacketPtr& message);
  void S_WearEquipHandler(Session* session, const PacketPtr& message);
  void S_LevelUpEquipHandler(Session* session, const PacketPtr& message);
  void S_LevelUpAllEquipHandler(Session* session, const PacketPtr& message);
  void S_ResetExpectedHandler(Session* session, const PacketPtr& message);
  void S_ResetEquipHandler(Session* session, const PacketPtr& message);
  void S_UpgradeOneEquipHandler(Session* session, const PacketPtr& message);
  void S_UpgradeAllEquipHandler(Session* session, const PacketPtr& message);
  void S_TakeOnEquipHandler(Session* session, const PacketPtr& message);
  void S_UnlcokDnaHandler(Session* session, const PacketPtr& message);
  void S_CheckDnaHandler(Session* session, const PacketPtr& message);
  void S_ChallengeHandler(Session* session, const PacketPtr& message);
  void S_PlayChallengeHandler(Session* session, const PacketPtr& message);
  void S_ClearChallengeHandler(Session* session, const PacketPtr& message);
  void S_FailChallengeHandler(Session* session, const PacketPtr& message);
  void S_RemoveCoolTimeChallengeHandler(Session* session, const PacketPtr& message);
  void S_CounterCheckHandler(Session* session, const PacketPtr& message);
  void S_ContinueRestartHandler(Session* session, const PacketPtr& message);
  void S_ResetContinueHandler(Session* session, const PacketPtr& message);
  void S_BuyProductHandler(Session* session, const PacketPtr& message);
  void S_TutorialNextHandler(Session* session, const PacketPtr& message);
  void S_TutorialStageClearHandler(Session* session, const PacketPtr& message);
  void S_CurrencyHandler(Session* session, const PacketPtr& message);
  void S_InitializeDatasHandler(Session* session, const PacketPtr& message);
  void S_InitializeDatas2Handler(Session* session, const PacketPtr& message);
  void S_ResettingCurrencyHandler(Session* session, const PacketPtr& message);
  void S_MailListHandler(Session* session, const PacketPtr& message);
  void S_GetMailRewardHandler(Session* session, const PacketPtr& message);
  void S_GetQuestTrophyHandler(Session* session, const PacketPtr& message);
  void S_QuestRewardGetHandler(Session* session, const PacketPtr& message);
  void S_QuestAllRewardGetHandler(Session* session, const PacketPtr& message);
  void S_AchieveRewardGetHandler(Session* session, const PacketPtr& message);
  void S_QuestAndAchieveChangeHandler(Session* session, const PacketPtr& message);
  void S_ServerCheckHandler(Session* session, const PacketPtr& message);
  void S_UnlockShowStageHandler(Session* session, const PacketPtr& message);

 private:
  enum class Posting { Always, Never };
  // The level of the trace line written on the socket thread, or none.
  enum class Trace { Info, Error, None };

  struct Shape {
    ReplyFlagSetter flag = ReplyFlagSetter::SocketThread;
    Posting posting = Posting::Always;
    Trace trace = Trace::Info;
    // The line's fixed text; nullptr: the hooks' text for the message, else the handler's name.
    const char* text = nullptr;
  };

  // The common shape: receive, then post unless the shape says not to.
  template <class T>
  void handle(Session* session, const PacketPtr& message, Shape shape);
  // Cast, trace, flag and socket-thread hook; the message in its own class, or nullptr when
  // it is not of that class (then nothing else happens).
  template <class T>
  std::shared_ptr<T> receive(Session* session, const PacketPtr& message, Shape shape);
  void post(const PacketPtr& message, ReplyFlagSetter flag);

  MainThreadExecutor executor_;
  std::shared_ptr<PacketHandlerState> state_;
};
