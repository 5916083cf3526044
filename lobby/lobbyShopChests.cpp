// The chest section's information popups: the odds of each chest and the platinum chest's
// item browser with one item's level cap, base stat, description and option lines. All of
// it comes from the initial data and the item tables; nothing is sent.
#include <cmath>
#include <string>

#include "core/ExtensionMethod.h"
#include "core/GameEnums.h"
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
#include "lobby/ShopFormat.h"
#include "lobby/lobbymode.h"

namespace {

// Replaces in place and resumes behind the inserted text, so a replacement that contains the
// pattern is not replaced again. In "+<0>%" with "5" the match is at 1, the text becomes "+5%" and
// the search goes on at 2. The pattern must not be empty, since an empty one matches everywhere
// and the loop would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

void destroyChildren(engine::GameObject* parent) {
  while (parent && parent->childCount() > 0) {
    engine::GameObject* child = parent->child(parent->childCount() - 1);
    // Detached before it is destroyed, so the child count drops at once and the loop ends even if
    // the engine removes objects later. It also keeps old children from mixing with new ones added
    // right after.
    child->SetParent(nullptr, false);
    child->scene().Destroy(child);
  }
}

// Zero position, unit scale, no rotation under its parent.
void placeCell(engine::GameObject* cell) {
  engine::Transform* t = cell->transform();
  t->localPosition = {0, 0, 0};
  t->localScale = {1, 1, 1};
  t->setEulerAngles({0, 0, 0});
  if (auto* rect = engine::ui::RectTransform::of(cell)) rect->setAnchoredPosition({0, 0});
}

}  // namespace

// ---------------------------------------------------------------- odds

void lobbymode::OpenChestOdds(int32_t boxcode) {
  buttonSound();
  engine::GameObject* popup = gm_.uiutil().LoadPrefab(ChestOddsPrefabPath);
  if (!popup) return;
  engine::Handle<engine::GameObject> handle(popup);
  wireButton(popup, "dim", [this, handle] {
    buttonSound();
    if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
  });
  engine::GameObject* list = node(popup, "window/Scroll View/Viewport/Content");
  if (!list) return;
  datamanager* data = gm_.data();
  // The frames alternate by the position in the whole list, other chests' rows counted.
  for (size_t p = 0; p < gm_.ChestInfos.size(); ++p) {
    const S_InitializeDatas2::BoxInfo& info = gm_.ChestInfos[p];
    if (info.boxcode != boxcode) continue;
    engine::GameObject* row = gm_.uiutil().LoadPrefab(ChestOddsRowPrefabPath, list);
    // Every row uses the same layout, so a failed load ends the filling; the rows made so far
    // stay.
    if (!row) return;
    placeCell(row);
    const SOTable::ItemInfo* item = data ? data->items.GetItemInfo(info.itemcode) : nullptr;
    // An unknown item still gets its row, with an empty name, so its grade and percentage remain
    // visible in the list.
    if (!item) engine::log::warning("item not found:", info.itemcode);
    setLabel(row, "Item_name/Label", item ? localize(item->name) : "");
    const engine::Color grade = data ? data->gradeColorData.colorOf(info.grade) : engine::Color::white();
    setLabel(row, "Rank/Label", "<color=#" + ColorHex(grade) + ">" + localize(ItemGradeName(info.grade)));
    setLabel(row, "percentage/Label", FixedText(info.percentage, 4) + "%");
    // Even positions take the light frame and odd ones the dark. A chest whose entries sit at 3, 4
    // and 5 therefore starts dark, then light, then dark.
    setActive(row, "bg_Frame", p % 2 == 0);
    setActive(row, "bg_FrameDark", p % 2 == 1);
  }
}

// ---------------------------------------------------------------- platinum chest items

