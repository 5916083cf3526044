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

PacketManager::PacketManager(PacketHandler& handler) : packetHandler_(handler) { Register(); }

template <class T>
void PacketManager::add(void (PacketHandler::*handler)(Session*, const PacketPtr&)) {
  _makeFunc[T::ProtocolId] = &readMessage<T>;
  _handler[T::ProtocolId] = [target = &packetHandler_, handler](Session* session, const PacketPtr& message) {
    (target->*handler)(session, message);
  };
}

void PacketManager::Register() {
#define GAME_PROTOCOL_SKIP_ROW(...)
#define GAME_PROTOCOL_REGISTER_ROW(id, name, shape) add<name>(&PacketHandler::name##Handler);
  GAME_PROTOCOL_TABLE(GAME_PROTOCOL_SKIP_ROW, GAME_PROTOCOL_REGISTER_ROW)
#undef GAME_PROTOCOL_REGISTER_ROW
#undef GAME_PROTOCOL_SKIP_ROW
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
