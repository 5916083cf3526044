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

#include "core/tables/RowFields.h"
#include "core/tables/Table.h"

namespace SOTable {

struct EquipmentMaterialsInfo {
  static constexpr const char* kName = "EquipmentMaterialsInfo";
  static constexpr const char* kItemsField = "_EquipmentMaterialsInfoItems";

  int32_t level = 0;
  int32_t gold = 0;
  int32_t scroll = 0;
  int32_t mVersion = 0;

  int32_t key() const { return level; }
  EquipmentMaterialsInfo& Init(int32_t version) {
    mVersion = version;
    return *this;
  }
  std::string ToString() const { return rowToString(*this); }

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
