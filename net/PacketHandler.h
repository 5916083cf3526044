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
#include "net/wire/ProtocolTable.h"

// Who sets the reply-received flag for an answer.
enum class ReplyFlagSetter { SocketThread, MainThread, Never };

// How a handler treats its message; each row of the protocol list names one (they are
// defined in PacketHandler.cpp, with why).
struct HandlerShape {
  enum class Posting { Always, Never };
  // The level of the trace line written on the socket thread, or none.
  enum class Trace { Info, Error, None };

  ReplyFlagSetter flag = ReplyFlagSetter::SocketThread;
  Posting posting = Posting::Always;
  Trace trace = Trace::Info;
  // The line's fixed text; nullptr: the hooks' text for the message, else the handler's name.
  const char* text = nullptr;
  // With Posting::Always: posts only when this says so of the message (nullptr: always).
  bool (*postsIf)(const IPacket& message) = nullptr;
};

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

  // S_<Name>Handler for every server message of the protocol list.
#define GAME_PROTOCOL_SKIP_ROW(...)
#define GAME_PROTOCOL_HANDLER_DECLARATION(id, name, shape) \
  void name##Handler(Session* session, const PacketPtr& message);
  GAME_PROTOCOL_TABLE(GAME_PROTOCOL_SKIP_ROW, GAME_PROTOCOL_HANDLER_DECLARATION)
#undef GAME_PROTOCOL_HANDLER_DECLARATION
#undef GAME_PROTOCOL_SKIP_ROW

 private:
  // Cast, trace, flag and socket-thread hook, then the post the shape asks for; a message
  // that is not of class T is logged and nothing else happens.
  template <class T>
  void handle(Session* session, const PacketPtr& message, const HandlerShape& shape);
  void post(const PacketPtr& message, ReplyFlagSetter flag);

  MainThreadExecutor executor_;
  std::shared_ptr<PacketHandlerState> state_;
};
