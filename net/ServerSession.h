#pragma once
// The client's session with the game server: frames go to the message registry, bodies
// decrypted once the key exchange has turned reading encryption on.
//
//   auto session = std::make_shared<DummyClient::ServerSession>(pool.context(), manager);
//
// A body that fails to decrypt, or a known id whose body the registry refuses, closes the
// session like any broken receive; a frame of an unknown id is dropped silently.

#include <functional>

#include "net/AnswerWaits.h"
#include "net/PacketManager.h"
#include "net/Session.h"

namespace DummyClient {

class ServerSession : public ServerCore::PacketSession {
 public:
  // The manager must outlive the session's last completion.
  ServerSession(asio::io_context& context, const PacketManager& manager);

  // Told once, on the thread that closed the session.
  void SetOnDisconnected(std::function<void()> onDisconnected) {
    onDisconnected_ = std::move(onDisconnected);
  }

  void OnConnected(const asio::ip::tcp::endpoint& endPoint) override;

  // A replayable run's waits: every handled message counts as answered, a close drops what
  // the session still owed. Set before the connect; it must outlive the session.
  void SetAnswerWaits(AnswerWaits* waits) { waits_ = waits; }
  AnswerWaits* answerWaits() const { return waits_; }
  // Before a request goes out: its answer is owed (nothing without waits).
  void ExpectAnswerTo(uint16_t requestId);

 protected:
  void OnSend(size_t) override {}
  void OnDisconnected(const asio::ip::tcp::endpoint& endPoint) override;
  bool OnRecvPacket(std::span<const uint8_t> frame) override;

 private:
  const PacketManager& manager_;
  std::function<void()> onDisconnected_;
  AnswerWaits* waits_ = nullptr;
};

}  // namespace DummyClient
