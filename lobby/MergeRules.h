#pragma once
// Which equipment merges into what: a main item of grade g becomes grade g + 1 by consuming
// one or two materials, which are either copies of the main item (same id) or, for some
// targets, any item of the main item's part at a floor grade, substitute stacks included.
//
//   int need = GetRequiredItemCountForMerge(g + 1);         // 1 or 2 materials
//   MergeMain main{row.id, g + 1, int32_t(part)};
//   bool can = mergeVisible(main, candidateRow, candidateGrade);
//   bool dot = CanEquipmentMerge(player.Inventory, data.items);
//
// Grades come from the server and may lie outside ItemGrade: such an item is never a main
// item and never a material, and nothing here indexes by it.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/GameEnums.h"
#include "core/tables/item.h"

struct ItemInfo;

// The material grade of a main item of `grade`; other grades unchanged.
int32_t GetBaseGradeForMerge(int32_t grade);
// How many materials a merge to `target` takes; 0 for no such merge.
int32_t GetRequiredItemCountForMerge(int32_t target);
// The material grade of the targets that take any item of the part; -1 for the others.
int32_t getFloorGrade(int32_t target);
// A merge to `target` takes any item of the main item's part rather than copies of it.
bool TakesAnyItemOfPart(int32_t target);

// The part of a row as a slot; none for Default, Disable and anything else.
std::optional<EParts> RowPart(const SOTable::ItemInfo& row);
// The slot order of every lobby sort: Weapon, Armor, Necklace, Pants, Gloves, Shoes.
int32_t partsSortMap(EParts part);

// The chosen main item; `grade` is the target grade, -1 while none is chosen.
struct MergeMain {
  int32_t id = -1;
  int32_t grade = -1;
  int32_t parts = -1;  // EParts
};

// May an item of this row and grade be chosen now: as the main item while none is chosen,
// else as a material of `main`. A null row is never chosen.
bool mergeVisible(const MergeMain& main, const SOTable::ItemInfo* row, int32_t grade);

// The merge hint: some equipment item has enough other equipment to be merged (substitute
// stacks are not counted).
bool CanEquipmentMerge(const std::vector<std::shared_ptr<ItemInfo>>& inventory, SOTable::item& items);
// The merge-all hint: three copies of one item at one of Common, Uncommon, Rare.
bool CanEquipmentMergeAll(const std::vector<std::shared_ptr<ItemInfo>>& inventory, SOTable::item& items);
// Some of these items is an S item.
bool hasSGradeItem(const std::vector<const ItemInfo*>& slotted, SOTable::item& items);
// What a merge request carries for a slotted item: its server index for equipment, 0 for a
// substitute stack.
int32_t MergeRequestValue(const ItemInfo& item, const SOTable::ItemInfo& row);

// The slot order of a row without a part: after every part.
inline constexpr int32_t kNoSlotOrder = 6;

// What the merge list orders by.
struct MergeSortKey {
  int32_t id = 0;
  int32_t grade = 0;
  int32_t level = 0;
  int32_t scount = 0;
  int32_t slotOrder = kNoSlotOrder;  // partsSortMap
};

// The list order under the filter `sortIndex` (0 all parts, k = 1 to 6 the part EParts k - 1
// first): true when `a` comes before `b`. Equal keys come before neither.
bool MergeComesBefore(const MergeSortKey& a, const MergeSortKey& b, int32_t sortIndex);
// Cell numbers in list order: the choosable cells first in cell order when `choosableFirst`,
// then the rest by MergeComesBefore, equal keys in cell order. `choosable` may be shorter
// than `keys` (missing entries are false).
std::vector<int32_t> MergeListOrder(const std::vector<MergeSortKey>& keys, const std::vector<bool>& choosable,
                                    bool choosableFirst, int32_t sortIndex);
