// The merge screen: the list of mergeable items with its part filter, the main item and its
// materials flying into their slots, the preview of the result; then the merge itself with
// its fly-in and result view, and merge all with its spiral. The rules are in MergeRules.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/ExtensionMethod.h"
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
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "lobby/MergeMotion.h"
#include "lobby/MergeRules.h"
#include "lobby/lobbymode.h"

namespace {

using Row = SOTable::ItemInfo;

// The order matters: the filter uses entry i for sortIndex i + 1, and PartIndex picks an entry for
// the material icon. The names are localization keys and, in lower case, the ending of an icon
// name.
constexpr const char* kPartNames[] = {"Weapon", "Necklace", "Gloves", "Armor", "Pants", "Shoes"};
// Indexed by the numeric grade, so the order must follow the grades and the list must hold at
// least kItemGradeCount names. Like the part names, these serve both as localization keys and as
// icon name endings.
constexpr const char* kGradeNames[] = {"Common", "Uncommon", "Rare",    "Epic",    "Epic1",  "Epic2",
                                       "Legend", "Legend1",  "Legend2", "Legend3", "Mythic", "Mythic1"};
// A stack gives one cell per unit; a count beyond this is server data the list does not show.
constexpr int32_t kMaxStackCells = 100;

constexpr const char* kFilterPath = "bottom_merge/bg/type_merge/filter";
constexpr const char* kFilterListPath = "bottom_merge/bg/type_merge/Template";
constexpr const char* kFilterClosePath = "bottom_merge/bg/type_merge/closepopup";
constexpr const char* kFilterAllPath = "bottom_merge/bg/type_merge/Template/btn_all_top";
constexpr const char* kMergeButtonPath = "bg/btn_merge";
constexpr const char* kFeedbackPath = "EquipmentFeedback";
constexpr const char* kPreviewPath = "drawer_top/item_left/item";
constexpr const char* kSlotMaterialPath = "top_merge/type_merge/slot_material";

std::string lower(std::string s) {
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char may hold.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Null for a grade outside the range. Building a std::string from null is undefined, so callers
// must pass a grade they have already checked.
const char* gradeName(int32_t grade) {
  return grade >= 0 && grade < kItemGradeCount ? kGradeNames[grade] : nullptr;
}

// A table float as an integer; a value no integer holds reads 0.
int32_t truncated(float v) {
  // The limit of 2.0e9 lies just under the int32_t maximum of 2,147,483,647, and converting a
  // float outside the range is undefined. Other values lose their fraction: 12.9 gives 12.
  if (!std::isfinite(v) || std::fabs(v) >= 2.0e9f) return 0;
  return static_cast<int32_t>(v);
}

// Reads a table column that may be shorter than the grade asked for: an index outside it gives
// T{}, which is 0 for numbers. The sign is tested before the cast, since a negative index would
// turn into a huge one.
template <class T>
T at(const std::vector<T>& values, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)] : T{};
}

// Eight hex digits in the order red, green, blue, alpha, for a color tag. The channels are clamped
// and then truncated: (1, 0.5, 0, 1) gives FF7F00FF, as 127.5 becomes 127. The buffer holds the
// eight digits and the closing zero.
std::string colorHex(engine::Color c) {
  auto byte = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  char text[9];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return text;
}

// The search resumes behind the inserted text, so a replacement that contains the placeholder is
// not replaced again. The placeholder must not be empty, or the loop would find a match forever.
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

void setButtonInteractable(engine::GameObject* n, bool on) {
  if (auto* button = n ? n->GetComponent<engine::ui::Button>() : nullptr) button->setInteractable(on);
}

void destroyChildren(engine::GameObject* n) {
  if (!n) return;
  for (int i = 0; i < n->childCount(); ++i) n->scene().Destroy(n->child(i));
}

}  // namespace

// ---------------------------------------------------------------- helpers

const SOTable::ItemInfo* lobbymode::itemRow(int32_t id) const {
  datamanager* data = gm_.data();
  return data ? data->items.GetItemInfo(id) : nullptr;
}

void lobbymode::setImage(engine::GameObject* root, const std::string& path,
                         const std::shared_ptr<engine::ui::Sprite>& sprite) {
  // Without a sprite the image already in the layout stays.
  if (!sprite) return;
  engine::GameObject* n = node(root, path);
  if (auto* image = n ? n->GetComponent<engine::ui::Image>() : nullptr) image->setSprite(sprite);
}

// Finds the item behind a list cell. The cell leads to an inventory position, and the object there
// must still be the very one seen when the list was built. If cell 3 stands for position 1 and the
// inventory has since been replaced or reordered, the pointers differ and the result is null, not
// some other item. Empty slots, held as -1, are not in the map and also give null.
std::shared_ptr<ItemInfo> lobbymode::mergeItemOfCell(int32_t cell) const {
  auto mapped = itemMapper.find(cell);
  if (mapped == itemMapper.end() || cell < 0 || static_cast<size_t>(cell) >= mergeCellItems_.size())
    return nullptr;
  const auto& inventory = gm_.playerinfo->Inventory;
  const int32_t position = mapped->second;
  const std::shared_ptr<ItemInfo>& made = mergeCellItems_[static_cast<size_t>(cell)];
  if (position < 0 || static_cast<size_t>(position) >= inventory.size() ||
      inventory[static_cast<size_t>(position)] != made) {
    engine::log::warning("lobby: merge cell ", cell, " no longer matches inventory position ", position);
    return nullptr;
  }
  return made;
}

engine::Vector3 lobbymode::cameraForward() const {
  engine::GameObject* camera = gm_.mainCamera.get();
  return camera ? camera->transform()->forward() : engine::Vector3::forward();
}

void lobbymode::playAtCamera(const std::string& sound) {
  engine::GameObject* camera = gm_.mainCamera.get();
  gm_.PlayOneShot(sound, camera ? camera->transform()->position() : engine::Vector3{}, 1.0f);
}

