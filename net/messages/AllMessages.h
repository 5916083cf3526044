#pragma once
// Every message class of the protocol, and the two lists of them in id order (expanded from
// the one list in net/wire/ProtocolTable.h).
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

namespace message_list {
// The lists below are expanded as "void, A, B, ..." (each row adds ", Name"); this drops the void.
template <class First, class... T>
struct WithoutFirst {
  using type = MessageList<T...>;
};
}  // namespace message_list

#define GAME_PROTOCOL_SKIP_ROW(...)
#define GAME_PROTOCOL_TYPE_ROW(id, name, ...) , name

// The 52 messages the server sends, in id order.
using ServerMessages = message_list::WithoutFirst<void GAME_PROTOCOL_TABLE(GAME_PROTOCOL_SKIP_ROW,
                                                                           GAME_PROTOCOL_TYPE_ROW)>::type;
// The 51 messages the client sends, in id order.
using ClientMessages = message_list::WithoutFirst<void GAME_PROTOCOL_TABLE(GAME_PROTOCOL_TYPE_ROW,
                                                                           GAME_PROTOCOL_SKIP_ROW)>::type;

#undef GAME_PROTOCOL_SKIP_ROW
#undef GAME_PROTOCOL_TYPE_ROW

// Every class's id is the one its row gives it.
#define GAME_PROTOCOL_CHECK_ROW(id, name, ...) \
  static_assert(name::ProtocolId == id, #name " is not declared with the id of its row");
GAME_PROTOCOL_TABLE(GAME_PROTOCOL_CHECK_ROW, GAME_PROTOCOL_CHECK_ROW)
#undef GAME_PROTOCOL_CHECK_ROW
