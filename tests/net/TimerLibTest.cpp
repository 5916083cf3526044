#include <gtest/gtest.h>

#include <ctime>

#include "net/TimerLib.h"

namespace {

TEST(TimerLib, EpochOfDatesWithOffsets) {
  struct Case {
    DateWithOffset date;
    int64_t epoch;
  };
  const Case cases[] = {
      {{1970, 1, 1, 0, 0, 0, 0}, 0},
      {{2000, 3, 1, 0, 0, 0, 0}, 951868800},  // the day after a leap day of a leap century
      {{2024, 2, 29, 12, 30, 15, 0}, 1709209815},
      {{2024, 3, 1, 9, 0, 0, 9 * 60}, 1709251200},  // 09:00 at UTC+9 is midnight UTC
      {{2023, 12, 31, 20, 0, 0, -5 * 60}, 1704070800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.epoch);
    EXPECT_EQ(TimerLib::GetEpoch(c.date), c.epoch);
  }
  int64_t now = TimerLib::_Now();
  EXPECT_LE(std::abs(now - static_cast<int64_t>(std::time(nullptr))), 1);
}

}  // namespace
