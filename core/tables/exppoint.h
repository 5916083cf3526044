#pragma once
// The experience gem kinds 1, 2 and 3.
//
//   const SOTable::ExpInfo* row = tables.exppoint.GetExpInfo(key);   // nullptr: no such row
//   for (const auto& [key, row] : tables.exppoint.GetExpInfoAll()) ...      // stored order
//
// Stored as "Tables/exppoint": {"mVersion": 1, "_ExpInfoItems": [ {"_Index": ...}, ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct ExpInfo : TableRow<ExpInfo> {
  static constexpr const char* kName = "ExpInfo";

  int32_t index = 0;
  std::string Color;
  int32_t Exp = 0;

  static constexpr auto kKey = &ExpInfo::index;

  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("index", r.index);
    visit("Color", r.Color);
    visit("Exp", r.Exp);
  }
};

class exppoint : public Table<ExpInfo, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/exppoint";

  const ExpInfo* GetExpInfo(int32_t index) { return find(index); }
  const Dic& GetExpInfoAll() { return all(); }
  void SetDicExpInfo() { setDic(); }
};

}  // namespace SOTable
