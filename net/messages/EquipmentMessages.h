#pragma once
// The player's equipment: the owned items with scroll and material stacks, the six worn
// slots, level-ups, the preview and execution of level and grade resets, wearing an item.

#include <cstdint>
#include <vector>

#include "net/messages/ScrollCounts.h"
#include "net/wire/Packet.h"
#include "net/wire/Reward.h"

// Items are named by their server index, a positive number the server gives every owned
// piece of equipment; scroll and material stacks have none.

struct C_EquipList : Packet<C_EquipList, Protocols::C_EquipList> {
  template <class V>
  void fields(V&) {}
};

struct S_EquipList : Packet<S_EquipList, Protocols::S_EquipList>, ScrollCounts {
  struct Equipitem {
    int32_t index = 0;  // server index
    int32_t itemcode = 0;
    int32_t grade = 0;  // ItemGrade
    int32_t level = 0;
    template <class V>
    void fields(V& v) {
      v(index, itemcode, grade, level);
    }
  };

  std::vector<Equipitem> equipitems;
  // After the scroll stacks, the material stacks of grades Epic, Legend and Mythic.
  int32_t epicweapon = 0;
  int32_t epicnecklace = 0;
  int32_t epicgloves = 0;
  int32_t epicarmor = 0;
  int32_t epicpants = 0;
  int32_t epicshoes = 0;
  int32_t legendweapon = 0;
  int32_t legendnecklace = 0;
  int32_t legendgloves = 0;
  int32_t legendarmor = 0;
  int32_t legendpants = 0;
  int32_t legendshoes = 0;
  int32_t mythicweapon = 0;
  int32_t mythicnecklace = 0;
  int32_t mythicgloves = 0;
  int32_t mythicarmor = 0;
  int32_t mythicpants = 0;
  int32_t mythicshoes = 0;
  template <class V>
  void fields(V& v) {
    v(equipitems, scrolls(), epicweapon, epicnecklace, epicgloves, epicarmor, epicpants, epicshoes,
      legendweapon, legendnecklace, legendgloves, legendarmor, legendpants, legendshoes, mythicweapon,
      mythicnecklace, mythicgloves, mythicarmor, mythicpants, mythicshoes);
  }
};

struct C_WearEquip : Packet<C_WearEquip, Protocols::C_WearEquip> {
  template <class V>
  void fields(V&) {}
};

// The server index worn in each slot; 0 or less names no item.
struct S_WearEquip : Packet<S_WearEquip, Protocols::S_WearEquip> {
  int32_t weapon = 0;
  int32_t necklace = 0;
  int32_t gloves = 0;
  int32_t armor = 0;
  int32_t pants = 0;
  int32_t shoes = 0;
  template <class V>
  void fields(V& v) {
    v(weapon, necklace, gloves, armor, pants, shoes);
  }
};

struct C_LevelUpEquip : Packet<C_LevelUpEquip, Protocols::C_LevelUpEquip> {
  int32_t index = 0;
  template <class V>
  void fields(V& v) {
    v(index);
  }
};

// The item's new level and the player's scrolls and gold after a level-up; both level-up
// answers are this record.
struct EquipLevelUpResult : ScrollCounts {
  int32_t index = 0;
  int32_t level = 0;
  int32_t gold = 0;
  template <class V>
  void fields(V& v) {
    v(index, level, scrolls(), gold);
  }
};

struct S_LevelUpEquip : Packet<S_LevelUpEquip, Protocols::S_LevelUpEquip>, EquipLevelUpResult {};

// The server decides how many levels it grants.
struct C_LevelUpAllEquip : Packet<C_LevelUpAllEquip, Protocols::C_LevelUpAllEquip> {
  int32_t index = 0;
  template <class V>
  void fields(V& v) {
    v(index);
  }
};

struct S_LevelUpAllEquip : Packet<S_LevelUpAllEquip, Protocols::S_LevelUpAllEquip>, EquipLevelUpResult {};

// Asks what a reset would return. type: 0 level reset, 1 grade reset.
struct C_ResetExpected : Packet<C_ResetExpected, Protocols::C_ResetExpected> {
  int32_t index = 0;
  int32_t type = 0;
  template <class V>
  void fields(V& v) {
    v(index, type);
  }
};

struct S_ResetExpected : Packet<S_ResetExpected, Protocols::S_ResetExpected> {
  using Reward = ::Reward;
  int32_t type = 0;
  std::vector<Reward> rewards;  // what the reset would return
  template <class V>
  void fields(V& v) {
    v(type, rewards);
  }
};

// Performs the reset. type: 0 level reset, 1 grade reset.
struct C_ResetEquip : Packet<C_ResetEquip, Protocols::C_ResetEquip> {
  int32_t index = 0;
  int32_t type = 0;
  template <class V>
  void fields(V& v) {
    v(index, type);
  }
};

struct S_ResetEquip : Packet<S_ResetEquip, Protocols::S_ResetEquip> {
  using Reward = ::Reward;
  int32_t type = 0;
  std::vector<Reward> rewards;  // what the reset returned
  template <class V>
  void fields(V& v) {
    v(type, rewards);
  }
};

// index -1 takes the slot's item off.
struct C_TakeOnEquip : Packet<C_TakeOnEquip, Protocols::C_TakeOnEquip> {
  int32_t index = 0;
  int32_t part = 0;  // EParts slot, Weapon 0 to Shoes 5
  template <class V>
  void fields(V& v) {
    v(index, part);
  }
};

// index: the item that was worn in the slot before.
struct S_TakeOnEquip : Packet<S_TakeOnEquip, Protocols::S_TakeOnEquip> {
  int32_t index = 0;
  int32_t part = 0;  // EParts slot
  template <class V>
  void fields(V& v) {
    v(index, part);
  }
};
