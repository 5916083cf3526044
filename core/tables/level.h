#pragma once
// An old level table; never loaded.
//
//   const SOTable::expInfo* row = tables.level.GetexpInfo(key);   // nullptr: no such row
//   for (const auto& [key, row] : tables.level.GetexpInfoAll()) ...      // stored order
//
// Stored as "Tables/level": {"mVersion": 1, "_expInfoItems": [ {"_Level": ...}, ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct expInfo : TableRow<expInfo> {
  static constexpr const char* kName = "expInfo";

  int32_t level = 0;
  int32_t exp = 0;

  static constexpr auto kKey = &expInfo::level;

  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("level", r.level);
    visit("exp", r.exp);
  }
};

class level : public Table<expInfo, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/level";

  const expInfo* GetexpInfo(int32_t level) { return find(level); }
  const Dic& GetexpInfoAll() { return all(); }
  void SetDicexpInfo() { setDic(); }
};

}  // namespace SOTable
