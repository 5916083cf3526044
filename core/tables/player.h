#pragma once
// Account levels of the player; loaded, read by nothing.
//
//   const SOTable::PlayerInfo* row = tables.player.GetPlayerInfo(key);   // nullptr: no such row
//   for (const auto& [key, row] : tables.player.GetPlayerInfoAll()) ...      // stored order
//
// Stored as "Tables/player": {"mVersion": 1, "_PlayerInfoItems": [ {"_Id": ...}, ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct PlayerInfo : TableRow<PlayerInfo> {
  static constexpr const char* kName = "PlayerInfo";

  int32_t id = 0;
  int32_t exp = 0;
  int32_t force = 0;
  int32_t hp = 0;
  std::vector<int32_t> rewards;
  std::vector<int32_t> values;

  static constexpr auto kKey = &PlayerInfo::id;

  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("id", r.id);
    visit("exp", r.exp);
    visit("force", r.force);
    visit("hp", r.hp);
    visit("rewards", r.rewards);
    visit("values", r.values);
  }
};

class player : public Table<PlayerInfo, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/player";

  const PlayerInfo* GetPlayerInfo(int32_t id) { return find(id); }
  const Dic& GetPlayerInfoAll() { return all(); }
  void SetDicPlayerInfo() { setDic(); }
};

}  // namespace SOTable
