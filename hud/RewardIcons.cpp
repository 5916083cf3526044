/*
 * Turns a reward's kind, item code and grade into the names of its icon and frame; loading the
 * sprites is left to the caller. rewardIconNames starts from no icon and the default frame, then
 * overwrites them by kind: fixed names, the key helpers, or the item row together with
 * getItemBgSpriteName. It keeps no state between calls, so icon and frame can be asked for
 * separately.
 */
#include "hud/RewardIcons.h"

#include <array>

#include "engine/core/Log.h"

namespace {

// The position is the grade, so a name inserted in the middle would shift the frames of all later
// grades.
constexpr std::array<const char*, 12> kGradeNames = {"common", "uncommon", "rare",    "epic",
                                                     "epic1",  "epic2",    "legend",  "legend1",
                                                     "legend2", "legend3", "mythic",  "mythic1"};

const char* keyIcon(int32_t itemcode) {
  if (itemcode == 0) return "icon_key_circle_blue_01";
  if (itemcode == 1) return "icon_key_square_purple";
  return "icon_key_dia_yellow";
}

// Uses the same cases as keyIcon; a new key code needs a branch in both.
const char* keyFrame(int32_t itemcode) {
  if (itemcode == 0) return "icon_bg_rare";
  if (itemcode == 1) return "icon_bg_epic";
  return "icon_bg_legend";
}

}  // namespace

std::string getItemBgSpriteName(SOTable::ItemInfo::eType type, int32_t grade) {
  using T = SOTable::ItemInfo::eType;
  // Other types leave before the grade check, so their grade is never logged.
  if (type != T::Equip && type != T::Material) return kDefaultRewardFrame;
  if (grade < 0 || grade >= static_cast<int32_t>(kGradeNames.size())) {
    engine::log::warning("reward: grade ", grade, " has no frame; the default frame shows");
    return kDefaultRewardFrame;
  }
  // A Material of grade 3 gives "icon_bg_alternative_epic".
  return std::string(type == T::Equip ? "icon_bg_" : "icon_bg_alternative_") + kGradeNames[grade];
}

RewardIconNames rewardIconNames(int32_t type, int32_t itemcode, int32_t grade, SOTable::item& items) {
  RewardIconNames n;
  n.frame = kDefaultRewardFrame;
  switch (static_cast<RewardType>(type)) {
    case RewardType::GEM:
      n.icon = "icon_gem_03";
      n.frame = "icon_bg_epic";
      break;
    case RewardType::GOLD:
      n.icon = "icon_gold_03";
      n.frame = "icon_bg_rare";
      break;
    case RewardType::ITEM:
      if (const SOTable::ItemInfo* row = items.GetItemInfo(itemcode)) {
        n.icon = row->icon;
        // Tells the caller to search the game icon sheet instead of the HUD table.
        n.gameIcon = true;
        n.frame = getItemBgSpriteName(row->Type, grade);
      } else {
        engine::log::warning("item not found:", itemcode);
      }
      break;
    case RewardType::KEY:
      n.icon = keyIcon(itemcode);
      n.frame = keyFrame(itemcode);
      break;
    case RewardType::REVIVAL:
      n.icon = "icon_reviveCoin";
      n.frame = "icon_bg_epic";
      break;
    case RewardType::TROPHY:
      n.icon = "icon_medal";
      n.frame = "icon_bg_epic";
      break;
    case RewardType::GENE:
      n.icon = "icon_dna_03";
      n.frame = "icon_bg_legend";
      break;
    case RewardType::EXP:
      n.icon = "icon_exp_03";
      n.frame = "icon_bg_rare";
      break;
    default:
      break;  // BOX, ENERGY and unknown codes: no icon, the default frame
  }
  return n;
}
