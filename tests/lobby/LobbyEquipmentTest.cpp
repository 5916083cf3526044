// The equipment page: the sorted grid, the slots and totals, the stacks and the hint marks.
#include <gtest/gtest.h>

#include "EquipmentFixture.h"
#include "engine/ui/Image.h"

namespace lobbytest {
namespace {

using G = ItemGrade;

// The first argument of item() counts from 1 here while cells name positions from 0, so item(1,
// ...) is cell "0". In the third case the uncommon S sword ranks with the rare items, so four
// items tie on grade and level: the two weapons lead (3, then 2 by id), then the vest (1), then
// the necklace (0).
TEST_F(EquipmentTest, EachSortOrdersTheGridAndKeepsEqualItemsInInventoryOrder) {
  struct Case {
    const char* name;
    // Index of the choice in the sort dropdown, also the value kept in the settings: 0 by grade, 1
    // by level, 2 by slot.
    int order;
    std::vector<S_EquipList::Equipitem> items;
    std::vector<std::string> cells;  // inventory positions, top-left first
  } cases[] = {
      {"by grade: an S rare ranks with an epic and the level decides",
       0,
       {item(1, kSword, G::Epic, 1), item(2, kSSword, G::Rare, 2)},
       {"1", "0"}},
      {"by grade: identical items keep their order, the Disable part goes last",
       0,
       {item(1, kOddity, G::Mythic, 9), item(2, kVest, G::Rare, 3), item(3, kVest, G::Rare, 3)},
       {"1", "2", "0"}},
      {"by grade: at equal grade and level the slot order decides, then the id",
       0,
       {item(1, kNecklace, G::Rare, 1), item(2, kVest, G::Rare, 1), item(3, kSSword, G::Uncommon, 1),
        item(4, kSword, G::Rare, 1)},
       {"3", "2", "1", "0"}},
      {"by level: a level-5 Disable item comes before a level-4 weapon",
       1,
       {item(1, kSword, G::Mythic, 4), item(2, kOddity, G::Common, 5)},
       {"1", "0"}},
      {"by level: at equal level the Disable item goes last",
       1,
       {item(1, kOddity, G::Mythic, 4), item(2, kSword, G::Common, 4)},
       {"1", "0"}},
      {"by slot: weapon, armor, necklace, then the id; the grade plays no part",
       2,
       {item(1, kNecklace, G::Mythic, 1), item(2, kVest, G::Common, 1), item(3, kSSword, G::Common, 1),
        item(4, kSword, G::Common, 9)},
       {"3", "2", "1", "0"}},
  };
  // One lobby serves the whole table, so each new list and each new choice has to redraw a grid
  // that is already open.
  enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serverList(c.items);
    sortDropdown()->setValue(-1);  // away first, so the choice below is a change
    sortDropdown()->setValue(c.order);
    // The choice must reach the settings as well as the grid, because the next entry takes its
    // order from there.
    EXPECT_EQ(manager().storedSettings()->SortInventoryIndex(), c.order);
    EXPECT_EQ(shownCells(), c.cells);
  }
}

// With 1 stored, the level decides and the level-6 common sword leads. 7 and -3 lie outside the
// three orders and fall back to the grade, which puts the level-1 epic sword at position 1 first.
TEST_F(EquipmentTest, TheStoredSortOrderIsUsedOnEntryAndABadOneSortsByGrade) {
  struct Case {
    int32_t stored;
    std::vector<std::string> cells;
  } cases[] = {{1, {"0", "1"}}, {7, {"1", "0"}}, {-3, {"1", "0"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Set before enter(), since the stored order is applied as the page is built and the dropdown
    // is not touched in this test.
    manager().storedSettings()->SetSortInventoryIndex(c.stored);
    serverList({item(1, kSword, G::Common, 6), item(2, kSword, G::Epic, 1)});
    enter();
    EXPECT_EQ(shownCells(), c.cells);
    leave();
    // A few frames between leaving and the next entry let the old page go, so a case does not meet
    // the objects of the one before.
    eng_.runFrames(2, 0.1f);
  }
}

TEST_F(EquipmentTest, WornItemsLeaveTheGridAndFillTheirSlots) {
  player().Gold = 10000;
  serverList({item(5, kSword, G::Rare, 3), item(6, kVest, G::Epic, 2), item(7, kNecklace, G::Common, 1)}, 50);
  enter();
  // The number is the item's own one from the list, not its position: 5 is the sword at position
  // 0, 6 the vest at position 1. That leaves the necklace at position 2 in the grid.
  wear(5, EParts::Weapon);
  wear(6, EParts::Armor);
  EXPECT_EQ(shownCells(), (std::vector<std::string>{"2"}));
  EXPECT_EQ(text(slot(EParts::Weapon), "lv_num"), "3");
  EXPECT_TRUE(shown(slot(EParts::Weapon), "lv_num"));
  EXPECT_FALSE(shown(slot(EParts::Necklace), "lv_num"));
  // Hero 50 + sword (3 - 1) x 12 + 300, armor 400 + (2 - 1) x 13 + 400, with the option bonuses.
  player().CalculateTotalStats();
  // The labels are compared with the player's recalculated totals, because the option bonuses come
  // on top of the plain sum. Without them the force would be 50 + 24 + 300 = 374.
  EXPECT_EQ(text(page(), std::string(lobbymode::ForcePath) + "/Label"), std::to_string(player().Force));
  EXPECT_EQ(text(page(), std::string(lobbymode::HPPath) + "/Label"), std::to_string(player().HP));
  // Guards the two checks above: they would also hold if the gear added nothing and the labels
  // showed the bare base value.
  EXPECT_GT(player().Force, 50);

  // A slot whose item has server index -1 counts as empty: no level, no tap.
  player().Parts[PartIndex(EParts::Weapon)] = std::make_shared<ItemInfo>(kSword, G::Common, 1, -1, 1);
  // The part was written straight into the player, so the page learns of it through this event.
  // The redraw also resets the part to null, and the sword at position 0 returns to the grid while
  // the vest stays worn.
  manager().OnEquipmentChanged.Fire();
  EXPECT_EQ(player().Parts[PartIndex(EParts::Weapon)], nullptr);
  EXPECT_FALSE(shown(slot(EParts::Weapon), "lv_num"));
  EXPECT_EQ(shownCells(), (std::vector<std::string>{"0", "2"}));
  auto* button = slot(EParts::Weapon)->Find("bg_item_grade")->GetComponent<engine::ui::Button>();
  // An empty slot must drop the tap listener it had while the sword was worn, not just hide the
  // level.
  EXPECT_EQ(button->onClick.listenerCount(), 0);
}

TEST_F(EquipmentTest, AWornItemMissingFromANewListShowsEmptyButStaysWorn) {
  serverList({item(5, kSword, G::Rare, 3)});
  enter();
  wear(5, EParts::Weapon);
  // The second list arrives while item 5 is worn and does not contain it. The player's part must
  // survive that, and the slot merely draws as empty until the item can be found again.
  serverList({item(8, kVest, G::Rare, 1)});
  ASSERT_NE(player().Parts[PartIndex(EParts::Weapon)], nullptr);
  EXPECT_FALSE(shown(slot(EParts::Weapon), "lv_num"));
  EXPECT_EQ(shownCells(), (std::vector<std::string>{"0"}));
}

// The arrow needs gold, designs and room below the cap at once. Each failing case breaks one of
// these: 299 gold against a cost of 300, 0 designs against 1, or level 10, where plenty of gold
// and designs changes nothing.
TEST_F(EquipmentTest, TheSlotArrowFollowsGoldDesignsAndTheLevelCap) {
  struct Case {
    const char* name;
    int64_t gold;
    int32_t designs;
    int32_t level;
    bool arrow;
  } cases[] = {
      {"affordable", 300, 1, 3, true},          // level 3 costs 300 gold and 1 design
      {"one gold short", 299, 1, 3, false},     //
      {"no designs", 300, 0, 3, false},         //
      {"at the common cap", 5000, 10, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().Gold = c.gold;
    // The sword is the sole item and gets worn, so the grid is empty and no better item can take
    // the tab's mark away from the arrow.
    serverList({item(5, kSword, G::Common, c.level)}, c.designs);
    enter();
    wear(5, EParts::Weapon);
    EXPECT_EQ(shown(slot(EParts::Weapon), "arrow"), c.arrow);
    EXPECT_EQ(lobby_->bCanWeaponsLevelUp, c.arrow);
    // The tab shows the level-up arrow only when nothing better lies in the grid.
    EXPECT_EQ(lobby_->MainUI->Find(lobbymode::EquipmentTabArrowPath)->activeSelf(), c.arrow);
    leave();
    eng_.runFrames(2, 0.1f);
  }
}

TEST_F(EquipmentTest, TheTabShowsOneMarkFeedbackBeforeLevelUp) {
  player().Gold = 100000;
  // The worn common sword can be levelled; a rare sword in the grid beats it.
  serverList({item(5, kSword, G::Common, 2), item(6, kSword, G::Rare, 1)}, 20);
  enter();
  wear(5, EParts::Weapon);
  engine::GameObject* main = lobby_->MainUI.get();
  // Both flags are true at the same time, which is what makes the next checks meaningful: the tab
  // has to choose, and the better-item mark wins over the arrow.
  EXPECT_TRUE(lobby_->bCanWeaponsLevelUp);
  EXPECT_TRUE(lobby_->bCanWeaponsFeedback);
  EXPECT_TRUE(shown(main, "SafeArena/Tab/contents/Btn1/red_Feedback"));
  EXPECT_FALSE(shown(main, "SafeArena/Tab/contents/Btn1/red_Arrow"));
  EXPECT_FALSE(shown(main, "SafeArena/Tab/contents/Btn1/red_dot"));
  // The cell is looked up by inventory position, so "1" is the rare sword, the second item of the
  // list.
  engine::GameObject* better = cell("1");
  ASSERT_NE(better, nullptr);
  EXPECT_TRUE(shown(better, "icon_feedback"));
}

// The grade is compared first and the level breaks a tie. An epic vest at level 1 therefore beats
// a rare one at level 5, a rare vest at level 9 does not beat an epic at level 1, and a full tie
// gives no mark.
TEST_F(EquipmentTest, TheBetterItemMarkComparesWithTheSlotOfTheSamePart) {
  struct Case {
    const char* name;
    ItemGrade worn;
    int32_t wornLevel;
    ItemGrade candidate;
    int32_t candidateLevel;
    bool mark;
  } cases[] = {
      {"higher grade", G::Rare, 5, G::Epic, 1, true},
      {"same grade, higher level", G::Rare, 2, G::Rare, 3, true},
      {"same grade and level", G::Rare, 3, G::Rare, 3, false},
      {"lower grade", G::Epic, 1, G::Rare, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serverList({item(5, kVest, c.worn, c.wornLevel), item(6, kVest, c.candidate, c.candidateLevel),
                item(7, kNecklace, G::Common, 1)});
    enter();
    // Every slot but the armor holds an item, so only the armor comparison counts.
    for (int s = 0; s < kPartsCount; ++s)
      player().Parts[static_cast<size_t>(s)] = std::make_shared<ItemInfo>(kSword, G::Mythic1, 99, 900 + s, 1);
    // Worn after the loop, which has put a sword in the armor slot too. The loop's server indices
    // start at 900 so that they match none of the listed items 5 to 7.
    wear(5, EParts::Armor);
    EXPECT_EQ(shown(cell("1"), "icon_feedback"), c.mark);
    leave();
    eng_.runFrames(2, 0.1f);
    // The player outlives the lobby, so the parts are cleared by hand. The check after the loop
    // also relies on the armor slot being empty.
    player().Parts = {};
  }
  // An empty slot of the item's part is always a better-item mark.
  serverList({item(6, kVest, G::Common, 1)});
  enter();
  EXPECT_TRUE(shown(cell("0"), "icon_feedback"));
}

TEST_F(EquipmentTest, StacksShowEveryCountButZeroAndTheGridMayBeEmpty) {
  serverList({}, 4);
  enter();
  EXPECT_TRUE(shownCells().empty());
  // Four weapon designs and nothing else in the list give one stack; the kinds with a count of 0
  // get no cell.
  EXPECT_EQ(liveChildren(lobbymode::EquipmentInventoryScrollPath), 1);     // the weapon designs
  EXPECT_EQ(liveChildren(lobbymode::EquipmentInventoryMaterialsPath), 1);  // the epic weapon material
  engine::GameObject* designs = page()->Find(lobbymode::EquipmentInventoryScrollPath);
  engine::GameObject* first = nullptr;
  // Destroyed children can still be in the child list, so they are skipped. With one live child,
  // checked above, the loop can end on no other.
  for (int i = 0; i < designs->childCount(); ++i)
    if (!designs->child(i)->isDestroyed()) first = designs->child(i);
  EXPECT_EQ(text(first, lobbymode::ItemAmountPath), "x4");
  EXPECT_EQ(text(page(), std::string(lobbymode::EquipmentInventorySeperatorPath[0]) + "/Label"),
            "----- Design -----");
  EXPECT_EQ(text(page(), std::string(lobbymode::EquipmentInventorySeperatorPath[1]) + "/Label"),
            "----- Substitute Material -----");
}

TEST_F(EquipmentTest, ServerDataOutsideTheTablesShowsNothingAndShiftsNoCell) {
  // An item code without a row and a grade outside the grades, before a worn sword.
  serverList({item(1, 999, G::Rare, 1), fixture::equip(2, kVest, 99, 1), item(3, kSword, G::Rare, 1)});
  enter();
  // Code 999 at position 0 has no table row and gets no cell, whereas the vest with grade 99 is
  // still shown. The others keep positions 1 and 2 instead of moving up.
  EXPECT_EQ(shownCells(), (std::vector<std::string>{"1", "2"}));
  wear(3, EParts::Weapon);
  EXPECT_EQ(shownCells(), (std::vector<std::string>{"1"})) << "the worn sword's own cell is hidden";
  // The event carries an inventory position. -1 and 1000 are far outside, 3 is one past the end,
  // and 0 is the item without a cell; none of them may hide or reveal anything.
  for (int32_t position : {-1, 0, 3, 1000}) {
    SCOPED_TRACE(position);
    manager().OnEquippedOneParam.Fire(position);
    EXPECT_EQ(shownCells(), (std::vector<std::string>{"1"}));
  }
}

// Ranks are renumbered from 0 without gaps, and a tie goes to the earlier entry. In {2, 0, 2, 0}
// the zeros at indices 1 and 3 become 0 and 1, and the twos at 0 and 2 become 2 and 3.
TEST(EquipmentRanks, TiedRanksBecomeConsecutiveInListOrder) {
  struct Case {
    std::vector<int32_t> ranks, expected;
  } cases[] = {
      {{0, 0, 2}, {0, 1, 2}},
      {{1, 1, 1}, {0, 1, 2}},
      {{0, 3, 3, 1}, {0, 2, 3, 1}},
      {{2, 0, 2, 0}, {2, 0, 3, 1}},
      {{}, {}},
  };
  // Taken by non-const reference because spreadTiedRanks rewrites the list in place; the trace is
  // made first so that it prints the input.
  for (Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.ranks));
    lobbymode::spreadTiedRanks(c.ranks);
    EXPECT_EQ(c.ranks, c.expected);
  }
  // findIndex gives the first of several matches and -1 when there is none.
  EXPECT_EQ(lobbymode::findIndex({3, 1, 1}, 1), 1);
  EXPECT_EQ(lobbymode::findIndex({3, 1, 1}, 2), -1);
  std::vector<int32_t> ranks = {0, 1, 1, 2};
  // The entry at index 1 keeps rank 1. The other entry of rank 1 moves to 2 and the former 2 to 3,
  // which makes room for it.
  lobbymode::changeIndex(1, 1, ranks);
  EXPECT_EQ(ranks, (std::vector<int32_t>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace lobbytest
