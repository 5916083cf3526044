#pragma once
// The icon and frame names of a reward entry, by its kind, item code and grade, and the
// sprites they name in the HUD's icon table and the game's icon sheet.
//
//   RewardIconNames names = rewardIconNames(reward.type, reward.itemcode, reward.grade, data.items);
//   // names.icon: "icon_gem_03", an item's icon, or empty (no icon); names.frame: "icon_bg_epic"
//
// A missing item row or a grade outside the table's grades is logged and gives the default
// frame; an item row's icon is looked up in the game icon sheet by the caller.

#include <cstdint>
#include <string>

#include "core/tables/item.h"
#include "net/wire/Reward.h"

inline constexpr const char* kDefaultRewardFrame = "icon_bg_common";

struct RewardIconNames {
  std::string icon;   // empty: no icon
  bool gameIcon = false;  // the icon is an item's, in the game icon sheet (else the HUD table)
  std::string frame;  // always a name of the HUD table
};

// "icon_bg_legend1" for an Equip item of grade 7, "icon_bg_alternative_legend1" for a
// Material one, "icon_bg_common" for any other type; a grade outside 0..11 is logged and
// gives "icon_bg_common".
std::string getItemBgSpriteName(SOTable::ItemInfo::eType type, int32_t grade);

// The icon name of getRewardIcon (empty for BOX, ENERGY and unknown codes) and the frame of
// getRewardBgIcon. An ITEM without its item row logs "item not found:" and the code.
RewardIconNames rewardIconNames(int32_t type, int32_t itemcode, int32_t grade, SOTable::item& items);