// A missing node or a closed screen gives the zero vector, so animation steps can call this
// without a check of their own.
engine::Vector3 lobbymode::worldPosition(const std::string& path) const {
  engine::GameObject* n = node(megePopup.get(), path);
  return n ? n->transform()->position() : engine::Vector3{};
}

// The effect is a child of the merge screen and removes itself after one second, so callers need
// not keep track of it.
void lobbymode::mergeBurst(const char* layout, engine::Vector3 where) {
  engine::GameObject* popup = megePopup.get();
  engine::GameObject* burst = popup ? gm_.uiutil().LoadPrefab(layout, popup) : nullptr;
  if (!burst) return;
  burst->transform()->setPosition(where);
  burst->scene().Destroy(burst, 1.0f);
}

// The flying copies have landed: each bursts where it is and goes.
void lobbymode::burstMergeMovers() {
  for (const MergeMover& m : mergeMovers_)
    if (engine::GameObject* mover = m.node.get()) {
      mergeBurst(MergeLargeEffectPath, mover->transform()->position());
      mover->scene().Destroy(mover);
    }
  mergeMovers_.clear();
}

// ---------------------------------------------------------------- rules the page and the screen ask

bool lobbymode::CanEquipmentMerge(const ItemInfo*) {
  datamanager* data = gm_.data();
  // The leading :: reaches the free rule function; the plain name would find this member instead.
  const bool can = data && gm_.playerinfo && ::CanEquipmentMerge(gm_.playerinfo->Inventory, data->items);
  // Only a positive answer is stored; a negative one leaves the flag as it was.
  if (can) bCanWeaponsMerge = true;
  return can;
}

bool lobbymode::mergeVisible(int32_t id, int32_t grade) {
  // Judges an item against the main item as showMergePreview recorded it. The grade passed is that
  // of the result, one above the main item's, or -1 while no main item is chosen.
  return ::mergeVisible(MergeMain{mergedItemID, mergedItemGrade, mergeItemParts}, itemRow(id), grade);
}

bool lobbymode::hasSGradeItem() {
  datamanager* data = gm_.data();
  if (!data) return false;
  // Holds the shared pointers while the rule works on the raw ones in slotted. Empty slots and
  // cells that no longer match the inventory are left out of the question.
  std::vector<std::shared_ptr<ItemInfo>> held;
  std::vector<const ItemInfo*> slotted;
  for (int32_t cell : mergeSlots)
    if (std::shared_ptr<ItemInfo> item = cell >= 0 ? mergeItemOfCell(cell) : nullptr) {
      held.push_back(item);
      slotted.push_back(item.get());
    }
  return ::hasSGradeItem(slotted, data->items);
}

void lobbymode::CanEquipmentMergeAll() {
  datamanager* data = gm_.data();
  // Worked out anew from the whole inventory, so the red dot can go out as well as on. Without
  // tables or player data the hint is off.
  bCanWeaponsMergeAll =
      data && gm_.playerinfo && ::CanEquipmentMergeAll(gm_.playerinfo->Inventory, data->items);
  SetMergeAllUIStatus();
}

void lobbymode::SetMergeAllUIStatus() {
  setActive(megePopup.get(), std::string(MergeAllButtonPath) + "/red_dot", bCanWeaponsMergeAll);
}

// ---------------------------------------------------------------- opening the screen

void lobbymode::mergeUI(engine::GameObject* popup) {
  if (!popup) {
    engine::log::warning("lobby: no merge screen \"", EquipmentMergePrefabPath, "\"");
    return;
  }
  // State from an earlier visit is dropped before anything is built. mergeSent_ matters most: left
  // set, it would make the new screen refuse every choice, removal and merge.
  mergeslotIndex = 0;
  megePopup = popup;
  mergeSent_ = false;
  mergeFlight_.reset();
  mergeMovers_.clear();
  mergeSlotCopies_.clear();
  setActive(popup, "bottom_result", false);
  // The back button closes the screen it was made for, through a handle, and not whatever
  // megePopup points to when it is pressed.
  engine::Handle<engine::GameObject> screen(popup);
  wireButton(popup, "bg/btn_back", [this, screen] {
    buttonSound();
    if (engine::GameObject* open = screen.get()) open->scene().Destroy(open);
  });
  bindMergeFilter(popup);
  CanEquipmentMergeAll();
  wireButton(popup, MergeAllButtonPath, [this] {
    // Sent whatever the hint says: the server decides what merges.
    if (requests_) requests_->UpgradeEquipAll();
    playAtCamera("mergestart");
  });
  wireButton(popup, kMergeButtonPath, [this] { onMergeButton(); });
  // Three slots, the main item and up to two materials, until the main item is known;
  // showMergePreview then cuts them to two if one material is enough.
  mergeSlots = {-1, -1, -1};
  // Must be emptied before setmergeLst, which clears its other two lists but only appends to this
  // one. Old entries would shift the cell numbers away from the items they stand for.
  // setMegeStatus comes last because it sorts and enables the cells just built.
  mergeItemLst.clear();
  setmergeLst(node(popup, MergeListContentPath));
  setMegeStatus(MegeStatus::WAITMAINITEM);
}

