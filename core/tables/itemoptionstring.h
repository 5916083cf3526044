#pragma once
// Item option texts; "<0>" to "<2>" are filled from the option values.
//
//   // nullptr when there is no such row:
//   const SOTable::ItemOptionStringInfo* row = tables.itemoptionstring.GetItemOptionStringInfo(key);
//   // every row, in stored order:
//   for (const auto& [key, row] : tables.itemoptionstring.GetItemOptionStringInfoAll()) ...
//
// Stored as "Tables/itemoptionstring": {"mVersion": 1, "_ItemOptionStringInfoItems": [ {"_Id": ...}, ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct ItemOptionStringInfo : TableRow<ItemOptionStringInfo> {
  static constexpr const char* kName = "ItemOptionStringInfo";

  int32_t id = 0;
  std::string descript;

  static constexpr auto kKey = &ItemOptionStringInfo::id;

  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("id", r.id);
    visit("descript", r.descript);
  }
};

class itemoptionstring : public Table<ItemOptionStringInfo, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/itemoptionstring";

  const ItemOptionStringInfo* GetItemOptionStringInfo(int32_t id) { return find(id); }
  const Dic& GetItemOptionStringInfoAll() { return all(); }
  void SetDicItemOptionStringInfo() { setDic(); }
};

}  // namespace SOTable
