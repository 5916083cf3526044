#pragma once
// The lobby's countdowns, computed from the UTC clock each time they are shown: daily things
// turn at 00:00 UTC, weekly things at Monday 00:00 UTC.
//
//   LobbyTime t = lobbyTime(std::chrono::system_clock::now());
//   HoursLeft(t.hour);        // 23 - hour
//   MinutesLeft(t.minute);    // (60 - minute) mod 60: 00 at minute 0, as the game shows it
//   DaysLeft(t.weekday);      // (7 - day) mod 7, Sunday 0: 6 on Monday, 0 on Sunday

#include <chrono>
#include <string>

struct LobbyTime {
  int hour = 0;
  int minute = 0;
  int weekday = 0;   // Sunday 0 .. Saturday 6
  std::string date;  // yyyyMMdd
};

LobbyTime lobbyTime(std::chrono::system_clock::time_point utc);
inline int HoursLeft(int hour) { return 23 - hour; }
inline int MinutesLeft(int minute) { return (60 - minute) % 60; }
inline int DaysLeft(int weekday) { return (7 - weekday) % 7; }
std::string TwoDigits(int value);
// "<0>" and "<1>" of a localised pattern replaced.
std::string FillPattern(std::string pattern, const std::string& first, const std::string& second);
// The daily attendance flag is raised once per UTC date, only during hour 0.
bool DailyRewardsDue(bool alreadyDue, const LobbyTime& now, const std::string& lastExecutedDate);
