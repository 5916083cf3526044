#pragma once
// DNA levels, numbered 1 to the number of rows; four places each (entry 3 is the special place).
//
//   const SOTable::ArtifactInfo* row = tables.artifact.GetArtifactInfo(key);   // nullptr: no such row
//   for (const auto& [key, row] : tables.artifact.GetArtifactInfoAll()) ...      // stored order
//
// Stored as "Tables/artifact": {"mVersion": 1, "_ArtifactInfoItems": [ {"_Id": ...}, ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct ArtifactInfo : TableRow<ArtifactInfo> {
  static constexpr const char* kName = "ArtifactInfo";

  int32_t id = 0;
  std::vector<int32_t> options;
  std::vector<float> values;
  std::vector<int32_t> materials;

  static constexpr auto kKey = &ArtifactInfo::id;

  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("id", r.id);
    visit("options", r.options);
    visit("values", r.values);
    visit("materials", r.materials);
  }
};

class artifact : public Table<ArtifactInfo, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/artifact";

  const ArtifactInfo* GetArtifactInfo(int32_t id) { return find(id); }
  const Dic& GetArtifactInfoAll() { return all(); }
  void SetDicArtifactInfo() { setDic(); }
};

}  // namespace SOTable
