#pragma once
// The highest level of each equipment grade.
//
//   // nullptr when there is no such row:
//   const SOTable::EquipmentMaxLevelInfo* row = tables.equipmentlevel.GetEquipmentMaxLevelInfo(key);
//   // every row, in stored order:
//   for (const auto& [key, row] : tables.equipmentlevel.GetEquipmentMaxLevelInfoAll()) ...
//
// Stored as "Tables/equipmentlevel": {"mVersion": 1, "_EquipmentMaxLevelInfoItems": [ {"_Grade": ...}, ...
// ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct EquipmentMaxLevelInfo : TableRow<EquipmentMaxLevelInfo> {
  static constexpr const char* kName = "EquipmentMaxLevelInfo";

  int32_t grade = 0;
  int32_t maxLevel = 0;

  static constexpr auto kKey = &EquipmentMaxLevelInfo::grade;

  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("grade", r.grade);
    visit("maxLevel", r.maxLevel);
  }
};

class equipmentlevel : public Table<EquipmentMaxLevelInfo, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/equipmentlevel";

  const EquipmentMaxLevelInfo* GetEquipmentMaxLevelInfo(int32_t grade) { return find(grade); }
  const Dic& GetEquipmentMaxLevelInfoAll() { return all(); }
  void SetDicEquipmentMaxLevelInfo() { setDic(); }
};

}  // namespace SOTable
