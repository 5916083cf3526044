#pragma once
// Daily reward templates; never loaded.
//
//   const SOTable::DailyRewardsInfo* row = tables.dailyrewards.GetDailyRewardsInfo(key);   // nullptr: no
//   such row for (const auto& [key, row] : tables.dailyrewards.GetDailyRewardsInfoAll()) ...      // stored
//   order
//
// Stored as "Tables/dailyrewards": {"mVersion": 1, "_DailyRewardsInfoItems": [ {"_Id": ...}, ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct DailyRewardsInfo : TableRow<DailyRewardsInfo> {
  static constexpr const char* kName = "DailyRewardsInfo";

  int32_t id = 0;
  std::vector<int32_t> type;
  std::vector<int32_t> grade;
  std::vector<int32_t> itemcode;
  std::vector<int32_t> amount;

  static constexpr auto kKey = &DailyRewardsInfo::id;

  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("id", r.id);
    visit("type", r.type);
    visit("grade", r.grade);
    visit("itemcode", r.itemcode);
    visit("amount", r.amount);
  }
};

class dailyrewards : public Table<DailyRewardsInfo, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/dailyrewards";

  const DailyRewardsInfo* GetDailyRewardsInfo(int32_t id) { return find(id); }
  const Dic& GetDailyRewardsInfoAll() { return all(); }
  void SetDicDailyRewardsInfo() { setDic(); }
};

}  // namespace SOTable
