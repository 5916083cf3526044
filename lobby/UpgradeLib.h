#pragma once
// An estimate of what merging every low-grade item would leave, by score: a Common is worth
// 1, an Uncommon 3, a Rare 9 and an Epic 27, and three of a grade make one of the next.
//
//   UpgradeLib lib;
//   for (const auto& item : inventory) lib.Insert(*item);   // level-1 Common to Rare only
//   bool merges = lib.CalcCount();                          // result.delete* > 0 somewhere
//
// No screen uses it; it keeps its own copies of the items.

#include <cstdint>
#include <vector>

#include "core/PlayerInfo.h"

class UpgradeLib {
 public:
  static constexpr int32_t COMMONSCORE = 1;
  static constexpr int32_t UNCOMMONSCORE = 3;
  static constexpr int32_t RARESCORE = 9;
  static constexpr int32_t EPICSCORE = 27;

  struct Result {
    int32_t itemcode = 0;
    int32_t inputCommon = 0, inputUncommon = 0, inputRare = 0;
    int32_t deleteCommon = 0, deleteUncommon = 0, deleteRare = 0;
    int32_t resultCommon = 0, resultUncommon = 0, resultRare = 0, resultEpic = 0;
  };

  std::vector<ItemInfo> Common, Uncommon, Rare;
  Result result;
  int32_t TotalScore = 0;
  int32_t CommonCount = 0, UncommonCount = 0, RareCount = 0, EpicCount = 0;

  void Insert(const ItemInfo& equip);
  void DeleteAll();
  void SumScore();
  // The counts the score makes, what is added and removed per grade; the lists are emptied.
  bool CalcCount();
  void SettingItem(int32_t code) { result.itemcode = code; }
};
