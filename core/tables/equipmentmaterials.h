#pragma once
// What one equipment level-up from a level costs.
//
//   // nullptr when there is no such row:
//   const SOTable::EquipmentMaterialsInfo* row = tables.equipmentmaterials.GetEquipmentMaterialsInfo(key);
//   // every row, in stored order:
//   for (const auto& [key, row] : tables.equipmentmaterials.GetEquipmentMaterialsInfoAll()) ...
//
// Stored as "Tables/equipmentmaterials": {"mVersion": 1, "_EquipmentMaterialsInfoItems": [ {"_Level": ...},
// ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct EquipmentMaterialsInfo : TableRow<EquipmentMaterialsInfo> {
  static constexpr const char* kName = "EquipmentMaterialsInfo";

  int32_t level = 0;
  int32_t gold = 0;
  int32_t scroll = 0;

  static constexpr auto kKey = &EquipmentMaterialsInfo::level;

  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("level", r.level);
    visit("gold", r.gold);
    visit("scroll", r.scroll);
  }
};

class equipmentmaterials : public Table<EquipmentMaterialsInfo, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/equipmentmaterials";

  const EquipmentMaterialsInfo* GetEquipmentMaterialsInfo(int32_t level) { return find(level); }
  const Dic& GetEquipmentMaterialsInfoAll() { return all(); }
  void SetDicEquipmentMaterialsInfo() { setDic(); }
};

}  // namespace SOTable
