#pragma once
// Reviving the player after a death in a stage: the request names the kind of revive, the
// server decides and answers with the stage's new revive counters and the player's balances.

#include <cstdint>
#include <vector>

#include "net/wire/Packet.h"
#include "net/wire/Reward.h"

// There is no value 0. The currency kinds name no currency: the server picks coins or gems.
enum class ERevivalType : int32_t { StageAd = 1, StageCurrency = 2, ChallengeAd = 3, ChallengeCurrency = 4 };

struct C_DoRevival : Packet<C_DoRevival, Protocols::C_DoRevival> {
  int32_t type = 0;  // ERevivalType
  template <class V>
  void fields(V& v) {
    v(type);
  }
};

struct S_DoRevival : Packet<S_DoRevival, Protocols::S_DoRevival> {
  using Reward = ::Reward;
  int32_t type = 0;  // ERevivalType of the answered request
  bool CanRevival = false;
  int32_t maxRevival = 0;
  int32_t remainRevival = 0;
  int32_t countRevival = 0;
  bool isUseAd = false;  // the ad revive has been used
  int32_t remainAd = 0;
  int32_t costRevivalCoin = 0;  // price of the next currency revive
  int32_t costGem = 0;
  int32_t CurrencyGem = 0;  // balances after this answer
  int32_t CurrencyRevivalCoin = 0;
  int32_t code = 0;  // 1 and 102 done, 101 not enough currency
  // With 101: the shortfall, one record per missing currency (type 0 gems, 1 gold).
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(type, CanRevival, maxRevival, remainRevival, countRevival, isUseAd, remainAd, costRevivalCoin, costGem,
      CurrencyGem, CurrencyRevivalCoin, code, rewards);
  }
};