// Wires the part filter. sortIndex 0 means all parts and i + 1 means part i, so the first toggle
// sets 1. A choice sets the index and the label, closes the list and sorts again; the items in the
// slots are not touched.
void lobbymode::bindMergeFilter(engine::GameObject* popup) {
  auto closeList = [this] {
    setActive(megePopup.get(), kFilterListPath, false);
    setActive(megePopup.get(), kFilterClosePath, false);
  };
  wireButton(popup, kFilterPath, [this] {
    buttonSound();
    setLabel(megePopup.get(), std::string(kFilterAllPath) + "/Text (TMP)", localize("All"));
    setActive(megePopup.get(), kFilterListPath, true);
    setActive(megePopup.get(), kFilterClosePath, true);
  });
  wireButton(popup, kFilterClosePath, [this, closeList] {
    buttonSound();
    closeList();
  });
  for (int32_t i = 0; i < kPartsCount; ++i) {
    engine::GameObject* n = node(popup, mergesortbutton[static_cast<size_t>(i)]);
    auto* toggle = n ? n->GetComponent<engine::ui::Toggle>() : nullptr;
    if (!toggle) continue;
    engine::Handle<engine::ui::Toggle> handle(toggle);
    // Listeners already on the toggle are removed first, so one tap runs this handler once even if
    // the toggle was bound before.
    toggle->onValueChanged.RemoveAllListeners();
    toggle->onValueChanged.AddListener([this, alive = life_.token(), handle, i, closeList](bool on) {
      // Only switching on is a choice. The token guards against a toggle that fires after the
      // lobby object is gone, since the handler goes on to use this.
      if (!on || !alive.alive()) return;
      buttonSound();
      sortIndex = i + 1;
      setLabel(megePopup.get(), std::string(kFilterPath) + "/Label", localize(kPartNames[i]));
      closeList();
      SortMergeLst();
      // Off again, so the same part can be chosen after "All".
      if (engine::ui::Toggle* t = handle.get()) t->SetIsOnWithoutNotify(false);
    });
  }
  wireButton(popup, kFilterAllPath, [this, closeList] {
    buttonSound();
    sortIndex = 0;
    setLabel(megePopup.get(), std::string(kFilterPath) + "/Label", localize("All"));
    closeList();
    SortMergeLst();
  });
}

// Builds one cell for each unit of each item. A stack of 2 at position 0, a Design item at
// position 1 and a single item at position 2 give cells 0 and 1 for position 0 and cell 2 for
// position 2. The cell number is the common index of itemMapper, mergeCellItems_ and mergeItemLst,
// which must stay in step.
void lobbymode::setmergeLst(engine::GameObject* content) {
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(EquipmentItemPrefabPath);
  // Cleared before the checks below, so a missing layout or table leaves an empty list and not
  // cells that point to old positions.
  itemMapper.clear();
  mergeCellItems_.clear();
  destroyChildren(content);
  datamanager* data = gm_.data();
  if (!content || !original || !data || !gm_.playerinfo) {
    if (!original) engine::log::warning("lobby: no item cell layout \"", EquipmentItemPrefabPath, "\"");
    return;
  }
  const auto& inventory = gm_.playerinfo->Inventory;
  int32_t c = 0;
  for (size_t p = 0; p < inventory.size(); ++p) {
    const std::shared_ptr<ItemInfo>& item = inventory[p];
    const Row* row = item ? data->items.GetItemInfo(item->id) : nullptr;
    if (!row) {
      if (item) engine::log::warning("item not found:", item->id);
      continue;
    }
    if (row->Type == Row::eType::Design) continue;
    // A negative count is treated as zero and gives no cells.
    int32_t units = std::max(item->count, 0);
    if (units > kMaxStackCells) {
      engine::log::warning("lobby: a stack of ", units, " of item ", item->id, "; the merge list shows ",
                           kMaxStackCells);
      units = kMaxStackCells;
    }
    for (int32_t u = 0; u < units; ++u) {
      itemMapper[c + u] = static_cast<int32_t>(p);
      SetItem(content, original, static_cast<int32_t>(p), c + u, *row);
    }
    // Moves on by the units really shown, after the cap, so the numbers have no gaps and match the
    // order in which SetItem appends.
    c += units;
  }
}

// Adds one cell to the list. It appends to mergeItemLst and mergeCellItems_ without looking at the
// cell number, so calls must come in rising order from 0 for the two to agree. The other SetItem
// overload, called further down, fills in the grade, level and item.
void lobbymode::SetItem(engine::GameObject* content, engine::GameObject* equipItem, int32_t position,
                        int32_t cell, const SOTable::ItemInfo& row) {
  const std::shared_ptr<ItemInfo>& item = gm_.playerinfo->Inventory[static_cast<size_t>(position)];
  engine::GameObject* copy = engine::Instantiate(*equipItem, content, engine::InstantiateLocal::Reset);
  copy->setName(std::to_string(position) + ":" + std::to_string(cell));
  copy->SetActive(true);
  copy->transform()->localScale = engine::Vector3::one();
  mergeItemLst.emplace_back(copy);
  mergeCellItems_.push_back(item);
  setActive(copy, ItemQualityPath, row.scount == 1);
  const bool top = item->grade == ItemGrade::Mythic1;
  if (engine::GameObject* max = copy->Find("MAX")) {
    max->SetActive(top);
    // The text goes to a child named Label if there is one, otherwise to the MAX node itself.
    if (top) setLabel(max, max->Find("Label") ? "Label" : "", localize("MAX"));
  }
  if (item->index >= 0 && item->bIsEquipped(*gm_.playerinfo))
    if (engine::GameObject* equipped = node(copy, "EQUIPPED")) {
      equipped->SetActive(true);
      setLabel(equipped, "Label", localize("EQUIPPED"));
    }
  SetItem(copy, item->grade, item->level, row.id);
  // The handler keeps the number and not the item, so chooseMergeCell looks the item up again and
  // notices an inventory change.
  wireButton(copy, "", [this, cell] { chooseMergeCell(cell); });
}

// ---------------------------------------------------------------- choosing and removing

