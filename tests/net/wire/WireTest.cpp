/*
 * Checks the wire encoding against bytes written by hand, then the send and receive buffers
 * beneath it. The packet types here list their members once in fields(), and both Write and Read
 * follow that list, so its order is the byte order on the wire. Expected bytes come from literals
 * and not from the writer, so a mistake shared by writer and reader still shows. Tests that
 * measure free space in the send chunk call SendBufHelper::Reset first, because the current chunk
 * is shared state that outlives a single test.
 */
#include <gtest/gtest.h>

#include "net/wire/Packet.h"
#include "net/wire/RecvBuf.h"
#include "net/wire/Reward.h"
#include "tests/net/support/WireTest.h"

namespace {

// Records of every field kind, for the encodings themselves.
struct Inner {
  // Both members start with a 16-bit count, so an empty Inner takes 4 bytes.
  std::string name;
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(name, rewards);
  }
};

// B is 258, 0x0102, so its two low bytes differ and a swapped or shortened enum would show.
enum class Kind : int32_t { A = 1, B = 258 };

struct AllKinds : Packet<AllKinds, Protocols::S_Patrol> {
  bool flag = false;
  int16_t small = 0;
  int32_t medium = 0;
  int64_t large = 0;
  float ratio = 0;
  Kind kind = Kind::A;
  std::string text;
  std::vector<Inner> inners;
  StageRewardInfo info;
  template <class V>
  void fields(V& v) {
    // Must stay in the order of allKindsBody; moving a member here changes the wire layout.
    v(flag, small, medium, large, ratio, kind, text, inners, info);
  }
};

struct Empty : Packet<Empty, Protocols::C_ServerCheck> {
  template <class V>
  void fields(V&) {}
};

struct Text : Packet<Text, Protocols::C_EditNickname> {
  std::string text;
  template <class V>
  void fields(V& v) {
    v(text);
  }
};

struct Rewards : Packet<Rewards, Protocols::S_PatrolReward> {
  int32_t type = 0;
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(type, rewards);
  }
};

// 62 bytes in all: 23 for the six fixed-size fields, 4 for the text, 23 for the list with its one
// Inner and 12 for info. Numbers are little-endian; strings and lists begin with a 16-bit count.
const Bytes allKindsBody =
    Hex("01"                                                        // flag
        " FE FF"                                                    // small -2
        " 78 56 34 12"                                              // medium
        " 08 07 06 05 04 03 02 01"                                  // large
        " 00 00 C0 3F"                                              // ratio 1.5
        " 02 01 00 00"                                              // kind B = 258
        " 02 00 68 69"                                              // "hi"
        " 01 00"                                                    // one inner
        "   01 00 78"                                               //   name "x"
        "   01 00 03 00 00 00 07 00 00 00 09 00 00 00 04 00 00 00"  // one reward
        " 05 00 00 00 02 00 00 00 01 00 00 00");                    // info

// The same values as allKindsBody, so the two must be changed together.
AllKinds allKinds() {
  AllKinds m;
  m.flag = true;
  m.small = -2;
  m.medium = 0x12345678;
  m.large = 0x0102030405060708;
  m.ratio = 1.5f;
  m.kind = Kind::B;
  m.text = "hi";
  m.inners = {Inner{"x", {Reward{3, 7, 9, 4}}}};
  m.info = {5, 2, 1};
  return m;
}

TEST(Wire, EveryFieldKindIsWrittenAndReadAsHandWritten) {
  // The size field covers header and body, 4 + 62 = 66, and is followed by the id 0x1E.
  EXPECT_EQ(FrameOf(allKinds()), Le16(4 + int(allKindsBody.size())) + Hex("1E 00") + allKindsBody);

  auto read = ReadBody<AllKinds>(allKindsBody);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->flag);
  EXPECT_EQ(read->small, -2);
  EXPECT_EQ(read->medium, 0x12345678);
  EXPECT_EQ(read->large, 0x0102030405060708);
  EXPECT_EQ(read->ratio, 1.5f);
  EXPECT_EQ(read->kind, Kind::B);
  EXPECT_EQ(read->text, "hi");
  ASSERT_EQ(read->inners.size(), 1u);
  EXPECT_EQ(read->inners[0].name, "x");
  EXPECT_EQ(read->inners[0].rewards, (std::vector<Reward>{{3, 7, 9, 4}}));
  EXPECT_EQ(read->info, (StageRewardInfo{5, 2, 1}));
}

