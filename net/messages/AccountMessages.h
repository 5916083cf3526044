#pragma once
// The account outside the initial data: nickname, energy and its purchase, account level and
// level-up rewards, and the currency snapshot the client asks for after every spend or grant.

#include <cstdint>
#include <string>
#include <vector>

#include "net/wire/Packet.h"
#include "net/wire/Reward.h"

// The type of an energy purchase; Check only reports the purchases left.
enum class EEnergyPurchaseType : int32_t { Check = 0, Ad = 1, Gem = 2 };

struct C_EditNickname : Packet<C_EditNickname, Protocols::C_EditNickname> {
  std::string nickname;  // UTF-8
  template <class V>
  void fields(V& v) {
    v(nickname);
  }
};

struct S_EditNickname : Packet<S_EditNickname, Protocols::S_EditNickname> {
  bool isEdit = false;  // whether the server changed the name
  std::string nickname;
  bool freeEditnickname = false;  // true once the free change has been used
  int32_t CurrencyGem = 0;        // gems after the change
  template <class V>
  void fields(V& v) {
    v(isEdit, nickname, freeEditnickname, CurrencyGem);
  }
};

struct C_CurrentEnergy : Packet<C_CurrentEnergy, Protocols::C_CurrentEnergy> {
  template <class V>
  void fields(V&) {}
};

struct S_CurrentEnergy : Packet<S_CurrentEnergy, Protocols::S_CurrentEnergy> {
  int32_t energyAmount = 0;
  int64_t RemainFullTime = 0;  // seconds until energy is full
  int64_t RemainOneTime = 0;   // seconds until the next point
  template <class V>
  void fields(V& v) {
    v(energyAmount, RemainFullTime, RemainOneTime);
  }
};

struct C_BuyEnergy : Packet<C_BuyEnergy, Protocols::C_BuyEnergy> {
  int32_t type = 0;  // EEnergyPurchaseType
  template <class V>
  void fields(V& v) {
    v(type);
  }
};

struct S_BuyEnergy : Packet<S_BuyEnergy, Protocols::S_BuyEnergy> {
  int32_t type = 0;  // EEnergyPurchaseType
  int32_t energyAmount = 0;
  int32_t amount = 0;    // energy this purchase granted
  int32_t adcount = 0;   // ad purchases left
  int32_t buycount = 0;  // gem purchases left
  template <class V>
  void fields(V& v) {
    v(type, energyAmount, amount, adcount, buycount);
  }
};

struct C_CurrentLevelExp : Packet<C_CurrentLevelExp, Protocols::C_CurrentLevelExp> {
  template <class V>
  void fields(V&) {}
};

struct S_CurrentLevelExp : Packet<S_CurrentLevelExp, Protocols::S_CurrentLevelExp> {
  int32_t level = 0;
  float percent = 0;  // the level gauge in percent, 0 to 100
  template <class V>
  void fields(V& v) {
    v(level, percent);
  }
};

// Sent unasked when the account levels up.
struct S_LevelUpReward : Packet<S_LevelUpReward, Protocols::S_LevelUpReward> {
  using Reward = ::Reward;
  int32_t level = 0;
  float percent = 0;
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(level, percent, rewards);
  }
};

struct C_Currency : Packet<C_Currency, Protocols::C_Currency> {
  template <class V>
  void fields(V&) {}
};

struct S_Currency : Packet<S_Currency, Protocols::S_Currency> {
  int32_t energyAmount = 0;
  int64_t RemainFullTime = 0;
  int64_t RemainOneTime = 0;
  int32_t gold = 0;
  int32_t gem = 0;
  int32_t commonkey = 0;
  int32_t premiumkey = 0;
  int32_t platinumkey = 0;
  int32_t gene = 0;
  int32_t revivalcoin = 0;
  template <class V>
  void fields(V& v) {
    v(energyAmount, RemainFullTime, RemainOneTime, gold, gem, commonkey, premiumkey, platinumkey, gene,
      revivalcoin);
  }
};

struct C_ResettingCurrency : Packet<C_ResettingCurrency, Protocols::C_ResettingCurrency> {
  template <class V>
  void fields(V&) {}
};

// Its only effect is a new currency snapshot.
struct S_ResettingCurrency : Packet<S_ResettingCurrency, Protocols::S_ResettingCurrency> {
  bool isReset = false;
  template <class V>
  void fields(V& v) {
    v(isReset);
  }
};
