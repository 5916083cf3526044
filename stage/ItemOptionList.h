#pragma once
// The equipment options in force during a stage: ids with their three numbers.
//
//   ItemOptionList list;
//   list.add(27, {0.10f, 0, 0});
//   list.add(27, {0.15f, 0, 0});                 // one entry: each number the larger
//   if (auto v = list.getOptionValue(27)) ...    // (*v)[0] == 0.15f
//
// itemOptions and itempOptionvalues stay parallel: entry i of one belongs to entry i of
// the other. Rebuilt by the player's equipment refresh (EquipmentOptions.h).

#include <cstdint>
#include <optional>
#include <vector>

#include "stage/ItemOptionIds.h"

class ItemOptionList {
 public:
  std::vector<int32_t> itemOptions;
  std::vector<OptionValues> itempOptionvalues;

  bool has(int32_t id) const;
  // The numbers of the id, or nothing when it is not in force.
  std::optional<OptionValues> getOptionValue(int32_t id) const;
  // Appends the id, or raises each number in force to the new one where that is larger.
  void add(int32_t id, const OptionValues& values);
  void clear();

 private:
  int indexOf(int32_t id) const;
};