void lobbymode::chooseMergeCell(int32_t cell) {
  engine::GameObject* popup = megePopup.get();
  // The next slot to fill. Once the main item has fixed the number of slots, an index at the end
  // of mergeSlots means they are full, and the check below turns further taps away.
  const size_t j = static_cast<size_t>(mergeslotIndex);
  if (!popup || mergeSent_ || j >= mergeSlots.size() || cell < 0 ||
      static_cast<size_t>(cell) >= mergeItemLst.size())
    return;
  engine::GameObject* listCell = mergeItemLst[static_cast<size_t>(cell)].get();
  if (!listCell || !mergeItemOfCell(cell)) return;
  // A flight still on its way lands now, so no copy is left in mid-air.
  landMergeFlight();
  playAtCamera("merge");
  // Set before setMegeStatus is called, because the preview reads the main item from slot 0.
  mergeSlots[j] = cell;
  // The copy hangs under the whole screen while it flies, so it can cross from the list to the
  // slot; landMergeFlight later moves it under the slot. The fixed anchors and size below stop it
  // from stretching with its new parent.
  engine::GameObject* copy = engine::Instantiate(*listCell, popup, engine::InstantiateLocal::Keep);
  copy->SetActive(true);
  if (auto* rect = engine::ui::RectTransform::of(copy)) {
    rect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->setSizeDelta({180, 180});
  }
  copy->transform()->localScale = engine::Vector3::one();
  copy->transform()->localRotation = engine::Quaternion::identity();
  copy->transform()->setPosition(listCell->transform()->position());
  // The cell is hidden, not destroyed: the flight still uses its position as the starting point,
  // and removeMergeSlot shows it again.
  listCell->SetActive(false);
  wireButton(copy, "", [this, j] { removeMergeSlot(j); });
  if (mergeSlotCopies_.size() <= j) mergeSlotCopies_.resize(j + 1);
  mergeSlotCopies_[j] = copy;
  mergeFlight_ = MergeFlight{copy, listCell, j, 0};
  mergeAnimation = [this](float dt) { stepMergeFlight(dt); };
  // Advanced before the status call, which compares it with the number of slots to decide whether
  // the merge button appears. For a main item that call also fills currentMergeSlotPath, which the
  // flight needs to find its slot on its first step.
  mergeslotIndex += 1;
  setMegeStatus(MegeStatus::WAITSUBITEM);
}

void lobbymode::stepMergeFlight(float dt) {
  if (!mergeFlight_) {
    mergeAnimation = nullptr;
    return;
  }
  MergeFlight& f = *mergeFlight_;
  // At three units a second the flight takes a third of a second: a frame of 0.1 s adds 0.3.
  f.e += dt * 3.0f;
  engine::GameObject* copy = f.copy.get();
  engine::GameObject* cell = f.cell.get();
  engine::GameObject* holder =
      f.slot < currentMergeSlotPath.size() ? node(megePopup.get(), currentMergeSlotPath[f.slot]) : nullptr;
  // If the copy, its list cell or the slot is gone, the flight has no path left and simply ends.
  if (!copy || !cell || !holder) {
    mergeFlight_.reset();
    mergeAnimation = nullptr;
    return;
  }
  if (f.e <= 1.0f) {
    copy->transform()->setPosition(MergeArcPoint(cell->transform()->position(),
                                                 holder->transform()->position(), cameraForward(),
                                                 std::min(f.e, 1.0f)));
    return;
  }
  landMergeFlight();
}

void lobbymode::landMergeFlight() {
  if (!mergeFlight_) return;
  // The flight is copied out and cleared first, so the rest works on local data. With no flight
  // under way the method does nothing, which lets chooseMergeCell call it every time.
  MergeFlight f = *mergeFlight_;
  mergeFlight_.reset();
  mergeAnimation = nullptr;
  engine::GameObject* popup = megePopup.get();
  engine::GameObject* copy = f.copy.get();
  engine::GameObject* holder =
      popup && f.slot < currentMergeSlotPath.size() ? node(popup, currentMergeSlotPath[f.slot]) : nullptr;
  if (!copy || !holder) return;
  if (engine::GameObject* list = popup->Find("bottom_merge/bg/type_merge/Scroll View"))
    if (auto* scroll = list->GetComponent<engine::ui::ScrollRect>()) scroll->setVerticalNormalizedPosition(1);
  // Under the slot, a zero local position puts the copy exactly on it. The burst comes after that,
  // since it takes the copy's world position.
  copy->SetParent(holder, false);
  copy->transform()->localPosition = engine::Vector3{};
  copy->transform()->localScale = engine::Vector3::one();
  mergeBurst(MergeEffectPath, copy->transform()->position());
}

// Empties slot j and all later ones, because slots fill from left to right and mergeslotIndex
// cannot describe a gap. Tapping slot 1 of three frees slots 1 and 2 and keeps the main item;
// tapping slot 0 starts over. After the merge is sent nothing can be taken out.
void lobbymode::removeMergeSlot(size_t j) {
  engine::GameObject* popup = megePopup.get();
  if (!popup || mergeSent_ || j >= mergeSlots.size()) return;
  // A flight into this slot or a later one ends with its copy.
  if (mergeFlight_ && mergeFlight_->slot >= j) {
    mergeFlight_.reset();
    mergeAnimation = nullptr;
  }
  mergeslotIndex = static_cast<int32_t>(j);
  setActive(popup, kFeedbackPath, false);
  for (size_t i = j; i < mergeSlots.size(); ++i) {
    const int32_t cell = mergeSlots[i];
    if (cell >= 0 && static_cast<size_t>(cell) < mergeItemLst.size())
      if (engine::GameObject* listCell = mergeItemLst[static_cast<size_t>(cell)].get())
        listCell->SetActive(true);
    mergeSlots[i] = -1;
    // The copy is reached through its own handle because one still in flight hangs under the
    // screen and not under the slot.
    if (i < mergeSlotCopies_.size())
      if (engine::GameObject* copy = mergeSlotCopies_[i].get()) copy->scene().Destroy(copy);
    if (i < currentMergeSlotPath.size()) destroyChildren(node(popup, currentMergeSlotPath[i]));
  }
  // With the main item still in place the status stays WAITSUBITEM, so the preview is not built
  // again and only the cells and their order are refreshed.
  setMegeStatus(j >= 1 ? MegeStatus::WAITSUBITEM : MegeStatus::WAITMAINITEM);
}

// ---------------------------------------------------------------- the screen's state

