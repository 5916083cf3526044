#pragma once
// The tutorial's progress on the server: storing the new-user step as the scripts move it on,
// and settling the tutorial stage, whose answer the lobby shows as a level-up.

#include <cstdint>
#include <vector>

#include "net/wire/Packet.h"
#include "net/wire/Reward.h"

struct C_TutorialNext : Packet<C_TutorialNext, Protocols::C_TutorialNext> {
  int32_t isNewUser = 0;  // the new-user step to store
  template <class V>
  void fields(V& v) {
    v(isNewUser);
  }
};

struct S_TutorialNext : Packet<S_TutorialNext, Protocols::S_TutorialNext> {
  int32_t isNewUser = 0;  // the stored step, echoed; not applied
  template <class V>
  void fields(V& v) {
    v(isNewUser);
  }
};

struct C_TutorialStageClear : Packet<C_TutorialStageClear, Protocols::C_TutorialStageClear> {
  template <class V>
  void fields(V&) {}
};

// Laid out as S_LevelUpReward, which the lobby builds from it.
struct S_TutorialStageClear : Packet<S_TutorialStageClear, Protocols::S_TutorialStageClear> {
  using Reward = ::Reward;
  int32_t level = 0;  // account level after the tutorial stage
  float percent = 0;  // its level gauge
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(level, percent, rewards);
  }
};
