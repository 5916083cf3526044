#pragma once
// Every message of the game protocol by id, expanded from the one list in ProtocolTable.h.
// C_ messages go to the server, S_ messages come from it.
//
//   ProtocolName(22)            // "S_PlayStage"; nullptr for an id the protocol does not have
//   IsServerMessage(22)         // true

#include <cstddef>
#include <cstdint>

#include "net/wire/ProtocolTable.h"

#define GAME_PROTOCOL_ENUM_ROW(id, name, ...) name = id,
enum class Protocols : uint16_t { GAME_PROTOCOL_TABLE(GAME_PROTOCOL_ENUM_ROW, GAME_PROTOCOL_ENUM_ROW) };
#undef GAME_PROTOCOL_ENUM_ROW

namespace protocol_table {
#define GAME_PROTOCOL_ID_ROW(id, ...) id,
inline constexpr uint16_t ids[] = {GAME_PROTOCOL_TABLE(GAME_PROTOCOL_ID_ROW, GAME_PROTOCOL_ID_ROW)};
#undef GAME_PROTOCOL_ID_ROW

constexpr uint16_t highestId() {
  uint16_t highest = 0;
  for (uint16_t id : ids) highest = id > highest ? id : highest;
  return highest;
}

// Ids are the array index of every per-id table, so the list must name each id once, in order.
constexpr bool ascending() {
  for (size_t i = 1; i < sizeof ids / sizeof ids[0]; ++i)
    if (ids[i] <= ids[i - 1]) return false;
  return ids[0] >= 1;
}
static_assert(ascending(), "the protocol list must hold each id once, in ascending order, from 1");
}  // namespace protocol_table

// The highest id; per-id tables have ProtocolCount + 1 entries.
constexpr uint16_t ProtocolCount = protocol_table::highestId();

// The message's own class name, or nullptr for an unknown id.
const char* ProtocolName(uint16_t id);
bool IsServerMessage(uint16_t id);
bool IsClientMessage(uint16_t id);