TEST(Wire, SmallFramesAreAsHandWritten) {
  EXPECT_EQ(FrameOf(Empty{}), Hex("04 00 64 00"));

  Text twoCharacters;
  twoCharacters.text = "\xC3\xA9\xE2\x82\xAC";  // two characters of 2 and 3 bytes
  // The text's count is in bytes, 5, not characters; the frame size is 4 + 2 + 5 = 11, or 0x0B.
  EXPECT_EQ(FrameOf(twoCharacters), Hex("0B 00 08 00 05 00 C3 A9 E2 82 AC"));
  EXPECT_EQ(FrameOf(Text{}), Hex("06 00 08 00 00 00"));

  Rewards rewards;
  EXPECT_EQ(BodyOf(rewards), Hex("00 00 00 00 00 00"));
  rewards.rewards = {Reward{}, Reward{}};
  // Type, list count, and two rewards of four 32-bit numbers, 16 bytes each.
  EXPECT_EQ(BodyOf(rewards).size(), 4u + 2u + 32u);
}

TEST(Wire, AnyNonZeroBoolByteReadsTrue) {
  Bytes body = allKindsBody;
  // The flag is the first field, so byte 0 of the body is the bool.
  body[0] = 2;
  EXPECT_TRUE(ReadBody<AllKinds>(body)->flag);
  body[0] = 0;
  EXPECT_FALSE(ReadBody<AllKinds>(body)->flag);
}

TEST(Wire, ReadingReplacesListsAndIgnoresTrailingBytes) {
  AllKinds m = allKinds();
  // Starts with three entries, so a read that appended would end with four instead of one.
  m.inners.assign(3, Inner{});
  ASSERT_TRUE(m.Read(allKindsBody + Hex("AA BB")));
  EXPECT_EQ(m.inners.size(), 1u);
}

TEST(Wire, EveryTruncatedBodyIsRefused) { EXPECT_TRUE(RefusesEveryTruncation<AllKinds>(allKindsBody)); }

TEST(Wire, CountsLargerThanTheBytesLeftAreRefusedBeforeAllocating) {
  // A refused read leaves its field as it was when the read stopped, so room made for the
  // claimed count would still show in its capacity.
  Text text;
  EXPECT_FALSE(text.Read(Hex("FF FF 41 42"))) << "string longer than the body";
  // Compared with an empty string's capacity rather than 0, because a std::string may have
  // built-in room for short text.
  EXPECT_LE(text.text.capacity(), std::string().capacity());
  Rewards rewards;
  // The 16 bytes left have room for just one reward.
  EXPECT_FALSE(rewards.Read(Hex("00 00 00 00 FF FF") + Bytes(16, 0))) << "65535 rewards in 16 bytes";
  EXPECT_EQ(rewards.rewards.capacity(), 0u);
  EXPECT_FALSE(ReadBody<Rewards>(Hex("00 00 00 00 02"))) << "list count cut in half";
  // The smallest encodings: four 4-byte numbers for a Reward, and two zero counts of 2 bytes for
  // an Inner.
  EXPECT_EQ(ServerCore::MinWireSize<Reward>(), 16u);
  EXPECT_EQ(ServerCore::MinWireSize<Inner>(), 4u);
}

TEST(Wire, AMessageTooLargeForAFrameIsRefusedAndCommitsNothing) {
  ServerCore::SendBufHelper::Reset();
  Text fits;
  // The 6 bytes are the header and the text's count, so this frame is exactly 65535 bytes; one
  // more character no longer fits the 16-bit size.
  fits.text.assign(65535 - 6, 'a');
  EXPECT_EQ(FrameOf(fits).size(), 65535u);

  Text tooLong;
  tooLong.text.assign(65535 - 5, 'a');
  // Taken after the fitting frame was written, since that one does use up room in the chunk.
  size_t freeBefore = ServerCore::SendBufHelper::CurrentBuf()->FreeSize();
  EXPECT_TRUE(tooLong.Write().empty());
  EXPECT_EQ(ServerCore::SendBufHelper::CurrentBuf()->FreeSize(), freeBefore);
}

