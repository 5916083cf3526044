/*
 * Turns each received frame into a message and passes it to its handler, opening the body first
 * once reading encryption is on. A false result from OnRecvPacket makes the base class close the
 * session. The close then drops the answers still owed before it runs the disconnect callback.
 */
#include "net/ServerSession.h"

#include <sstream>

#include "engine/core/Log.h"
#include "net/wire/FrameCutter.h"
#include "net/wire/Protocols.h"

namespace DummyClient {

namespace {
std::string text(const asio::ip::tcp::endpoint& endPoint) {
  std::ostringstream out;
  out << endPoint;
  return out.str();
}
}  // namespace

ServerSession::ServerSession(asio::io_context& context, const PacketManager& manager)
    : PacketSession(context), manager_(manager) {}

void ServerSession::OnConnected(const asio::ip::tcp::endpoint& endPoint) {
  engine::log::info("OnConnected : ", text(endPoint));
}

void ServerSession::ExpectAnswerTo(uint16_t requestId) {
  if (waits_) waits_->expectAnswerTo(this, requestId);
}

void ServerSession::OnDisconnected(const asio::ip::tcp::endpoint& endPoint) {
  engine::log::info("OnDisconnected : ", text(endPoint));
  if (waits_) waits_->dropAll(this);
  if (onDisconnected_) onDisconnected_();
}

bool ServerSession::OnRecvPacket(std::span<const uint8_t> frame) {
  uint16_t id = ServerCore::FrameId(frame);
  std::span<const uint8_t> body = ServerCore::FrameBody(frame);
  // Owns the decrypted bytes that body points to afterwards, so it has to live until the message
  // has been read.
  std::vector<uint8_t> plain;
  if (CryptoRead()) {
    // With the flag on but no cipher made, the frame is refused just like one that fails to
    // decrypt.
    auto opened = Crypto() ? Crypto()->Decrypt(body) : std::nullopt;
    if (!opened) {
      engine::log::error("OnRecvPacket: the body of id ", id, " (", body.size(),
                         " bytes) did not decrypt; closing");
      return false;
    }
    plain = std::move(*opened);
    body = plain;
  }
  if (!manager_.HasFactory(id)) return true;  // not ours to judge: dropped
  PacketPtr message = manager_.MakePacket(this, body, id);
  if (!message) return false;  // the registry logged where the read stopped
  manager_.HandlePacket(this, message);
  if (waits_) waits_->answered(this, id);  // its main-thread step, if any, is queued now
  return true;
}

}  // namespace DummyClient
