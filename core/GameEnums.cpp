#include "core/GameEnums.h"

#include <array>

const char* SfxClipName(ESfxType type) {
  static constexpr std::array<const char*, kSfxTypeCount> kNames{
      "buttonselect", "popupopen", "aclvlup", "coinacq", "gemacq", "equiplvlup", "merge", "mergecomplete",
      "baseitem", "dna"};
  auto index = static_cast<int32_t>(type);
  return index >= 0 && index < kSfxTypeCount ? kNames[static_cast<std::size_t>(index)] : "";
}

const char* EPDTypeName(EPDType type) {
  static constexpr std::array<const char*, kPDTypeCount> kNames{"STARTER", "PACKAGE", "GEM",  "GOLD",
                                                                "BOX",     "SPECIAL", "DAILY"};
  auto index = static_cast<int32_t>(type);
  return index >= 0 && index < kPDTypeCount ? kNames[static_cast<std::size_t>(index)] : "";
}