void lobbymode::PlatinumChestInfosUI() {
  engine::GameObject* popup = gm_.uiutil().LoadPrefab(PopUpPlatinumChestInfoPrefabPath);
  if (!popup) return;
  engine::Handle<engine::GameObject> handle(popup);
  wireButton(popup, "panel/btn_x", [this, handle] {
    buttonSound();
    if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
  });
  const auto& entries = gm_.PlatinumChestInfos;
  // The first entry is shown before any tap, so the panel does not open with the layout's sample
  // content.
  if (!entries.empty()) fillPlatinumDetails(popup, entries.front());
  engine::GameObject* cells = node(popup, "panel/SItems");
  // Loaded once as a pattern and cloned per entry; the original itself is not placed in the popup.
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(EquipmentItemPrefabPath);
  if (!cells || !original) {
    if (!original) engine::log::warning("lobby: no item cell layout \"", EquipmentItemPrefabPath, "\"");
    return;
  }
  datamanager* data = gm_.data();
  for (const S_InitializeDatas::Platinum_chestInfo& entry : entries) {
    engine::GameObject* cell = engine::Instantiate(*original, cells, engine::InstantiateLocal::Reset);
    cell->SetActive(true);
    placeCell(cell);
    const SOTable::ItemInfo* row = data ? data->items.GetItemInfo(entry.itemcode) : nullptr;
    setActive(cell, "icon_s", row && row->scount == 1);
    setSprite(cell, "grade_bg", getRewardBgIcon(entry.type, entry.itemcode, entry.grade));
    setSprite(cell, "grade_bg/icon_item", getRewardIcon(entry.type, entry.itemcode));
    if (row) setSprite(cell, "type_bg/icon_type", icons.find(PartIconName(row->parts)));
    setActive(cell, "lv_num", false);
    // A copy for the handler, which runs long after the loop and so does not depend on the list
    // staying in place.
    const S_InitializeDatas::Platinum_chestInfo shown = entry;
    wireButton(cell, "", [this, handle, shown] {
      buttonSound();
      if (engine::GameObject* open = handle.get()) fillPlatinumDetails(open, shown);
    });
  }
}

