/*
 * Gives Unix time in whole seconds, from the system clock or from a date with its offset.
 */
#include "net/TimerLib.h"

#include <chrono>

int64_t TimerLib::_Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int64_t TimerLib::GetEpoch(const DateWithOffset& date) {
  using namespace std::chrono;
  sys_days day = year{date.year} / month{static_cast<unsigned>(date.month)} / static_cast<unsigned>(date.day);
  int64_t local = duration_cast<seconds>(day.time_since_epoch()).count() + date.hour * 3600LL +
                  date.minute * 60LL + date.second;
  // 09:00 at +540 minutes: 32400 - 32400 leaves 00:00 UTC of that day.
  return local - date.offsetMinutes * 60LL;
}
