// The equipment page (page 1): the six slots and the totals, the sorted equipment grid, the
// design and material stacks, and the level-up, better-item and merge hints.

#include <algorithm>
#include <optional>
#include <string>

#include "core/ExtensionMethod.h"
#include "core/GameEnums.h"
#include "core/PlayerInfo.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "lobby/LobbyIcons.h"
#include "lobby/lobbymode.h"

namespace {

using ItemRow = SOTable::ItemInfo;

// An empty path means the root itself, and a missing node or component gives null. buttonAt
// follows the same rule.
engine::ui::Image* imageAt(engine::GameObject* root, const std::string& path) {
  engine::GameObject* n = root ? (path.empty() ? root : root->Find(path)) : nullptr;
  return n ? n->GetComponent<engine::ui::Image>() : nullptr;
}

// A null sprite leaves the current picture in place. Callers that want a picture gone must hide
// its node or pass a default sprite.
void setSprite(engine::GameObject* root, const std::string& path, const std::shared_ptr<engine::ui::Sprite>& sprite) {
  if (!sprite) return;
  if (engine::ui::Image* image = imageAt(root, path)) image->setSprite(sprite);
}

engine::ui::Button* buttonAt(engine::GameObject* root, const std::string& path) {
  engine::GameObject* n = root ? (path.empty() ? root : root->Find(path)) : nullptr;
  return n ? n->GetComponent<engine::ui::Button>() : nullptr;
}

// Destroyed children remain listed until the frame ends, so a second rebuild in the same frame can
// meet them again; they are skipped rather than destroyed twice.
void destroyChildren(engine::GameObject* container) {
  if (!container) return;
  for (int i = 0; i < container->childCount(); ++i)
    if (engine::GameObject* child = container->child(i); child && !child->isDestroyed())
      container->scene().Destroy(child);
}

// Translates the index given by the server into a position in Inventory, or -1 if no entry has it.
// The two numbers are not interchangeable: worn items are matched by the first, while cells and
// taps use the second.
int32_t positionOfServerIndex(const PlayerInfo& player, int32_t serverIndex) {
  for (size_t i = 0; i < player.Inventory.size(); ++i)
    if (player.Inventory[i] && player.Inventory[i]->index == serverIndex) return static_cast<int32_t>(i);
  return -1;
}

// What the sorts compare of one inventory entry.
struct SortKey {
  bool disable = true;  // part Disable, or no row: sorted last
  // The grade plus the row's scount, so an item of grade 3 with scount 1 ties with one of grade 4
  // with scount 0, and the level decides next.
  int32_t gradePlusS = 0;
  int32_t level = 0;
  int32_t slotOrder = kPartsCount;
  int32_t id = 0;
};

}  // namespace

// ---------------------------------------------------------------- helpers

std::shared_ptr<engine::ui::Sprite> lobbymode::itemIcon(const std::string& name) const {
  // The name is checked against the known icons first, so an unknown one gives null without a
  // load. setSprite then keeps the old picture.
  datamanager* data = gm_.data();
  if (!data || !data->icons.contains(name)) return nullptr;
  return engine::ui::LoadSprite(engine::Engine::of(gm_.scene())->resources, datamanager::kIconSheet, name);
}

void lobbymode::OnDropdownClicked() { buttonSound(); }

// The popup opens even for a null item; it is then left unfilled.
void lobbymode::OpenEquipmentOption(const std::shared_ptr<ItemInfo>& item) {
  buttonSound();
  equipmentOptionPopup = gm_.uiutil().LoadPrefab(PopUpEquipmentOptionPrefabPath);
  gm_.PlaySfx(ESfxType::PopUpOpen);
  if (item) SetEquipmentOptionUI(item);
}

// Fills an item cell from its parts rather than from an inventory entry, so it also works for
// items the player does not own. Without a table row for `id` the cell is left untouched.
void lobbymode::SetItem(engine::GameObject* item, ItemGrade grade, int32_t level, int32_t id) {
  datamanager* data = gm_.data();
  const ItemRow* row = data ? data->items.GetItemInfo(id) : nullptr;
  if (!item || !row) {
    if (item) engine::log::warning("item not found:", id);
    return;
  }
  setActive(item, ItemQualityPath, row->scount == 1);
  if (std::optional<EParts> part = SlotOfRowPart(row->parts))
    setSprite(item, ItemTypePath, icons.find(PartsIcons[PartIndex(*part)]));
  setSprite(item, ItemIconPath, itemIcon(row->icon));
  setSprite(item, ItemGradePath, icons.find(itemBgSpriteName(row->Type, static_cast<int32_t>(grade))));
  // A negative level stands for no level and hides the label; 0 is a real level and is written.
  if (level < 0) {
    setActive(item, ItemLevelPath, false);
  } else {
    setLabel(item, ItemLevelPath, std::to_string(level));
  }
}

