#pragma once
// A session's receive buffer: bytes land at the write position, frames are consumed from the
// read position, and Clean moves an unfinished frame to the front before the next receive.
//
//   buf.Clean();
//   n = socket.receive(buf.WriteSegment());
//   if (!buf.OnWrite(n)) close();
//   consumed = cutFrames(buf.ReadSegment());
//   if (!buf.OnRead(consumed)) close();

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ServerCore {

class RecvBuf {
 public:
  static constexpr size_t BufferSize = 65535;

  explicit RecvBuf(size_t bufferSize = BufferSize);

  size_t DataSize() const { return writePos_ - readPos_; }
  size_t FreeSize() const { return bytes_.size() - writePos_; }

  std::span<uint8_t> WriteSegment() { return {bytes_.data() + writePos_, FreeSize()}; }
  std::span<const uint8_t> ReadSegment() const { return {bytes_.data() + readPos_, DataSize()}; }

  // False, moving nothing, when n is more than the free room.
  bool OnWrite(size_t n);
  // False, moving nothing, when n is more than the unread bytes.
  bool OnRead(size_t n);
  // Moves the unread bytes to the start.
  void Clean();

  size_t readPos() const { return readPos_; }
  size_t writePos() const { return writePos_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t readPos_ = 0;
  size_t writePos_ = 0;
};

}  // namespace ServerCore
