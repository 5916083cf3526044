/*
 * Decides which items can merge and how the merge list is ordered, using free functions that keep
 * no state. The grade functions hold the rules: mergeVisible applies them to one candidate, and
 * CanEquipmentMerge applies them to pairs from the whole inventory. These two must agree, so a
 * change to a grade table usually needs a matching change in getFloorGrade or mergeVisible.
 * Sorting is separate: MergeListOrder puts choosable cells first and leaves the rest to
 * MergeComesBefore.
 */
#include "lobby/MergeRules.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "core/PlayerInfo.h"

namespace {

using Row = SOTable::ItemInfo;

constexpr int32_t kMythic1 = static_cast<int32_t>(ItemGrade::Mythic1);

// Material grade by main grade, from Epic1 (4) up.
constexpr std::array<int32_t, 8> kBaseFromEpic1 = {3, 5, 6, 6, 6, 6, 10, 10};
// Material count by target grade, from Uncommon (1) up.
constexpr std::array<int32_t, 11> kCountFromUncommon = {2, 2, 2, 1, 2, 1, 1, 1, 1, 2, 1};

int32_t gradeOf(const ItemInfo& item) { return static_cast<int32_t>(item.grade); }

// Mythic1 is excluded because there is no higher target to merge into; negative grades fail too.
bool isMainGrade(int32_t grade) { return grade >= 0 && grade < kMythic1; }

// Null both for an id without a row and for a row that is not equipment, such as a substitute
// stack.
const Row* equipRow(const ItemInfo& item, SOTable::item& items) {
  const Row* row = items.GetItemInfo(item.id);
  return row && row->Type == Row::eType::Equip ? row : nullptr;
}

// The filter's part first, then the parts after it in slot order, then the ones before it
// from the nearest.
int32_t partKey(int32_t slotOrder, int32_t sortIndex) {
  // 100 is above any key the last line can give, so rows without a part sort last.
  if (slotOrder >= kNoSlotOrder) return 100;
  const int32_t s = partsSortMap(static_cast<EParts>(sortIndex - 1));
  return slotOrder >= s ? slotOrder - s : sortIndex + s + (s - slotOrder);
}

}  // namespace

int32_t GetBaseGradeForMerge(int32_t grade) {
  // Grade 9 reads index 5 and gives 6, so a Legend3 main item uses Legend materials. Grades 0 to 3
  // use their own grade.
  if (grade >= 4 && grade <= 11) return kBaseFromEpic1[static_cast<size_t>(grade - 4)];
  return grade;
}

int32_t GetRequiredItemCountForMerge(int32_t target) {
  // Target 10 reads index 9 and gives 2; the range check keeps other values from indexing the
  // table.
  if (target >= 1 && target <= 11) return kCountFromUncommon[static_cast<size_t>(target - 1)];
  return 0;
}

// Also returns a grade for targets 3, 6 and 10, which take copies instead, so ask
// TakesAnyItemOfPart first, as mergeVisible does.
int32_t getFloorGrade(int32_t target) {
  if (target >= 3 && target <= 5) return static_cast<int32_t>(ItemGrade::Epic);
  if (target >= 6 && target <= 9) return static_cast<int32_t>(ItemGrade::Legend);
  if (target == 10 || target == 11) return static_cast<int32_t>(ItemGrade::Mythic);
  return -1;
}

bool TakesAnyItemOfPart(int32_t target) {
  using G = ItemGrade;
  for (G g : {G::Epic1, G::Epic2, G::Legend1, G::Legend2, G::Legend3, G::Mythic1})
    if (target == static_cast<int32_t>(g)) return true;
  return false;
}

std::optional<EParts> RowPart(const SOTable::ItemInfo& row) {
  // The table's part numbers lie one above EParts, so 1 becomes EParts 0.
  return EPartsFrom(static_cast<int32_t>(row.parts) - 1);
}

int32_t partsSortMap(EParts part) {
  switch (part) {
    case EParts::Weapon: return 0;
    case EParts::Armor: return 1;
    case EParts::Necklace: return 2;
    case EParts::Pants: return 3;
    case EParts::Gloves: return 4;
    case EParts::Shoes: return 5;
  }
  return kNoSlotOrder;
}

bool mergeVisible(const MergeMain& main, const SOTable::ItemInfo* row, int32_t grade) {
  if (!row) return false;
  const int32_t t = main.grade;
  // With no main item chosen, only equipment passes: a substitute stack can be a material but not
  // the main item.
  if (t < 0) return isMainGrade(grade) && row->Type == Row::eType::Equip;
  if (t > kMythic1) return false;
  // The row's Type is not tested in this branch, which is what lets substitute stacks in.
  if (TakesAnyItemOfPart(t)) {
    std::optional<EParts> part = RowPart(*row);
    return grade == getFloorGrade(t) && part && static_cast<int32_t>(*part) == main.parts;
  }
  // Mythic breaks the rule of one grade below: its main item is Legend3, but the copies are
  // Legend, as in kBaseFromEpic1.
  if (t == static_cast<int32_t>(ItemGrade::Mythic))
    return grade == static_cast<int32_t>(ItemGrade::Legend) && row->id == main.id;
  // Targets 4 and 5 were handled above, so this covers 1, 2, 3 and 6. Target 6 takes copies of
  // grade 5.
  if (t >= 1 && t <= static_cast<int32_t>(ItemGrade::Legend)) return grade == t - 1 && row->id == main.id;
  return false;
}

