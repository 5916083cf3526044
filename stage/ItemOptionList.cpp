/*
 * Finds an id by a linear search from the front, so the lookups and the merge act on the first
 * entry that holds it.
 */
#include "stage/ItemOptionList.h"

#include <algorithm>

int ItemOptionList::indexOf(int32_t id) const {
  for (size_t i = 0; i < itemOptions.size(); ++i)
    if (itemOptions[i] == id) return static_cast<int>(i);
  return -1;
}

bool ItemOptionList::has(int32_t id) const { return indexOf(id) >= 0; }

std::optional<OptionValues> ItemOptionList::getOptionValue(int32_t id) const {
  const int i = indexOf(id);
  // The vectors are public, so the index is checked against the second one as well; an id without
  // numbers gives nothing.
  if (i < 0 || static_cast<size_t>(i) >= itempOptionvalues.size()) return std::nullopt;
  return itempOptionvalues[static_cast<size_t>(i)];
}

void ItemOptionList::add(int32_t id, const OptionValues& values) {
  const int i = indexOf(id);
  if (i < 0) {
    itemOptions.push_back(id);
    itempOptionvalues.push_back(values);
    return;
  }
  OptionValues& held = itempOptionvalues[static_cast<size_t>(i)];
  // Held {0.10, 5, 0} and new {0.15, 2, 0} give {0.15, 5, 0}.
  for (size_t k = 0; k < held.size(); ++k) held[k] = std::max(held[k], values[k]);
}

void ItemOptionList::clear() {
  itemOptions.clear();
  itempOptionvalues.clear();
}
