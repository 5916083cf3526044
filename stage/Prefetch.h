#pragma once
// Asking the memory ahead for a unit a walk will read a few steps on: the stage's units lie
// scattered, and a walk over thousands that do little each otherwise waits on every one.
//
//   if (i + kAhead < n) prefetchUnit(&list[i + kAhead]);

#include <cstdint>

// The unit's first two cache lines, where the fields the registry's walks read lie.
inline void prefetchUnit(const void* unit) {
  const auto at = reinterpret_cast<std::uintptr_t>(unit);
  __builtin_prefetch(unit);
  __builtin_prefetch(reinterpret_cast<const void*>(at + 64));
}