// Tries each item as the main one and counts its materials. Three copies at grade 0 give base 0
// and target 1, which needs 2; the other two copies are found, so the answer is true.
bool CanEquipmentMerge(const std::vector<std::shared_ptr<ItemInfo>>& inventory, SOTable::item& items) {
  for (const auto& m : inventory) {
    const Row* mainRow = m ? equipRow(*m, items) : nullptr;
    if (!mainRow || !isMainGrade(gradeOf(*m))) continue;
    const int32_t g = gradeOf(*m);
    const int32_t base = GetBaseGradeForMerge(g);
    const bool sameItem = !TakesAnyItemOfPart(g + 1);
    int32_t found = 0;
    for (const auto& x : inventory) {
      const Row* row = x ? equipRow(*x, items) : nullptr;
      // The index test keeps the main item from counting as its own material.
      if (!row || x->index == m->index || row->parts != mainRow->parts || gradeOf(*x) != base) continue;
      if (sameItem && x->id != m->id) continue;
      ++found;
    }
    // isMainGrade keeps the target within 1 to 11, where the count is at least 1; a count of 0
    // would let every main item pass.
    if (found >= GetRequiredItemCountForMerge(g + 1)) return true;
  }
  return false;
}

bool CanEquipmentMergeAll(const std::vector<std::shared_ptr<ItemInfo>>& inventory, SOTable::item& items) {
  auto lowGrade = [](const ItemInfo& item) {
    return gradeOf(item) >= 0 && gradeOf(item) <= static_cast<int32_t>(ItemGrade::Rare);
  };
  for (const auto& a : inventory) {
    if (!a || a->index < 0 || !lowGrade(*a)) continue;
    const Row* aRow = items.GetItemInfo(a->id);
    if (!aRow) continue;
    int32_t copies = 0;
    // Counts the copies besides a itself, so 2 here means three in all.
    for (const auto& b : inventory) {
      if (!b || b->index < 0 || b->index == a->index || !lowGrade(*b)) continue;
      const Row* bRow = items.GetItemInfo(b->id);
      if (bRow && bRow->parts == aRow->parts && b->grade == a->grade && b->id == a->id) ++copies;
    }
    if (copies >= 2) return true;
  }
  return false;
}

bool hasSGradeItem(const std::vector<const ItemInfo*>& slotted, SOTable::item& items) {
  // Null entries are skipped, so empty slots may be passed in.
  for (const ItemInfo* item : slotted) {
    const Row* row = item ? items.GetItemInfo(item->id) : nullptr;
    if (row && row->scount > 0) return true;
  }
  return false;
}

int32_t MergeRequestValue(const ItemInfo& item, const SOTable::ItemInfo& row) {
  return row.Type == Row::eType::Equip ? item.index : 0;
}

bool MergeComesBefore(const MergeSortKey& a, const MergeSortKey& b, int32_t sortIndex) {
  // The S count adds to the grade: grade 3 with scount 1 ties with grade 4 without, and the later
  // keys decide.
  const int32_t aRank = a.grade + a.scount, bRank = b.grade + b.scount;
  if (sortIndex >= 1 && sortIndex <= kPartsCount) {
    const int32_t aPart = partKey(a.slotOrder, sortIndex), bPart = partKey(b.slotOrder, sortIndex);
    if (aPart != bPart) return aPart < bPart;
    if (aRank != bRank) return aRank > bRank;
    if (a.level != b.level) return a.level > b.level;
    return a.id < b.id;
  }
  // Without a part filter the slot order matters only after rank and level.
  if (aRank != bRank) return aRank > bRank;
  if (a.level != b.level) return a.level > b.level;
  if (a.slotOrder != b.slotOrder) return a.slotOrder < b.slotOrder;
  return a.id < b.id;
}

std::vector<int32_t> MergeListOrder(const std::vector<MergeSortKey>& keys, const std::vector<bool>& choosable,
                                    bool choosableFirst, int32_t sortIndex) {
  std::vector<int32_t> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  auto first = [&](int32_t cell) {
    return choosableFirst && static_cast<size_t>(cell) < choosable.size() &&
           choosable[static_cast<size_t>(cell)];
  };
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const bool fa = first(a), fb = first(b);
    // Two choosable cells give false both ways, which stable_sort treats as a tie and leaves in
    // cell order.
    if (fa || fb) return fa && !fb;
    return MergeComesBefore(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)], sortIndex);
  });
  return order;
}
