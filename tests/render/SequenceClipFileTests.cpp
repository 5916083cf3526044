// The clip file on its own: round trips over the versions, the version byte's clamping, and
// refusal of files that are cut short or whose counts exceed what is left.

#include <gtest/gtest.h>

#include "render/SequenceClipFile.h"

namespace {

// Builds a sample clip file in memory that the tests write to bytes, read back and compare, after
// altering or cutting the bytes in some of them. Other tests assemble bytes by hand, to state
// counts the writer would not produce from real data. The reader returns an empty optional on
// refusal and can explain it through a string.
SequenceClipFile TwoDirections(uint8_t version) {
  SequenceClipFile f;
  f.version = version;
  // Only version 3 stores sheet names, so the older samples leave them empty and can still compare
  // equal after a round trip.
  if (version == 3) f.sheets = {"goblin", "goblin_extra"};
  ClipFileClip idle{"idle", {{{0, "goblin_idle_0", 3, -4, true}, {1, "goblin_hat", -7, 12, false}},
                             {{0, "goblin_idle_1", 3, -4, true}}}};
  ClipFileClip empty{"dead", {}};
  f.blocks = {{4, {idle, empty}}, {64, {idle}}};
  return f;
}

TEST(SequenceClipFile, RoundTripsEachVersionAndDropsWhatTheVersionLacks) {
  for (uint8_t version : {1, 2, 3}) {
    SCOPED_TRACE(int(version));
    const SequenceClipFile f = TwoDirections(version);
    std::optional<SequenceClipFile> back = ReadSequenceClipFile(WriteSequenceClipFile(f));
    ASSERT_TRUE(back);
    SequenceClipFile want = f;
    // Version 1 has no place for the flip, so the true values in the sample are expected back as
    // false.
    if (version == 1)
      for (auto& b : want.blocks)
        for (auto& c : b.clips)
          for (auto& fr : c.frames)
            for (auto& p : fr) p.flip = false;
    EXPECT_EQ(*back, want);
  }
}

TEST(SequenceClipFile, VersionBytesBelowTwoReadAsOneAndAboveThreeAsThree) {
  struct Case {
    uint8_t byte;
    uint8_t reads;
  };
  for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 3}, Case{255, 3}}) {
    SCOPED_TRACE(int(c.byte));
    // The body is written in the layout the altered byte should select. Byte 255, for instance,
    // sits on a version 3 body, whose sheet list would be misread under an older layout.
    SequenceClipFile f = TwoDirections(c.reads);
    std::vector<uint8_t> bytes = WriteSequenceClipFile(f);
    bytes[0] = c.byte;
    std::optional<SequenceClipFile> back = ReadSequenceClipFile(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->version, c.reads);
    EXPECT_EQ(back->blocks.size(), 2u);
  }
}

TEST(SequenceClipFile, ANonPositiveDirectionCountEndsTheFile) {
  for (int32_t count : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(count);
    // Version 2 has no sheet list, so the direction count follows the version byte directly.
    std::vector<uint8_t> bytes{2};
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(uint32_t(count) >> (8 * i)));
    std::optional<SequenceClipFile> f = ReadSequenceClipFile(bytes);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->blocks.empty());
  }
}

TEST(SequenceClipFile, EveryCutOfAFileIsRefusedOrReadWithinItsBytes) {
  const std::vector<uint8_t> whole = WriteSequenceClipFile(TwoDirections(3));
  // Starts at zero bytes and stops one short of the whole, which is read after the loop to show
  // that the cuts alone cause the refusals.
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    std::string why;
    std::optional<SequenceClipFile> f =
        ReadSequenceClipFile(std::span<const uint8_t>(whole.data(), n), &why);
    EXPECT_FALSE(f);
    EXPECT_FALSE(why.empty());
  }
  EXPECT_TRUE(ReadSequenceClipFile(whole));
}

// A count that the bytes left cannot hold is refused before anything is allocated for it.
TEST(SequenceClipFile, CountsBeyondTheBytesLeftAreRefused) {
  // Appends the low byte first, so 1 becomes 01 00 00 00; the unsigned cast keeps the shifts well
  // defined for negative counts.
  auto i32 = [](std::vector<uint8_t>& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(uint32_t(v) >> (8 * i)));
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    Case c{"sheet count", {3}};
    i32(c.bytes, 0x7fffffff);
    cases.push_back(c);
  }
  {
    Case c{"negative sheet count", {3}};
    i32(c.bytes, -5);
    cases.push_back(c);
  }
  {
    Case c{"direction count", {2}};
    i32(c.bytes, 0x40000000);
    cases.push_back(c);
  }
  {
    Case c{"name length", {2}};
    i32(c.bytes, 1);
    // One direction, numbered 4, holding one clip; the clip's name length comes next.
    c.bytes.push_back(4);
    c.bytes.push_back(1);
    i32(c.bytes, 0x7ffffff0);
    cases.push_back(c);
  }
  {
    Case c{"negative name length", {2}};
    i32(c.bytes, 1);
    c.bytes.push_back(4);
    c.bytes.push_back(1);
    i32(c.bytes, -1);
    // A zero frame count completes the clip, so taking -1 for an empty name would let the file
    // through.
    i32(c.bytes, 0);
    cases.push_back(c);
  }
  {
    Case c{"frame count", {2}};
    i32(c.bytes, 1);
    c.bytes.push_back(4);
    c.bytes.push_back(1);
    i32(c.bytes, 0);
    i32(c.bytes, 0x7fffffff);
    cases.push_back(c);
  }
  {
    Case c{"placement count", {2}};
    i32(c.bytes, 1);
    c.bytes.push_back(4);
    c.bytes.push_back(1);
    i32(c.bytes, 0);
    i32(c.bytes, 1);
    i32(c.bytes, 1000);
    // Some bytes do follow, but 40 cannot hold 1000 placements.
    for (int i = 0; i < 40; ++i) c.bytes.push_back(0);
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_FALSE(ReadSequenceClipFile(c.bytes, &why));
    EXPECT_NE(why.find("beyond the file") != std::string::npos || why.find("cut short") != std::string::npos,
              false)
        << why;
  }
}

}  // namespace
