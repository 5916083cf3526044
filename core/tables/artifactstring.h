#pragma once
// DNA item names, icons and descriptions.
//
//   const SOTable::ArtifactStringInfo* row = tables.artifactstring.GetArtifactStringInfo(key);   // nullptr:
//   no such row for (const auto& [key, row] : tables.artifactstring.GetArtifactStringInfoAll()) ...      //
//   stored order
//
// Stored as "Tables/artifactstring": {"mVersion": 1, "_ArtifactStringInfoItems": [ {"_Id": ...}, ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct ArtifactStringInfo : TableRow<ArtifactStringInfo> {
  static constexpr const char* kName = "ArtifactStringInfo";

  int32_t id = 0;
  std::string name;
  std::string icon;
  std::string descript;

  static constexpr auto kKey = &ArtifactStringInfo::id;

  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("id", r.id);
    visit("name", r.name);
    visit("icon", r.icon);
    visit("descript", r.descript);
  }
};

class artifactstring : public Table<ArtifactStringInfo, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/artifactstring";

  const ArtifactStringInfo* GetArtifactStringInfo(int32_t id) { return find(id); }
  const Dic& GetArtifactStringInfoAll() { return all(); }
  void SetDicArtifactStringInfo() { setDic(); }
};

}  // namespace SOTable
