/*
 * Looks up a message id's name and direction in an array indexed by the id, filled at compile time
 * from GAME_PROTOCOL_TABLE.
 */
#include "net/wire/Protocols.h"

#include <array>

namespace {

enum class Direction : uint8_t { None, Client, Server };

struct Entry {
  const char* name = nullptr;
  Direction direction = Direction::None;
};

// The extra slot is for id 0, which no row uses: it keeps a null name and None.
constexpr std::array<Entry, ProtocolCount + 1> makeEntries() {
  std::array<Entry, ProtocolCount + 1> entries{};
#define GAME_PROTOCOL_CLIENT_ENTRY(id, name) entries[id] = {#name, Direction::Client};
#define GAME_PROTOCOL_SERVER_ENTRY(id, name, shape) entries[id] = {#name, Direction::Server};
  // A row whose id exceeds ProtocolCount would index past the array, which stops the constexpr
  // build.
  GAME_PROTOCOL_TABLE(GAME_PROTOCOL_CLIENT_ENTRY, GAME_PROTOCOL_SERVER_ENTRY)
#undef GAME_PROTOCOL_CLIENT_ENTRY
#undef GAME_PROTOCOL_SERVER_ENTRY
  return entries;
}

constexpr std::array<Entry, ProtocolCount + 1> entries = makeEntries();

Direction directionOf(uint16_t id) { return id <= ProtocolCount ? entries[id].direction : Direction::None; }

}  // namespace

const char* ProtocolName(uint16_t id) { return id <= ProtocolCount ? entries[id].name : nullptr; }

bool IsServerMessage(uint16_t id) { return directionOf(id) == Direction::Server; }

bool IsClientMessage(uint16_t id) { return directionOf(id) == Direction::Client; }
