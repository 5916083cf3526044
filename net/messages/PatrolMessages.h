#pragma once
// Patrol, the lobby's idle reward: asking what a claim of the running or the quick patrol
// would pay, and claiming it. The client keeps no patrol state; the answers carry it all.

#include <cstdint>
#include <vector>

#include "net/wire/Packet.h"
#include "net/wire/Reward.h"

enum class EPatrolExpectType : int32_t { Normal = 0, Quick = 1 };
enum class EPatrolRewardType : int32_t { Normal = 0, QuickAd = 1, QuickEnergy = 2 };

struct C_Patrol : Packet<C_Patrol, Protocols::C_Patrol> {
  int32_t type = 0;  // EPatrolExpectType
  template <class V>
  void fields(V& v) {
    v(type);
  }
};

struct S_Patrol : Packet<S_Patrol, Protocols::S_Patrol> {
  int32_t type = 0;        // EPatrolExpectType of the answer
  int32_t patrolTime = 0;  // seconds; the lobby shows it as the quick patrol's length
  int32_t exp = 0;         // what a claim pays now (for Quick: what a quick patrol pays)
  int32_t gold = 0;
  int32_t hourExp = 0;  // gathered per hour
  int32_t hourGold = 0;
  int32_t randomScroll = 0;
  int32_t randomEqipment = 0;
  int64_t RemainFullTime = 0;  // seconds until the patrol is full
  int64_t RemainOneTime = 0;   // seconds until the next step, when the client asks again
  int32_t adremain = 0;        // quick patrols an ad can still pay for
  int32_t energyremain = 0;    // quick patrols energy can still pay for
  template <class V>
  void fields(V& v) {
    v(type, patrolTime, exp, gold, hourExp, hourGold, randomScroll, randomEqipment, RemainFullTime,
      RemainOneTime, adremain, energyremain);
  }
};

struct C_PatrolReward : Packet<C_PatrolReward, Protocols::C_PatrolReward> {
  int32_t type = 0;  // EPatrolRewardType
  template <class V>
  void fields(V& v) {
    v(type);
  }
};

struct S_PatrolReward : Packet<S_PatrolReward, Protocols::S_PatrolReward> {
  using Reward = ::Reward;
  int32_t type = 0;  // EPatrolRewardType of the claim
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(type, rewards);
  }
};
