/*
 * Checks the frames that clear and fail results produce, which differ here just in id and time,
 * and how a float of seconds becomes the integer recordtime.
 */
#include "net/StageResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net/messages/StageMessages.h"
#include "support/WireTest.h"

namespace {

// Stage 3, box gold 0x10, drop gold 0x20, 2 pieces, 1 scroll, 7 monsters and 1 boss: on the
// wire the boss count (1) comes before the monster count (7).
Bytes resultFrame(uint8_t id, uint8_t seconds) {
  // 0x28 is 40, the whole frame: 4 header bytes, five 4-byte integers, an 8-byte time and two
  // 4-byte counts. The seconds fill just the low byte of the time, so expected times must stay
  // below 256.
  return Hex("28 00") + Bytes{id, 0} +
         Hex("03 00 00 00  10 00 00 00  20 00 00 00  02 00 00 00  01 00 00 00") +
         Bytes{seconds, 0, 0, 0, 0, 0, 0, 0} + Hex("01 00 00 00  07 00 00 00");
}

TEST(StageResultTest, BothResultsCarryBossesBeforeMonstersAndWholeSeconds) {
  EXPECT_EQ(FrameOf(MakeStageResult<C_ClearStage>(3, 0x10, 0x20, 2, 1, 7, 1, 59.99f)), resultFrame(23, 59));
  EXPECT_EQ(FrameOf(MakeStageResult<C_FailStage>(3, 0x10, 0x20, 2, 1, 7, 1, 60.0f)), resultFrame(25, 60));
}

TEST(StageResultTest, SurvivalTimeTruncatesTowardZeroAndUnrepresentableTimesGoAsZero) {
  // 1.0e30f lies far outside int64_t (about 9.2e18), where a plain cast would be undefined.
  struct Case {
    float seconds;
    int64_t sent;
  } cases[] = {{0.0f, 0},
               {0.99f, 0},
               {-1.5f, -1},
               {599.7f, 599},
               {std::numeric_limits<float>::infinity(), 0},
               {std::nanf(""), 0},
               {1.0e30f, 0},
               {-1.0e30f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(MakeStageResult<C_ClearStage>(1, 0, 0, 0, 0, 0, 0, c.seconds).recordtime, c.sent);
  }
}

}  // namespace
