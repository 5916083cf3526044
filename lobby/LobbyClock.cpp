/*
 * Turns a UTC instant into the hour, minute, weekday and date text the lobby uses, and holds the
 * small text and once-a-day helpers beside it.
 */
#include "lobby/LobbyClock.h"

#include <cstdio>

LobbyTime lobbyTime(std::chrono::system_clock::time_point utc) {
  using namespace std::chrono;
  const sys_days day = floor<days>(utc);
  const hh_mm_ss<seconds> clock{floor<seconds>(utc - day)};
  const year_month_day ymd{day};
  LobbyTime t;
  t.hour = static_cast<int>(clock.hours().count());
  t.minute = static_cast<int>(clock.minutes().count());
  t.weekday = static_cast<int>(weekday{day}.c_encoding());
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  t.date = text;
  return t;
}

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string FillPattern(std::string pattern, const std::string& first, const std::string& second) {
  for (auto [key, value] : {std::pair<const char*, const std::string*>{"<0>", &first}, {"<1>", &second}}) {
    // The search resumes behind the inserted text, so a value that itself contains the key cannot
    // loop forever. "<0>/<1>" with 3 and 5 gives "3/5".
    for (size_t at = pattern.find(key); at != std::string::npos; at = pattern.find(key, at + value->size()))
      pattern.replace(at, 3, *value);
  }
  return pattern;
}

// At hour 0 with a different last date this is true unless the flag is already up; from hour 1 on
// it is false.
bool DailyRewardsDue(bool alreadyDue, const LobbyTime& now, const std::string& lastExecutedDate) {
  return !alreadyDue && now.hour == 0 && lastExecutedDate != now.date;
}