// ---------------------------------------------------------------- the page

void lobbymode::SetWeaponsUI() {
  // Sets up the page in an order that the steps depend on: the default sprites and the dropdown
  // are looked up before SetParts uses them, and SetInventory creates the cells that SortInventory
  // moves.
  engine::GameObject* page = pageObj[1].get();
  if (!page || !gm_.playerinfo) return;
  PartsDefaultGradeImage = icons.find("icon_bg_empty");
  PartsDefaultIconImage = icons.find("icon_bg_empty_plus");
  engine::GameObject* sort = node(page, EquipmentSortButtonPath);
  SortDropdown = sort ? sort->GetComponent<engine::ui::Dropdown>() : nullptr;
  MergeButton = buttonAt(page, EquipmentMergeButtonPath);
  SetParts();
  SetInventory();
  SortInventory();
}

// Draws the worn items, then prepares the sort dropdown and the merge button. The order of the
// three options matches the sort numbers 0, 1 and 2 in SortInventory.
void lobbymode::SetParts() {
  RefreshParts();
  if (engine::ui::Dropdown* dropdown = SortDropdown.get()) {
    StoredSettings* stored = gm_.storedSettings();
    dropdown->SetOptions({localize("BY GRADE"), localize("BY LEVEL"), localize("BY SLOT")});
    // The stored choice is set without notifying, so restoring it does not play the sound or
    // rebuild the grid.
    dropdown->SetValueWithoutNotify(stored ? stored->SortInventoryIndex() : 0);
    // The page can be set up more than once; without this each setup would add another listener
    // and one choice would sort several times.
    dropdown->onValueChanged.RemoveAllListeners();
    // The dropdown may call back after this object is gone, so the token is tested before anything
    // is reached through `this`.
    dropdown->onValueChanged.AddListener([this, alive = life_.token()](int index) {
      if (!alive.alive()) return;
      buttonSound();
      // Stored before the rebuild, because SortInventory reads the order from the settings and not
      // from this argument.
      if (StoredSettings* s = gm_.storedSettings()) s->SetSortInventoryIndex(index);
      SetInventory();
      SortInventory();
    });
  }
  engine::GameObject* page = pageObj[1].get();
  setLabel(page, std::string(EquipmentMergeButtonPath) + "/Label", localize("MERGE"));
  wireButton(page, EquipmentMergeButtonPath, [this] {
    buttonSound();
    mergeUI(gm_.uiutil().LoadPrefab(EquipmentMergePrefabPath));
  });
}

