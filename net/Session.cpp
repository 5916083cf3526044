/*
 * Drives one connection through two chains: each completed receive hands its bytes to OnRecv and
 * arms the next, and each completed write sends what was queued meanwhile. Socket work goes
 * through the strand, while _lock guards the send queue and the batch in flight. Frames sent
 * before Start wait in the queue until it flushes them. Errors, refused frames and exceptions in
 * either chain end in Disconnect, which marks the session closed, reports it, closes the socket
 * and empties the queue.
 */
#include "net/Session.h"

#include <asio/bind_executor.hpp>
#include <asio/dispatch.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>
#include <exception>

#include "engine/core/Log.h"
#include "net/wire/FrameCutter.h"

namespace ServerCore {

Session::Session(asio::io_context& context) : strand_(asio::make_strand(context)), _socket(context) {}

Session::~Session() = default;

void Session::Start(asio::ip::tcp::socket socket) {
  std::error_code ignored;
  {
    std::lock_guard hold(remoteLock_);
    remote_ = socket.remote_endpoint(ignored);
  }
  // On the strand, like every socket operation; a session closed before its connect
  // completed closes the new socket at once instead of keeping it open unattended.
  asio::dispatch(strand_,
                 [self = shared_from_this(), s = std::make_shared<asio::ip::tcp::socket>(std::move(socket))] {
                   self->_socket = std::move(*s);
                   if (self->State() == EState::Closed) {
                     std::error_code e;
                     self->_socket.close(e);
                     return;
                   }
                   // Set before the flush below, since RegisterSend does nothing while it is
                   // false. A Send that still saw false has left its frame in the queue, and the
                   // flush picks it up.
                   self->started_.store(true);
                   self->RegisterRecv();
                   std::lock_guard hold(self->_lock);
                   if (!self->_pendingList) self->RegisterSend();
                 });
}

asio::ip::tcp::endpoint Session::RemoteEndPoint() const {
  std::lock_guard hold(remoteLock_);
  return remote_;
}

bool Session::SetEstablish() {
  int expected = static_cast<int>(EState::Idle);
  // A failed exchange writes the actual state into expected, so a second call still returns true.
  // A plain store could overwrite a Closed set by another thread.
  if (_sessionState.compare_exchange_strong(expected, static_cast<int>(EState::Establish))) return true;
  return expected == static_cast<int>(EState::Establish);
}

CryptoAES* Session::CreateCrypto() {
  // A second call gets nullptr and leaves the first cipher in place, because pointers to it may
  // already be in use.
  if (_cryptoAES) return nullptr;
  _cryptoAES = std::make_unique<CryptoAES>();
  return _cryptoAES.get();
}

SendSegment Session::EncryptPacket2(const SendSegment& frame) const {
  if (!_cryptoAES || !_cryptoAES->HasKey()) return {};
  return ServerCore::EncryptPacket2(frame.bytes(), *_cryptoAES);
}

// --- receive ---

void Session::RegisterRecv() {
  if (State() == EState::Closed) return;
  _recvBuf.Clean();
  auto room = _recvBuf.WriteSegment();
  if (room.empty()) {
    Disconnect();  // cannot happen with whole frames of at most the buffer's size
    return;
  }
  _socket.async_read_some(
      asio::buffer(room.data(), room.size()),
      asio::bind_executor(strand_, [self = shared_from_this()](const std::error_code& e, size_t n) {
        self->OnRecvCompleted(e, n);
      }));
}

void Session::OnRecvCompleted(const std::error_code& error, size_t bytes) {
  if (error || bytes == 0) {
    Disconnect();
    return;
  }
  try {
    if (!_recvBuf.OnWrite(bytes)) {
      Disconnect();
      return;
    }
    int consumed = OnRecv(_recvBuf.ReadSegment());
    // The sign is tested first: cast to size_t, a negative count would become a huge one.
    if (consumed < 0 || !_recvBuf.OnRead(static_cast<size_t>(consumed))) {
      Disconnect();
      return;
    }
    RegisterRecv();
  } catch (const std::exception& e) {
    // A session must not stay open without a pending receive.
    engine::log::error("OnRecvCompleted Failed  :  ", e.what());
    Disconnect();
  }
}

// --- send ---

void Session::Send(SendSegment frame) {
  std::lock_guard hold(_lock);
  queue(std::move(frame));
  if (!_pendingList) RegisterSend();
}

void Session::Send(std::vector<SendSegment> frames) {
  std::lock_guard hold(_lock);
  for (auto& frame : frames) queue(std::move(frame));
  if (!_pendingList) RegisterSend();
}

void Session::queue(SendSegment frame) {
  if (frame.empty()) {
    engine::log::error("Send: an empty frame was dropped");
    return;
  }
  // A closed session never sends again; its frames would only pin their chunks.
  if (State() == EState::Closed) return;
  // Sealing happens on entry to the queue, so frames queued before the flag was set still leave
  // unsealed.
  if (CryptoWrite()) {
    SendSegment sealed = EncryptPacket2(frame);
    if (sealed.empty()) {
      engine::log::error("Send: a frame could not be sealed and was dropped");
      return;
    }
    frame = std::move(sealed);
  }
  _sendQueue.push_back(std::move(frame));
}

// Call with _lock held and no batch in flight. It takes the whole queue: three frames queued
// during one write leave as one batch of three buffers.
void Session::RegisterSend() {
  if (State() == EState::Closed || _sendQueue.empty() || !started_.load()) return;
  auto batch = std::make_shared<Batch>();
  batch->frames.assign(std::make_move_iterator(_sendQueue.begin()),
                       std::make_move_iterator(_sendQueue.end()));
  _sendQueue.clear();
  for (const auto& frame : batch->frames) batch->buffers.emplace_back(frame.data(), frame.count);
  _pendingList = batch;
  asio::post(strand_, [self = shared_from_this(), batch] {
    asio::async_write(self->_socket, batch->buffers,
                      asio::bind_executor(self->strand_, [self, batch](const std::error_code& e, size_t n) {
                        self->OnSendCompleted(e, n);
                      }));
  });
}

void Session::OnSendCompleted(const std::error_code& error, size_t bytes) {
  // The lock must be recursive: Disconnect takes it again in Clear, and so does a Send made from
  // OnSend.
  std::lock_guard hold(_lock);
  if (error || bytes == 0) {
    Disconnect();
    return;
  }
  try {
    // Freed before OnSend, so that a Send from there can start the next batch; RegisterSend then
    // finds the queue empty and returns.
    _pendingList.reset();
    OnSend(bytes);
    RegisterSend();
  } catch (const std::exception& e) {
    engine::log::error("OnSendCompleted Failed  :  ", e.what());
    Disconnect();
  }
}

// --- close ---

void Session::Disconnect() {
  // The exchange lets one caller through, and a Disconnect made from inside OnDisconnected returns
  // here at once.
  if (_sessionState.exchange(static_cast<int>(EState::Closed)) == static_cast<int>(EState::Closed)) return;
  try {
    OnDisconnected(RemoteEndPoint());
  } catch (const std::exception& e) {
    engine::log::error("Disconnect: ", e.what());
  }
  // The socket is only ever touched on the strand.
  asio::dispatch(strand_, [self = shared_from_this()] {
    std::error_code ignored;
    self->_socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    self->_socket.shutdown(asio::ip::tcp::socket::shutdown_receive, ignored);
    self->_socket.close(ignored);
  });
  Clear();
}

void Session::Clear() {
  std::lock_guard hold(_lock);
  _sendQueue.clear();
  _pendingList.reset();
}

// --- frames ---

int PacketSession::OnRecv(std::span<const uint8_t> segment) {
  bool refused = false;
  int consumed = CutFrames(segment, [&](std::span<const uint8_t> frame) {
    // After a refusal the rest of the segment is still cut but not handled: if the second of three
    // frames is refused, the third never reaches OnRecvPacket.
    if (!refused && !OnRecvPacket(frame)) refused = true;
  });
  if (consumed == BrokenStream) engine::log::error("OnRecv: a frame size below the header; closing");
  return refused ? BrokenStream : consumed;
}

}  // namespace ServerCore