void lobbymode::setMegeStatus(MegeStatus status) {
  engine::GameObject* popup = megePopup.get();
  if (!popup) return;
  const std::string info = SlotItemInfoPath;
  if (status == MegeStatus::WAITMAINITEM) {
    // Without slot paths the screen counts as having no main item: the merge button stays hidden
    // and mergeItems refuses to send.
    currentMergeSlotPath.clear();
    setActive(popup, info, true);
    for (const char* part : {"/top", "/mid", "/bottom"}) setActive(popup, info + part, false);
    setActive(popup, kPreviewPath, false);
    setActive(popup, kSlotMaterialPath, false);
    setActive(popup, "top_merge/type_merge/img_plus", false);
    setActive(popup, "top_merge/type_merge/Label", true);
  } else if (mergeStatus == MegeStatus::WAITMAINITEM) {
    // Reached only on the step from choosing the main item to choosing materials. mergeStatus
    // still holds the old status here, which is how that step is recognized, so it may not be
    // assigned earlier.
    showMergePreview();
    // By now the failed preview has itself called setMegeStatus to go back. Going on would
    // overwrite that with the status asked for here.
    if (currentMergeSlotPath.empty()) return;  // the main item could not be read: back to choosing
  }
  if (mergeSlots.empty() || mergeSlots[0] < 0) setActive(popup, kPreviewPath, false);
  // The status and the grade are stored before the two calls below, because both judge cells by
  // them: setMergeCellsInteractable through mergeVisible, SortMergeLst through that and
  // mergeStatus.
  mergeStatus = status;
  if (status == MegeStatus::WAITMAINITEM) mergedItemGrade = -1;
  setMergeCellsInteractable();
  SortMergeLst();
}

// A cell can be tapped if its item still matches the inventory and passes mergeVisible for the
// current main item.
void lobbymode::setMergeCellsInteractable() {
  engine::GameObject* popup = megePopup.get();
  for (size_t k = 0; k < mergeItemLst.size(); ++k) {
    std::shared_ptr<ItemInfo> item = mergeItemOfCell(static_cast<int32_t>(k));
    setButtonInteractable(mergeItemLst[k].get(),
                          item && mergeVisible(item->id, static_cast<int32_t>(item->grade)));
  }
  setActive(popup, kMergeButtonPath, false);
  // All slots are filled: with a single material there are two paths, so index 2 shows the merge
  // button and locks the list. The check for empty paths is needed because index 0 would otherwise
  // equal a count of 0 and show the button before anything is chosen.
  if (!currentMergeSlotPath.empty() && static_cast<size_t>(mergeslotIndex) == currentMergeSlotPath.size()) {
    setActive(popup, kMergeButtonPath, true);
    for (const auto& cell : mergeItemLst) setButtonInteractable(cell.get(), false);
  }
}