TEST(SendBuf, FramesStayIntactWhenTheThreadMovesToANewChunk) {
  ServerCore::SendBufHelper::Reset();
  Empty ping;
  auto first = ping.Write();
  auto chunk = ServerCore::SendBufHelper::CurrentBuf();
  ASSERT_EQ(chunk->FreeSize(), ServerCore::SendBufHelper::ChunkSize - 4);

  // Fill the chunk until 65534 bytes are free: even a 4-byte frame then needs a new chunk.
  size_t toUse = chunk->FreeSize() - 65534;
  // Marks the bytes as used without writing a frame, which is enough to make the chunk look nearly
  // full.
  chunk->Close(toUse);
  ASSERT_EQ(chunk->FreeSize(), 65534u);
  auto second = ping.Write();
  EXPECT_NE(ServerCore::SendBufHelper::CurrentBuf(), chunk);
  EXPECT_EQ(second.buffer, ServerCore::SendBufHelper::CurrentBuf());

  // Gives up the test's hold on the first chunk, and Reset the helper's on the second, leaving the
  // frames as the owners that the checks below rely on.
  chunk.reset();
  ServerCore::SendBufHelper::Reset();
  // The frames keep their chunks alive.
  EXPECT_EQ(Bytes(first.bytes().begin(), first.bytes().end()), Hex("04 00 64 00"));
  EXPECT_EQ(Bytes(second.bytes().begin(), second.bytes().end()), Hex("04 00 64 00"));
}

TEST(SendBuf, OpenRefusesMoreThanIsFreeAndCommitsNothing) {
  auto buf = std::make_shared<ServerCore::SendBuf>(10);
  EXPECT_TRUE(buf->Open(11).empty());
  // Open only offers a window, so all 10 bytes remain free until Close commits 4 of them; the next
  // window then starts at offset 4 with 6 left.
  auto window = buf->Open(10);
  EXPECT_EQ(window.count, 10u);
  EXPECT_EQ(buf->FreeSize(), 10u);
  auto committed = buf->Close(4);
  EXPECT_EQ(committed.offset, 0u);
  EXPECT_EQ(buf->FreeSize(), 6u);
  EXPECT_EQ(buf->Open(6).offset, 4u);
}

TEST(RecvBuf, CompactionMovesAnUnfinishedFrameToTheFront) {
  ServerCore::RecvBuf buf;
  auto landing = buf.WriteSegment();
  ASSERT_EQ(landing.size(), 65535u);
  // 30 bytes arrive: a 20-byte frame is consumed, 10 bytes of the next remain.
  for (int i = 0; i < 30; ++i) landing[i] = uint8_t(i);
  ASSERT_TRUE(buf.OnWrite(30));
  ASSERT_TRUE(buf.OnRead(20));
  buf.Clean();
  EXPECT_EQ(buf.readPos(), 0u);
  EXPECT_EQ(buf.writePos(), 10u);
  auto unread = buf.ReadSegment();
  ASSERT_EQ(unread.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(unread[i], 20 + i);
  // New bytes must land straight after the 10 kept ones, or the unfinished frame would be torn.
  EXPECT_EQ(buf.WriteSegment().data(), unread.data() + 10);
  EXPECT_EQ(buf.FreeSize(), 65535u - 10u);
}

TEST(RecvBuf, OverlongReadsAndWritesMoveNothing) {
  ServerCore::RecvBuf buf(16);
  // Each refusal is one byte over its limit: 17 into 16 free, 9 read from 8 unread, 9 into 8 free.
  // The counts checked after them show that a refused call changed neither position.
  EXPECT_FALSE(buf.OnWrite(17));
  EXPECT_TRUE(buf.OnWrite(8));
  EXPECT_FALSE(buf.OnRead(9));
  EXPECT_EQ(buf.DataSize(), 8u);
  EXPECT_FALSE(buf.OnWrite(9));
  EXPECT_EQ(buf.FreeSize(), 8u);
}

}  // namespace
