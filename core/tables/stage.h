#pragma once
// The stages, numbered 1 to the number of rows.
//
//   const SOTable::StageInfo* row = tables.stage.GetStageInfo(key);   // nullptr: no such row
//   for (const auto& [key, row] : tables.stage.GetStageInfoAll()) ...      // stored order
//
// Stored as "Tables/stage": {"mVersion": 1, "_StageInfoItems": [ {"_Id": ...}, ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct StageInfo : TableRow<StageInfo> {
  static constexpr const char* kName = "StageInfo";

  int32_t id = 0;
  std::string name;
  std::string FileName;
  std::string WaveName;
  std::string icon;
  std::string Maptype;
  std::string descript;
  std::vector<int32_t> rewards;
  std::vector<int32_t> values;
  std::vector<float> challenge;
  std::string disaster;
  std::string bgm;
  std::vector<float> stagepack_color;

  static constexpr auto kKey = &StageInfo::id;

  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("id", r.id);
    visit("name", r.name);
    visit("FileName", r.FileName);
    visit("WaveName", r.WaveName);
    visit("icon", r.icon);
    visit("Maptype", r.Maptype);
    visit("descript", r.descript);
    visit("rewards", r.rewards);
    visit("values", r.values);
    visit("challenge", r.challenge);
    visit("disaster", r.disaster);
    visit("bgm", r.bgm);
    visit("stagepack_color", r.stagepack_color);
  }
};

class stage : public Table<StageInfo, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/stage";

  const StageInfo* GetStageInfo(int32_t id) { return find(id); }
  const Dic& GetStageInfoAll() { return all(); }
  void SetDicStageInfo() { setDic(); }
};

}  // namespace SOTable
