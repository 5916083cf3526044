/*
 * Checks the tutorial packets, comparing requests as whole frames and reading the stage-clear
 * answer from a literal body. The offset table then pins where the fixed fields lie.
 */
#include <gtest/gtest.h>

#include "net/messages/TutorialMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

// Despite its name, isNewUser is sent as a full signed int32: 3 goes out as 03 00 00 00 and -1 as
// FF FF FF FF.
TEST(TutorialMessages, RequestsAreAsHandWritten) {
  C_TutorialNext step3;
  step3.isNewUser = 3;
  C_TutorialNext done;
  done.isNewUser = -1;
  // The reference members may bind to a temporary such as C_TutorialStageClear{}, because brace
  // initialization of the array extends its life to that of the array.
  const struct {
    const IPacket& message;
    const char* frame;
  } cases[] = {
      {step3, "08 00 4A 00  03 00 00 00"},
      {done, "08 00 4A 00  FF FF FF FF"},
      {C_TutorialStageClear{}, "04 00 4C 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ProtocolName(c.message.Protocol()));
    EXPECT_EQ(FrameOf(c.message), Hex(c.frame));
  }
}

TEST(TutorialMessages, StageClearAnswerIsReadFieldByField) {
  const Bytes body =
      Hex("04 00 00 00"                                           // level 4
          " 00 00 48 41"                                          // percent 12.5
          " 02 00"                                                // two rewards
          "   00 00 00 00 32 00 00 00 00 00 00 00 00 00 00 00"    //   GEM x50
          "   03 00 00 00 02 00 00 00 01 00 00 00 00 00 00 00");  //   KEY x2, premium
  auto m = ReadBody<S_TutorialStageClear>(body);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->level, 4);
  // 12.5 is exact in binary, 0x41480000, so plain equality works.
  EXPECT_EQ(m->percent, 12.5f);
  EXPECT_EQ(m->rewards, (std::vector<S_TutorialStageClear::Reward>{{0, 50, 0, 0}, {3, 2, 1, 0}}));
}

// The 10 bytes are level, percent and an empty reward count, 4 + 4 + 2.
TEST(TutorialMessages, BodySizesAndOffsets) {
  const LayoutRow rows[] = {
      At<S_TutorialNext>(
          4, "isNewUser", 0, Le32(0x0A0B0C0D), [](auto& m) { return m.isNewUser; }, 0x0A0B0C0D),
      At<S_TutorialStageClear>(
          10, "level", 0, Le32(0x0A0B0C0D), [](auto& m) { return m.level; }, 0x0A0B0C0D),
      At<S_TutorialStageClear>(
          10, "percent", 4, Float(1.5f), [](auto& m) { return m.percent; }, 1.5f),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

}  // namespace