// Matches the worn items with the inventory, draws the slots and writes the totals. It also
// restarts the level-up hint, which CanEquipmentLevelUp raises again for a worn item that
// qualifies, so it has to run before SetWeaponsUIStatus shows the hint.
void lobbymode::RefreshParts() {
  engine::GameObject* page = pageObj[1].get();
  PlayerInfo* player = gm_.playerinfo.get();
  datamanager* data = gm_.data();
  if (!page || !player || !data) return;
  bCanWeaponsLevelUp = false;
  for (size_t s = 0; s < player->Parts.size(); ++s) {
    engine::GameObject* slot = node(page, equipmentpath[s]);
    if (!slot) continue;
    // A reference, so the assignments below change the player's own list.
    std::shared_ptr<ItemInfo>& part = player->Parts[s];
    std::shared_ptr<ItemInfo> item;
    if (part && part->index >= 0) {
      const int32_t position = positionOfServerIndex(*player, part->index);
      // A worn item not in the inventory (a new list on its way) shows as empty but stays worn.
      if (position >= 0) {
        // The slot takes over the inventory's object, found by its server index. From here on both
        // lists share one item, and a new level or grade shows in both.
        part = player->Inventory[static_cast<size_t>(position)];
        item = part;
      }
    } else {
      // A negative index means nothing is worn; it is reduced to null so that later checks see one
      // form of an empty slot.
      part = nullptr;
    }
    const ItemRow* row = item ? data->items.GetItemInfo(item->id) : nullptr;
    if (item && !row) engine::log::warning("item not found:", item->id);
    // An empty slot, or an item without a table row, gets the default pictures and loses its
    // labels. Its tap listeners go as well, or a tap would still try to open an item here.
    if (!row) {
      setSprite(slot, "bg_item_grade", PartsDefaultGradeImage);
      setSprite(slot, "bg_item_grade/icon_item", PartsDefaultIconImage);
      setActive(slot, ItemLevelPath, false);
      setActive(slot, ItemQualityPath, false);
      setActive(slot, ItemArrowPath, false);
      if (s == PartIndex(EParts::Weapon)) setActive(page, PreviewWeaponPath, false);
      if (engine::ui::Button* button = buttonAt(slot, "bg_item_grade")) button->onClick.RemoveAllListeners();
      continue;
    }
    setActive(slot, ItemArrowPath, CanEquipmentLevelUp(*item));
    if (row->parts == ItemRow::eParts::Weapon) {
      std::shared_ptr<engine::ui::Sprite> weapon;
      if (data->weaponSprites.contains(row->FileName))
        weapon = engine::ui::LoadSprite(engine::Engine::of(gm_.scene())->resources, datamanager::kWeaponSheet,
                                        row->FileName);
      // setSprite ignores a null sprite, so the preview of the previous weapon would stay visible
      // if the next line did not hide it.
      setSprite(page, PreviewWeaponPath, weapon);
      setActive(page, PreviewWeaponPath, weapon != nullptr);
    }
    if (row->icon == "none") continue;
    setActive(slot, ItemQualityPath, row->scount == 1);
    setSprite(slot, "bg_item_grade", icons.find("icon_bg_" + gradeSpriteName(static_cast<int32_t>(item->grade))));
    std::shared_ptr<engine::ui::Sprite> icon = itemIcon(row->icon);
    if (!icon) {
      engine::log::warning("Not Found Item Icon", row->icon);
      continue;
    }
    // The tap keeps the slot number and not the item, so it opens whatever is worn there at the
    // time of the tap.
    wireButton(slot, "bg_item_grade", [this, s] {
      if (PlayerInfo* p = gm_.playerinfo.get()) OpenEquipmentOption(p->Parts[s]);
    });
    setSprite(slot, "bg_item_grade/icon_item", icon);
    setActive(slot, ItemLevelPath, true);
    setLabel(slot, ItemLevelPath, std::to_string(item->level));
  }
  // The totals are computed after the loop has renewed Parts, and the two labels read the results.
  player->CalculateTotalStats();
  setLabel(page, std::string(ForcePath) + "/Label", std::to_string(player->Force));
  setLabel(page, std::string(HPPath) + "/Label", std::to_string(player->HP));
}

// Rebuilds the equipment grid and both stacks, then shows the hints. The cells come out in
// inventory order; callers that want the chosen order run SortInventory afterwards.
void lobbymode::SetInventory() {
  engine::GameObject* page = pageObj[1].get();
  PlayerInfo* player = gm_.playerinfo.get();
  datamanager* data = gm_.data();
  if (!page || !player || !data) return;
  // The two lists run in parallel: entry c of the second is the inventory position shown by cell
  // c. They are cleared and filled together.
  inventoryItems.clear();
  inventoryItemPositions.clear();
  // The hints start from false because the checks raise them and do not lower them.
  bCanWeaponsFeedback = false;
  bCanWeaponsMerge = false;
  CanEquipmentMerge(nullptr);
  engine::GameObject* container = node(page, EquipmentInventoryPath);
  destroyChildren(container);
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(EquipmentItemPrefabPath);
  if (container && original) {
    for (size_t i = 0; i < player->Inventory.size(); ++i) {
      const ItemInfo& item = *player->Inventory[i];
      const ItemRow* row = data->items.GetItemInfo(item.id);
      // Designs and materials get no cell here, so cell numbers and inventory positions drift
      // apart. With equipment at positions 1 and 3, cells 0 and 1 hold the positions 1 and 3.
      if (!row || row->Type != ItemRow::eType::Equip) continue;
      engine::GameObject* cell = engine::Instantiate(*original, container, engine::InstantiateLocal::Reset);
      cell->setName(std::to_string(i));
      cell->SetActive(true);
      inventoryItems.emplace_back(cell);
      inventoryItemPositions.push_back(static_cast<int32_t>(i));
      setActive(cell, ItemQualityPath, row->scount == 1);
      setActive(cell, ItemFeedbackPath, CanEquipmentFeedback(item));
      if (std::optional<EParts> part = SlotOfRowPart(row->parts))
        setSprite(cell, ItemTypePath, icons.find(PartsIcons[PartIndex(*part)]));
      setSprite(cell, ItemIconPath, itemIcon(row->icon));
      setSprite(cell, ItemGradePath, icons.find("icon_bg_" + gradeSpriteName(static_cast<int32_t>(item.grade))));
      setLabel(cell, ItemLevelPath, std::to_string(item.level));
      // The inventory may have become shorter since the cell was built, so the position is checked
      // again at the tap.
      wireButton(cell, "", [this, i] {
        PlayerInfo* p = gm_.playerinfo.get();
        if (p && i < p->Inventory.size()) OpenEquipmentOption(p->Inventory[i]);
      });
    }
  } else if (!original) {
    engine::log::warning("lobby: no item cell layout \"", EquipmentItemPrefabPath, "\"");
  }
  setLabel(page, std::string(EquipmentInventorySeperatorPath[0]) + "/Label",
           "----- " + localize("Design") + " -----");
  SetDesignsUI();
  setLabel(page, std::string(EquipmentInventorySeperatorPath[1]) + "/Label",
           "----- " + localize("Substitute Material") + " -----");
  SetSubMaterialsUI();
  // Comes last, since the feedback hint is complete just after the cells have been filled.
  SetWeaponsUIStatus();
}

