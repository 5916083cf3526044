#pragma once
// Daily attendance: the seven-day calendar check and the consecutive-login streak, which a
// rewarded ad can restore or the player can give up.

#include <cstdint>
#include <vector>

#include "net/wire/Packet.h"
#include "net/wire/Reward.h"

struct C_CounterCheck : Packet<C_CounterCheck, Protocols::C_CounterCheck> {
  template <class V>
  void fields(V&) {}
};

struct S_CounterCheck : Packet<S_CounterCheck, Protocols::S_CounterCheck> {
  using Reward = ::Reward;
  bool dailycheck = false;       // the check renewed the calendar
  bool continueSuccess = false;  // the streak is unbroken
  int32_t nday = 0;              // calendar position, 0 to 7
  int32_t startday = 0;          // consecutive-attendance window
  int32_t endday = 0;            // taken as the login count
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(dailycheck, continueSuccess, nday, startday, endday, rewards);
  }
};

struct C_ContinueRestart : Packet<C_ContinueRestart, Protocols::C_ContinueRestart> {
  template <class V>
  void fields(V&) {}
};

struct S_ContinueRestart : Packet<S_ContinueRestart, Protocols::S_ContinueRestart> {
  using Reward = ::Reward;
  bool continueSuccess = false;
  int32_t startday = 0;
  int32_t endday = 0;
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(continueSuccess, startday, endday, rewards);
  }
};

struct C_ResetContinue : Packet<C_ResetContinue, Protocols::C_ResetContinue> {
  template <class V>
  void fields(V&) {}
};

struct S_ResetContinue : Packet<S_ResetContinue, Protocols::S_ResetContinue> {
  using Reward = ::Reward;
  int32_t startday = 0;
  int32_t endday = 0;
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(startday, endday, rewards);
  }
};
