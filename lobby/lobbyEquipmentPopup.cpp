// The equipment popup: one item's stats, costs and options; equip and take off, level up by
// one or as far as the resources go, and the reset popup with its preview of what comes back.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/ExtensionMethod.h"
#include "core/GameEnums.h"
#include "core/PlayerInfo.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "lobby/LobbyIcons.h"
#include "lobby/lobbymode.h"

namespace {

using ItemRow = SOTable::ItemInfo;

constexpr const char* kItemCell = "panel/content/top/left/item";
constexpr const char* kOptionList = "panel/content/mid/bg/Scroll View/Viewport/Content";
constexpr const char* kGoldHeld = "panel/content/bottom/gold/num/retained_quantity/Label";
constexpr const char* kGoldNeeded = "panel/content/bottom/gold/num/necessary_quantity/Label";
constexpr const char* kDesignIcon = "panel/content/bottom/scroll/icon_scroll";
constexpr const char* kDesignsHeld = "panel/content/bottom/scroll/num/retained_quantity/Label";
constexpr const char* kDesignsNeeded = "panel/content/bottom/scroll/num/necessary_quantity/Label";
constexpr const char* kEquip = "panel/btn_bottom/btn_equip";
constexpr const char* kUnequip = "panel/btn_bottom/btn_unequip";
constexpr const char* kLevelUp = "panel/btn_bottom/btn_level_up";
constexpr const char* kLevelUpAll = "panel/btn_bottom/btn_max_level";
// These paths down to kReset belong to the equipment popup. The ones after it are looked up in the
// reset popup, which has its own layout, so a path from one group finds nothing useful under the
// other root.
constexpr const char* kReset = "panel/content/top/right/btn_reset";
constexpr const char* kResetItem = "panel/content/top/item";
constexpr const char* kResetList = "panel/content/mid/Scroll View/Viewport/Content";
constexpr const char* kResetConfirm = "panel/content/bottom/btn_reset";
// Ends in a slash because the tab node names are appended directly to it.
constexpr const char* kTabs = "panel/content/bottom/tab/";

// Indexed by the grade's integer, so the order must follow ItemGrade. The bound is kItemGradeCount
// and not the array length, so a new grade needs a name here as well. A value out of range gives
// an empty string. The result is used as a text key for localize.
const char* gradeName(ItemGrade grade) {
  static const char* const names[] = {"Common",  "Uncommon", "Rare",    "Epic",    "Epic1",  "Epic2",
                                      "Legend",  "Legend1",  "Legend2", "Legend3", "Mythic", "Mythic1"};
  const auto g = static_cast<int32_t>(grade);
  return g >= 0 && g < kItemGradeCount ? names[g] : "";
}

// The names complete the design icon's name: "weapon" gives "icon_scroll_weapon". There is no
// range check, so pass a slot that came out of a filled optional.
const char* partName(EParts part) {
  static const char* const names[] = {"weapon", "necklace", "gloves", "armor", "pants", "shoes"};
  return names[PartIndex(part)];
}

// Gives null for a null root, a missing node or a node without a label, so callers need a single
// test.
engine::ui::Label* labelAt(engine::GameObject* root, const std::string& path) {
  engine::GameObject* n = root ? root->Find(path) : nullptr;
  return n ? n->GetComponent<engine::ui::Label>() : nullptr;
}

// A null sprite leaves the image as it is, so an icon that could not be found keeps the picture
// already there instead of blanking it.
void setSprite(engine::GameObject* root, const std::string& path, const std::shared_ptr<engine::ui::Sprite>& sprite) {
  engine::GameObject* n = root ? root->Find(path) : nullptr;
  if (auto* image = n && sprite ? n->GetComponent<engine::ui::Image>() : nullptr) image->setSprite(sprite);
}

void destroyChildren(engine::GameObject* container) {
  if (!container) return;
  // The index runs forward over the live child count, so the walk relies on Destroy leaving the
  // child list in place while it runs. Children already marked as destroyed are passed over, which
  // allows two clears in a row.
  for (int i = 0; i < container->childCount(); ++i)
    if (engine::GameObject* child = container->child(i); child && !child->isDestroyed())
      container->scene().Destroy(child);
}

void destroy(engine::Handle<engine::GameObject>& popup) {
  // Takes the handle by reference and empties it, so later tests of the handle see a closed popup.
  // Calling it again, or with nothing open, does nothing.
  if (engine::GameObject* open = popup.get()) open->scene().Destroy(open);
  popup.reset();
}

// The float at i, 0 past the end of a short table array.
float at(const std::vector<float>& values, size_t i) { return i < values.size() ? values[i] : 0.0f; }

// Truncation toward zero that saturates instead of overflowing (table floats may be huge).
int32_t truncated(double v) {
  // NaN must be caught first: it compares false with both limits below and would reach the cast,
  // which is undefined for it, as it is for values outside the int32 range.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Halves to the even neighbour.
int32_t roundedEven(double v) { return truncated(std::nearbyint(v)); }

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that itself contains the
  // searched text is not expanded again. The searched text must not be empty, or the loop would
  // never end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// ---------------------------------------------------------------- option values

int32_t lobbymode::OptionValue(float value) {
  // Values from 1 up are shown as whole numbers with the fraction cut off, and smaller ones are
  // taken as fractions and shown in percent. So 12.9 gives 12, 0.25 gives 25, and exactly 1 gives
  // 1, not 100. A tie goes to the even side: 0.125 becomes 12.5 and then 12.
  return value >= 1.0f ? truncated(value) : roundedEven(static_cast<double>(value) * 100.0);
}

// Works out the three numbers for option line i, which fillOptions puts in place of <0>, <1> and
// <2>. The general rule fills all three, then the special cases below replace only the first.
// Short table arrays count as 0.
std::array<int32_t, 3> lobbymode::OptionValues(const SOTable::ItemInfo& row, size_t i) {
  std::array<int32_t, 3> v = {OptionValue(at(row.optionvalue, i)), OptionValue(at(row.optionvalue1, i)),
                              OptionValue(at(row.optionvalue2, i))};
  const double first = at(row.optionvalue, i);
  // The special cases start again from the raw table value, since v[0] has already lost its
  // fraction: 1.5 is 1 by the general rule but 150 here.
  if (row.id == 62) v[0] = truncated(first * 100.0);
  if (row.id == 6) v[0] = truncated(first * 5.0);
  if (row.id == 1 && i >= 10) v[0] = truncated(first * 360.0);
  // Tested last, so it wins over the item cases above. It reads the fixed entries 6 and 3 of
  // optionvalue1 whatever i is: 9 over 2 shows 4.
  if (i < row.optiondescript.size() && row.optiondescript[i] == 35) {
    // A ratio of two table values: a zero or missing divisor shows 0 rather than dividing by it.
    const float divisor = at(row.optionvalue1, 3);
    v[0] = divisor == 0.0f ? 0 : truncated(static_cast<double>(at(row.optionvalue1, 6)) / divisor);
  }
  return v;
}

// ---------------------------------------------------------------- the popup

void lobbymode::SetEquipmentOptionUI(const std::shared_ptr<ItemInfo>& selectedItem) {
  // Sets up the popup already held in equipmentOptionPopup for one item: new state, button
  // handlers, icons, then the changing numbers through RefreshEquipmentPopup. It is run again on
  // the same popup after a level-up, so each step has to bear repeating.
  engine::GameObject* popup = equipmentOptionPopup.get();
  datamanager* data = gm_.data();
  if (!popup || !selectedItem || !data) return;
  // The handlers below capture their own copy of this pointer, so resetting equipmentPopupState
  // does not take the state away from a handler that was wired with it.
  auto state = std::make_shared<EquipmentPopupState>();
  state->selectedItem = selectedItem;
  state->itemInfo = data->items.GetItemInfo(selectedItem->id);
  state->itemGrade = selectedItem->grade;
  state->gradeName = "icon_bg_" + gradeSpriteName(static_cast<int32_t>(selectedItem->grade));
  equipmentPopupState = state;
  // Wired before the item row is checked, so that a popup for an unknown item can still be closed.
  wireButton(popup, "panel/btn_x", [this] {
    buttonSound();
    equipmentPopupState.reset();
    destroy(equipmentOptionPopup);
  });
  const ItemRow* row = state->itemInfo;
  if (!row) {
    engine::log::warning("item not found:", selectedItem->id);
    return;
  }
  state->parts = SlotOfRowPart(row->parts);
  // Weapon, necklace and gloves show attack. The other slots, and a row whose part maps to no
  // slot, show HP.
  const bool attack = state->parts && (*state->parts == EParts::Weapon || *state->parts == EParts::Necklace ||
                                       *state->parts == EParts::Gloves);
  setSprite(popup, "panel/content/top/right/stat/icon_atk/icon", icons.find(attack ? "icon_sword" : "icon_hp"));
  setLabel(popup, "panel/content/top/right/stat/icon_atk/Label", localize(attack ? "ATK" : "HP"));

  PlayerInfo* player = gm_.playerinfo.get();
  // Only a worn item switches the two buttons. For an item that is not worn their visibility stays
  // as the popup has it, and the equip handler below is wired in both cases.
  if (player && selectedItem->bIsEquipped(*player)) {
    setActive(popup, kEquip, false);
    setLabel(popup, std::string(kUnequip) + "/Label", localize("Unequip"));
    setActive(popup, kUnequip, true);
    wireButton(popup, kUnequip, [this, state] { takeOffEquipment(*state); });
  }
  wireButton(popup, kEquip, [this, state] { equipFromPopup(*state); });

  engine::GameObject* cell = node(popup, kItemCell);
  setActive(cell, ItemQualityPath, row->scount == 1);
  setSprite(cell, ItemIconPath, itemIcon(row->icon));
  setSprite(cell, ItemGradePath, icons.find(state->gradeName));
  RefreshEquipmentPopup(selectedItem);

  const ItemGrade g = selectedItem->grade;
  // Reset is offered if there is something to give back: an in-between grade or a level of 2 and
  // up. An Epic item at level 1 has no reset button, at level 2 it has. RefreshEquipmentPopup
  // applies the same rule and GradeResettable its grade part, so the three must change together.
  const bool gradeKept = g == ItemGrade::Epic1 || g == ItemGrade::Epic2 || g == ItemGrade::Legend1 ||
                         g == ItemGrade::Legend2 || g == ItemGrade::Legend3 || g == ItemGrade::Mythic1;
  setActive(popup, kReset, gradeKept || selectedItem->level >= 2);
  wireButton(popup, kReset, [this, state] { openResetPopup(state); });

  // Without a cap row for the grade, or with the level at the cap, both level-up buttons are
  // hidden.
  const auto* cap = data->equipmentlevel.GetEquipmentMaxLevelInfo(static_cast<int32_t>(g));
  const bool below = cap && selectedItem->level < cap->maxLevel;
  setActive(popup, kLevelUp, below);
  setActive(popup, kLevelUpAll, below);
  wireButton(popup, kLevelUp, [this, state] { levelUpFromPopup(*state, false); });
  wireButton(popup, kLevelUpAll, [this, state] { levelUpFromPopup(*state, true); });
}

// Repaints what depends on the item's level and grade and on the player's resources, without
// touching the button handlers or the popup state. If the popup, the item's row or the player is
// missing, the popup stays as it was.
void lobbymode::RefreshEquipmentPopup(const std::shared_ptr<ItemInfo>& item) {
  engine::GameObject* popup = equipmentOptionPopup.get();
  datamanager* data = gm_.data();
  PlayerInfo* player = gm_.playerinfo.get();
  const ItemRow* row = item && data ? data->items.GetItemInfo(item->id) : nullptr;
  if (!popup || !row || !player) return;
  setLabel(popup, "panel/title/Label", localize(row->name));
  setLabel(popup, "panel/title/grade/Label", localize(gradeName(item->grade)));
  // Stays empty if the row's part maps to no slot. The type and design icons are then left alone
  // and the held designs count as 0.
  std::optional<EParts> part = SlotOfRowPart(row->parts);
  if (part) setSprite(node(popup, kItemCell), ItemTypePath, icons.find(PartsIcons[PartIndex(*part)]));
  const auto* cap = data->equipmentlevel.GetEquipmentMaxLevelInfo(static_cast<int32_t>(item->grade));
  setLabel(popup, "panel/content/top/left/level/current_lv/Label", std::to_string(item->level));
  setLabel(popup, "panel/content/top/left/level/max_lv/Label", cap ? std::to_string(cap->maxLevel) : "-");
  setLabel(popup, "panel/content/top/right/stat/Label", std::to_string(item->GetValue(*data)));
  setLabel(popup, "panel/content/top/right/description/Label", localize(row->descript));

  const bool below = cap && item->level < cap->maxLevel;
  setActive(popup, kLevelUp, below);
  setActive(popup, kLevelUpAll, below);
  const ItemGrade g = item->grade;
  setActive(popup, kReset, item->level > 1 || (g > ItemGrade::Epic && g != ItemGrade::Legend && g != ItemGrade::Mythic));

  // Costs of the next level; a held amount below the need is red, and back to white once enough.
  const engine::Color red(1, 0, 0, 1), normal(1, 1, 1, 1);
  // The cost row is keyed by the level the item has now: at level 5, row 5 is the price of going
  // to 6. CanAffordLevelUp uses the same key, so the red figures and the check agree. Without a
  // row the cost labels keep their previous text.
  if (const auto* cost = data->equipmentmaterials.GetEquipmentMaterialsInfo(item->level)) {
    setLabel(popup, kGoldHeld, ExtensionMethod::Format(player->Gold));
    setLabel(popup, kGoldNeeded, ExtensionMethod::Format(cost->gold));
    if (engine::ui::Label* held = labelAt(popup, kGoldHeld)) held->setColor(player->Gold < cost->gold ? red : normal);
    // The lookup gives a position in Inventory, negative if the player holds no such design. It
    // must be tested before it is used as an index.
    const int32_t d = part ? player->getItemTypeFromInventory(ItemRow::eType::Design, row->parts) : -1;
    const int32_t designs = d >= 0 ? player->Inventory[static_cast<size_t>(d)]->count : 0;
    if (part) setSprite(popup, kDesignIcon, itemIcon(std::string("icon_scroll_") + partName(*part)));
    setLabel(popup, kDesignsHeld, ExtensionMethod::Format(designs));
    setLabel(popup, kDesignsNeeded, ExtensionMethod::Format(cost->scroll));
    if (engine::ui::Label* held = labelAt(popup, kDesignsHeld)) held->setColor(designs < cost->scroll ? red : normal);
  } else {
    engine::log::warning("lobby: no level cost row for level ", item->level);
  }
  fillOptions(popup, *row, item->grade);
}

// Rebuilds the option list from the item's table row: one line for each usable entry of
// optiondescript, with the numbers from OptionValues put into the localized text. The grade
// decides only which lines look locked, since locked ones are listed too.
void lobbymode::fillOptions(engine::GameObject* popup, const SOTable::ItemInfo& row, ItemGrade grade) {
  engine::GameObject* list = node(popup, kOptionList);
  datamanager* data = gm_.data();
  if (!list || !data) return;
  // Cleared before the layout is loaded, so a failed load leaves an empty list and not the lines
  // of an earlier item.
  destroyChildren(list);
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(OptionItemPrefabPath);
  if (!original) return;
  for (size_t i = 0; i < row.optiondescript.size(); ++i) {
    // A 0 marks an unused entry. It is skipped without renumbering the rest, because i also picks
    // the values, the lock and the circle's colour.
    if (row.optiondescript[i] == 0) continue;
    const SOTable::ItemOptionStringInfo* text = data->itemoptionstring.GetItemOptionStringInfo(row.optiondescript[i]);
    if (!text) {
      engine::log::warning("lobby: no option text ", row.optiondescript[i], " for item ", row.id);
      continue;
    }
    const std::array<int32_t, 3> v = OptionValues(row, i);
    std::string line = localize(text->descript);
    // Placeholders count from 0: with values 25, 3 and 0, "<0>" becomes 25 and "<1>" becomes 3. A
    // text without a given placeholder is left unchanged by that pass.
    for (int k = 0; k < 3; ++k) line = replaceAll(line, "<" + std::to_string(k) + ">", std::to_string(v[k]));
    engine::GameObject* option = engine::Instantiate(*original, list, engine::InstantiateLocal::Reset);
    option->SetActive(true);
    engine::ui::Label* label = labelAt(option, "Label");
    if (label && ExtensionMethod::hasVietnam(line)) {
      // The taller Vietnamese marks: the line sits on the row's middle.
      if (auto* r = engine::ui::RectTransform::of(label->gameObject()))
        r->setAnchoredPosition({r->anchoredPosition().x, 0});
    }
    // Entry i opens at the grade whose integer is i: grade value 2 opens entries 0 to 2, and
    // entries from 3 on show the lock and half-transparent text.
    const bool locked = static_cast<int32_t>(i) > static_cast<int32_t>(grade);
    setActive(option, "img_grade_circle/locked", locked);
    if (engine::GameObject* circle = option->Find("img_grade_circle"))
      if (auto* image = circle->GetComponent<engine::ui::Image>())
        image->setColor(data->gradeColorData.colorOf(static_cast<int>(i)));
    if (!label) continue;
    engine::Color c = label->color();
    c.a = locked ? 0.5f : 1.0f;
    label->setColor(c);
    label->setText(line);
    // Measured only after setText, since the height depends on the text. Each text line counts as
    // 50 units: a preferred height of 98 gives 1.96, so 2 lines and a row of 100. The minimum of
    // one line keeps a row from collapsing to nothing.
    const int32_t lines = roundedEven(label->preferredHeight() / 50.0);
    if (auto* r = engine::ui::RectTransform::of(option))
      r->SetSizeWithCurrentAnchors(1, 50.0f * static_cast<float>(std::max(lines, 1)));
  }
}

// ---------------------------------------------------------------- popup actions

void lobbymode::equipFromPopup(const EquipmentPopupState& state) {
  // Runs from the equip button. The item is named by its own index, which is not its position in
  // Inventory.
  PlayerInfo* player = gm_.playerinfo.get();
  if (!player || !state.selectedItem) return;
  gm_.PlayOneShot("equip", gm_.cameraPosition, 1.0f);
  // Also tells the grid: the item's cell hides, the cell of the item it replaces shows.
  player->EquipItem(state.selectedItem->index);
  equipmentPopupState.reset();
  destroy(equipmentOptionPopup);
}

// Takes the item off locally at once, without waiting for an answer. The listeners are told before
// the slot is cleared, so one that looks at Parts during the event still finds the item there.
void lobbymode::takeOffEquipment(const EquipmentPopupState& state) {
  PlayerInfo* player = gm_.playerinfo.get();
  if (!player || !state.selectedItem || !state.parts) return;
  // The -1 stands where an item's index would go and means that the slot becomes empty.
  if (requests_) requests_->TakeOnEquip(-1, *state.parts);
  gm_.PlayOneShot("equip", gm_.cameraPosition, 1.0f);
  fireEquipped(state.selectedItem->index);
  player->Parts[PartIndex(*state.parts)] = nullptr;
  equipmentPopupState.reset();
  destroy(equipmentOptionPopup);
}

// Listeners expect a position in Inventory, so the item's index is translated first. An index that
// is not in the inventory fires nothing.
void lobbymode::fireEquipped(int32_t serverIndex) {
  PlayerInfo* player = gm_.playerinfo.get();
  if (!player || !gm_.OnEquippedOneParam.HasListeners()) return;
  for (size_t i = 0; i < player->Inventory.size(); ++i)
    if (player->Inventory[i]->index == serverIndex) {
      gm_.OnEquippedOneParam.Fire(static_cast<int32_t>(i));
      return;
    }
}

// Checks everything a single level needs: a cap above the current level, a cost row, a design
// stack, and enough gold and designs. Exactly the needed amount is enough.
bool lobbymode::CanAffordLevelUp(const ItemInfo& item) const {
  PlayerInfo* player = gm_.playerinfo.get();
  datamanager* data = gm_.data();
  const ItemRow* row = data ? data->items.GetItemInfo(item.id) : nullptr;
  if (!player || !row) return false;
  const auto* cap = data->equipmentlevel.GetEquipmentMaxLevelInfo(static_cast<int32_t>(item.grade));
  const auto* cost = data->equipmentmaterials.GetEquipmentMaterialsInfo(item.level);
  const int32_t d = player->getItemTypeFromInventory(ItemRow::eType::Design, row->parts);
  // The order matters: cap, cost and d are tested before they are dereferenced or used as an
  // index. A player with no design stack at all is refused, even for a cost of 0 designs.
  return cap && cost && item.level < cap->maxLevel && d >= 0 && player->Gold >= cost->gold &&
         player->Inventory[static_cast<size_t>(d)]->count >= cost->scroll;
}

// Only sends the request; level, gold and designs change later in applyLevelUp. Both buttons pass
// the same check, because going as far as possible also needs at least one affordable level.
void lobbymode::levelUpFromPopup(const EquipmentPopupState& state, bool asFarAsPossible) {
  buttonSound();
  if (!state.selectedItem || !CanAffordLevelUp(*state.selectedItem) || !requests_) return;
  if (asFarAsPossible)
    requests_->LevelUpAllEquip(state.selectedItem->index);
  else
    requests_->LevelUpOneEquip(state.selectedItem->index);
}

// ---------------------------------------------------------------- level-up answers

void lobbymode::EquipmentLevelUp(const S_LevelUpEquip& packet) { applyLevelUp(packet); }
void lobbymode::EquipmentLevelUp(const S_LevelUpAllEquip& packet) { applyLevelUp(packet); }

// Common path for both answers. The packet's level, gold and design counts replace the local
// values and are not added to them, so applying the same answer twice ends in the same state. Gold
// and designs are taken over even if the item itself is not found.
void lobbymode::applyLevelUp(const EquipLevelUpResult& packet) {
  PlayerInfo* player = gm_.playerinfo.get();
  datamanager* data = gm_.data();
  if (!player || !data) return;
  gm_.PlaySfx(ESfxType::EquipLvlUp);
  std::shared_ptr<ItemInfo> levelled;
  for (const std::shared_ptr<ItemInfo>& item : player->Inventory)
    if (item->index == packet.index) levelled = item;
  if (levelled)
    levelled->level = packet.level;
  else
    engine::log::warning("lobby: level-up answer for item ", packet.index, ", which is not in the inventory");
  player->Gold = packet.gold;
  // Listed in slot order, because the loop below uses the same s for the count and for the EParts
  // value.
  const int32_t counts[] = {packet.weaponscroll, packet.necklacescroll, packet.glovesscroll,
                            packet.armorscroll,  packet.pantsscroll,    packet.shoesscroll};
  for (int32_t s = 0; s < kPartsCount; ++s) {
    const int32_t id = data->getItemId(ItemRow::eType::Design, RowPartOfSlot(static_cast<EParts>(s)));
    if (id == 0) {
      engine::log::warning("lobby: no design row for slot ", s, "; its count is dropped");
      continue;
    }
    std::shared_ptr<ItemInfo> stack;
    for (const std::shared_ptr<ItemInfo>& item : player->Inventory)
      if (!stack && item->id == id) stack = item;
    // A design the player did not hold before gets a new stack, also when its count is 0. An
    // existing stack is changed in place, so pointers to it stay valid.
    if (stack)
      stack->count = counts[s];
    else
      player->Inventory.push_back(std::make_shared<ItemInfo>(id, ItemGrade::Common, 1, -1, counts[s]));
  }
  // The full setup is run and not just the refresh, so the state and the button handlers are
  // renewed for the new level too. With the popup closed, only the lists below are updated.
  if (levelled && equipmentOptionPopup) SetEquipmentOptionUI(levelled);
  // These come after the inventory changes above, since new design stacks may have been added to
  // it.
  RefreshParts();
  SetInventory();
  SortInventory();
}

// ---------------------------------------------------------------- reset popup

bool lobbymode::GradeResettable(ItemGrade grade) {
  // Accepts only the in-between grades such as Epic1 or Legend2. Epic and everything below it fail
  // the first test, Legend and Mythic are full grades with nothing to step back from, and the
  // upper bound turns away integers that are no grade.
  return grade >= ItemGrade::Epic1 && grade != ItemGrade::Legend && grade != ItemGrade::Mythic &&
         static_cast<int32_t>(grade) < kItemGradeCount;
}

void lobbymode::openResetPopup(const std::shared_ptr<EquipmentPopupState>& state) {
  buttonSound();
  // An earlier reset popup has to go before the handle is overwritten, or it would stay on screen
  // with nothing left to close it through.
  destroy(equipmentDowngradePopup);
  equipmentDowngradePopup = gm_.uiutil().LoadPrefab(PopUpDowngradePrefabPath);
  engine::GameObject* popup = equipmentDowngradePopup.get();
  if (!popup || !state->selectedItem || !state->itemInfo) return;
  engine::GameObject* cell = node(popup, kResetItem);
  if (state->parts) setSprite(cell, ItemTypePath, icons.find(PartsIcons[PartIndex(*state->parts)]));
  setSprite(cell, ItemGradePath, icons.find(state->gradeName));
  setSprite(cell, ItemIconPath, itemIcon(state->itemInfo->icon));
  setLabel(cell, "Label", std::to_string(state->selectedItem->level));
  state->bIsLevelReset = false;
  // Chooses the first tab: an Epic1 item at level 5 starts on the level tab, at level 1 on the
  // grade tab. The chosen function also asks for the preview, so opening the popup already sends a
  // request.
  if (state->selectedItem->level > 1)
    SetLevelResetUI(popup, *state);
  else if (state->itemGrade > ItemGrade::Epic)
    SetGradeResetUI(popup, *state);
  // The handler asks the handle for the popup at click time instead of keeping the pointer, which
  // could be stale by then.
  wireButton(popup, (std::string(kTabs) + "text_level_reset").c_str(), [this, state] {
    if (engine::GameObject* p = equipmentDowngradePopup.get()) SetLevelResetUI(p, *state);
  });
  wireButton(popup, (std::string(kTabs) + "text_grade_reset").c_str(), [this, state] {
    if (engine::GameObject* p = equipmentDowngradePopup.get()) SetGradeResetUI(p, *state);
  });
  wireButton(popup, kResetConfirm, [this, state] { confirmReset(*state); });
  wireButton(popup, "panel/btn_x", [this] {
    buttonSound();
    destroy(equipmentDowngradePopup);
  });
}

// Each tab has two nodes: "btn_" is shown while the tab is selected and "text_" while it is not.
// Only the "text_" nodes are wired in openResetPopup, so the selected tab does not react to a
// click.
void lobbymode::showResetTab(engine::GameObject* popup, bool level) {
  const std::string tabs = kTabs;
  setLabel(popup, std::string(kResetConfirm) + "/Label", localize(level ? "Level Down" : "Downgrade"));
  setActive(popup, tabs + "text_level_reset", !level);
  setActive(popup, tabs + "btn_level_reset", level);
  setActive(popup, tabs + "text_grade_reset", level);
  setActive(popup, tabs + "btn_grade_reset", !level);
  for (const char* name : {"text_level_reset", "btn_level_reset"})
    setLabel(popup, tabs + name + "/Label", localize("Level Down"));
  for (const char* name : {"text_grade_reset", "btn_grade_reset"})
    setLabel(popup, tabs + name + "/Label", localize("Downgrade"));
}

// Selects the level tab: notes the choice for confirmReset, empties the list and asks for the
// preview. The rewards arrive later in SetEquipmentLevelDownUI, which only appends, so the
// clearing has to happen here.
void lobbymode::SetLevelResetUI(engine::GameObject* popup, EquipmentPopupState& state) {
  state.bIsLevelReset = true;
  destroyChildren(node(popup, kResetList));
  setLabel(popup, "panel/title/Label", localize("Eqpt Level Down"));
  setLabel(popup, "panel/Label", "");
  showResetTab(popup, true);
  engine::GameObject* confirm = node(popup, kResetConfirm);
  auto* button = confirm ? confirm->GetComponent<engine::ui::Button>() : nullptr;
  if (state.selectedItem->level <= 1) {
    if (button) button->setInteractable(false);
    setLabel(popup, "panel/Label", localize("Equipment is at its lowest level"));
    return;
  }
  // Both tabs share this button, so it must be switched on again in case the other tab disabled
  // it.
  if (button) button->setInteractable(true);
  // The second argument picks the kind of reset, 0 for level and 1 for grade, the same as in the
  // ResetEquip calls of confirmReset.
  if (requests_) requests_->ResetExpectEquip(state.selectedItem->index, 0);
}

void lobbymode::SetGradeResetUI(engine::GameObject* popup, EquipmentPopupState& state) {
  state.bIsLevelReset = false;
  destroyChildren(node(popup, kResetList));
  setLabel(popup, "panel/title/Label", localize("Eqpt Downgrade"));
  setLabel(popup, "panel/Label", "");
  showResetTab(popup, false);
  engine::GameObject* confirm = node(popup, kResetConfirm);
  auto* button = confirm ? confirm->GetComponent<engine::ui::Button>() : nullptr;
  // Uses the grade noted when the equipment popup was set up, as confirmReset does. A refused
  // grade disables the button and asks for no preview.
  if (!GradeResettable(state.itemGrade)) {
    if (button) button->setInteractable(false);
    setLabel(popup, "panel/Label", localize("Equipment is at its lowest grade"));
    return;
  }
  if (button) button->setInteractable(true);
  if (requests_) requests_->ResetExpectEquip(state.selectedItem->index, 1);
}

// Sends the reset for the tab last selected, then closes both popups whether or not anything was
// sent. The item is not changed here.
void lobbymode::confirmReset(const EquipmentPopupState& state) {
  // The same conditions as the tabs, so a grade the tab refuses is never sent.
  if (requests_ && state.selectedItem) {
    if (state.bIsLevelReset && state.selectedItem->level >= 2)
      requests_->ResetEquip(state.selectedItem->index, 0);
    else if (!state.bIsLevelReset && GradeResettable(state.itemGrade))
      requests_->ResetEquip(state.selectedItem->index, 1);
  }
  destroy(equipmentDowngradePopup);
  equipmentPopupState.reset();
  destroy(equipmentOptionPopup);
  buttonSound();
}

// Adds one cell for each reward to the open reset popup. Despite the name it fills the list for
// the grade tab as well, as both tabs use the same list.
void lobbymode::SetEquipmentLevelDownUI(const S_ResetExpected& packet) {
  // The open reset popup ("popup_equipment_downgrade" under the UI root); a late answer after
  // it closed is dropped.
  engine::GameObject* list = equipmentDowngradePopup ? node(equipmentDowngradePopup.get(), kResetList) : nullptr;
  if (!list) {
    engine::log::info("lobby: reset preview with no reset popup open; dropped");
    return;
  }
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(RewardItemPrefabPath);
  if (!original) return;
  for (const Reward& reward : packet.rewards) {
    engine::GameObject* item = engine::Instantiate(*original, list, engine::InstantiateLocal::Reset);
    item->SetActive(true);
    // Set after instantiation so that it replaces the scale the new cell came with.
    item->transform()->localScale = engine::Vector3{RewardItemScale, RewardItemScale, RewardItemScale};
    setRewardItem(item, getRewardBgIcon(reward.type, reward.itemcode, reward.grade),
                  getRewardIcon(reward.type, reward.itemcode), reward.count);
  }
}

// Shows what the reset gave back. The empty callback means nothing further runs when the popup
// closes.
void lobbymode::OnResetRewardAcquired(const S_ResetEquip& packet) {
  engine::GameObject* popup = openRewardPopup(PopUpRewardPrefabPath, ESfxType::PopUpOpen);
  if (!popup) return;
  fillRewards(node(popup, "Scroll View/Viewport/Content"), packet.rewards);
  onRewardPopupClose(popup, {});
}
