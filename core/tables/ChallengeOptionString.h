#pragma once
// Texts of the challenge modifiers; rows 1 to 5 are shown by the challenge start popup.
//
//   const SOTable::ChallengOptionStringInfo* row =
//   tables.ChallengeOptionString.GetChallengOptionStringInfo(key);   // nullptr: no such row for (const auto&
//   [key, row] : tables.ChallengeOptionString.GetChallengOptionStringInfoAll()) ...      // stored order
//
// Stored as "Tables/ChallengeOptionString": {"mVersion": 1, "_ChallengOptionStringInfoItems": [ {"_Id": ...},
// ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct ChallengOptionStringInfo : TableRow<ChallengOptionStringInfo> {
  static constexpr const char* kName = "ChallengOptionStringInfo";

  int32_t id = 0;
  std::string descript;

  static constexpr auto kKey = &ChallengOptionStringInfo::id;

  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("id", r.id);
    visit("descript", r.descript);
  }
};

class ChallengeOptionString : public Table<ChallengOptionStringInfo, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/ChallengeOptionString";

  const ChallengOptionStringInfo* GetChallengOptionStringInfo(int32_t id) { return find(id); }
  const Dic& GetChallengOptionStringInfoAll() { return all(); }
  void SetDicChallengOptionStringInfo() { setDic(); }
};

}  // namespace SOTable