void lobbymode::SetDesignsUI() { fillStacks(EquipmentInventoryScrollPath, SOTable::ItemInfo::eType::Design); }

void lobbymode::SetSubMaterialsUI() {
  fillStacks(EquipmentInventoryMaterialsPath, SOTable::ItemInfo::eType::Material);
}

// Fills one container with the stacks of a given item type. The container is cleared first, so a
// missing layout leaves it empty.
void lobbymode::fillStacks(const char* containerPath, SOTable::ItemInfo::eType type) {
  engine::GameObject* container = node(pageObj[1].get(), containerPath);
  PlayerInfo* player = gm_.playerinfo.get();
  datamanager* data = gm_.data();
  if (!container || !player || !data) return;
  destroyChildren(container);
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(RewardItemPrefabPath);
  if (!original) return;
  for (const std::shared_ptr<ItemInfo>& item : player->Inventory) {
    const ItemRow* row = data->items.GetItemInfo(item->id);
    // A stack that is used up can remain in the inventory with count 0; it gets no cell.
    if (!row || row->Type != type || item->count == 0) continue;
    engine::GameObject* copy = engine::Instantiate(*original, container, engine::InstantiateLocal::Reset);
    copy->SetActive(true);
    setActive(copy, ItemQualityPath, false);
    setRewardItem(copy, icons.find(itemBgSpriteName(row->Type, static_cast<int32_t>(item->grade))),
                  itemIcon(row->icon), item->count);
  }
}

// The tab shows one hint at a time, and the order of the lines sets the priority: a better item
// beats a level-up, which beats a merge. If all three flags are set, the dot is switched on first,
// then dot and arrow go off and the feedback mark remains. The merge button's own dot follows the
// merge flag regardless.
void lobbymode::SetWeaponsUIStatus() {
  engine::GameObject* main = MainUI.get();
  setActive(main, EquipmentTabDotPath, bCanWeaponsMerge);
  setActive(pageObj[1].get(), std::string(EquipmentMergeButtonPath) + "/red_dot", bCanWeaponsMerge);
  if (bCanWeaponsLevelUp) setActive(main, EquipmentTabDotPath, false);
  setActive(main, EquipmentTabArrowPath, bCanWeaponsLevelUp);
  if (bCanWeaponsFeedback) {
    setActive(main, EquipmentTabDotPath, false);
    setActive(main, EquipmentTabArrowPath, false);
  }
  setActive(main, EquipmentTabFeedbackPath, bCanWeaponsFeedback);
}

// ---------------------------------------------------------------- hints

bool lobbymode::CanEquipmentLevelUp(const ItemInfo& equipment) {
  // True if the item can be raised one level now: enough gold, enough designs for its part and a
  // level below the maximum of its grade. A missing table row counts as no.
  PlayerInfo* player = gm_.playerinfo.get();
  datamanager* data = gm_.data();
  if (!player || !data) return false;
  const ItemRow* row = data->items.GetItemInfo(equipment.id);
  // The cost is looked up by the present level and the limit by the grade.
  const auto* cost = data->equipmentmaterials.GetEquipmentMaterialsInfo(equipment.level);
  const auto* max = data->equipmentlevel.GetEquipmentMaxLevelInfo(static_cast<int32_t>(equipment.grade));
  if (!row || !cost || !max) return false;
  // The position of a design stack for the item's part, negative if there is none. The negative
  // case is tested first below, since the same expression then indexes the inventory.
  const int32_t d = player->getItemTypeFromInventory(ItemRow::eType::Design, row->parts);
  if (d < 0 || player->Gold < cost->gold || player->Inventory[static_cast<size_t>(d)]->count < cost->scroll ||
      equipment.level >= max->maxLevel)
    return false;
  // Raised for the whole page and not lowered here, so one worn item that qualifies is enough for
  // the tab's arrow.
  bCanWeaponsLevelUp = true;
  return true;
}