// Works out the result from the main item in slot 0 and fills the labels, the preview and the list
// of what the merge takes. It also leaves behind the state the later steps run on: the result's
// grade, part and id, the number of slots and their paths.
void lobbymode::showMergePreview() {
  engine::GameObject* popup = megePopup.get();
  datamanager* data = gm_.data();
  std::shared_ptr<ItemInfo> main = mergeSlots.empty() ? nullptr : mergeItemOfCell(mergeSlots[0]);
  const Row* row = main ? itemRow(main->id) : nullptr;
  const int32_t g = main ? static_cast<int32_t>(main->grade) : -1;
  std::optional<EParts> part = row ? RowPart(*row) : std::nullopt;
  // Mythic1 is refused because no grade lies above it. The limit also keeps g + 1 valid for the
  // lookups below.
  if (!popup || !data || !row || !part || g < 0 || g >= static_cast<int32_t>(ItemGrade::Mythic1)) {
    engine::log::warning("lobby: the merge's main item can no longer be read; choose again");
    if (!mergeSlots.empty()) mergeSlots[0] = -1;
    mergeslotIndex = 0;
    // Undoes the choice completely: copies go and hidden cells come back. A flight that has just
    // begun needs no handling here, since stepMergeFlight ends it when it finds no slot path.
    for (auto& copy : mergeSlotCopies_)
      if (engine::GameObject* c = copy.get()) c->scene().Destroy(c);
    for (const auto& cell : mergeItemLst)
      if (engine::GameObject* c = cell.get()) c->SetActive(true);
    setMegeStatus(MegeStatus::WAITMAINITEM);
    return;
  }
  const int32_t t = g + 1;
  const std::string info = SlotItemInfoPath;
  // Armor, pants and shoes are labelled with HP, the other parts with ATK.
  const bool hp = *part == EParts::Armor || *part == EParts::Pants || *part == EParts::Shoes;
  const std::string stat = localize(hp ? "HP" : "ATK");
  setLabel(popup, std::string(BotSlotInfoPowerPaths[0]) + "/Label", stat);
  setLabel(popup, "top_merge/type_merge/slot_item_info/mid/power/text_power/Label", stat);

  setActive(popup, info, true);
  for (const char* child : {"/top", "/mid", "/bottom"}) setActive(popup, info + child, true);
  setActive(popup, kSlotMaterialPath, true);
  setActive(popup, "top_merge/type_merge/img_plus", true);
  setActive(popup, "top_merge/type_merge/Label", false);
  setLabel(popup, info + "/top/Label", localize(row->name));

  // A grade without a row in the table gives an empty label and a warning.
  auto maxLevel = [&](int32_t grade) {
    const SOTable::EquipmentMaxLevelInfo* levels = data->equipmentlevel.GetEquipmentMaxLevelInfo(grade);
    if (!levels) engine::log::warning("lobby: no maximum level for grade ", grade);
    return levels ? std::to_string(levels->maxLevel) : std::string();
  };
  // The result view gets its texts now, while the main item is at hand, although it is shown only
  // after the merge.
  const std::string result = "bottom_result/type_result/type_result/top/max_level/";
  setLabel(popup, std::string(SlotItemMidLevelPaths[0]) + "/Label", localize("MAX LV"));
  setLabel(popup, result + "bg/Label", localize("MAX LV"));
  setLabel(popup, std::string(SlotItemMidLevelPaths[1]) + "/Label", maxLevel(g));
  setLabel(popup, result + "lv/current_lv/Label", maxLevel(g));
  setLabel(popup, std::string(SlotItemMidLevelPaths[2]) + "/Label", maxLevel(t));
  setLabel(popup, result + "lv/upgrade_lv/Label", maxLevel(t));
  setLabel(popup, BotSlotInfoTitlePath, localize("SUCCESS!"));
  // The column is indexed by grade, so these are the values before and after the merge; a column
  // that is too short shows 0.
  setLabel(popup, std::string(BotSlotInfoPowerPaths[1]) + "/Label", std::to_string(at(row->values, g)));
  setLabel(popup, std::string(BotSlotInfoPowerPaths[2]) + "/Label", std::to_string(at(row->values, t)));

  // The option the new grade opens.
  setLabel(popup, std::string(BotSlotInfoOptionPaths[0]) + "/Label", localize("Add Option"));
  const SOTable::ItemOptionStringInfo* option =
      data->itemoptionstring.GetItemOptionStringInfo(at(row->optiondescript, t));
  if (option && !option->descript.empty()) {
    const float v0 = at(row->optionvalue, t), v1 = at(row->optionvalue1, t), v2 = at(row->optionvalue2, t);
    std::string text = localize(option->descript);
    // A value below 1 is a fraction and is shown as a percentage: 0.25 puts 25 in the text, while
    // 12 stays 12.
    replaceAll(text, "<0>", std::to_string(v0 >= 1 ? truncated(v0) : truncated(v0 * 100)));
    replaceAll(text, "<1>", std::to_string(v1 > 1 ? truncated(v1) : truncated(v1 * 100)));
    replaceAll(text, "<2>", std::to_string(v2 >= 1 ? truncated(v2) : truncated(v2 * 100)));
    setLabel(popup, std::string(SlotItemBotPath) + "/Label", text);
    setLabel(popup, std::string(BotSlotInfoOptionPaths[1]) + "/Label", text);
  }

  // The result preview.
  engine::GameObject* preview = node(popup, kPreviewPath);
  if (preview) {
    preview->transform()->localScale = engine::Vector3::one();
    preview->transform()->localPosition = engine::Vector3{};
    preview->transform()->localRotation = engine::Quaternion::identity();
  }
  // These three describe the result to mergeVisible, so they must be set before setMegeStatus goes
  // on to judge the cells. mergeItems later draws the result from the same values.
  mergedItemGrade = t;
  mergeItemParts = static_cast<int32_t>(*part);
  mergedItemID = row->id;
  if (preview) {
    SetItem(preview, static_cast<ItemGrade>(t), main->level, row->id);
    // Replaces the background by name, so grade Epic1 asks for "icon_bg_epic1".
    setImage(preview, ItemGradePath, icons.find("icon_bg_" + lower(gradeName(t))));
  }

  // The slots the materials go to.
  const bool one = GetRequiredItemCountForMerge(t) == 1;
  const std::string slots = kSlotMaterialPath;
  setActive(popup, slots + "/left_slot", !one);
  setActive(popup, slots + "/right_slot", !one);
  setActive(popup, slots + "/center_slot", one);
  // Read out first, because the assignments below replace the whole list. Main cell 7 becomes {7,
  // -1} with one material and {7, -1, -1} with two. mergeSlots and currentMergeSlotPath must have
  // the same length: one limits the choice, the other tells when it is complete.
  const int32_t mainCell = mergeSlots[0];
  if (one) {
    mergeSlots = {mainCell, -1};
    currentMergeSlotPath = {mergeslotpath[0], mergeslotpath[1]};
  } else {
    mergeSlots = {mainCell, -1, -1};
    currentMergeSlotPath = {mergeslotpath[0], mergeslotpath[2], mergeslotpath[3]};
  }

  // What the merge takes.
  setActive(popup, kPreviewPath, true);
  setActive(popup, kFeedbackPath, true);
  setLabel(popup, std::string(kFeedbackPath) + "/Label", localize("Required resources:"));
  const int32_t base = GetBaseGradeForMerge(g);
  setLabel(popup, std::string(kFeedbackPath) + "/Label/Rank",
           "<color=#" + colorHex(data->gradeColorData.colorOf(base)) + ">" + localize(gradeName(base)));
  // The first path belongs to the main item, so three paths mean two materials.
  setLabel(popup, std::string(kFeedbackPath) + "/Label/Rank/LabelNum",
           std::string(X_STRING) + std::to_string(currentMergeSlotPath.size() - 1));
  // If any item of the part will do, the icon is the general one for that part, such as
  // "icon_alternative_gloves"; otherwise it is the main item's own.
  const std::string material =
      TakesAnyItemOfPart(t) ? "icon_alternative_" + lower(kPartNames[PartIndex(*part)]) : row->icon;
  setImage(popup, std::string(kFeedbackPath) + "/Label/Rank/LabelNum/item_icon (1)", itemIcon(material));
}

