/*
 * Holds item definitions, from equipment to materials, in one table keyed by id. Type and parts
 * classify a row, and datamanager::getItemId searches on that pair to turn a kind of item into an
 * id. Rows arrive through datamanager::loadTable, which reads the document at kPath and passes the
 * finished list to the table. After that the getters give read-only access, by id or over the
 * whole table.
 */
#pragma once
// Equipment, scrolls and materials; arrays marked per grade hold twelve entries.
//
//   const SOTable::ItemInfo* row = tables.item.GetItemInfo(key);   // nullptr: no such row
//   for (const auto& [key, row] : tables.item.GetItemInfoAll()) ...      // stored order
//
// Stored as "Tables/item": {"mVersion": 1, "_ItemInfoItems": [ {"_Id": ...}, ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct ItemInfo : TableRow<ItemInfo> {
  static constexpr const char* kName = "ItemInfo";

  // Default is what a newly built row holds until a value is read into it. The numbers are
  // explicit, so keep them when adding or moving names.
  enum class eType : int32_t { Default = 0, Equip = 1, Material = 2, Design = 3 };
  // Works together with eType: a search for Design and Weapon compares 3 and 1 and finds the first
  // weapon scroll row.
  enum class eParts : int32_t {
    Default = 0,
    Weapon = 1,
    Necklace = 2,
    Gloves = 3,
    Armor = 4,
    Pants = 5,
    Shoes = 6,
    Disable = 7
  };

  int32_t id = 0;
  std::string name;
  std::string FileName;
  eType Type = eType::Default;
  std::string baseAction;
  int32_t baseSkill = 0;
  std::string icon;
  eParts parts = eParts::Default;
  std::string descript;
  int32_t scount = 0;
  // The lists start empty and nothing here fixes their length, so check the size before indexing.
  std::vector<int32_t> values;
  std::vector<int32_t> values2;
  std::vector<int32_t> options;
  std::vector<float> optionvalue;
  std::vector<float> optionvalue1;
  std::vector<float> optionvalue2;
  std::vector<int32_t> optiondescript;

  // Points at the field that identifies a row; its type must stay in step with Table's key type
  // below.
  static constexpr auto kKey = &ItemInfo::id;

  // Visits the fields for const and mutable rows alike. When adding a member, add it here too, or
  // visitors will not see it and it stays at its default.
  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("id", r.id);
    visit("name", r.name);
    visit("FileName", r.FileName);
    visit("Type", r.Type);
    visit("baseAction", r.baseAction);
    visit("baseSkill", r.baseSkill);
    visit("icon", r.icon);
    visit("parts", r.parts);
    visit("descript", r.descript);
    visit("scount", r.scount);
    visit("values", r.values);
    visit("values2", r.values2);
    visit("options", r.options);
    visit("optionvalue", r.optionvalue);
    visit("optionvalue1", r.optionvalue1);
    visit("optionvalue2", r.optionvalue2);
    visit("optiondescript", r.optiondescript);
  }
};

// Chosen by argument type alone, so any eType value returns the same full list.
inline std::span<const EnumName<ItemInfo::eType>> enumNames(ItemInfo::eType) {
  using E = ItemInfo::eType;
  static constexpr std::array<EnumName<E>, 4> kNames{
      {{"Default", E::Default}, {"Equip", E::Equip}, {"Material", E::Material}, {"Design", E::Design}}};
  return kNames;
}

// A separate overload for slots; the argument's type tells it apart from the one above.
inline std::span<const EnumName<ItemInfo::eParts>> enumNames(ItemInfo::eParts) {
  using E = ItemInfo::eParts;
  // The count is part of the array type: a new slot needs both a new pair and a larger count, as
  // an extra pair alone does not compile. Static storage lets the span outlive the call.
  static constexpr std::array<EnumName<E>, 8> kNames{{{"Default", E::Default},
                                                      {"Weapon", E::Weapon},
                                                      {"Necklace", E::Necklace},
                                                      {"Gloves", E::Gloves},
                                                      {"Armor", E::Armor},
                                                      {"Pants", E::Pants},
                                                      {"Shoes", E::Shoes},
                                                      {"Disable", E::Disable}}};
  return kNames;
}

class item : public Table<ItemInfo, int32_t> {
 public:
  // Path without extension; datamanager adds ".json" when it names the file in a problem, giving
  // "Tables/item.json".
  static constexpr const char* kPath = "Tables/item";

  const ItemInfo* GetItemInfo(int32_t id) { return find(id); }
  const Dic& GetItemInfoAll() { return all(); }
  void SetDicItemInfo() { setDic(); }
};

}  // namespace SOTable
