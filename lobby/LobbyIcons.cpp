/*
 * Gathers the sprites of two icon sheets into one dictionary by name, and turns reward, item and
 * grade numbers into names to look up there. Load fills the dictionary, so it comes before find;
 * the naming functions only build strings and need no sheet. They don't check that a sprite
 * exists, so a wrong name surfaces only as find's warning and null.
 */
#include "lobby/LobbyIcons.h"

#include "core/GameEnums.h"
#include "core/tables/datamanager.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "net/wire/Reward.h"

void LobbyIcons::Load(engine::Resources& resources) {
  // Without the clear, a repeated Load would keep the old sprites, since add lets the first entry
  // for a name win.
  sprites_.clear();
  // Order settles clashes: a name in both sheets resolves to the outgame sprite.
  add(resources, kOutgameSheet);
  add(resources, kStageSheet);
}

void LobbyIcons::add(engine::Resources& resources, const char* sheet) {
  std::shared_ptr<const engine::ui::SpriteAtlas> atlas = resources.load<engine::ui::SpriteAtlas>(sheet);
  if (!atlas) {
    engine::log::error("lobby: no icon sheet \"", sheet, "\"");
    return;
  }
  for (const auto& [name, sprite] : atlas->sprites())
    if (!sprites_.emplace(name, sprite).second) engine::log::warning("lobby: icon \"", name, "\" twice; the first stays");
}

std::shared_ptr<engine::ui::Sprite> LobbyIcons::find(const std::string& name) const {
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  engine::log::warning("icon not found:", name);
  return nullptr;
}

std::string gradeSpriteName(int32_t grade) {
  static const char* const names[] = {"common", "uncommon", "rare",    "epic",    "epic1",  "epic2",
                                      "legend", "legend1",  "legend2", "legend3", "mythic", "mythic1"};
  // The grade is a plain index: 4 gives "epic1", while 12 or -1 is out of range and comes back as
  // its digits.
  if (grade >= 0 && grade < static_cast<int32_t>(std::size(names))) return names[grade];
  return std::to_string(grade);
}

std::string itemBgSpriteName(SOTable::ItemInfo::eType type, int32_t grade) {
  using T = SOTable::ItemInfo::eType;
  switch (type) {
    case T::Equip:
      return "icon_bg_" + gradeSpriteName(grade);
    case T::Material:
      engine::log::info("GRADE:", grade);
      return "icon_bg_alternative_" + gradeSpriteName(grade);
    default:
      return "icon_bg_common";
  }
}

// The grade counts only for ITEM, the itemcode only for ITEM and KEY. An item without a row gives
// an empty name, an unlisted reward the common background.
std::string rewardBgIconName(datamanager& data, int32_t reward, int32_t itemcode, int32_t grade) {
  switch (static_cast<RewardType>(reward)) {
    case RewardType::GEM:
    case RewardType::REVIVAL:
    case RewardType::TROPHY:
      return "icon_bg_epic";
    case RewardType::GOLD:
    case RewardType::EXP:
    case RewardType::ENERGY:
      return "icon_bg_rare";
    case RewardType::ITEM: {
      const SOTable::ItemInfo* row = data.items.GetItemInfo(itemcode);
      if (!row) {
        engine::log::warning("item not found:", itemcode);
        return "";
      }
      return itemBgSpriteName(row->Type, grade);
    }
    case RewardType::KEY:
      // Any code but 0 and 1, negatives included, gets the legend background; rewardIconName
      // splits keys the same way, so change both together.
      return itemcode == 0 ? "icon_bg_rare" : itemcode == 1 ? "icon_bg_epic" : "icon_bg_legend";
    case RewardType::GENE:
      return "icon_bg_legend";
    default:
      return "icon_bg_common";
  }
}

std::string rewardIconName(int32_t reward, int32_t itemcode) {
  switch (static_cast<RewardType>(reward)) {
    case RewardType::GEM:
      return "icon_gem_03";
    case RewardType::GOLD:
      return "icon_gold_03";
    case RewardType::KEY:
      return itemcode == 0 ? "icon_key_circle_blue_01" : itemcode == 1 ? "icon_key_square_purple" : "icon_key_dia_yellow";
    case RewardType::REVIVAL:
      return "icon_reviveCoin";
    case RewardType::TROPHY:
      return "icon_medal";
    case RewardType::GENE:
      return "icon_dna_03";
    case RewardType::EXP:
      return "icon_exp_03";
    case RewardType::ENERGY:
      return "icon_energy_02";
    // ITEM lands here too, so callers must expect an empty name.
    default:
      return "";
  }
}

// Takes ERewardType numbers, not the RewardType ones used above. Nullopt means either that the
// number didn't convert or that its type has no pair here.
std::optional<RewardIconPair> RewardIcons(int32_t kind) {
  const std::optional<ERewardType> type = ERewardTypeFrom(kind);
  if (!type) return std::nullopt;
  switch (*type) {
    case ERewardType::Gem: return RewardIconPair{"icon_bg_epic", "icon_gem_03"};
    case ERewardType::Gold: return RewardIconPair{"icon_bg_rare", "icon_gold_03"};
    case ERewardType::Energy: return RewardIconPair{"icon_bg_rare", "icon_energy_02"};
    case ERewardType::Dna: return RewardIconPair{"icon_bg_legend", "icon_dna"};
    case ERewardType::RevivalCoin: return RewardIconPair{"icon_bg_epic", "icon_challenge_revival_token"};
    case ERewardType::Exp: return RewardIconPair{"icon_bg_rare", "icon_exp_03"};
    case ERewardType::Scroll: return RewardIconPair{"icon_bg_common", "icon_scroll_random"};
    case ERewardType::Equipment: return RewardIconPair{"icon_bg_common", "icon_equipment_random"};
    default: return std::nullopt;
  }
}
