#pragma once
// What every table row has besides its own fields: a class name, the version of its table,
// a key, Init and ToString.
//
//   struct BattleExp : TableRow<BattleExp> {
//     static constexpr const char* kName = "BattleExp";   // also names the stored list
//     int32_t Level = 0;
//     int32_t Exp = 0;
//     static constexpr auto kKey = &BattleExp::Level;
//     template <class Self, class Visit> static void fields(Self& r, Visit&& visit) { ... }
//   };
//   row.key();       // the Level
//   row.ToString();  // "[BattleExp]{Level:3, Exp:120}"
//
// fields() lists the stored fields in order (RowFields.h); mVersion is not one of them.

#include <cstdint>
#include <string>

#include "core/tables/RowFields.h"

namespace SOTable {

template <class Derived>
struct TableRow {
  // The version of the row's table when the table's map was built.
  int32_t mVersion = 0;

  // The stored list of the table document: "_" + class name + "Items".
  static std::string itemsField() { return std::string("_") + Derived::kName + "Items"; }

  decltype(auto) key() const { return self().*Derived::kKey; }

  // Stamps the table's version; called once, when the table's map is built.
  Derived& Init(int32_t version) {
    mVersion = version;
    return static_cast<Derived&>(*this);
  }

  // "[Class]{property:value, ...}" in field order.
  std::string ToString() const { return rowToString(self()); }

 private:
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};

}  // namespace SOTable
