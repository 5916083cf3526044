// The chest section's information popups: each chest's odds in the whole list's order, and
// the platinum chest's items with one item's details and option lines.
#include <gtest/gtest.h>

#include "LobbyShopSupport.h"
#include "core/GameEnums.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "lobby/ShopFormat.h"

namespace lobbytest {
namespace {

// Fills the product list with the chest products, so a test sets only its odds or item list and
// calls enter(). The order matters: the two BOX pairs, ad before gem, become the common and then
// the premium chest, and the SPECIAL product adds the platinum part to the same section.
class LobbyShopChestTest : public LobbyShopTest {
 protected:
  void SetUp() override {
    setProducts({product(1, EPDType::BOX, ECostType::AD, 0, {chestItem(0)}),
                 product(2, EPDType::BOX, ECostType::GEM, 150, {chestItem(0)}),
                 product(3, EPDType::BOX, ECostType::AD, 0, {chestItem(1)}),
                 product(4, EPDType::BOX, ECostType::GEM, 300, {chestItem(1)}),
                 product(5, EPDType::SPECIAL, ECostType::GEM, 300, {chestItem(2)})});
  }
  // content() is null while there is no shop page, so this is called after enter().
  engine::GameObject* chest() { return content()->Find("platinum_chest"); }
};

TEST_F(LobbyShopChestTest, OddsListTheirChestsRowsFramedByTheirPlaceInTheWholeList) {
  // An entry is a chest number, an item id, a grade and a percentage; 1 is common, 2 premium, 3
  // platinum. Even indexes of this whole list get bg_Frame: the common chest owns entries 0, 2 and
  // 3, hence true, true, false, and the premium row at index 1 is dark. 0.03125 lies halfway at
  // four decimals and rounds up to 0.0313.
  manager().ChestInfos = {{1, fixture::kWeapon, 0, 12.5f}, {2, fixture::kArmor, 3, 1.0f},
                          {1, fixture::kArmor, 2, 0.03125f}, {1, 999, 1, 50}, {3, fixture::kWeapon, 6, 100}};
  struct Case {
    const char* name;
    const char* button;
    std::vector<std::string> chances;
    std::vector<bool> frame;  // bg_Frame shown
  } cases[] = {
      {"common", "bottom_container/common_chest/Button_i", {"12.5000%", "0.0313%", "50.0000%"}, {true, true, false}},
      {"premium", "bottom_container/premium_chest/Button_i", {"1.0000%"}, {false}},
      {"platinum", "top_container/Button_Info", {"100.0000%"}, {true}},
  };
  enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(press(chest(), c.button));
    engine::GameObject* popup = uiNode("New_Popup_CommonChest");
    ASSERT_NE(popup, nullptr);
    engine::GameObject* rows = popup->Find("window/Scroll View/Viewport/Content");
    ASSERT_EQ(rows->childCount(), static_cast<int>(c.chances.size()));
    for (int i = 0; i < rows->childCount(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(text(rows->child(i), "percentage/Label"), c.chances[i]);
      EXPECT_EQ(rows->child(i)->Find("bg_Frame")->activeSelf(), c.frame[i]);
      EXPECT_EQ(rows->child(i)->Find("bg_FrameDark")->activeSelf(), !c.frame[i]);
    }
    // The popup is destroyed by the time the next frame is over and the raw pointer is dead then.
    // The handle turns false instead, so it is taken before the press.
    engine::Handle<engine::GameObject> open(popup);
    ASSERT_TRUE(press(popup, "dim"));
    eng_.runFrames(1, 0.05f);
    EXPECT_FALSE(open);
  }
  // A row's grade: its colour and name; an item without a row keeps an empty name.
  ASSERT_TRUE(press(chest(), "bottom_container/common_chest/Button_i"));
  // Row 1 here is entry 2 of the list, the grade 2 armor; row 2 is entry 3, whose id 999 has no
  // item row.
  engine::GameObject* rows = uiNode("New_Popup_CommonChest/window/Scroll View/Viewport/Content");
  EXPECT_EQ(text(rows->child(1), "Rank/Label"), "<color=#" + ColorHex(data_->gradeColorData.colorOf(2)) + ">Rare");
  EXPECT_EQ(text(rows->child(2), "Item_name/Label"), "");
}

TEST_F(LobbyShopChestTest, AChestWithoutOddsOpensAnEmptyList) {
  // The single entry belongs to chest 1, so the premium popup has nothing to list but must still
  // open.
  manager().ChestInfos = {{1, fixture::kWeapon, 0, 12.5f}};
  enter();
  ASSERT_TRUE(press(chest(), "bottom_container/premium_chest/Button_i"));
  engine::GameObject* rows = uiNode("New_Popup_CommonChest/window/Scroll View/Viewport/Content");
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->childCount(), 0);
}

TEST_F(LobbyShopChestTest, ThePlatinumItemsShowTheirDetailsAndLockedOptionLines) {
  using T = SOTable::ItemInfo::eType;
  using P = SOTable::ItemInfo::eParts;
  SOTable::ItemInfo gloves = fixture::itemRow(6, T::Equip, P::Gloves);
  gloves.name = "Iron Gloves";
  gloves.scount = 1;
  // The option arrays are read by the same index, and an id of 0 skips its line without moving the
  // others up. Option 35 stands at index 4, where the three value arrays hold 0, yet its line
  // reads 4: its number is drawn from entries at other indexes.
  gloves.optiondescript = {1, 0, 2, 3, 35};
  gloves.optionvalue = {0.375f, 0, 2.5f, 0.125f, 0};
  gloves.optionvalue1 = {0, 0, 0, 2, 0, 0, 9};
  gloves.optionvalue2 = {0, 0, 0, 0, 0};
  SOTable::ItemInfo armor = fixture::itemRow(fixture::kArmor, T::Equip, P::Armor);
  armor.name = "Plate";
  data_->items.setItems({gloves, armor});
  std::vector<SOTable::ItemOptionStringInfo> options(4);
  const std::pair<int32_t, const char*> texts[] = {{1, "A <0>"}, {2, "B <0>"}, {3, "C <0> <1>"}, {35, "D <0>"}};
  for (size_t i = 0; i < options.size(); ++i) {
    options[i].id = texts[i].first;
    options[i].descript = texts[i].second;
  }
  data_->itemoptionstring.setItems(std::move(options));
  SOTable::EquipmentMaxLevelInfo cap;
  cap.grade = 2;
  cap.maxLevel = 30;
  data_->equipmentlevel.setItems({cap});
  // The fields are type, count, item id and grade. The first entry is shown when the popup opens,
  // so the gloves at grade 2 decide the title, the level cap and the locks.
  manager().PlatinumChestInfos = {{int(RewardType::ITEM), 1, 6, 2}, {int(RewardType::ITEM), 1, fixture::kArmor, 0}};
  enter();
  ASSERT_TRUE(press(chest(), "Button_Magnify"));
  engine::GameObject* popup = uiNode("popup_shop_Sequipinfo");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(text(popup, "panel/title/Label"), "Iron Gloves");
  EXPECT_EQ(text(popup, "panel/title/grade/Label"), "Rare");
  EXPECT_EQ(text(popup, "panel/content/top/left/level/Label"), "30");
  EXPECT_EQ(text(popup, "panel/content/top/right/stat/Label"), "300") << "level 1 of grade 2";
  EXPECT_EQ(sprite(popup, "panel/content/top/right/stat/icon_attack/icon"), "icon_sword");
  EXPECT_TRUE(popup->Find("panel/content/top/left/SequipItem/icon_s")->activeSelf());
  engine::GameObject* lines = popup->Find("panel/content/mid/bg/Scroll View/Viewport/Content");
  ASSERT_NE(lines, nullptr);
  // A line is locked when its index in the option arrays is above the item's grade. For grade 2,
  // indexes 0 and 2 are open and 3 and 4 locked; C is the third line shown but has index 3. Halves
  // round to even: 0.375 is 37.5 percent and gives 38, 0.125 is 12.5 and gives 12.
  struct Line {
    const char* text;
    bool locked;
  } expected[] = {{"A 38", false}, {"B 12", false}, {"C 12 2", true}, {"D 4", true}};
  ASSERT_EQ(lines->childCount(), 4) << "option id 0 makes no line";
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(text(lines->child(i), "Label"), expected[i].text);
    EXPECT_EQ(lines->child(i)->Find("img_grade_circle/locked")->activeSelf(), expected[i].locked);
    EXPECT_FLOAT_EQ(lines->child(i)->Find("Label")->GetComponent<engine::ui::Label>()->color().a,
                    expected[i].locked ? 0.5f : 1.0f);
  }
  // The cells: one per entry; a tap shows that entry.
  engine::GameObject* cells = popup->Find("panel/SItems");
  ASSERT_EQ(cells->childCount(), 2);
  EXPECT_FALSE(cells->child(0)->Find("lv_num")->activeSelf());
  EXPECT_EQ(sprite(cells->child(1), "type_bg/icon_type"), "icon_armor");
  ASSERT_TRUE(press(cells->child(1), ""));
  // The old option lines are gone only after a frame, and childCount() below must not count them.
  eng_.runFrames(1, 0.05f);
  EXPECT_EQ(text(popup, "panel/title/Label"), "Plate");
  EXPECT_EQ(sprite(popup, "panel/content/top/right/stat/icon_attack/icon"), "icon_hp");
  EXPECT_EQ(lines->childCount(), 0) << "the lines of the entry before are gone";
  engine::Handle<engine::GameObject> open(popup);
  ASSERT_TRUE(press(popup, "panel/btn_x"));
  eng_.runFrames(1, 0.05f);
  EXPECT_FALSE(open);
}

