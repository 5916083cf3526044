#pragma once
// The lobby's icon dictionary and the names the reward lists show.
//
//   LobbyIcons icons;
//   icons.Load(resources);                              // "ui/icons/icon_outgame", then "icon_stage"
//   auto gem = icons.find("icon_gem_03");               // nullptr (logged) when absent
//   std::string bg = rewardBgIconName(data, reward.type, reward.itemcode, reward.grade);
//
// Reward kinds are the wire's RewardType codes; any other value gets the common background
// and no icon. An ITEM reward whose item row is missing names nothing (logged), so callers
// skip what needs the row.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/tables/item.h"
#include "engine/ui/Sprite.h"

class datamanager;
namespace engine {
class Resources;
}

class LobbyIcons {
 public:
  static constexpr const char* kOutgameSheet = "ui/icons/icon_outgame";
  static constexpr const char* kStageSheet = "ui/icons/icon_stage";

  // Every sprite of the two sheets by name; a name seen twice keeps its first sprite.
  void Load(engine::Resources& resources);
  void clear() { sprites_.clear(); }
  std::size_t size() const { return sprites_.size(); }
  // The sprite, or nullptr with "icon not found:" + name in the log.
  std::shared_ptr<engine::ui::Sprite> find(const std::string& name) const;

 private:
  void add(engine::Resources& resources, const char* sheet);
  std::map<std::string, std::shared_ptr<engine::ui::Sprite>> sprites_;
};

// "common" .. "mythic1" for a grade; its decimal number outside the grades.
std::string gradeSpriteName(int32_t grade);
// The background of an item of this type and grade.
std::string itemBgSpriteName(SOTable::ItemInfo::eType type, int32_t grade);
// The background of a reward; "" for an ITEM without an item row (logged).
std::string rewardBgIconName(datamanager& data, int32_t reward, int32_t itemcode, int32_t grade);
// The icon of a reward that is not an ITEM (those come from the item sheet); "" for none.
std::string rewardIconName(int32_t reward, int32_t itemcode);

// The pictures of a reward kind of the stage table (an ERewardType value); none for Ether,
// the box keys and values outside the kinds.
struct RewardIconPair {
  std::string background, icon;
};
std::optional<RewardIconPair> RewardIcons(int32_t kind);
