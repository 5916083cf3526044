/*
 * Finds the slot for a message's id and calls the hook stored there; an id past the table or an
 * unset hook does nothing, or traces as empty.
 */
#include "net/PacketHooks.h"

void PacketHooks::RunSocketThread(DummyClient::ServerSession* session, const PacketPtr& message) const {
  const Slot* s = find(message->Protocol());
  if (s && s->socketThread) s->socketThread(session, message);
}

void PacketHooks::RunMainThread(const PacketPtr& message) const {
  const Slot* s = find(message->Protocol());
  if (s && s->mainThread) s->mainThread(message);
}

std::string PacketHooks::Trace(const IPacket& message) const {
  const Slot* s = find(message.Protocol());
  return s && s->trace ? s->trace(message) : std::string();
}
