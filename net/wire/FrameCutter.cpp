/*
 * Splits received bytes at the little-endian size that opens each frame and counts its 4 header
 * bytes too.
 */
#include "net/wire/FrameCutter.h"

namespace ServerCore {

namespace {
uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

int CutFrames(std::span<const uint8_t> bytes, const std::function<void(std::span<const uint8_t>)>& onFrame) {
  size_t consumed = 0;
  // consumed never passes bytes.size(), so this unsigned subtraction cannot wrap; a single
  // leftover byte stays unconsumed, as half a size field.
  while (bytes.size() - consumed >= 2) {
    uint16_t size = readU16(bytes.data() + consumed);
    if (size < 4) return BrokenStream;
    if (bytes.size() - consumed < size) break;
    onFrame(bytes.subspan(consumed, size));
    consumed += size;
  }
  return static_cast<int>(consumed);
}

uint16_t FrameSize(std::span<const uint8_t> frame) { return readU16(frame.data()); }
uint16_t FrameId(std::span<const uint8_t> frame) { return readU16(frame.data() + 2); }
std::span<const uint8_t> FrameBody(std::span<const uint8_t> frame) { return frame.subspan(4); }

}  // namespace ServerCore