// Must be able to run repeatedly on one popup: each label and icon is overwritten, and the option
// lines are removed and built anew. An item missing from the table returns before the first
// change, so the panel keeps showing the previous item.
void lobbymode::fillPlatinumDetails(engine::GameObject* popup, const S_InitializeDatas::Platinum_chestInfo& entry) {
  datamanager* data = gm_.data();
  const SOTable::ItemInfo* row = data ? data->items.GetItemInfo(entry.itemcode) : nullptr;
  // Also covers missing tables, since the row is null then too. Everything below may use data
  // without testing it.
  if (!row) {
    engine::log::warning("item not found:", entry.itemcode);
    return;
  }
  const std::string item = "panel/content/top/left/SequipItem";
  setActive(popup, item + "/icon_s", row->scount == 1);
  setSprite(popup, item + "/type_bg/icon_type", icons.find(PartIconName(row->parts)));
  setSprite(popup, item + "/grade_bg", getRewardBgIcon(entry.type, entry.itemcode, entry.grade));
  setSprite(popup, item + "/grade_bg/icon_item", getRewardIcon(entry.type, entry.itemcode));
  setLabel(popup, "panel/title/Label", localize(row->name));
  setLabel(popup, "panel/title/grade/Label", localize(ItemGradeName(entry.grade)));
  const SOTable::EquipmentMaxLevelInfo* level = data->equipmentlevel.GetEquipmentMaxLevelInfo(entry.grade);
  if (!level) engine::log::warning("lobby: no level cap for grade ", entry.grade);
  // Written even without a cap, as an empty text, so the previous item's level does not stay on
  // screen.
  setLabel(popup, "panel/content/top/left/level/Label", level ? std::to_string(level->maxLevel) : "");
  using P = SOTable::ItemInfo::eParts;
  // Weapons, necklaces and gloves give attack and show the sword; all other parts show the health
  // icon. The number beside it comes from GetValue.
  const bool attack = row->parts == P::Weapon || row->parts == P::Necklace || row->parts == P::Gloves;
  setSprite(popup, "panel/content/top/right/stat/icon_attack/icon", icons.find(attack ? "icon_sword" : "icon_hp"));
  // A temporary item built from the entry's code and grade, made only so that GetValue can compute
  // the stat shown next to the icon.
  const ItemInfo stat(entry.itemcode, static_cast<ItemGrade>(entry.grade), 1, -1, 1);
  setLabel(popup, "panel/content/top/right/stat/Label", std::to_string(stat.GetValue(*data)));
  setLabel(popup, "panel/content/top/right/description/Label", localize(row->descript));

  engine::GameObject* lines = node(popup, "panel/content/mid/bg/Scroll View/Viewport/Content");
  if (!lines) return;
  // Cleared before the line layout is loaded, so a failed load leaves an empty list and not the
  // options of the item shown before.
  destroyChildren(lines);
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(OptionItemPrefabPath);
  if (!original) {
    engine::log::warning("lobby: no option line layout \"", OptionItemPrefabPath, "\"");
    return;
  }
  // The index is more than a position: it selects the option's numbers, its grade colour and its
  // lock. A zero id is skipped without renumbering, so ids {101, 0, 103} give two lines that keep
  // indexes 0 and 2.
  for (size_t i = 0; i < row->optiondescript.size(); ++i) {
    const int32_t id = row->optiondescript[i];
    if (id == 0) continue;
    const OptionNumbersResult numbers = OptionNumbers(*row, i);
    if (numbers.missing) engine::log::warning("lobby: item ", row->id, " has short option values at line ", i);
    const SOTable::ItemOptionStringInfo* option = data->itemoptionstring.GetItemOptionStringInfo(id);
    if (!option) engine::log::warning("lobby: no option text ", id);
    std::string text = option ? localize(option->descript) : "";
    // Fills <0>, <1> and <2>. The inserted values are plain numbers, so none of them can form a
    // new placeholder for a later pass.
    for (size_t k = 0; k < 3; ++k)
      replaceAll(text, "<" + std::to_string(k) + ">", std::to_string(numbers.numbers[k]));
    engine::GameObject* line = engine::Instantiate(*original, lines, engine::InstantiateLocal::Reset);
    line->SetActive(true);
    engine::GameObject* labelNode = node(line, "Label");
    auto* label = labelNode ? labelNode->GetComponent<engine::ui::Label>() : nullptr;
    if (label && ExtensionMethod::hasVietnam(text)) {
      engine::Vector3& at = labelNode->transform()->localPosition;
      // Only the vertical offset is cleared; the horizontal one is kept from the layout.
      at = {at.x, 0, 0};
      if (auto* rect = engine::ui::RectTransform::of(labelNode)) rect->setAnchoredPosition({rect->anchoredPosition().x, 0});
      label->setLineSpacing(0.8f);  // 20 % tighter: the marks above the letters stand tall
    }
    // Lines above the item's grade are locked.
    const bool locked = static_cast<int64_t>(i) > entry.grade;
    setActive(line, "img_grade_circle/locked", locked);
    if (engine::GameObject* circle = node(line, "img_grade_circle"))
      if (auto* image = circle->GetComponent<engine::ui::Image>())
        image->setColor(data->gradeColorData.colorOf(static_cast<int>(i)));
    if (!label) continue;
    engine::Color colour = label->color();
    // Only the opacity changes; the label keeps the layout's colour.
    colour.a = locked ? 0.5f : 1.0f;
    label->setColor(colour);
    label->setText(text);
    // Measured after the text and line spacing are set, as both change the height. A height of 120
    // is 2.4 rows and gives 2, so the line is 100 tall; 130 gives 3 and 150. An empty text still
    // takes one row of 50.
    const int32_t rows = std::max(1, RoundHalfEven(label->preferredHeight() / 50.0));
    if (auto* rect = engine::ui::RectTransform::of(line)) rect->setSizeDelta({0, 50.0f * static_cast<float>(rows)});
  }
}
