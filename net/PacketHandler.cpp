#include "net/PacketHandler.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "net/messages/AllMessages.h"

namespace {

using Flag = ReplyFlagSetter;
using Posting = HandlerShape::Posting;
using Trace = HandlerShape::Trace;

std::string handlerName(uint16_t id) { return std::string(ProtocolName(id)) + "Handler"; }

}  // namespace

PacketHandler::PacketHandler(MainThreadExecutor executor, std::shared_ptr<PacketHandlerState> state)
    : executor_(executor), state_(state ? std::move(state) : std::make_shared<PacketHandlerState>()) {}

template <class T>
void PacketHandler::handle(Session* session, const PacketPtr& message, const HandlerShape& shape) {
  auto typed = std::dynamic_pointer_cast<T>(message);
  if (!typed) {
    engine::log::error(handlerName(T::ProtocolId), ": given a message of id ",
                       message ? message->Protocol() : 0, ", not its own; dropped");
    return;
  }
  if (shape.trace != Trace::None) {
    std::string text = shape.text ? std::string(shape.text) : state_->hooks.Trace(*typed);
    if (text.empty()) text = handlerName(T::ProtocolId);
    engine::Log::write(shape.trace == Trace::Error ? engine::LogLevel::Error : engine::LogLevel::Info,
                       engine::LogItem::None, text);
  }
  if (shape.flag == Flag::SocketThread) state_->bIsPacketReceived = true;
  state_->hooks.RunSocketThread(session, message);
  if (shape.posting == Posting::Always && (!shape.postsIf || shape.postsIf(*typed)))
    post(message, shape.flag);
}

void PacketHandler::post(const PacketPtr& message, ReplyFlagSetter flag) {
  // The action holds the shared state, not the handler: it may run after the handler is gone.
  executor_.ExecuteOnMainThread([state = state_, message, flag] {
    if (flag == Flag::MainThread) state->bIsPacketReceived = true;
    state->hooks.RunMainThread(message);
  });
}

// The shapes the protocol list gives the handlers; most answers are Answer: trace the
// handler's name, set the reply flag at once, post one action.
namespace handler_shapes {

constexpr auto MainFlag = ReplyFlagSetter::MainThread;
constexpr auto NoFlag = ReplyFlagSetter::Never;

// The handshake is accepted, or refused for the client's version (the update popup); other
// refusals only close the session, which the main thread need not hear of.
bool handshakeSettled(const IPacket& message) {
  auto* answer = dynamic_cast<const S_Establish2*>(&message);
  return answer && (answer->isa || answer->code == -2);
}

constexpr HandlerShape Answer{};
// Keep-alive and handshake: the session's own business, no reply flag, nothing posted.
constexpr HandlerShape Quiet{.flag = NoFlag, .posting = Posting::Never};
constexpr HandlerShape Handshake{.flag = NoFlag, .postsIf = &handshakeSettled};
// Traced on the main thread with their effects, or not at all.
constexpr HandlerShape AnswerUntraced{.trace = Trace::None};
// The socket-thread hook, or a router of gamemanager that posts by itself, does the work;
// a failed challenge is only traced (its cool-down comes with the next S_Challenge).
constexpr HandlerShape AnswerNotPosted{.posting = Posting::Never};
// These count as the reply only once applied: the flag is the action's first step.
constexpr HandlerShape AppliedAnswer{.flag = MainFlag};
constexpr HandlerShape AppliedUntraced{.flag = MainFlag, .trace = Trace::None};
constexpr HandlerShape AppliedErrorTrace{.flag = MainFlag, .trace = Trace::Error};
// These send follow-up requests from the socket thread; the answers to those set the flag.
constexpr HandlerShape FollowUp{.flag = NoFlag};
constexpr HandlerShape FollowUpNotPosted{.flag = NoFlag, .posting = Posting::Never};
constexpr HandlerShape FollowUpUntraced{.flag = NoFlag, .posting = Posting::Never, .trace = Trace::None};
// The purchase goes through a router of gamemanager, which posts by itself.
constexpr HandlerShape Purchase{.posting = Posting::Never, .trace = Trace::Error, .text = "Buy Product"};
// The echoed tutorial step is only printed (to standard output, by its hook).
constexpr HandlerShape Echo{.posting = Posting::Never, .trace = Trace::None};

}  // namespace handler_shapes

#define GAME_PROTOCOL_SKIP_ROW(...)
#define GAME_PROTOCOL_HANDLER_BODY(id, name, shape)                               \
  void PacketHandler::name##Handler(Session* session, const PacketPtr& message) { \
    handle<name>(session, message, handler_shapes::shape);                        \
  }
GAME_PROTOCOL_TABLE(GAME_PROTOCOL_SKIP_ROW, GAME_PROTOCOL_HANDLER_BODY)
#undef GAME_PROTOCOL_HANDLER_BODY
#undef GAME_PROTOCOL_SKIP_ROW
