/*
 * Builds four lists of names as plain data, so they can be walked without a scene or a loaded
 * layout. Each accessor fills a function-local static on its first call and returns a reference to
 * that same vector from then on. Node paths come from the constants of IngameUI where it has one,
 * so changing such a constant changes the list with it. Paths written here as literals have to be
 * edited together with the code that looks them up.
 */
#include "hud/HudContent.h"

#include <array>

#include "hud/IngameUI.h"

namespace {

// Starts from a fixed table and appends the rows that repeat over several layouts. Nothing is
// sorted or checked for duplicates, so a pair added twice stays in the list twice.
std::vector<HudNodeNeed> makeNeeds() {
  using U = IngameUI;
  // The refresh button's path is made a std::string before "/Label" is added, because a character
  // pointer and a literal cannot be joined with +.
  std::vector<HudNodeNeed> n = {
      {"mainui", "Cover", "Image"},
      {"mainui", U::skillSelectPath, "Image"},
      {"mainui", "BossHP", ""},
      {"mainui", "Top/PauseButton", "Button"},
      {"mainui", U::expBarPath, "Image"},
      {"mainui", U::coinTextPath, "Label"},
      {"mainui", U::killTextPath, "Label"},
      {"mainui", U::levelTextPath, "Label"},
      {"mainui", U::timeTextPath, "Label"},
      {"Pause", "ActiveWindow/ActiveWindowframe/ActiveSkill/Label", "Label"},
      {"Pause", "PassiveWindow/PassiveWindowframe/PassiveSkill/Label", "Label"},
      {"Pause", "LeftBottom/ranking", "Button"},
      {"Pause", "LeftBottom/home", "Button"},
      {"Pause", "RightBottom/bgm", "Button"},
      {"Pause", "RightBottom/bgm/off", ""},
      {"Pause", "PassiveWindow/ButtonFrame/Button", "Button"},
      {"Pause", U::pauseActiveSlotPath, ""},
      {"Pause", U::pausePassiveSlotPath, ""},
      {"PauseItem/skillslotitem", U::iconPath, "Image"},
      {"PauseItem/skillslotitem", U::levelPath, "Label"},
      {"PauseItem/skillslotitemempty", "", ""},
      {U::PopUpHomePrefabPath, "window/content/Label", "Label"},
      {U::PopUpHomePrefabPath, "window/btn/btn_continue/button", "Button"},
      {U::PopUpHomePrefabPath, "window/btn/btn_exit/button", "Button"},
      {"SkillSelection", U::skillListPath, ""},
      {"SkillSelection", U::skillActiveSlotPath, ""},
      {"SkillSelection", U::skillPassiveSlotPath, ""},
      {"SkillSelection", U::skillRefreshButtonPath, "Button"},
      {"SkillSelection", std::string(U::skillRefreshButtonPath) + "/Label", "Label"},
      {U::emptySkillPath, "", ""},
      {U::fillSkillPath, "icon", "Image"},
      {U::fillSkillPath, "level/Label", "Label"},
      {U::combineSkillPath, "icon_image", "Image"},
      {U::normalSkillPath, "", "Button"},
      {U::normalSkillPath, "Combine", ""},
      {U::normalSkillPath, "Combine/Label", "Label"},
      {U::normalSkillPath, "Combine/Group", ""},
      {U::evolutionSkillPath, "", "Button"},
      {U::normalItemPath, "icon", "Image"},
      {U::normalItemPath, "level", "Image"},
      {U::evolutionItemPath, "box/Icon", "Image"},
      {U::PopUpTotalDamagePrefabPath, "dim", "Button"},
      {U::PopUpTotalDamagePrefabPath, "window/Scroll View/Viewport/Content", ""},
      {U::TotalDamageItemPrefabPath, "icon_bg/icon", "Image"},
      {U::TotalDamageItemPrefabPath, "skill_name/Label", "Label"},
      {U::TotalDamageItemPrefabPath, "percentage/Label", "Label"},
      {U::TotalDamageItemPrefabPath, "gauge/fill", "Image"},
      {U::shortagePath, "panel/btn_x", "Button"},
      {U::shortagePath, "panel/title/Label", "Label"},
      {U::shortagePath, "panel/content/top/shortage_item/shortage_item_bg", "Image"},
      {U::shortagePath, "panel/content/top/shortage_item/shortage_item_bg/item_icon", "Image"},
      {U::shortagePath, "panel/content/top/Label", "Label"},
      {U::shortagePath, "panel/content/bottom/acquisition_based_movement/game_play", ""},
      {U::shortagePath, "panel/content/bottom/acquisition_based_movement/purchase", ""},
      {U::rewardItemPath, "grade_bg", "Image"},
      {U::rewardItemPath, "grade_bg/icon_item", "Image"},
      {U::rewardItemPath, "grade_bg/num/Label", "Label"},
  };
  // The revive offer and the result screens.
  for (const char* path : {U::reviveAdPath, U::reviveCoinPath, U::reviveGemPath})
    n.push_back({U::reviveLayout, path, ""});
  // Paths are grouped by the component they need, so a new path goes into the loop with the
  // matching third field.
  for (const char* path : {U::reviveAdButtonPath, U::reviveOkButtonPath, U::reviveNoButtonPath})
    n.push_back({U::reviveLayout, path, "Button"});
  for (const char* path : {U::reviveCoinLabelPath, U::reviveGemLabelPath, U::reviveCountPath})
    n.push_back({U::reviveLayout, path, "Label"});
  for (const char* path : {U::failTimePath, U::failBestPath, U::failKillPath})
    n.push_back({U::stageFailLayout, path, "Label"});
  for (const char* path : {U::clearStagePath, U::clearKillPath}) n.push_back({U::stageClearLayout, path, "Label"});
  // Both result screens need the same three nodes under the same paths, which gives six rows.
  for (const char* screen : {U::stageFailLayout, U::stageClearLayout}) {
    n.push_back({screen, U::resultRewardsPath, ""});
    n.push_back({screen, U::resultLobbyButtonPath, "Button"});
    n.push_back({screen, U::resultDamageButtonPath, "Button"});
  }
  // Both card kinds and both box entries carry the texts and pictures a card fills.
  for (const char* card : {U::normalSkillPath, U::evolutionSkillPath}) {
    // These add to the rows above, where both cards already have a Button on their root and the
    // normal card alone has the Combine nodes.
    n.push_back({card, "Name", "Label"});
    n.push_back({card, "box/Icon", "Image"});
    n.push_back({card, "Descript", "Label"});
    n.push_back({card, "level", "Image"});
  }
  // The icons are not in this loop because their paths differ: "icon" in the normal entry,
  // "box/Icon" in the evolution entry.
  for (const char* item : {U::normalItemPath, U::evolutionItemPath}) {
    n.push_back({item, "Name", "Label"});
    n.push_back({item, "Descript", "Label"});
  }
  for (int box = 0; box < 3; ++box) {
    // box indexes skillGetPrefabName, so that array must hold at least three names.
    const std::string layout = U::skillGetPrefabName[box];
    n.push_back({layout, "CreatingSkills", "Animator"});
    n.push_back({layout, "CreatingSkills/window/Label", "Label"});
    n.push_back({layout, "back", ""});
    n.push_back({layout, "back/Bottom/Getbutton/button", "Button"});
    n.push_back({layout, "back/Bottom/Getbutton/button/Label", "Label"});
    // The number of windows is 2 * box + 1: box 0 needs window1, box 1 needs window1 to window3,
    // box 2 needs window1 to window5. Node names count from 1, hence i + 1.
    for (int i = 0; i < 2 * box + 1; ++i) {
      const std::string window = "back/window/window" + std::to_string(i + 1);
      n.push_back({layout, window, ""});
      n.push_back({layout, window + "/windowFrame", ""});
    }
  }
  return n;
}

}  // namespace

