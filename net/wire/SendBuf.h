#pragma once
// Outgoing frames are written in place into large per-thread chunks.
//
//   SendSegment window = SendBufHelper::Open(65535);   // room at the used end of this thread's chunk
//   ... write up to 65535 bytes at window.data() ...
//   SendSegment frame = SendBufHelper::Close(size);    // commits exactly the frame
//   session.Send(frame);                               // the frame keeps its chunk alive
//
// Committed bytes are never touched again, so a frame stays valid while it waits in a send
// queue on another thread; the chunk is freed when the last frame that refers to it is gone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ServerCore {

class SendBuf;

// A run of bytes inside a send chunk, holding the chunk alive.
struct SendSegment {
  std::shared_ptr<SendBuf> buffer;
  size_t offset = 0;
  size_t count = 0;

  bool empty() const { return count == 0 || !buffer; }
  uint8_t* data() const;
  std::span<const uint8_t> bytes() const;
};

class SendBuf : public std::enable_shared_from_this<SendBuf> {
 public:
  explicit SendBuf(size_t chunkSize);

  // The segment (used end, reserveSize), or an empty one when fewer bytes are free;
  // nothing is committed.
  SendSegment Open(size_t reserveSize);
  // Commits usedSize bytes at the used end and returns them.
  SendSegment Close(size_t usedSize);
  size_t FreeSize() const { return bytes_.size() - used_; }

  uint8_t* raw() { return bytes_.data(); }

 private:
  std::vector<uint8_t> bytes_;
  size_t used_ = 0;
};

class SendBufHelper {
 public:
  // 100 frames of the largest size per chunk.
  static constexpr size_t ChunkSize = 6553500;

  // A writable window of reserveSize bytes in the calling thread's current chunk; a new
  // chunk becomes current first when the thread has none or too little room is left.
  static SendSegment Open(size_t reserveSize);
  static SendSegment Close(size_t usedSize);

  // The calling thread's current chunk (empty until the thread first writes).
  static std::shared_ptr<SendBuf> CurrentBuf();
  // Forgets the calling thread's chunk; frames already made stay valid.
  static void Reset();
};

}  // namespace ServerCore
