/*
 * Feeds hand-written streams to CutFrames, directly or through a RecvBuf, and checks which frames
 * reach the callback and what is returned. The result is the number of bytes used up, or
 * BrokenStream when a size field is too small to cover the header. With a RecvBuf the order is
 * Clean, copy, OnWrite, cut, OnRead, so that an unfinished frame stays for the next receive.
 */
#include <gtest/gtest.h>

#include "net/wire/FrameCutter.h"
#include "net/wire/RecvBuf.h"
#include "tests/net/support/WireTest.h"

namespace {

// Copies each frame out, since the callback gets only a view of the stream's bytes.
std::vector<Bytes> cut(const Bytes& stream, int* consumed) {
  std::vector<Bytes> frames;
  *consumed = ServerCore::CutFrames(
      stream, [&](std::span<const uint8_t> frame) { frames.emplace_back(frame.begin(), frame.end()); });
  return frames;
}

TEST(FrameCutter, HandsOnWholeFramesInOrderAndKeepsTheRest) {
  struct Case {
    const char* what;
    Bytes stream;
    std::vector<Bytes> frames;
    int consumed;
  };
  // Sizes count the 4-byte header. Frames ahead of a bad size are still handed on, though the
  // result is then BrokenStream and not 4.
  const Case cases[] = {
      {"two frames",
       Hex("04 00 64 00 06 00 02 00 AA BB"),
       {Hex("04 00 64 00"), Hex("06 00 02 00 AA BB")},
       10},
      {"a frame and a half", Hex("04 00 64 00 08 00 01 00 00"), {Hex("04 00 64 00")}, 4},
      {"one byte of a size", Hex("04 00 64 00 08"), {Hex("04 00 64 00")}, 4},
      {"nothing", Bytes{}, {}, 0},
      {"size 0 cannot advance",
       Hex("04 00 64 00 00 00 01 00"),
       {Hex("04 00 64 00")},
       ServerCore::BrokenStream},
      {"size 3 leaves no id", Hex("03 00 01"), {}, ServerCore::BrokenStream},
  };
  for (const Case& c : cases) {
    int consumed = 0;
    EXPECT_EQ(cut(c.stream, &consumed), c.frames) << c.what;
    EXPECT_EQ(consumed, c.consumed) << c.what;
  }
}

TEST(FrameCutter, AFrameSplitAcrossTwoReceivesIsCutOnceComplete) {
  ServerCore::RecvBuf buf;
  Bytes frame = Hex("0A 00 1E 00 01 02 03 04 05 06");
  std::vector<Bytes> got;
  // The ASSERTs in here leave only the lambda, not the test.
  auto receive = [&](const Bytes& part) {
    buf.Clean();
    std::copy(part.begin(), part.end(), buf.WriteSegment().begin());
    ASSERT_TRUE(buf.OnWrite(part.size()));
    int consumed = ServerCore::CutFrames(
        buf.ReadSegment(), [&](std::span<const uint8_t> f) { got.emplace_back(f.begin(), f.end()); });
    ASSERT_GE(consumed, 0);
    ASSERT_TRUE(buf.OnRead(consumed));
  };
  // Three bytes hold the size, 10, but only half of the id, so nothing is cut and 0 bytes are
  // consumed.
  receive(Bytes(frame.begin(), frame.begin() + 3));
  EXPECT_TRUE(got.empty());
  receive(Bytes(frame.begin() + 3, frame.end()));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], frame);
  EXPECT_EQ(ServerCore::FrameId(got[0]), 0x1E);
  EXPECT_EQ(ServerCore::FrameBody(got[0]).size(), 6u);
}

TEST(FrameCutter, AFrameOfTheLargestSizeFitsAnEmptyBuffer) {
  ServerCore::RecvBuf buf;
  // 4 header bytes and 65531 of body make 65535, the most a 16-bit size can state.
  Bytes frame = Hex("FF FF 02 00") + Bytes(65531, 0x5A);
  std::copy(frame.begin(), frame.end(), buf.WriteSegment().begin());
  ASSERT_TRUE(buf.OnWrite(frame.size()));
  int frames = 0;
  EXPECT_EQ(ServerCore::CutFrames(buf.ReadSegment(), [&](auto) { ++frames; }), 65535);
  EXPECT_EQ(frames, 1);
}

}  // namespace
