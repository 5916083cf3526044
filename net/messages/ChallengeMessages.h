#pragma once
// Challenge runs at the three difficulties above Easy: their status and cool-downs, the start
// with the run's initial data, the clear or fail report and the removal of a cool-down by ad.
//
// Every difficulty the client sends is EDifficulty minus one (Normal 0, Hard 1, Challenge 2);
// the answers' difficulties are handed on as the server sent them.

#include <cstdint>
#include <vector>

#include "net/messages/DnaStats.h"
#include "net/messages/StageMessages.h"
#include "net/wire/Packet.h"
#include "net/wire/Reward.h"

struct C_Challenge : Packet<C_Challenge, Protocols::C_Challenge> {
  template <class V>
  void fields(V&) {}
};

struct S_Challenge : Packet<S_Challenge, Protocols::S_Challenge> {
  struct Challenge {
    int16_t stage = 0;
    int16_t difficulty = 0;
    int64_t timestamp = 0;  // seconds left of this variant's cool-down; 0 or less: none
    template <class V>
    void fields(V& v) {
      v(stage, difficulty, timestamp);
    }
    bool operator==(const Challenge&) const = default;
  };

  std::vector<Challenge> challenges;
  template <class V>
  void fields(V& v) {
    v(challenges);
  }
};

struct C_PlayChallenge : Packet<C_PlayChallenge, Protocols::C_PlayChallenge> {
  int16_t stage = 0;
  int16_t difficulty = 0;  // EDifficulty minus one
  template <class V>
  void fields(V& v) {
    v(stage, difficulty);
  }
};

// The run's initial data; a stage start is built from it. No energy, skill-box gold or drops.
struct S_PlayChallenge : Packet<S_PlayChallenge, Protocols::S_PlayChallenge>, DnaStats {
  // The same worn-piece record as a normal stage start, so both fill the slots alike.
  using EquipTakeOn = S_PlayStage::EquipTakeOn;

  int16_t stage = 0;
  int16_t difficulty = 0;
  bool canplay = false;  // false: the answer changes nothing
  int32_t maxRevival = 0;
  int32_t remainRevival = 0;
  int32_t countRevival = 0;
  bool isUseAd = false;
  int32_t remainAd = 0;
  int32_t costRevivalCoin = 0;
  int32_t costGem = 0;
  std::vector<EquipTakeOn> equipTakeOns;
  float dropHealRate = 0;
  template <class V>
  void fields(V& v) {
    v(stage, difficulty, canplay, maxRevival, remainRevival, countRevival, isUseAd, remainAd, costRevivalCoin,
      costGem, equipTakeOns, stats(), dropHealRate);
  }
};

struct C_ClearChallenge : Packet<C_ClearChallenge, Protocols::C_ClearChallenge> {
  int16_t stage = 0;
  int16_t difficulty = 0;  // EDifficulty minus one
  int32_t killboss = 0;
  int32_t killmob = 0;
  template <class V>
  void fields(V& v) {
    v(stage, difficulty, killboss, killmob);
  }
};

struct S_ClearChallenge : Packet<S_ClearChallenge, Protocols::S_ClearChallenge> {
  using Reward = ::Reward;
  int16_t stage = 0;
  int16_t difficulty = 0;
  std::vector<Reward> rewards;  // shown on the clear screen
  template <class V>
  void fields(V& v) {
    v(stage, difficulty, rewards);
  }
};

struct C_FailChallenge : Packet<C_FailChallenge, Protocols::C_FailChallenge> {
  int16_t stage = 0;
  int16_t difficulty = 0;  // EDifficulty minus one
  int32_t killboss = 0;    // both 0 when the player left through the pause window
  int32_t killmob = 0;
  template <class V>
  void fields(V& v) {
    v(stage, difficulty, killboss, killmob);
  }
};

struct S_FailChallenge : Packet<S_FailChallenge, Protocols::S_FailChallenge> {
  using Reward = ::Reward;
  int16_t stage = 0;
  int16_t difficulty = 0;
  int64_t timestamp = 0;        // cool-down reference time; only traced
  std::vector<Reward> rewards;  // not shown
  template <class V>
  void fields(V& v) {
    v(stage, difficulty, timestamp, rewards);
  }
};

struct C_RemoveCoolTimeChallenge : Packet<C_RemoveCoolTimeChallenge, Protocols::C_RemoveCoolTimeChallenge> {
  int16_t stage = 0;
  int16_t difficulty = 0;  // EDifficulty minus one
  template <class V>
  void fields(V& v) {
    v(stage, difficulty);
  }
};

struct S_RemoveCoolTimeChallenge : Packet<S_RemoveCoolTimeChallenge, Protocols::S_RemoveCoolTimeChallenge> {
  template <class V>
  void fields(V&) {}
};