// True if the item would improve on what is worn. Grade counts first and level breaks a tie: grade
// 3 at level 1 beats grade 2 at level 30. An item equal in both is no improvement, so a worn item
// does not recommend itself.
bool lobbymode::CanEquipmentFeedback(const ItemInfo& equipment) {
  PlayerInfo* player = gm_.playerinfo.get();
  datamanager* data = gm_.data();
  const ItemRow* row = data ? data->items.GetItemInfo(equipment.id) : nullptr;
  if (!player || !row) return false;
  for (size_t s = 0; s < player->Parts.size(); ++s) {
    const std::shared_ptr<ItemInfo>& worn = player->Parts[s];
    bool better = false;
    if (worn && worn->index >= 0) {
      const ItemRow* wornRow = data->items.GetItemInfo(worn->id);
      better = wornRow && wornRow->parts == row->parts &&
               (worn->grade < equipment.grade || (worn->grade == equipment.grade && worn->level < equipment.level));
    } else {
      // In an empty slot anything that fits counts as better.
      better = RowPartOfSlot(static_cast<EParts>(s)) == row->parts;
    }
    if (better) {
      bCanWeaponsFeedback = true;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- the sort

int32_t lobbymode::findIndex(const std::vector<int32_t>& ranks, int32_t index) {
  // Returns the first entry with this rank, or -1. Taking the first is what lets spreadTiedRanks
  // keep tied items in inventory order.
  for (size_t i = 0; i < ranks.size(); ++i)
    if (ranks[i] == index) return static_cast<int32_t>(i);
  return -1;
}

// Makes room behind one entry: every other rank from `currentindex` up rises by one, so the entry
// at `ignoreIndex` is alone with its rank.
void lobbymode::changeIndex(int32_t ignoreIndex, int32_t currentindex, std::vector<int32_t>& ranks) {
  for (size_t i = 0; i < ranks.size(); ++i)
    if (static_cast<int32_t>(i) != ignoreIndex && ranks[i] >= currentindex) ++ranks[i];
}

// Turns ranks with ties and gaps into 0 to n - 1, each used once. For {0, 0, 2, 2}, r = 0 gives
// {0, 1, 3, 3} and r = 1 gives {0, 1, 4, 4}. At r = 2 the gap is closed to {0, 1, 2, 2} and the
// tie is split to {0, 1, 2, 3}.
void lobbymode::spreadTiedRanks(std::vector<int32_t>& ranks) {
  const auto n = static_cast<int32_t>(ranks.size());
  for (int32_t r = 0; r < n; ++r) {
    // No entry holds r: lower every rank above it until one does (or none is above).
    while (findIndex(ranks, r) < 0) {
      // With no rank above r, lowering could not fill the gap and the loop would run forever.
      if (std::none_of(ranks.begin(), ranks.end(), [r](int32_t v) { return v > r; })) return;
      for (int32_t& v : ranks)
        if (v > r) --v;
    }
    changeIndex(findIndex(ranks, r), r, ranks);
  }
}

// Orders the cells by the stored choice. It ranks the whole inventory, splits the ties and then
// moves the cells; the inventory itself keeps its order, so the positions held by cells and taps
// stay valid.
void lobbymode::SortInventory() {
  PlayerInfo* player = gm_.playerinfo.get();
  datamanager* data = gm_.data();
  if (!player || !data) return;
  StoredSettings* stored = gm_.storedSettings();
  int32_t k = stored ? stored->SortInventoryIndex() : 0;
  engine::ui::Dropdown* dropdown = SortDropdown.get();
  // The option's text serves the log line alone, so an index outside the dropdown gives an empty
  // text here and is dealt with below.
  const std::string option =
      dropdown && k >= 0 && k < static_cast<int32_t>(dropdown->options().size()) ? dropdown->options()[k] : "";
  print("sortType:" + std::to_string(k) + "/" + option);
  if (k < 0 || k > 2) {
    engine::log::warning("lobby: sort order ", k, " is not one of 0..2; sorting by grade");
    k = 0;
  }

  // One key per inventory entry, including those without a cell, so that an inventory position can
  // index `ranks` directly.
  std::vector<SortKey> keys;
  for (const std::shared_ptr<ItemInfo>& item : player->Inventory) {
    SortKey key;
    key.level = item->level;
    key.id = item->id;
    key.gradePlusS = static_cast<int32_t>(item->grade);
    if (const ItemRow* row = data->items.GetItemInfo(item->id)) {
      key.disable = row->parts == ItemRow::eParts::Disable;
      key.gradePlusS += row->scount;
      if (std::optional<EParts> part = SlotOfRowPart(row->parts)) {
        key.disable = false;
        key.slotOrder = partsSortMap[PartIndex(*part)];
      }
    }
    keys.push_back(key);
  }
  // -1: a first, 1: b first, 0: equal on every key.
  auto compare = [k](const SortKey& a, const SortKey& b) -> int {
    auto lowerFirst = [](int32_t x, int32_t y) { return x < y ? -1 : x > y ? 1 : 0; };
    auto higherFirst = [](int32_t x, int32_t y) { return x > y ? -1 : x < y ? 1 : 0; };
    const int disable = lowerFirst(a.disable ? 1 : 0, b.disable ? 1 : 0);
    // One row per sort order, with the most important key first; the zeros fill up the shorter
    // row. By level, a disabled item can stand before an enabled one of lower level. By slot,
    // grade and level are not compared, so equal ids stay in inventory order.
    const int order[3][5] = {
        {disable, higherFirst(a.gradePlusS, b.gradePlusS), higherFirst(a.level, b.level),
         lowerFirst(a.slotOrder, b.slotOrder), lowerFirst(a.id, b.id)},
        {higherFirst(a.level, b.level), disable, higherFirst(a.gradePlusS, b.gradePlusS),
         lowerFirst(a.slotOrder, b.slotOrder), lowerFirst(a.id, b.id)},
        {disable, lowerFirst(a.slotOrder, b.slotOrder), lowerFirst(a.id, b.id), 0, 0},
    };
    for (int decided : order[k])
      if (decided != 0) return decided;
    return 0;
  };
  // A rank is the number of entries that come before this one, so equal entries share a rank.
  // Grades 5, 3, 5 with all else equal give 0, 2, 0, and spreadTiedRanks makes that 0, 2, 1.
  std::vector<int32_t> ranks(keys.size(), 0);
  for (size_t i = 0; i < keys.size(); ++i)
    for (size_t j = 0; j < keys.size(); ++j)
      if (compare(keys[j], keys[i]) < 0) ++ranks[i];
  spreadTiedRanks(ranks);

  const auto n = static_cast<int32_t>(ranks.size());
  // Cells are placed from the lowest rank up, so a later move does not push an already placed cell
  // out of its order. Ranks of entries without a cell are simply passed over.
  for (int32_t r = 0; r <= n; ++r)
    for (size_t c = 0; c < inventoryItems.size(); ++c) {
      engine::GameObject* cell = inventoryItems[c].get();
      // The cells may date from an earlier, longer inventory, so the position is checked against n
      // before it is used as an index.
      const int32_t position = inventoryItemPositions[c];
      if (cell && position < n && ranks[static_cast<size_t>(position)] == r) cell->SetSiblingIndex(r);
    }

  // Reports the inventory position of each worn item to the listeners once the cells are in place.
  // The position is -1 for an item that is worn but not in the inventory.
  for (const std::shared_ptr<ItemInfo>& worn : player->Parts)
    if (worn && worn->index >= 0 && gm_.OnEquippedOneParam.HasListeners())
      gm_.OnEquippedOneParam.Fire(positionOfServerIndex(*player, worn->index));
}

// Switches the visibility of the cell for one inventory position. It toggles, so a second call for
// the same position brings the cell back; a position without a cell, such as -1, changes nothing.
void lobbymode::SetEquipmentActivation(int32_t inventoryPosition) {
  // By the position each cell shows, so an item skipped for a missing row shifts nothing.
  for (size_t c = 0; c < inventoryItems.size(); ++c) {
    if (inventoryItemPositions[c] != inventoryPosition) continue;
    if (engine::GameObject* cell = inventoryItems[c].get()) cell->SetActive(!cell->activeSelf());
    return;
  }
}
