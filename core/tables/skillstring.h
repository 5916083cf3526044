#pragma once
// Level-up card descriptions; "<0>" and "<1>" are filled by the card.
//
//   // nullptr when there is no such row:
//   const SOTable::skillstringinfo* row = tables.skillstring.Getskillstringinfo(key);
//   // every row, in stored order:
//   for (const auto& [key, row] : tables.skillstring.GetskillstringinfoAll()) ...
//
// Stored as "Tables/skillstring": {"mVersion": 1, "_skillstringinfoItems": [ {"_Id": ...}, ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct skillstringinfo : TableRow<skillstringinfo> {
  static constexpr const char* kName = "skillstringinfo";

  int32_t id = 0;
  std::string descript;

  static constexpr auto kKey = &skillstringinfo::id;

  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("id", r.id);
    visit("descript", r.descript);
  }
};

class skillstring : public Table<skillstringinfo, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/skillstring";

  const skillstringinfo* Getskillstringinfo(int32_t id) { return find(id); }
  const Dic& GetskillstringinfoAll() { return all(); }
  void SetDicskillstringinfo() { setDic(); }
};

}  // namespace SOTable
