#pragma once
// The interface sounds and the effect clip each plays (its name in lower case, under
// "Sounds/sfx/"). Header only: the content checker lists the clips from it too.

#include <array>
#include <cstdint>
#include <string_view>

enum class ESfxType : int32_t {
  ButtonSelect = 0,
  PopUpOpen = 1,
  AcLvlUp = 2,
  CoinAcq = 3,
  GemAcq = 4,
  EquipLvlUp = 5,
  Merge = 6,
  MergeComplete = 7,
  BaseItem = 8,
  Dna = 9
};
inline constexpr int32_t kSfxTypeCount = 10;

inline constexpr std::array<const char*, kSfxTypeCount> kSfxClipNames{
    "buttonselect", "popupopen", "aclvlup",       "coinacq",  "gemacq",
    "equiplvlup",   "merge",     "mergecomplete", "baseitem", "dna"};

// The clip an interface sound plays; "" for a value outside the enum.
constexpr const char* SfxClipName(ESfxType type) {
  auto index = static_cast<int32_t>(type);
  return index >= 0 && index < kSfxTypeCount ? kSfxClipNames[static_cast<std::size_t>(index)] : "";
}