// Changes only the order on the screen. The cells keep their numbers, so slots and handlers stay
// valid: an order of {2, 0, 1} puts cell 2 first, but it is still cell 2.
void lobbymode::SortMergeLst() {
  const size_t n = mergeItemLst.size();
  std::vector<MergeSortKey> keys(n);
  std::vector<bool> choosable(n, false);
  const bool choosing = mergeStatus == MegeStatus::WAITSUBITEM;
  for (size_t k = 0; k < n; ++k) {
    std::shared_ptr<ItemInfo> item = mergeItemOfCell(static_cast<int32_t>(k));
    const Row* row = item ? itemRow(item->id) : nullptr;
    // A cell that cannot be read keeps a default key and cannot be chosen, yet it stays in the
    // arrays so that index k goes on meaning cell k.
    if (!item || !row) continue;
    std::optional<EParts> part = RowPart(*row);
    keys[k] = {item->id, static_cast<int32_t>(item->grade), item->level, row->scount,
               part ? ::partsSortMap(*part) : kNoSlotOrder};
    choosable[k] = choosing && mergeVisible(item->id, static_cast<int32_t>(item->grade));
  }
  const std::vector<int32_t> order = MergeListOrder(keys, choosable, choosing, sortIndex);
  for (size_t rank = 0; rank < order.size(); ++rank)
    if (engine::GameObject* cell = mergeItemLst[static_cast<size_t>(order[rank])].get())
      cell->SetSiblingIndex(static_cast<int>(rank));
}

// ---------------------------------------------------------------- the merge

void lobbymode::onMergeButton() {
  // An S grade item in the slots asks for confirmation first. Either way mergeItems does its own
  // checks, so it does not rely on this one.
  if (hasSGradeItem())
    openMergeWarning();
  else
    mergeItems();
}

void lobbymode::openMergeWarning() {
  engine::GameObject* warning = gm_.uiutil().LoadPrefab(PopUpConfirmPrefabPath);
  if (!warning) return;
  setLabel(warning, "panel/title/Label", "<COLOR=#FF0000>" + localize("WARNING") + "</COLOR>");
  setLabel(warning, "panel/content/Label",
           localize("You are trying to merge S Grade equipment. Are you sure you want to continue?"));
  setLabel(warning, "panel/btn_bottom/btn_confirm/Label", localize("YES"));
  setLabel(warning, "panel/btn_bottom/btn_cancel/Label", localize("NO"));
  engine::Handle<engine::GameObject> handle(warning);
  auto close = [handle] {
    if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
  };
  // mergeItems looks everything up again when YES is pressed, so a change in the inventory while
  // the question was open stops the merge.
  wireButton(warning, "panel/btn_bottom/btn_confirm", [this, close] {
    mergeItems();
    close();
  });
  wireButton(warning, "panel/btn_bottom/btn_cancel", close);
  wireButton(warning, "panel/btn_x", close);
}

// Checks the slots, sends the merge and starts its animation. Everything that can fail is settled
// before the screen is changed, so a refused merge leaves the slots as they were.
void lobbymode::mergeItems() {
  engine::GameObject* popup = megePopup.get();
  datamanager* data = gm_.data();
  if (!popup || !data || mergeSent_) return;
  if (currentMergeSlotPath.empty() || static_cast<size_t>(mergeslotIndex) != currentMergeSlotPath.size()) {
    engine::log::warning("lobby: a merge with empty slots is not sent");
    return;
  }
  std::vector<std::shared_ptr<ItemInfo>> items;
  std::vector<int32_t> values;
  // Follows the slots, so the request lists the main item first and the materials after it. One
  // unreadable item stops the whole merge.
  for (int32_t cell : mergeSlots) {
    std::shared_ptr<ItemInfo> item = mergeItemOfCell(cell);
    const Row* row = item ? itemRow(item->id) : nullptr;
    if (!row) {
      engine::log::warning("lobby: the merge's items changed in the inventory; nothing is sent");
      return;
    }
    items.push_back(item);
    values.push_back(MergeRequestValue(*item, *row));
  }
  // From here on choosing, removing and merging again are all refused; mergeUI lifts this when the
  // screen is next opened.
  mergeSent_ = true;
  mergeFlight_.reset();
  setActive(popup, "bg", false);
  setActive(popup, kFeedbackPath, false);
  // The centre shows the expected result at once, drawn from the preview's values and the main
  // item's level, not from the server's answer.
  SetItem(node(popup, resultSlotPath[0]), static_cast<ItemGrade>(mergedItemGrade), items[0]->level,
          mergedItemID);
  playAtCamera("mergestart");
  // The slotted copies go, landed or still flying.
  for (const auto& path : currentMergeSlotPath) destroyChildren(node(popup, path));
  for (auto& copy : mergeSlotCopies_)
    if (engine::GameObject* c = copy.get()) c->scene().Destroy(c);
  mergeMovers_.clear();
  // Path 0 is the result itself, so item i starts at path i + 1: the main item at 1, the materials
  // from 2.
  for (size_t i = 0; i < items.size() && i + 1 < resultSlotPath.size(); ++i) {
    engine::GameObject* mover = node(popup, resultSlotPath[i + 1]);
    if (!mover) continue;
    SetItem(mover, items[i]->grade, items[i]->level, items[i]->id);
    mover->SetActive(true);
    // The starting position is kept because the node itself moves; each frame computes the arc
    // from this fixed point.
    mergeMovers_.push_back({mover, mover->transform()->position()});
  }
  if (requests_) requests_->MergeEquip(values);
  setActive(popup, "bg_result", true);
  setActive(popup, "top_result", true);
  setActive(popup, "top_result/type_result", true);
  engine::Handle<engine::GameObject> screen(popup);
  wireButton(popup, "bottom_result/type_result/type_result/btn", [this, screen] {
    buttonSound();
    if (engine::GameObject* open = screen.get()) open->scene().Destroy(open);
  });
  // Copied into the step, which is mutable, so the running time lives in the lambda and starts at
  // zero with each merge.
  float e = 0;
  mergeAnimation = [this, e](float dt) mutable {
    e += dt;
    // The arc takes half a second: after 0.25 s the copies are halfway along it, at p = 0.5.
    const float p = std::clamp(2.0f * e, 0.0f, 1.0f);
    const engine::Vector3 target = worldPosition(resultSlotPath[0]);
    for (const MergeMover& m : mergeMovers_)
      if (engine::GameObject* mover = m.node.get())
        mover->transform()->setPosition(MergeArcPoint(m.start, target, cameraForward(), p));
    if (e < 0.5f) return;
    burstMergeMovers();
    setActive(megePopup.get(), "bottom_result", true);
    setActive(megePopup.get(), "bottom_result/type_result", true);
    // The next step gets its own clock. Assigning mergeAnimation destroys the step that is
    // running, along with its captures, so it must remain the last thing done here.
    float w = 0;
    // The reward popup waits for the presentation and for the answer, whichever is later.
    mergeAnimation = [this, w](float dt) mutable {
      w += dt;
      engine::GameObject* reward = mergeRewardPopup.get();
      // If the answer comes early, the popup still waits until a second has passed since the
      // landing; if it comes late, this step keeps checking each frame until ViewReward has stored
      // the popup.
      if (w <= 1.0f || !reward) return;
      reward->SetActive(true);
      mergeAnimation = nullptr;  // last: this step is gone after it
    };
  };
}

