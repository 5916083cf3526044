// The equipment popup: what it shows for an item, what its buttons send, the level-up answers
// and the reset popup with its preview.
#include <gtest/gtest.h>

#include "EquipmentFixture.h"
#include "engine/ui/Image.h"

namespace lobbytest {
namespace {

using G = ItemGrade;

// The helpers split the way to a popup into steps: open() sends the list, enters the lobby and
// calls reopen(), while a test that must wear an item first does these steps itself. The popups
// are read from the lobby's own handles, which give null once a popup is destroyed.
class EquipmentPopupTest : public EquipmentTest {
 protected:
  // The page with these items, the first one worn, and the popup of the item at `position`.
  engine::GameObject* open(const std::vector<S_EquipList::Equipitem>& items, size_t position, int32_t designs = 0) {
    // The list is handed over before enter(), so the page is built with these items and position
    // can index the inventory.
    serverList(items, designs);
    enter();
    return reopen(position);
  }
  engine::GameObject* reopen(size_t position) {
    // OpenEquipmentOption is called only when no popup is up, so an open one is reused. After that
    // the recorded requests are cleared, and a test sees only what its own presses send.
    if (!lobby_->equipmentOptionPopup) lobby_->OpenEquipmentOption(player().Inventory.at(position));
    lobbyRequests_.sent.clear();
    lobbyRequests_.equipment.clear();
    return lobby_->equipmentOptionPopup.get();
  }
  engine::GameObject* resetPopup() const { return lobby_->equipmentDowngradePopup.get(); }
  // Either popup may be absent, so each handle is checked first. The frame at the end lets the
  // destroyed objects leave the scene.
  void closeAll() {
    for (auto* h : {&lobby_->equipmentOptionPopup, &lobby_->equipmentDowngradePopup})
      if (engine::GameObject* p = h->get()) eng_.scene.Destroy(p);
    eng_.runFrames(1, 0.1f);
  }
  // A missing node or a node without a Button also gives false, so a false result alone does not
  // prove that the button exists.
  bool interactable(engine::GameObject* root, const std::string& path) const {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    auto* b = n ? n->GetComponent<engine::ui::Button>() : nullptr;
    return b && b->interactable();
  }
};

// Reset is offered when the level is above 1 or the grade can be lowered, as with Epic1 and
// Mythic1. A Legend or Common at level 1 has neither. Both level-up buttons disappear at the
// grade's cap.
TEST_F(EquipmentPopupTest, TheButtonsFollowTheGradeAndTheLevel) {
  struct Case {
    const char* name;
    int32_t code;
    ItemGrade grade;
    int32_t level;
    bool reset;
    bool levelUp;
    const char* stat;
    const char* gradeText;
  } cases[] = {
      {"an epic1 at level 1 can reset its grade", kSword, G::Epic1, 1, true, true, "ATK", "Epic1"},
      {"a legend at level 1 has nothing to reset", kVest, G::Legend, 1, false, true, "HP", "Legend"},
      {"a legend at level 3 can reset its level", kVest, G::Legend, 3, true, true, "HP", "Legend"},
      {"a common at level 1", kNecklace, G::Common, 1, false, true, "ATK", "Common"},
      {"a common at its cap of 10", kNecklace, G::Common, 10, true, false, "ATK", "Common"},
      {"a mythic1 at level 1", kSword, G::Mythic1, 1, true, true, "ATK", "Mythic1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* popup = open({item(3, c.code, c.grade, c.level)}, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(shown(popup, "panel/content/top/right/btn_reset"), c.reset);
    EXPECT_EQ(shown(popup, "panel/btn_bottom/btn_level_up"), c.levelUp);
    EXPECT_EQ(shown(popup, "panel/btn_bottom/btn_max_level"), c.levelUp);
    EXPECT_EQ(text(popup, "panel/content/top/right/stat/icon_atk/Label"), c.stat);
    EXPECT_EQ(text(popup, "panel/content/top/left/level/current_lv/Label"), std::to_string(c.level));
    // The cap is ten levels for each grade step, counting Common as 0: a Common stops at 10.
    EXPECT_EQ(text(popup, "panel/content/top/left/level/max_lv/Label"),
              std::to_string(10 * (static_cast<int>(c.grade) + 1)));
    EXPECT_EQ(text(popup, "panel/title/grade/Label"), c.gradeText);
    EXPECT_EQ(text(popup, "panel/title/Label"), "item " + std::to_string(c.code));
    // None of these items is worn, so the popup offers to equip and not to take off.
    EXPECT_TRUE(shown(popup, "panel/btn_bottom/btn_equip"));
    EXPECT_FALSE(shown(popup, "panel/btn_bottom/btn_unequip"));
    leave();
    eng_.runFrames(2, 0.1f);
  }
}

// The item is at level 3, and its next step costs 300 gold and 1 design. Gold 250 is below that
// and turns red; 7 designs are enough and stay white. The colour is on the owned amount, not on
// the price.
TEST_F(EquipmentPopupTest, TheCostsAreTheNextLevelsAndShortAmountsAreRed) {
  player().Gold = 250;
  engine::GameObject* popup = open({item(3, kSword, G::Rare, 3)}, 0, 7);
  EXPECT_EQ(text(popup, "panel/content/bottom/gold/num/retained_quantity/Label"), "250");
  EXPECT_EQ(text(popup, "panel/content/bottom/gold/num/necessary_quantity/Label"), "300");
  EXPECT_EQ(text(popup, "panel/content/bottom/scroll/num/retained_quantity/Label"), "7");
  EXPECT_EQ(text(popup, "panel/content/bottom/scroll/num/necessary_quantity/Label"), "1");
  auto color = [&](const char* path) {
    return popup->Find(path)->GetComponent<engine::ui::Label>()->color();
  };
  EXPECT_EQ(color("panel/content/bottom/gold/num/retained_quantity/Label"), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(color("panel/content/bottom/scroll/num/retained_quantity/Label"), engine::Color(1, 1, 1, 1));
}

// The first two cases hold exactly the cost of one step, 300 gold and 1 design, and one unit less
// of either stops the request. The max button has the same gate: it needs only the next level to
// be affordable, and the server is asked to go on from there.
TEST_F(EquipmentPopupTest, LevelUpIsSentOnlyWhenTheNextLevelIsAffordable) {
  struct Case {
    const char* name;
    int64_t gold;
    int32_t designs;
    int32_t level;
    const char* button;
    std::vector<std::string> sent;
  } cases[] = {
      {"by one", 300, 1, 3, "btn_level_up", {"C_LevelUpEquip"}},
      {"as far as possible", 300, 1, 3, "btn_max_level", {"C_LevelUpAllEquip"}},
      {"one gold short", 299, 1, 3, "btn_level_up", {}},
      {"one design short", 300, 0, 3, "btn_max_level", {}},
      {"one below the cap", 900, 2, 9, "btn_max_level", {"C_LevelUpAllEquip"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().Gold = c.gold;
    engine::GameObject* popup = open({item(3, kSword, G::Common, c.level)}, 0, c.designs);
    ASSERT_TRUE(press(popup, std::string("panel/btn_bottom/") + c.button));
    EXPECT_EQ(lobbyRequests_.sent, c.sent);
    // The 3 is the server's index from item(), not the item's position in the list, which is 0
    // here.
    if (!c.sent.empty()) EXPECT_EQ(lobbyRequests_.equipment, (std::vector<std::pair<int32_t, int32_t>>{{3, -1}}));
    leave();
    eng_.runFrames(2, 0.1f);
  }
}

// The answer carries new totals, not differences: gold becomes 4700 and the design counts become 5
// and 2, whatever they were before. Only the item with index 3 takes the new level.
TEST_F(EquipmentPopupTest, ALevelUpAnswerUpdatesTheItemTheDesignsTheGoldAndThePage) {
  for (bool popupOpen : {true, false}) {
    SCOPED_TRACE(popupOpen ? "popup open" : "popup closed");
    player().Gold = 5000;
    engine::GameObject* popup = open({item(3, kSword, G::Rare, 3), item(4, kVest, G::Rare, 1)}, 0, 6);
    wear(3, EParts::Weapon);
    // With the popup gone, the inventory, the gold and the worn slot must still be updated, so
    // none of that may depend on an open popup.
    if (!popupOpen) closeAll();
    S_LevelUpEquip answer;
    answer.index = 3;
    answer.level = 4;
    answer.gold = 4700;
    answer.weaponscroll = 5;
    answer.armorscroll = 2;
    lobby_->EquipmentLevelUp(answer);
    EXPECT_EQ(player().Inventory[0]->level, 4);
    EXPECT_EQ(player().Gold, 4700);
    EXPECT_EQ(player().Inventory[player().getItemTypeFromInventory(T::Design, P::Weapon)]->count, 5);
    EXPECT_EQ(player().Inventory[player().getItemTypeFromInventory(T::Design, P::Armor)]->count, 2);
    EXPECT_EQ(text(slot(EParts::Weapon), "lv_num"), "4");
    if (popupOpen) {
      // The same object must still be there with new labels. After closeAll() the popup pointer is
      // stale, which is why it is used only in this branch.
      EXPECT_EQ(lobby_->equipmentOptionPopup.get(), popup) << "refreshed in place";
      EXPECT_EQ(text(popup, "panel/content/top/left/level/current_lv/Label"), "4");
      EXPECT_EQ(text(popup, "panel/content/bottom/scroll/num/retained_quantity/Label"), "5");
    }
    leave();
    eng_.runFrames(2, 0.1f);
  }
}

// No item has index 77, so no level changes. The totals for gold and designs belong to the player
// and not to the item, so they are taken over all the same.
TEST_F(EquipmentPopupTest, ALevelUpAnswerForAnUnknownItemStillTakesTheGoldAndDesigns) {
  player().Gold = 5000;
  open({item(3, kSword, G::Rare, 3)}, 0, 6);
  S_LevelUpAllEquip answer;
  answer.index = 77;
  answer.level = 9;
  answer.gold = 10;
  answer.weaponscroll = 1;
  lobby_->EquipmentLevelUp(answer);
  EXPECT_EQ(player().Inventory[0]->level, 3);
  EXPECT_EQ(player().Gold, 10);
  EXPECT_EQ(player().Inventory[player().getItemTypeFromInventory(T::Design, P::Weapon)]->count, 1);
}

TEST_F(EquipmentPopupTest, EquipHidesTheCellAtOnceAndShowsTheOneItReplaces) {
  // Position 1 is the item with server index 4, the one to be put on. The item with index 3 is
  // worn next, so the press has something to replace.
  engine::GameObject* popup = open({item(3, kSword, G::Rare, 3), item(4, kSSword, G::Epic, 1)}, 1);
  wear(3, EParts::Weapon);
  // Cells are named by inventory position, and a worn item's cell is hidden. With position 0 worn
  // only cell 1 is left.
  EXPECT_EQ(shownCells(), (std::vector<std::string>{"1"}));
  ASSERT_EQ(lobby_->equipmentOptionPopup.get(), popup);
  ASSERT_TRUE(press(popup, "panel/btn_bottom/btn_equip"));
  EXPECT_EQ(requests_.takeOn, (std::vector<std::pair<int32_t, EParts>>{{4, EParts::Weapon}}));
  // No answer has been delivered yet: the slot, the cells and the popup all change within the
  // press.
  EXPECT_EQ(player().Parts[PartIndex(EParts::Weapon)]->index, 4);
  EXPECT_EQ(shownCells(), (std::vector<std::string>{"0"}));
  EXPECT_EQ(lobby_->equipmentOptionPopup.get(), nullptr);
}

TEST_F(EquipmentPopupTest, TakingOffShowsTheCellAndClearsTheSlotBeforeTheAnswer) {
  serverList({item(3, kSword, G::Rare, 3), item(4, kVest, G::Epic, 1)});
  enter();
  wear(4, EParts::Armor);
  EXPECT_EQ(shownCells(), (std::vector<std::string>{"0"}));
  // The popup is opened after wear(), so it finds the item worn and offers to take it off. This is
  // why the test does not use open().
  engine::GameObject* popup = reopen(1);
  EXPECT_FALSE(shown(popup, "panel/btn_bottom/btn_equip"));
  EXPECT_TRUE(shown(popup, "panel/btn_bottom/btn_unequip"));
  EXPECT_EQ(text(popup, "panel/btn_bottom/btn_unequip/Label"), "Unequip");
  ASSERT_TRUE(press(popup, "panel/btn_bottom/btn_unequip"));
  EXPECT_EQ(lobbyRequests_.sent, (std::vector<std::string>{"C_TakeOnEquip"}));
  // Taking off uses the same request name as putting on, with -1 where an item's server index
  // would stand.
  EXPECT_EQ(lobbyRequests_.equipment, (std::vector<std::pair<int32_t, int32_t>>{{-1, 3}}));
  EXPECT_EQ(player().Parts[PartIndex(EParts::Armor)], nullptr);
  // The order counts here: the returned vest's cell 1 stands ahead of the sword's cell 0.
  EXPECT_EQ(shownCells(), (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(lobby_->equipmentOptionPopup.get(), nullptr);
}

// A level above 1 opens the level tab, type 0. At level 1 only the grade is left to lower, so the
// grade tab opens, type 1. Opening the popup already asks for the preview of its tab.
TEST_F(EquipmentPopupTest, TheResetPopupOpensOnTheTabTheItemAllowsAndAsksForItsPreview) {
  struct Case {
    const char* name;
    ItemGrade grade;
    int32_t level;
    const char* title;
    bool enabled;
    std::vector<std::pair<int32_t, int32_t>> asked;  // (server index, reset type)
    const char* notice;
  } cases[] = {
      {"epic1 at level 1: the grade tab", G::Epic1, 1, "Eqpt Downgrade", true, {{3, 1}}, ""},
      {"legend at level 3: the level tab", G::Legend, 3, "Eqpt Level Down", true, {{3, 0}}, ""},
      {"mythic1 at level 1: the grade tab", G::Mythic1, 1, "Eqpt Downgrade", true, {{3, 1}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* popup = open({item(3, kVest, c.grade, c.level)}, 0);
    ASSERT_TRUE(press(popup, "panel/content/top/right/btn_reset"));
    engine::GameObject* reset = resetPopup();
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->name(), "popup_equipment_downgrade");
    EXPECT_EQ(text(reset, "panel/title/Label"), c.title);
    EXPECT_EQ(interactable(reset, "panel/content/bottom/btn_reset"), c.enabled);
    // reopen() cleared the record, so this holds just the one preview request that the reset
    // button caused.
    EXPECT_EQ(lobbyRequests_.equipment, c.asked);
    EXPECT_EQ(text(reset, "panel/Label"), c.notice);
    EXPECT_EQ(text(reset, "panel/content/top/item/Label"), std::to_string(c.level));
    leave();
    eng_.runFrames(2, 0.1f);
  }
}

TEST_F(EquipmentPopupTest, EachTabRefusesWhatCannotBeResetAndTheConfirmSendsTheTabsType) {
  // A legend at level 3: the level tab works, the grade tab refuses with its notice.
  engine::GameObject* popup = open({item(3, kVest, G::Legend, 3)}, 0);
  ASSERT_TRUE(press(popup, "panel/content/top/right/btn_reset"));
  engine::GameObject* reset = resetPopup();
  const std::string tabs = "panel/content/bottom/tab/";
  // For the selected tab the btn_ node is shown, and for the other tab the text_ node, which is
  // the one to press to switch. The pairs swap after the press.
  EXPECT_TRUE(shown(reset, tabs + "btn_level_reset"));
  EXPECT_TRUE(shown(reset, tabs + "text_grade_reset"));
  EXPECT_FALSE(shown(reset, tabs + "text_level_reset"));
  ASSERT_TRUE(press(reset, tabs + "text_grade_reset"));
  EXPECT_EQ(text(reset, "panel/title/Label"), "Eqpt Downgrade");
  EXPECT_EQ(text(reset, "panel/Label"), "Equipment is at its lowest grade");
  EXPECT_EQ(text(reset, "panel/content/bottom/btn_reset/Label"), "Downgrade");
  EXPECT_FALSE(interactable(reset, "panel/content/bottom/btn_reset"));
  EXPECT_TRUE(shown(reset, tabs + "btn_grade_reset"));
  EXPECT_TRUE(shown(reset, tabs + "text_level_reset"));
  // The list still holds only the request made on opening: a tab that refuses asks for no preview.
  EXPECT_EQ(lobbyRequests_.equipment, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}})) << "no grade preview";

  ASSERT_TRUE(press(reset, tabs + "text_level_reset"));
  EXPECT_TRUE(interactable(reset, "panel/content/bottom/btn_reset"));
  // The record is emptied after the switch back, so that what follows can only come from the
  // confirm button.
  lobbyRequests_.sent.clear();
  lobbyRequests_.equipment.clear();
  ASSERT_TRUE(press(reset, "panel/content/bottom/btn_reset"));
  EXPECT_EQ(lobbyRequests_.sent, (std::vector<std::string>{"C_ResetEquip"}));
  // The confirm sends the type of the tab now selected, 0 for the level, and then closes both the
  // reset popup and the item popup behind it.
  EXPECT_EQ(lobbyRequests_.equipment, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}}));
  EXPECT_EQ(resetPopup(), nullptr);
  EXPECT_EQ(lobby_->equipmentOptionPopup.get(), nullptr);
}

// The three records cover a normal amount, an amount of 0 and an unknown kind. The preview shows
// all three; the reward popup drops the zero and shows two.
TEST_F(EquipmentPopupTest, ThePreviewListsEveryRecordAndTheResultSkipsEmptyOnes) {
  engine::GameObject* popup = open({item(3, kSword, G::Epic1, 4)}, 0);
  ASSERT_TRUE(press(popup, "panel/content/top/right/btn_reset"));
  S_ResetExpected preview;
  preview.rewards = {{static_cast<int32_t>(RewardType::GOLD), 500, 0, 0},
                     {static_cast<int32_t>(RewardType::ITEM), 0, kDesigns, 0},
                     {42, 3, 0, 0}};  // a kind outside the wire's kinds: an amount, no pictures
  manager().OnEquipmentLevelDownOneParam.Fire(preview);
  engine::GameObject* list = resetPopup()->Find("panel/content/mid/Scroll View/Viewport/Content");
  int live = 0;
  // Destroyed entries can stay in the list until the frame ends, so only live ones are counted.
  for (int i = 0; i < list->childCount(); ++i) live += list->child(i)->isDestroyed() ? 0 : 1;
  EXPECT_EQ(live, 3);
  EXPECT_FLOAT_EQ(list->child(0)->transform()->localScale.x, 0.7f);

  // Closed: a late preview is dropped.
  ASSERT_TRUE(press(resetPopup(), "panel/btn_x"));
  // The event can fire after the popup is gone, so its handler has to cope with a null popup
  // handle.
  manager().OnEquipmentLevelDownOneParam.Fire(preview);

  S_ResetEquip result;
  result.rewards = preview.rewards;
  manager().OnEquipmentLevelDownRewardOneParam.Fire(result);
  engine::GameObject* reward = uiNode("popup_reward");
  ASSERT_NE(reward, nullptr);
  engine::GameObject* rewards = reward->Find("Scroll View/Viewport/Content");
  EXPECT_EQ(rewards->childCount(), 2) << "the record of count 0 is left out";
}

TEST_F(EquipmentPopupTest, OptionRowsLockAboveTheGradeAndFillTheirNumbers) {
  SOTable::ItemOptionStringInfo attack, ratio;
  attack.id = 5;
  attack.descript = "ATK +<0>% for <1>s, <2>";
  ratio.id = 35;
  ratio.descript = "Every <0> hits";
  data_->itemoptionstring.setItems({attack, ratio});
  // The row is copied, changed and put back through replaceRow() before the popup is opened, as
  // the popup reads the table when it is filled.
  Row row = *data_->items.GetItemInfo(kSword);
  row.optiondescript = {5, 0, 5, 35};
  row.optionvalue = {0.125f, 0, 2.7f, 0};
  row.optionvalue1 = {0.135f, 0, 0, 0};
  row.optionvalue2 = {3.0f, 0, 0, 0};
  replaceRow(row);
  engine::GameObject* popup = open({item(3, kSword, G::Uncommon, 1)}, 0);
  engine::GameObject* list = popup->Find("panel/content/mid/bg/Scroll View/Viewport/Content");
  std::vector<std::pair<std::string, bool>> options;
  for (int i = 0; i < list->childCount(); ++i) {
    engine::GameObject* o = list->child(i);
    // Rows from an earlier fill may still be waiting for the frame to end and must not be counted.
    if (o->isDestroyed()) continue;
    options.emplace_back(text(o, "Label"), shown(o, "img_grade_circle/locked"));
  }
  // Slot 3's ratio divides by a zero table value: 0 rather than a division by zero.
  EXPECT_EQ(options, (std::vector<std::pair<std::string, bool>>{
                         {"ATK +12% for 14s, 3", false}, {"ATK +2% for 0s, 0", true}, {"Every 0 hits", true}}));
}

// Below one the value is a percentage with halves going to even: 12.5 gives 12 and 13.5 gives 14.
// From one on the fraction is cut, so 2.7 gives 2, and a value too large for 32 bits stops at
// INT32_MAX.
TEST(EquipmentOptionValues, HalvesGoToEvenAndTheItemsOwnRulesApply) {
  EXPECT_EQ(lobbymode::OptionValue(0.125f), 12);
  EXPECT_EQ(lobbymode::OptionValue(0.135f), 14);
  EXPECT_EQ(lobbymode::OptionValue(2.7f), 2);
  EXPECT_EQ(lobbymode::OptionValue(1e20f), INT32_MAX);
  // The special factors cut the fraction instead of rounding: 2.7 times 5 is 13.5 and gives 13,
  // and 0.129 times 100 is 12.9 and gives 12. For item 1 the factor of 360 starts at slot 10, so
  // 1.5 gives 540 there but 1 in slot 9.
  struct Case {
    const char* name;
    int32_t id;
    size_t slot;
    float first;
    int32_t shown;
  } cases[] = {
      {"item 6 multiplies by five", 6, 0, 2.7f, 13},
      {"item 62 by a hundred, truncated", 62, 0, 0.129f, 12},
      {"item 1 from slot 10 on by 360", 1, 10, 1.5f, 540},
      {"item 1 from slot 10 on by 360, slot 11", 1, 11, 1.5f, 540},
      {"item 1 below slot 10 as any other", 1, 9, 1.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SOTable::ItemInfo row;
    row.id = c.id;
    // Twelve entries make slot 11, the highest one tested, a valid index.
    row.optionvalue.assign(12, 0.0f);
    row.optionvalue[c.slot] = c.first;
    // Every slot gets option 1, which keeps the ratio rule of option 35 out of these cases.
    row.optiondescript.assign(12, 1);
    EXPECT_EQ(lobbymode::OptionValues(row, c.slot)[0], c.shown);
  }
  SOTable::ItemInfo ratio;
  ratio.optiondescript = {35};
  // Option 35 shows a quotient of two entries of this list: 10 divided by 4 is 2.5, shown as 2.
  // The first value of slot 0 is not set at all, so the result cannot come from there.
  ratio.optionvalue1 = {0, 0, 0, 4.0f, 0, 0, 10.0f};
  EXPECT_EQ(lobbymode::OptionValues(ratio, 0)[0], 2);
}

}  // namespace
}  // namespace lobbytest
