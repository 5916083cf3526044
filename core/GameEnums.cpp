/*
 * Looks a shop section's name up by its numeric value, so kNames must keep the enum's order: 2
 * gives "GEM", 7 gives "".
 */
#include "core/GameEnums.h"

#include <array>

const char* EPDTypeName(EPDType type) {
  static constexpr std::array<const char*, kPDTypeCount> kNames{"STARTER", "PACKAGE", "GEM",  "GOLD",
                                                                "BOX",     "SPECIAL", "DAILY"};
  auto index = static_cast<int32_t>(type);
  return index >= 0 && index < kPDTypeCount ? kNames[static_cast<std::size_t>(index)] : "";
}
