// The merge rules: what a main item needs, what may be chosen, the two hints and the list order.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/PlayerInfo.h"
#include "lobby/MergeRules.h"
#include "lobby/UpgradeLib.h"

namespace {

using Row = SOTable::ItemInfo;
using T = Row::eType;
using P = Row::eParts;
using G = ItemGrade;

// Each id stands for one kind of row in table(). Id 777, used further down, is left out on purpose
// to serve as an item without a row.
constexpr int32_t kSword = 10, kAxe = 11, kHelmet = 20, kBoots = 30, kSwordStack = 90, kSwordScroll = 95,
                  kSword2S = 12;

Row row(int32_t id, T type, P part, int32_t scount = 0) {
  Row r;
  r.id = id;
  r.Type = type;
  r.parts = part;
  r.scount = scount;
  return r;
}

// Sword and axe share a part but not an id, which separates "a copy" from "any item of the part".
// The helmet has another part, the stack is Material, the scroll is Design, and kSword2S is the
// one row with an scount.
SOTable::item table() {
  SOTable::item items;
  items.setItems({row(kSword, T::Equip, P::Weapon), row(kAxe, T::Equip, P::Weapon),
                  row(kSword2S, T::Equip, P::Weapon, 1), row(kHelmet, T::Equip, P::Armor),
                  row(kBoots, T::Equip, P::Shoes), row(kSwordStack, T::Material, P::Weapon),
                  row(kSwordScroll, T::Design, P::Weapon)});
  return items;
}

// The index comes first here but fourth in the ItemInfo constructor. Stacks are built with index
// -1, single items with a positive one.
std::shared_ptr<ItemInfo> item(int32_t index, int32_t id, G grade, int32_t level = 1, int32_t count = 1) {
  return std::make_shared<ItemInfo>(id, grade, level, index, count);
}

// Lets a case hold a grade that has no enumerator, such as 15.
G grade(int32_t g) { return static_cast<G>(g); }

// The functions differ in what they take: GetBaseGradeForMerge wants the main item's grade, the
// others the target grade, which is one higher. For an Epic1 main, g is 4: the target is 5, two
// materials are needed, and they are Epic (3), one grade below the main.
TEST(MergeRules, EveryMainGradeHasItsTargetMaterialsAndKindOfMaterial) {
  struct Case {
    G main;
    int32_t count;
    G material;
    bool anyOfPart;
  } cases[] = {
      {G::Common, 2, G::Common, false}, {G::Uncommon, 2, G::Uncommon, false},
      {G::Rare, 2, G::Rare, false},     {G::Epic, 1, G::Epic, true},
      {G::Epic1, 2, G::Epic, true},     {G::Epic2, 1, G::Epic2, false},
      {G::Legend, 1, G::Legend, true},  {G::Legend1, 1, G::Legend, true},
      {G::Legend2, 1, G::Legend, true}, {G::Legend3, 2, G::Legend, false},
      {G::Mythic, 1, G::Mythic, true},
  };
  for (const Case& c : cases) {
    const int32_t g = static_cast<int32_t>(c.main);
    SCOPED_TRACE(g);
    EXPECT_EQ(GetRequiredItemCountForMerge(g + 1), c.count);
    EXPECT_EQ(GetBaseGradeForMerge(g), static_cast<int32_t>(c.material));
    EXPECT_EQ(TakesAnyItemOfPart(g + 1), c.anyOfPart);
    // The targets that take any item of the part read their material grade from the floor.
    if (c.anyOfPart) {
      // The floor is asked for by target grade and must agree with the base grade found from the
      // main, or the material list and the merge would want different items.
      EXPECT_EQ(getFloorGrade(g + 1), static_cast<int32_t>(c.material));
    }
  }
  // Targets run from 1 (a Common main) to 11 (a Mythic main), so 0 and 12 are the nearest values
  // outside.
  for (int32_t outside : {-1, 0, 12, 99}) {
    SCOPED_TRACE(outside);
    EXPECT_EQ(GetRequiredItemCountForMerge(outside), 0);
    EXPECT_FALSE(TakesAnyItemOfPart(outside));
  }
  // Target 2 is a valid merge but takes copies only, so it has no floor and gives -1, the same
  // answer as a target out of range.
  EXPECT_EQ(getFloorGrade(2), -1);
  EXPECT_EQ(getFloorGrade(12), -1);
  // A grade without a rule of its own comes back unchanged.
  EXPECT_EQ(GetBaseGradeForMerge(40), 40);
}

// An empty MergeMain asks whether an item may be the main one. A filled one holds the main's id,
// the target grade and the part, and asks whether the item may be a material.
TEST(MergeRules, WhatMayBeChosenAsMainItemAndAsMaterial) {
  SOTable::item items = table();
  const int32_t weapon = static_cast<int32_t>(EParts::Weapon);
  auto target = [](G g) { return static_cast<int32_t>(g); };
  struct Case {
    const char* name;
    MergeMain main;
    int32_t id;
    // Compared with the material grade of the target, not with the main's own grade. Target Epic2
    // (5) means an Epic1 main, yet an axe of grade 3 passes. Target Legend (6) takes Epic2 copies,
    // so both the axe and the substitute stack are refused at grade 5, while target Mythic (10)
    // wants grade 6 and refuses a copy at 9.
    int32_t grade;
    bool choosable;
  } cases[] = {
      {"main: equipment", {}, kSword, 0, true},
      {"main: Mythic", {}, kSword, 10, true},
      {"main: Mythic1 is the top", {}, kSword, 11, false},
      {"main: a grade outside the grades", {}, kSword, 12, false},
      {"main: a negative grade", {}, kSword, -3, false},
      {"main: a substitute stack", {}, kSwordStack, 3, false},
      {"main: a design", {}, kSwordScroll, 0, false},
      {"main: no row", {}, 777, 0, false},
      {"to Rare: a copy", {kSword, target(G::Rare), weapon}, kSword, 1, true},
      {"to Rare: another weapon", {kSword, target(G::Rare), weapon}, kAxe, 1, false},
      {"to Rare: a copy of another grade", {kSword, target(G::Rare), weapon}, kSword, 2, false},
      {"to Epic1: any Epic weapon", {kSword, target(G::Epic1), weapon}, kAxe, 3, true},
      {"to Epic1: an Epic substitute", {kSword, target(G::Epic1), weapon}, kSwordStack, 3, true},
      {"to Epic1: an Epic helmet", {kSword, target(G::Epic1), weapon}, kHelmet, 3, false},
      {"to Epic1: an Epic1 weapon", {kSword, target(G::Epic1), weapon}, kAxe, 4, false},
      {"to Epic2: Epic, not Epic1", {kSword, target(G::Epic2), weapon}, kAxe, 3, true},
      {"to Legend: an Epic2 copy", {kSword, target(G::Legend), weapon}, kSword, 5, true},
      {"to Legend: another Epic2 weapon", {kSword, target(G::Legend), weapon}, kAxe, 5, false},
      {"to Legend: an Epic2 substitute never", {kSword, target(G::Legend), weapon}, kSwordStack, 5, false},
      {"to Legend2: any Legend weapon", {kSword, target(G::Legend2), weapon}, kAxe, 6, true},
      {"to Mythic: a Legend copy", {kSword, target(G::Mythic), weapon}, kSword, 6, true},
      {"to Mythic: a Legend3 copy", {kSword, target(G::Mythic), weapon}, kSword, 9, false},
      {"to Mythic1: a Mythic substitute", {kSword, target(G::Mythic1), weapon}, kSwordStack, 10, true},
      {"a target above the grades", {kSword, 12, weapon}, kSword, 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mergeVisible(c.main, items.GetItemInfo(c.id), c.grade), c.choosable);
  }
}

// The main item never counts as its own material: three Rare copies are one main and two
// materials, while two Common copies leave one where two are needed. Substitute stacks are left
// out of the hint, even a stack of five, although mergeVisible lets the player choose one.
TEST(MergeRules, TheMergeHintCountsOtherEquipmentOnly) {
  SOTable::item items = table();
  using Inventory = std::vector<std::shared_ptr<ItemInfo>>;
  struct Case {
    const char* name;
    Inventory inventory;
    // Null entries, missing rows and grades outside the range must neither crash nor raise the
    // hint; the valid items next to a null entry still count.
    bool hint;
  } cases[] = {
      {"three Rare copies",
       {item(1, kSword, G::Rare), item(2, kSword, G::Rare), item(3, kSword, G::Rare)},
       true},
      {"a Rare main and two Rare weapons of other ids",
       {item(1, kSword, G::Rare), item(2, kAxe, G::Rare), item(3, kAxe, G::Rare)},
       false},
      {"two Common copies only", {item(1, kSword, G::Common), item(2, kSword, G::Common)}, false},
      {"an Epic and another Epic weapon", {item(1, kSword, G::Epic), item(2, kAxe, G::Epic)}, true},
      {"an Epic and an Epic helmet", {item(1, kSword, G::Epic), item(2, kHelmet, G::Epic)}, false},
      {"an Epic and an Epic substitute stack",
       {item(1, kSword, G::Epic), item(-1, kSwordStack, G::Epic, 1, 5)},
       false},
      {"an Epic1 and two Epic weapons",
       {item(1, kSword, G::Epic1), item(2, kAxe, G::Epic), item(3, kAxe, G::Epic)},
       true},
      {"an Epic2 and another Epic2 weapon", {item(1, kSword, G::Epic2), item(2, kAxe, G::Epic2)}, false},
      {"two Mythic1 copies", {item(1, kSword, G::Mythic1), item(2, kSword, G::Mythic1)}, false},
      {"grades outside the grades",
       {item(1, kSword, grade(15)), item(2, kSword, grade(15)), item(3, kSword, grade(15))},
       false},
      {"items without rows", {item(1, 777, G::Rare), item(2, 777, G::Rare), item(3, 777, G::Rare)}, false},
      {"a null entry", {nullptr, item(1, kSword, G::Epic), item(2, kAxe, G::Epic)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CanEquipmentMerge(c.inventory, items), c.hint);
  }
}

// Stricter than the plain hint: three items of the same id and the same grade, Rare at most. Two
// Epic swords would satisfy CanEquipmentMerge, but three do not satisfy this one.
TEST(MergeRules, TheMergeAllHintWantsThreeLowGradeCopies) {
  SOTable::item items = table();
  using Inventory = std::vector<std::shared_ptr<ItemInfo>>;
  struct Case {
    const char* name;
    Inventory inventory;
    // The stack case differs from a true one only by the index of -1 on its third item, which is
    // enough to keep that item out of the count.
    bool hint;
  } cases[] = {
      {"three Rare copies",
       {item(1, kSword, G::Rare), item(2, kSword, G::Rare), item(3, kSword, G::Rare)},
       true},
      {"two Rare copies", {item(1, kSword, G::Rare), item(2, kSword, G::Rare)}, false},
      {"three copies over two grades",
       {item(1, kSword, G::Rare), item(2, kSword, G::Rare), item(3, kSword, G::Uncommon)},
       false},
      {"three Epic copies",
       {item(1, kSword, G::Epic), item(2, kSword, G::Epic), item(3, kSword, G::Epic)},
       false},
      {"one of three is a stack",
       {item(1, kSword, G::Common), item(2, kSword, G::Common), item(-1, kSword, G::Common)},
       false},
      {"three Common helmets",
       {item(4, kHelmet, G::Common), item(5, kHelmet, G::Common), item(6, kHelmet, G::Common)},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CanEquipmentMergeAll(c.inventory, items), c.hint);
  }
}

// The S check goes by the scount of the item's row, so an item without a row and a null pointer
// both count as not S.
TEST(MergeRules, SItemsAndRequestValues) {
  SOTable::item items = table();
  auto plain = item(1, kSword, G::Rare), sItem = item(2, kSword2S, G::Rare),
       stack = item(-1, kSwordStack, G::Epic);
  auto missing = item(3, 777, G::Rare);
  EXPECT_FALSE(hasSGradeItem({plain.get(), stack.get(), missing.get(), nullptr}, items));
  EXPECT_TRUE(hasSGradeItem({sItem.get()}, items)) << "a main item alone";
  EXPECT_TRUE(hasSGradeItem({plain.get(), sItem.get()}, items));
  // Equipment gives a positive value and a substitute gives 0, not its index of -1.
  EXPECT_EQ(MergeRequestValue(*plain, *items.GetItemInfo(kSword)), 1);
  EXPECT_EQ(MergeRequestValue(*stack, *items.GetItemInfo(kSwordStack)), 0);
}

// Keys of weapon, armor, necklace, pants, gloves and shoes items in that slot order.
MergeSortKey key(int32_t id, int32_t g, int32_t level, EParts part, int32_t scount = 0) {
  // The part is stored as its slot number, so the sort can measure how far a part lies from the
  // filter.
  return {id, g, level, scount, partsSortMap(part)};
}

// The keys share grade and level, so the part alone decides. The filter argument is the part plus
// one, because 0 stands for no filter.
TEST(MergeRules, TheFilterPutsItsPartFirstAndThenTheNearestParts) {
  using E = EParts;
  const std::vector<MergeSortKey> keys = {key(1, 0, 1, E::Weapon), key(2, 0, 1, E::Necklace),
                                          key(3, 0, 1, E::Gloves), key(4, 0, 1, E::Armor),
                                          key(5, 0, 1, E::Pants),  key(6, 0, 1, E::Shoes)};
  struct Case {
    E filter;
    // Positions in keys, not item ids. After the filtered part come the later slots going up, then
    // the earlier ones going down. For necklace, slot 2, that is pants, gloves, shoes, then armor
    // and weapon, which gives 1, 4, 2, 5, 3, 0.
    std::vector<int32_t> cells;  // 0 weapon, 1 necklace, 2 gloves, 3 armor, 4 pants, 5 shoes
  } cases[] = {
      {E::Weapon, {0, 3, 1, 4, 2, 5}}, {E::Necklace, {1, 4, 2, 5, 3, 0}}, {E::Gloves, {2, 5, 4, 1, 3, 0}},
      {E::Armor, {3, 1, 4, 2, 5, 0}},  {E::Pants, {4, 2, 5, 1, 3, 0}},    {E::Shoes, {5, 2, 4, 1, 3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.filter));
    EXPECT_EQ(MergeListOrder(keys, {}, false, static_cast<int32_t>(c.filter) + 1), c.cells);
  }
}

TEST(MergeRules, TheListOrderByGradeLevelSlotAndId) {
  using E = EParts;
  const std::vector<MergeSortKey> keys = {
      key(5, 2, 1, E::Armor),     // 0
      key(5, 2, 1, E::Armor),     // 1: a unit of the same record as 0
      key(9, 3, 1, E::Shoes),     // 2: highest grade
      key(4, 2, 7, E::Shoes),     // 3: higher level
      key(3, 2, 1, E::Weapon),    // 4: lower slot order than armor
      key(2, 1, 1, E::Armor, 1),  // 5: an S item ties with grade 2, then the ids decide
      key(1, 2, 1, E::Armor),     // 6: lower id
  };
  // Grade puts 2 first, level puts 3 next, and the weapon slot brings 4 ahead of the armor. The
  // four armor keys then go by id: 1, 2, 5, 5. The last two are equal and keep their positions, 0
  // before 1.
  EXPECT_EQ(MergeListOrder(keys, {}, false, 0), (std::vector<int32_t>{2, 3, 4, 6, 5, 0, 1}));
  SCOPED_TRACE("choosable first, in cell order");
  const std::vector<bool> choosable = {false, true, false, false, false, false, true};
  // The choosable cells 1 and 6 lead in their original positions, although the sort would put 6
  // before 1. The rest follow in the sorted order.
  EXPECT_EQ(MergeListOrder(keys, choosable, true, 0), (std::vector<int32_t>{1, 6, 2, 3, 4, 5, 0}));
  // With the flag off the choosable list has no effect, even when it is filled.
  EXPECT_EQ(MergeListOrder(keys, choosable, false, 0), (std::vector<int32_t>{2, 3, 4, 6, 5, 0, 1}));
  SCOPED_TRACE("a filter outside 0 to 6 orders as all parts");
  EXPECT_EQ(MergeListOrder(keys, {}, false, 9), MergeListOrder(keys, {}, false, 0));
}

// The expected values fit a score of 1 per Common, 3 per Uncommon and 9 per Rare, split again from
// the top with 27 for an Epic. Four Common and two Uncommon make 10, which is one Rare and one
// Common.
TEST(UpgradeLib, TheScoreSplitsIntoGrades) {
  struct Case {
    const char* name;
    int32_t common, uncommon, rare;
    int32_t epic, rareOut, uncommonOut, commonOut;
    // What the split uses up: the count put in less the count left over, and 0 where a grade
    // grows. For 4 C and 2 U that is 4 - 1 = 3 Common and 2 - 0 = 2 Uncommon.
    int32_t deleteCommon, deleteUncommon, deleteRare;
    // False when the split gives back the same counts: 2 C, 1 U and 2 R make 23, which splits into
    // 2, 1 and 2 again.
    bool merges;
  } cases[] = {
      {"2 C, 1 U, 2 R", 2, 1, 2, 0, 2, 1, 2, 0, 0, 0, false},
      {"3 C", 3, 0, 0, 0, 0, 1, 0, 3, 0, 0, true},
      {"3 R", 0, 0, 3, 1, 0, 0, 0, 0, 0, 3, true},
      {"4 C, 2 U", 4, 2, 0, 0, 1, 0, 1, 3, 2, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpgradeLib lib;
    // The index ranges start at 1, 20 and 40 so that no two items in a case share an index.
    for (int i = 0; i < c.common; ++i) lib.Insert(*item(i + 1, kSword, G::Common));
    for (int i = 0; i < c.uncommon; ++i) lib.Insert(*item(i + 20, kSword, G::Uncommon));
    for (int i = 0; i < c.rare; ++i) lib.Insert(*item(i + 40, kSword, G::Rare));
    lib.Insert(*item(60, kSword, G::Common, 2));  // levelled: not counted
    lib.Insert(*item(61, kSword, G::Epic));       // above Rare: not counted
    EXPECT_EQ(lib.CalcCount(), c.merges);
    EXPECT_EQ(lib.result.inputCommon, c.common);
    EXPECT_EQ(lib.result.resultEpic, c.epic);
    EXPECT_EQ(lib.RareCount, c.rareOut);
    EXPECT_EQ(lib.UncommonCount, c.uncommonOut);
    EXPECT_EQ(lib.CommonCount, c.commonOut);
    EXPECT_EQ(lib.result.deleteCommon, c.deleteCommon);
    EXPECT_EQ(lib.result.deleteUncommon, c.deleteUncommon);
    EXPECT_EQ(lib.result.deleteRare, c.deleteRare);
    // CalcCount also empties the three input lists, so a second calculation would need its items
    // inserted again.
    EXPECT_TRUE(lib.Common.empty() && lib.Uncommon.empty() && lib.Rare.empty());
  }
}

}  // namespace
