/*
 * Hands out shared windows into a per-thread chunk: Open shows the free tail without moving used_,
 * and Close moves used_ past the bytes written. Both must run on the same thread with no other
 * Open or Close between them, since each starts from the current used_.
 */
#include "net/wire/SendBuf.h"

namespace ServerCore {

namespace {
thread_local std::shared_ptr<SendBuf> currentBuf;
}

uint8_t* SendSegment::data() const { return buffer ? buffer->raw() + offset : nullptr; }

std::span<const uint8_t> SendSegment::bytes() const {
  if (!buffer) return {};
  return {buffer->raw() + offset, count};
}

SendBuf::SendBuf(size_t chunkSize) : bytes_(chunkSize) {}

SendSegment SendBuf::Open(size_t reserveSize) {
  if (reserveSize > FreeSize()) return {};
  return {shared_from_this(), used_, reserveSize};
}

SendSegment SendBuf::Close(size_t usedSize) {
  // A larger size is cut to the free tail: with 10 bytes free, Close(12) commits 10.
  if (usedSize > FreeSize()) usedSize = FreeSize();
  SendSegment segment{shared_from_this(), used_, usedSize};
  used_ += usedSize;
  return segment;
}

SendSegment SendBufHelper::Open(size_t reserveSize) {
  if (!currentBuf || currentBuf->FreeSize() < reserveSize) {
    // Segments that still point into the old chunk keep it alive.
    currentBuf = std::make_shared<SendBuf>(ChunkSize);
  }
  return currentBuf->Open(reserveSize);
}

SendSegment SendBufHelper::Close(size_t usedSize) {
  if (!currentBuf) return {};
  return currentBuf->Close(usedSize);
}

std::shared_ptr<SendBuf> SendBufHelper::CurrentBuf() { return currentBuf; }

void SendBufHelper::Reset() { currentBuf.reset(); }

}  // namespace ServerCore
