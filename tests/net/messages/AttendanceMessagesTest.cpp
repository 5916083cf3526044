/*
 * Checks the attendance messages against hand-written bytes. The requests have no body, so their
 * frame is the 4-byte header alone. The answers are read from assembled bodies that end in a
 * reward list, a 2-byte count followed by records of four 4-byte integers.
 */
#include <gtest/gtest.h>

#include "net/messages/AttendanceMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

// The frame is built along with the table, so messages of different types fit in one array. The
// unnamed namespace keeps this type apart from same-named ones in other test files.
struct FrameCase {
  const char* name;
  Bytes frame;
  const char* hex;
};

TEST(AttendanceMessages, RequestsAreBareHeaders) {
  const FrameCase cases[] = {
      {"C_CounterCheck", FrameOf(C_CounterCheck{}), "04 00 42 00"},
      {"C_ContinueRestart", FrameOf(C_ContinueRestart{}), "04 00 44 00"},
      {"C_ResetContinue", FrameOf(C_ResetContinue{}), "04 00 46 00"},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.frame, Hex(c.hex));
  }
}

TEST(AttendanceMessages, CheckAnswerIsReadFieldByField) {
  // The two flags differ so that swapping them shows.
  const Bytes body = Hex("00 01") + Le32(3) + Le32(17) + Le32(-4) + Le16(2) +
                     (Le32(0) + Le32(50) + Le32(0) + Le32(0)) + (Le32(2) + Le32(1) + Le32(1001) + Le32(4));
  auto m = ReadBody<S_CounterCheck>(body);
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->dailycheck);
  EXPECT_TRUE(m->continueSuccess);
  EXPECT_EQ(m->nday, 3);
  EXPECT_EQ(m->startday, 17);
  // The negative value shows that the field is read as signed.
  EXPECT_EQ(m->endday, -4);
  EXPECT_EQ(m->rewards, (std::vector<Reward>{{0, 50, 0, 0}, {2, 1, 1001, 4}}));
  EXPECT_EQ(BodyOf(*m), body);
}

TEST(AttendanceMessages, StreakAnswersAreReadFieldByField) {
  auto restart = ReadBody<S_ContinueRestart>(Hex("02") + Le32(11) + Le32(-12) + Le16(1) + Le32(9) + Le32(5) +
                                             Le32(0) + Le32(0));
  ASSERT_TRUE(restart);
  EXPECT_TRUE(restart->continueSuccess);  // any non-zero byte
  EXPECT_EQ(restart->startday, 11);
  EXPECT_EQ(restart->endday, -12);
  EXPECT_EQ(restart->rewards, (std::vector<Reward>{{9, 5, 0, 0}}));

  auto reset =
      ReadBody<S_ResetContinue>(Le32(21) + Le32(22) + Le16(1) + Le32(1) + Le32(300) + Le32(0) + Le32(0));
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->startday, 21);
  EXPECT_EQ(reset->endday, 22);
  EXPECT_EQ(reset->rewards, (std::vector<Reward>{{1, 300, 0, 0}}));
}

TEST(AttendanceMessages, BodySizesAndOffsets) {
  // Four different bytes, so a wrong byte order or a shifted read shows.
  const int32_t mark = 0x0A0B0C0D;
  // An empty reward list adds just its count: 1 + 1 + 3 * 4 + 2 = 16 for S_CounterCheck, which
  // puts endday at 10. S_ContinueRestart has one flag and no nday, hence 11.
  const LayoutRow rows[] = {
      At<S_CounterCheck>(
          16, "continueSuccess", 1, Hex("01"), [](auto& m) { return m.continueSuccess; }, true),
      At<S_CounterCheck>(
          16, "nday", 2, Le32(mark), [](auto& m) { return m.nday; }, mark),
      At<S_CounterCheck>(
          16, "endday", 10, Le32(mark), [](auto& m) { return m.endday; }, mark),
      At<S_ContinueRestart>(
          11, "startday", 1, Le32(mark), [](auto& m) { return m.startday; }, mark),
      At<S_ContinueRestart>(
          11, "endday", 5, Le32(mark), [](auto& m) { return m.endday; }, mark),
      At<S_ResetContinue>(
          10, "endday", 4, Le32(mark), [](auto& m) { return m.endday; }, mark),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

}  // namespace