void lobbymode::fillAllRewards(engine::GameObject* list, const std::vector<Reward>& rewards) {
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(RewardItemPrefabPath);
  if (!list || !original) return;
  for (const Reward& reward : rewards) {
    // Every record, those of count 0 too.
    engine::GameObject* item = engine::Instantiate(*original, list, engine::InstantiateLocal::Reset);
    item->SetActive(true);
    // An item code the table does not know still gets a cell with its amount, but keeps the
    // layout's own picture and background.
    if (reward.type == static_cast<int32_t>(RewardType::ITEM) && !itemRow(reward.itemcode)) {
      engine::log::warning("item not found:", reward.itemcode);
      setLabel(item, ItemAmountPath, std::string(X_STRING) + std::to_string(reward.count));
      continue;
    }
    setRewardItem(item, getRewardBgIcon(reward.type, reward.itemcode, reward.grade),
                  getRewardIcon(reward.type, reward.itemcode), reward.count);
  }
}

void lobbymode::ViewReward(const S_UpgradeOneEquip& packet) {
  engine::GameObject* popup = gm_.uiutil().LoadPrefab(PopUpRewardPrefabPath);
  // Stored even when the load failed, so the waiting step cannot show a popup left from an earlier
  // merge.
  mergeRewardPopup = popup;
  if (!popup) return;
  fillAllRewards(node(popup, "Scroll View/Viewport/Content"), packet.rewards);
  if (auto* button = popup->GetComponent<engine::ui::Button>()) {
    engine::Handle<engine::GameObject> handle(popup);
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([handle] {
      if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
    });
  }
  // Shown by the presentation's last step.
  popup->SetActive(false);
}

// ---------------------------------------------------------------- merge all

void lobbymode::ViewReward(const S_UpgradeAllEquip& packet) {
  engine::GameObject* popup = megePopup.get();
  if (!popup) {
    engine::log::warning("lobby: a merge-all result without the merge screen");
    return;
  }
  // Switched off so that a second merge all cannot be sent while the result is presented.
  setButtonInteractable(node(popup, MergeAllButtonPath), false);
  setActive(popup, kFeedbackPath, false);
  setActive(popup, "bg_result", true);
  setActive(popup, "top_result", true);
  setActive(popup, "top_result/type_result_multy", true);
  if (!packet.rewards.empty()) {
    // The centre shows the first record, which merges all makes an item.
    const Reward& first = packet.rewards.front();
    engine::GameObject* centre = node(popup, MergeAllResultSlotPaths[0]);
    const Row* row = first.type == static_cast<int32_t>(RewardType::ITEM) ? itemRow(first.itemcode) : nullptr;
    if (std::optional<EParts> part = row ? RowPart(*row) : std::nullopt)
      setImage(centre, "type_bg/icon_type", icons.find(PartsIcons[PartIndex(*part)]));
    // Rewards other than items need no table row; an item without one leaves the centre as the
    // layout has it.
    if (first.type != static_cast<int32_t>(RewardType::ITEM) || row) {
      setImage(centre, ItemGradePath, getRewardBgIcon(first.type, first.itemcode, first.grade));
      setImage(centre, ItemIconPath, getRewardIcon(first.type, first.itemcode));
    }
  }
  mergeMovers_.clear();
  // Starts at 1 because path 0 is the centre the others fly into.
  for (size_t i = 1; i < MergeAllResultSlotPaths.size(); ++i)
    if (engine::GameObject* mover = node(popup, MergeAllResultSlotPaths[i])) {
      mover->SetActive(true);
      mergeMovers_.push_back({mover, mover->transform()->position()});
    }
  float e = 0;
  mergeAnimation = [this, e](float dt) mutable {
    // Time runs at half speed, so the limit of 0.5 below is reached after one second.
    e += dt * 0.5f;
    const engine::Vector3 centre = worldPosition(MergeAllResultSlotPaths[0]);
    const int n = static_cast<int>(mergeMovers_.size());
    for (int i = 0; i < n; ++i)
      if (engine::GameObject* mover = mergeMovers_[static_cast<size_t>(i)].node.get()) {
        // Measured from the saved starting point. The mover's present position would already
        // include the motion so far, and the spiral would shrink faster from frame to frame.
        const float distance = engine::Vector3::Distance(mergeMovers_[static_cast<size_t>(i)].start, centre);
        mover->transform()->setPosition(MergeSpiralPoint(centre, distance, e, i, n));
      }
    if (e < 0.5f) return;
    burstMergeMovers();
    setActive(megePopup.get(), "bottom_result", true);
    setActive(megePopup.get(), "bottom_result/type_result_multy", true);
    mergeAnimation = nullptr;  // last: this step is gone after it
  };
  // The list is filled right away, but bottom_result, which mergeUI hid, appears only when the
  // spiral has ended.
  fillAllRewards(node(popup, "bottom_result/type_result_multy/Scroll View/Viewport/Content"), packet.rewards);
  // Turned off directly, without asking the inventory again through CanEquipmentMergeAll.
  bCanWeaponsMergeAll = false;
  SetMergeAllUIStatus();
}
