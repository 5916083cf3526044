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

#include "core/tables/RowFields.h"
#include "core/tables/Table.h"

namespace SOTable {

struct ItemOptionStringInfo {
  static constexpr const char* kName = "ItemOptionStringInfo";
  static constexpr const char* kItemsField = "_ItemOptionStringInfoItems";

  int32_t id = 0;
  std::string descript;
  int32_t mVersion = 0;

  int32_t key() const { return id; }
  ItemOptionStringInfo& Init(int32_t version) {
    mVersion = version;
    return *this;
  }
  std::string ToString() const { return rowToString(*this); }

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
