/*
 * Sorts level-1 items into three lists by grade, sums their score and splits the total from the
 * highest grade down; CalcCount empties the lists at its end, so each calculation needs its own
 * round of Insert calls.
 */
#include "lobby/UpgradeLib.h"

#include <algorithm>

void UpgradeLib::Insert(const ItemInfo& equip) {
  if (equip.level != 1) return;
  switch (equip.grade) {
    case ItemGrade::Common: Common.push_back(equip); break;
    case ItemGrade::Uncommon: Uncommon.push_back(equip); break;
    case ItemGrade::Rare: Rare.push_back(equip); break;
    default: break;
  }
}

void UpgradeLib::DeleteAll() {
  Common.clear();
  Uncommon.clear();
  Rare.clear();
}

void UpgradeLib::SumScore() {
  TotalScore = static_cast<int32_t>(Common.size()) * COMMONSCORE +
               static_cast<int32_t>(Uncommon.size()) * UNCOMMONSCORE +
               static_cast<int32_t>(Rare.size()) * RARESCORE;
}

bool UpgradeLib::CalcCount() {
  const int32_t c = static_cast<int32_t>(Common.size());
  const int32_t u = static_cast<int32_t>(Uncommon.size());
  const int32_t r = static_cast<int32_t>(Rare.size());
  result.inputCommon = c;
  result.inputUncommon = u;
  result.inputRare = r;
  SumScore();
  const int32_t t = TotalScore;
  // Each remainder passes to the next lower grade. 7 Common, 4 Uncommon and 1 Rare score 7 + 12 +
  // 9 = 28: one Epic and one Common remain, so 6 Common, 4 Uncommon and 1 Rare count as deleted.
  EpicCount = t / EPICSCORE;
  RareCount = (t % EPICSCORE) / RARESCORE;
  UncommonCount = (t % RARESCORE) / UNCOMMONSCORE;
  CommonCount = t % UNCOMMONSCORE;
  result.resultEpic = std::max(EpicCount, 0);
  result.resultRare = std::max(RareCount - r, 0);
  result.resultUncommon = std::max(UncommonCount - u, 0);
  result.resultCommon = std::max(CommonCount - c, 0);
  result.deleteRare = std::max(r - RareCount, 0);
  result.deleteUncommon = std::max(u - UncommonCount, 0);
  result.deleteCommon = std::max(c - CommonCount, 0);
  TotalScore = CommonCount;
  DeleteAll();
  return result.deleteCommon > 0 || result.deleteUncommon > 0 || result.deleteRare > 0;
}