TEST(ShopFormat, OptionNumbersRoundHalvesToEvenAndTakeIntegerParts) {
  SOTable::ItemInfo row;
  row.id = 2;
  row.optiondescript = {1, 1, 1, 35, 1};
  row.optionvalue = {0.375f, 0.125f, 2.5f, 0};
  row.optionvalue1 = {0, 0, 0, 0};
  row.optionvalue2 = {0, 0, 0, 0};
  EXPECT_EQ(OptionNumbers(row, 0).numbers[0], 38);
  EXPECT_EQ(OptionNumbers(row, 1).numbers[0], 12);
  EXPECT_EQ(OptionNumbers(row, 2).numbers[0], 2);
  // The row's id takes part in the result: the same 2.5 at index 2 gives 2 for rows 1 and 2 but 12
  // for row 6.
  row.id = 6;
  EXPECT_EQ(OptionNumbers(row, 2).numbers[0], 12);
  row.id = 1;
  EXPECT_EQ(OptionNumbers(row, 2).numbers[0], 2) << "x 360 only from line 10 on";
  // Option 35 with too few second values, and a line beyond the arrays: counted as 0, marked.
  const OptionNumbersResult ratio = OptionNumbers(row, 3);
  EXPECT_TRUE(ratio.missing);
  EXPECT_EQ(ratio.numbers[0], 0);
  // Index 4 has an option id but no entry in the value arrays, which hold four. The call must
  // report this through missing and not read past their end.
  const OptionNumbersResult beyond = OptionNumbers(row, 4);
  EXPECT_TRUE(beyond.missing);
  EXPECT_EQ(beyond.numbers, (std::array<int32_t, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace lobbytest
