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

#include "core/tables/RowFields.h"
#include "core/tables/Table.h"

namespace SOTable {

struct EquipmentMaxLevelInfo {
  static constexpr const char* kName = "EquipmentMaxLevelInfo";
  static constexpr const char* kItemsField = "_EquipmentMaxLevelInfoItems";

  int32_t grade = 0;
  int32_t maxLevel = 0;
  int32_t mVersion = 0;

  int32_t key() const { return grade; }
  EquipmentMaxLevelInfo& Init(int32_t version) {
    mVersion = version;
    return *this;
  }
  std::string ToString() const { return rowToString(*this); }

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
