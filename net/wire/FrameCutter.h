#pragma once
// Cuts a stream of received bytes into whole frames.
//
//   int consumed = CutFrames(buf.ReadSegment(), [&](std::span<const uint8_t> frame) { ... });
//   if (consumed < 0 || !buf.OnRead(consumed)) session.Disconnect();
//
// An incomplete last frame is left for the next receive. A size field below the 4 header
// bytes cannot be cut (0 would never advance): the stream is broken and -1 is returned,
// after the frames before it were handed on.

#include <cstdint>
#include <functional>
#include <span>

namespace ServerCore {

constexpr int BrokenStream = -1;

int CutFrames(std::span<const uint8_t> bytes, const std::function<void(std::span<const uint8_t>)>& onFrame);

// Size and id of a whole frame (at least 4 bytes).
uint16_t FrameSize(std::span<const uint8_t> frame);
uint16_t FrameId(std::span<const uint8_t> frame);
std::span<const uint8_t> FrameBody(std::span<const uint8_t> frame);

}  // namespace ServerCore
