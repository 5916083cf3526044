#pragma once
// DNA, the permanent upgrades of the DNA page: unlocking the next normal step or the next
// special DNA, and asking for the current totals that the lobby and the stage read.

#include <cstdint>
#include <vector>

#include "net/messages/DnaStats.h"
#include "net/wire/Packet.h"
#include "net/wire/Reward.h"

struct C_UnlcokNormalDna : Packet<C_UnlcokNormalDna, Protocols::C_UnlcokNormalDna> {
  template <class V>
  void fields(V&) {}
};

struct C_UnlcokSpecialDna : Packet<C_UnlcokSpecialDna, Protocols::C_UnlcokSpecialDna> {
  template <class V>
  void fields(V&) {}
};

// The answer to both unlocks. It carries the same values as S_CheckDna, but the server
// interleaves the drop values with the DNA stats and calls one of them dropHealItem, so the
// stats are listed one by one.
struct S_UnlcokDna : Packet<S_UnlcokDna, Protocols::S_UnlcokDna>, DnaStats {
  using Reward = ::Reward;
  int32_t NormalValue = 0;   // normal steps unlocked, three per artifact
  int32_t SpecialValue = 0;  // special DNA unlocked
  float dropEquip = 0;
  float dropHealItem = 0;
  float dropGold = 0;
  float dropScroll = 0;
  int32_t code = 0;  // 1 success, 101 not enough currency
  // With 101: the shortfall, one record per missing currency (type 0 gems, 1 gold).
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(NormalValue, SpecialValue, atk, hp, def, meatHeal, skillPlus, skillEefresh, moveSpeed, meatHealPercent,
      dropEquip, eyesightPercent, dropHealItem, immortal, dropGold, levelUpHeal, dropScroll, critical,
      multiplyN, multiplyM, statsUp, bulletSize, bulletSpeed, code, rewards);
  }
};

struct C_CheckDna : Packet<C_CheckDna, Protocols::C_CheckDna> {
  template <class V>
  void fields(V&) {}
};

// The DNA totals; the player keeps the last one received, all zero before the first.
struct S_CheckDna : Packet<S_CheckDna, Protocols::S_CheckDna>, DnaStats {
  int32_t NormalValue = 0;
  int32_t SpecialValue = 0;
  float dropEquip = 0;
  float dropHeal = 0;
  float dropGold = 0;
  float dropScroll = 0;
  template <class V>
  void fields(V& v) {
    v(NormalValue, SpecialValue, stats(), dropEquip, dropHeal, dropGold, dropScroll);
  }
};