const std::vector<HudNodeNeed>& hudNodeNeeds() {
  // Built at the first call, and the language makes concurrent first callers wait until it is
  // complete.
  static const std::vector<HudNodeNeed> needs = makeNeeds();
  return needs;
}

const std::vector<std::string>& hudSounds() {
  // The numbers in the skillbox names equal the window counts of boxes 0, 1 and 2 above.
  static const std::vector<std::string> sounds = {"lvlup", "skillbox1", "skillbox3", "skillbox5"};
  return sounds;
}

const std::vector<std::string>& hudSheetIcons() {
  static const std::vector<std::string> icons = [] {
    std::vector<std::string> v = {"icon_gem_03",     "icon_gold_03", "icon_key_circle_blue_01", "icon_key_square_purple",
                                  "icon_key_dia_yellow", "icon_reviveCoin", "icon_medal", "icon_dna_03",
                                  "icon_exp_03",     "icon_bg_common", "icon_bg_rare", "icon_bg_epic",
                                  "icon_bg_legend"};
    // Adds 24 names to the 13 fixed ones. The bound 12 is written by hand, so a value of 12 or
    // more passed to getItemBgSpriteName elsewhere is not covered until it is raised.
    for (int g = 0; g < 12; ++g) {
      v.push_back(getItemBgSpriteName(SOTable::ItemInfo::eType::Equip, g));
      v.push_back(getItemBgSpriteName(SOTable::ItemInfo::eType::Material, g));
    }
    return v;
  }();
  return icons;
}

const std::vector<std::string>& hudGameIcons() {
  // icon_gold_03 is also in hudSheetIcons(): the lists name sprites of different sheets, so one
  // entry does not stand for the other.
  static const std::vector<std::string> icons = {"Meat250x250", "icon_gold_03"};
  return icons;
}
