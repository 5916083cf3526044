/*
 * Declares a quest text row and the table that finds rows by their id. The row names its members
 * once, in fields, and hands them one by one to whatever visitor it is given. The table adds no
 * state: its methods forward to find, all and setDic of the Table base.
 */
#pragma once
// Quest texts and where their go-to button leads.
//
//   const SOTable::QuestString* row = tables.queststring.GetQuestString(key);   // nullptr: no such row
//   for (const auto& [key, row] : tables.queststring.GetQuestStringAll()) ...      // stored order
//
// Stored as "Tables/queststring": {"mVersion": 1, "_QuestStringItems": [ {"_Id": ...}, ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct QuestString : TableRow<QuestString> {
  static constexpr const char* kName = "QuestString";

  // The numbers are written out so that adding an enumerator in the middle cannot renumber the
  // rest. A new one also needs a line in kNames.
  enum class eType : int32_t {
    Default = 0,
    None = 1,
    Home = 2,
    ShopDaily = 3,
    Weapons = 4,
    ShopChest = 5,
    HomePatrol = 6,
    HomeEnergy = 7,
    WeaponsMerge = 8,
    Challenge = 9,
    Shop = 10,
    Dna = 11
  };

  int32_t id = 0;
  std::string descript;
  eType type = eType::Default;

  static constexpr auto kKey = &QuestString::id;

  // Self is deduced, so one list serves both const and mutable rows. A member left out here is not
  // seen by a visitor.
  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("id", r.id);
    visit("descript", r.descript);
    visit("type", r.type);
  }
};

// The argument's value is ignored; its type alone picks the overload.
inline std::span<const EnumName<QuestString::eType>> enumNames(QuestString::eType) {
  using E = QuestString::eType;
  // Static storage keeps the returned span valid after the call. A thirteenth entry does not
  // compile until the size is raised.
  static constexpr std::array<EnumName<E>, 12> kNames{{{"Default", E::Default},
                                                       {"None", E::None},
                                                       {"Home", E::Home},
                                                       {"ShopDaily", E::ShopDaily},
                                                       {"Weapons", E::Weapons},
                                                       {"ShopChest", E::ShopChest},
                                                       {"HomePatrol", E::HomePatrol},
                                                       {"HomeEnergy", E::HomeEnergy},
                                                       {"WeaponsMerge", E::WeaponsMerge},
                                                       {"Challenge", E::Challenge},
                                                       {"Shop", E::Shop},
                                                       {"Dna", E::Dna}}};
  return kNames;
}

class queststring : public Table<QuestString, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/queststring";

  const QuestString* GetQuestString(int32_t id) { return find(id); }
  const Dic& GetQuestStringAll() { return all(); }
  void SetDicQuestString() { setDic(); }
};

}  // namespace SOTable
