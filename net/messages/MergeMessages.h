#pragma once
// Merging equipment: one main item upgraded to the next grade by one or two materials, or
// everything the server can merge at once; each answer lists the items the merge produced.

#include <cstdint>
#include <vector>

#include "net/wire/Packet.h"
#include "net/wire/Reward.h"

// What fills the material slots: M the main item, S an equipment item, A a material stack.
enum class UpgradeType : int32_t { MSS = 0, MS = 1, MSA = 2, MAA = 3, MA = 4 };

struct C_UpgradeOneEquip : Packet<C_UpgradeOneEquip, Protocols::C_UpgradeOneEquip> {
  int32_t type = 0;  // UpgradeType
  int32_t mainindex = 0;
  // A slot holding equipment carries its server index, a material stack 0; index2 is -1
  // when the merge has one material slot only.
  int32_t index1 = 0;
  int32_t index2 = 0;
  template <class V>
  void fields(V& v) {
    v(type, mainindex, index1, index2);
  }
};

struct S_UpgradeOneEquip : Packet<S_UpgradeOneEquip, Protocols::S_UpgradeOneEquip> {
  using Reward = ::Reward;
  int32_t code = 0;  // 1 success, 2 failure
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(code, rewards);
  }
};

struct C_UpgradeAllEquip : Packet<C_UpgradeAllEquip, Protocols::C_UpgradeAllEquip> {
  template <class V>
  void fields(V&) {}
};

struct S_UpgradeAllEquip : Packet<S_UpgradeAllEquip, Protocols::S_UpgradeAllEquip> {
  using Reward = ::Reward;
  int32_t code = 0;  // 1 success, 2 failure
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(code, rewards);
  }
};
