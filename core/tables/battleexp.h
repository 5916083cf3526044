#pragma once
// The in-stage level curve, one row per level from 1.
//
//   const SOTable::BattleExp* row = tables.battleexp.GetBattleExp(key);   // nullptr: no such row
//   for (const auto& [key, row] : tables.battleexp.GetBattleExpAll()) ...      // stored order
//
// Stored as "Tables/battleexp": {"mVersion": 1, "_BattleExpItems": [ {"_Level": ...}, ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct BattleExp : TableRow<BattleExp> {
  static constexpr const char* kName = "BattleExp";

  int32_t Level = 0;
  int32_t Exp = 0;
  std::vector<int32_t> ExpRate;

  static constexpr auto kKey = &BattleExp::Level;

  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("Level", r.Level);
    visit("Exp", r.Exp);
    visit("ExpRate", r.ExpRate);
  }
};

class battleexp : public Table<BattleExp, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/battleexp";

  const BattleExp* GetBattleExp(int32_t Level) { return find(Level); }
  const Dic& GetBattleExpAll() { return all(); }
  void SetDicBattleExp() { setDic(); }
};

}  // namespace SOTable
