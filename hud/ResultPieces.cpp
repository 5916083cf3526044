// The stage HUD's pieces of the result screens: reward icons and entries, the damage
// statistics popup and the shortage popup of a refused revive.

#include "core/ESfxType.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/ui/Sprite.h"
#include "hud/IngameUI.h"
#include "net/messages/ChallengeMessages.h"
#include "net/messages/RevivalMessages.h"
#include "net/messages/StageMessages.h"
#include "stage/IngamePlayerInfo.h"

using engine::GameObject;

namespace {

// Replaces each occurrence of what, left to right. The search resumes behind the inserted text, so
// a replacement that itself holds the token is not expanded again. what must not be empty: an
// empty match is found at every position and the loop would not end.
std::string replaced(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

std::shared_ptr<engine::ui::Sprite> IngameUI::getRewardIcon(int32_t type, int32_t itemcode) const {
  // The icon does not depend on the grade, so 0 stands in: it is within the grade table and logs
  // no grade warning. The frame that comes back with it is ignored.
  RewardIconNames n = rewardIconNames(type, itemcode, 0, data_.items);
  if (n.icon.empty()) return nullptr;
  // gameIcon picks the table: item icons come from the game icon sheet, the other kinds from the
  // HUD table.
  return n.gameIcon ? gameIcon(n.icon) : hudIcon(n.icon);
}

std::shared_ptr<engine::ui::Sprite> IngameUI::getRewardBgIcon(int32_t type, int32_t itemcode, int32_t grade) const {
  return hudIcon(rewardIconNames(type, itemcode, grade, data_.items).frame);
}

std::shared_ptr<engine::ui::Sprite> IngameUI::getItemBgSprite(SOTable::ItemInfo::eType type, int32_t grade) const {
  return hudIcon(getItemBgSpriteName(type, grade));
}

int IngameUI::placeRewards(GameObject* screen, const std::vector<Reward>& rewards) {
  GameObject* layout = screen ? screen->Find("window/contents/box/layout") : nullptr;
  if (!layout) {
    engine::log::warning("HUD: the result screen has no \"window/contents/box/layout\"; no rewards shown");
    return 0;
  }
  // One template serves the whole loop, and entries follow the order of the rewards.
  GameObject* entry = templateOf(rewardItemPath);
  int placed = 0;
  for (const Reward& r : rewards) {
    // A reward of zero or negative count gets no entry and is not counted in the result.
    if (r.count <= 0) continue;
    GameObject* e = copyUnder(entry, layout);
    // Template and parent stay the same for the whole loop, so a failed copy ends it; the entries
    // placed so far stay and are counted.
    if (!e) break;
    // An entry whose icon is missing keeps the layout's own picture.
    if (auto frame = getRewardBgIcon(r.type, r.itemcode, r.grade)) setSprite(e, "grade_bg", frame);
    if (auto icon = getRewardIcon(r.type, r.itemcode)) setSprite(e, "grade_bg/icon_item", icon);
    std::string count = "x";
    count += std::to_string(r.count);
    setText(e, "grade_bg/num/Label", count);
    ++placed;
  }
  return placed;
}

// The three SetReward overloads only hand their packet to the matching callback; while that
// callback is unset the packet is dropped without a log.
void IngameUI::SetReward(const S_ClearStage& packet) {
  if (OnStageClearRewardOneParam) OnStageClearRewardOneParam(packet);
}

void IngameUI::SetReward(const S_FailStage& packet) {
  if (OnStageFailRewardOneParam) OnStageFailRewardOneParam(packet);
}

void IngameUI::SetReward(const S_ClearChallenge& packet) {
  if (OnChallengeRewardOneParam) OnChallengeRewardOneParam(packet);
}

// Opens the popup over the totals in damages and adds one row per equipped active skill. The close
// action is wired before the early returns below, so a popup left without rows can still be
// dismissed.
void IngameUI::SetTotalDamageUI() {
  GameObject* popup = load(PopUpTotalDamagePrefabPath);
  if (!popup) return;
  playSfxPopup();
  // The press action holds a handle, not the raw pointer, because the popup may already be gone
  // when it runs.
  engine::Handle<GameObject> self(popup);
  onPress(popup, "dim", [this, self] {
    playSfxButton();
    if (GameObject* p = self.get()) p->scene().Destroy(p);
  });
  GameObject* row = templateOf(TotalDamageItemPrefabPath);
  GameObject* content = popup->Find("window/Scroll View/Viewport/Content");
  if (!content) {
    engine::log::warning("HUD: the damage statistics have no content node");
    return;
  }
  float total = 0.0f;
  // The total covers every id in damages, including ids that get no row, so the shown shares can
  // add up to less than 100%.
  for (const auto& [id, damage] : damages) total += damage;
  // info_ stays null until a player info has been displayed; the popup then stays open without
  // rows.
  if (!info_) return;
  for (int slot = 0; slot < IngamePlayerInfo::kActiveSlots; ++slot) {
    const std::optional<equipmentskill>& skill = info_->equipSkills[slot];
    if (!skill) continue;
    const SOTable::SkillInfo* skillInfo = skillRow(skill->id);
    GameObject* e = copyUnder(row, content);
    if (!e) break;
    e->transform()->localRotation = engine::Quaternion::identity();
    float part = 0.0f;
    // A skill that has dealt no damage has no entry in damages and keeps a part of 0.
    if (auto it = damages.find(skill->id); it != damages.end()) part = it->second;
    if (skillInfo) {
      setSprite(e, "icon_bg/icon", gameIcon(skillInfo->icon));
      setText(e, "skill_name/Label", localize(skillInfo->name));
      // Damage booked under the ids in ignoreSkill counts for this skill. With damages {1: 30, 7:
      // 20, 9: 50} and skill 1 listing 7, part is 50 of 100, shown as 50% and a half-filled gauge.
      for (int32_t sub : skillInfo->ignoreSkill)
        if (auto it = damages.find(sub); sub >= 0 && it != damages.end()) part += it->second;
    }
    // Without the check a stage with no damage would divide 0 by 0 and pass a NaN to the label and
    // the gauge.
    const float share = total > 0.0f ? part / total : 0.0f;
    setText(e, "percentage/Label", std::to_string(engine::Mathf::ToIntClamped(share * 100.0f)) + "%");
    setFill(e, "gauge/fill", share);
  }
}

void IngameUI::ViewInsufficient(const S_DoRevival& packet) {
  GameObject* popup = load(shortagePath);
  if (!popup) return;
  // PauseRevival is invoked once as the popup opens and again when its close button is pressed; if
  // the layout fails to load it is not invoked at all.
  invoke(PauseRevival);
  engine::Handle<GameObject> self(popup);
  onPress(popup, "panel/btn_x", [this, self] {
    playSfxButton();
    invoke(PauseRevival);
    if (GameObject* p = self.get()) p->scene().Destroy(p);
  });
  for (const Reward& r : packet.rewards) {
    // Only gems and gold have a text here. Each match writes the same nodes, so with two of them
    // in the packet the later one shows.
    if (r.type != static_cast<int32_t>(RewardType::GEM) && r.type != static_cast<int32_t>(RewardType::GOLD)) continue;
    const std::string name = r.type == static_cast<int32_t>(RewardType::GEM) ? "GEM" : "GOLD";
    setText(popup, "panel/title/Label", replaced(localize("<0> INSUFFICIENT"), "<0>", name));
    if (auto frame = getRewardBgIcon(r.type, r.itemcode, r.grade))
      setSprite(popup, "panel/content/top/shortage_item/shortage_item_bg", frame);
    if (auto icon = getRewardIcon(r.type, r.itemcode))
      setSprite(popup, "panel/content/top/shortage_item/shortage_item_bg/item_icon", icon);
    setText(popup, "panel/content/top/Label",
            replaced(replaced(localize("You need <1> more <0>"), "<0>", name), "<1>", std::to_string(r.count)));
    show(popup, "panel/content/bottom/acquisition_based_movement/game_play", false);
    show(popup, "panel/content/bottom/acquisition_based_movement/purchase", false);
  }
}
