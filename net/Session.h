#pragma once
// One TCP connection: receives cut into frames, sends gathered into batches, closed once.
//
//   auto session = std::make_shared<MySession>(pool.context());   // Idle
//   Connector::Connect(pool.context(), endPoint, [&] { return session; });
//   session->Send(frame);        // any thread; sealed first once CryptoWrite is on
//   session->Disconnect();       // any thread; only the first call does anything
//
// Every socket operation and completion runs on the session's strand, on the pool's threads,
// so frames are handled one at a time, in arrival order, and the next receive is armed only
// after the current batch of frames is handled. One send is in flight at most: frames queued
// meanwhile leave together, in order, in the next gathered write, which completes only when
// all of it is written. A Closed session never receives or sends again.

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/strand.hpp>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "net/CryptoAES.h"
#include "net/wire/RecvBuf.h"
#include "net/wire/SendBuf.h"

namespace ServerCore {

class Session : public std::enable_shared_from_this<Session> {
 public:
  enum class EState : int { Idle = 0, Closed = 1, Connecting = 2, Establish = 3, Reconnecting = 4 };

  explicit Session(asio::io_context& context);
  virtual ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Binds the connected socket and arms the first receive.
  void Start(asio::ip::tcp::socket socket);
  void Send(SendSegment frame);
  // All frames under one hold of the lock, so they leave together and in order.
  void Send(std::vector<SendSegment> frames);
  void Disconnect();

  EState State() const { return static_cast<EState>(_sessionState.load()); }
  // Idle or Establish becomes Establish; a Closed session stays closed (false).
  bool SetEstablish();

  // The key exchange: the cipher is made once per session, before either flag is set.
  CryptoAES* CreateCrypto();
  void SetCryptoRead() { _cryptoRead.store(true); }
  void SetCryptoWrite() { _cryptoWrite.store(true); }
  bool CryptoRead() const { return _cryptoRead.load(); }
  bool CryptoWrite() const { return _cryptoWrite.load(); }
  const CryptoAES* Crypto() const { return _cryptoAES.get(); }
  // The frame with its body sealed under this session's cipher; empty without one.
  SendSegment EncryptPacket2(const SendSegment& frame) const;

  asio::ip::tcp::endpoint RemoteEndPoint() const;

  virtual void OnConnected(const asio::ip::tcp::endpoint& endPoint) = 0;

 protected:
  // Bytes consumed, or negative to close the session.
  virtual int OnRecv(std::span<const uint8_t> segment) = 0;
  virtual void OnSend(size_t numOfBytes) = 0;
  virtual void OnDisconnected(const asio::ip::tcp::endpoint& endPoint) = 0;

 private:
  struct Batch {
    std::vector<SendSegment> frames;
    std::vector<asio::const_buffer> buffers;
  };

  void RegisterRecv();
  void OnRecvCompleted(const std::error_code& error, size_t bytes);
  void RegisterSend();
  void OnSendCompleted(const std::error_code& error, size_t bytes);
  void queue(SendSegment frame);
  void Clear();

  asio::strand<asio::io_context::executor_type> strand_;
  asio::ip::tcp::socket _socket;
  mutable std::mutex remoteLock_;
  asio::ip::tcp::endpoint remote_;
  std::atomic<int> _sessionState{static_cast<int>(EState::Idle)};
  RecvBuf _recvBuf;
  std::deque<SendSegment> _sendQueue;
  // The batch in flight; it also keeps its frames alive until the write completes, even
  // when the session is cleared meanwhile.
  std::shared_ptr<Batch> _pendingList;
  std::recursive_mutex _lock;
  std::unique_ptr<CryptoAES> _cryptoAES;
  std::atomic<bool> _cryptoRead{false};
  std::atomic<bool> _cryptoWrite{false};
  // Frames sent before the connect completes wait for Start.
  std::atomic<bool> started_{false};
};

// Cuts the received bytes into frames; a broken size field or a frame its handler refuses
// closes the session.
class PacketSession : public Session {
 public:
  static constexpr int HeaderSize = 2;
  using Session::Session;

 protected:
  int OnRecv(std::span<const uint8_t> segment) final;
  // One whole frame, header included; false closes the session.
  virtual bool OnRecvPacket(std::span<const uint8_t> frame) = 0;
};

}  // namespace ServerCore
