#pragma once
// The two records that many server messages repeat with one layout.

#include <cstdint>

enum class RewardType : int32_t {
  GEM = 0,
  GOLD = 1,
  ITEM = 2,
  KEY = 3,
  BOX = 4,
  REVIVAL = 5,
  TROPHY = 6,
  GENE = 7,
  EXP = 8,
  ENERGY = 9,
};

// 16 bytes on the wire.
struct Reward {
  int32_t type = 0;  // RewardType
  int32_t count = 0;
  // ITEM: item table id; KEY: which of the three box keys; otherwise a sub-kind for the icon.
  int32_t itemcode = 0;
  int32_t grade = 0;  // ItemGrade of an equipment reward

  template <class V>
  void fields(V& v) {
    v(type, count, itemcode, grade);
  }
  bool operator==(const Reward&) const = default;
};

// 12 bytes on the wire.
struct StageRewardInfo {
  int32_t stage = 0;
  int32_t level = 0;  // mission 1 to 3
  int32_t state = 0;  // claim state as the server reports it

  template <class V>
  void fields(V& v) {
    v(stage, level, state);
  }
  bool operator==(const StageRewardInfo&) const = default;
};
