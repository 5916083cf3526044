#pragma once
// Unix time in whole seconds, and dates with a UTC offset turned into it.
//
//   int64_t now = TimerLib::_Now();
//   int64_t t = TimerLib::GetEpoch({2024, 3, 1, 9, 0, 0, 9 * 60});   // 09:00 at UTC+9

#include <cstdint>

struct DateWithOffset {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int offsetMinutes = 0;  // east of UTC is positive
};

class TimerLib {
 public:
  static int64_t _Now();
  static int64_t GetEpoch(const DateWithOffset& date);
};
