#pragma once
// The game's enums that messages and tables carry as plain integers.
//
//   std::optional<ItemGrade> g = ItemGradeFrom(packet.grade);   // nullopt: not a grade
//   if (auto part = EPartsFrom(m.part)) player.Parts[PartIndex(*part)] ...
//
// The server and the tables may send any integer, so every value from outside goes
// through its checked conversion before it indexes anything.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/ESfxType.h"
#include "net/messages/ShopMessages.h"

// The six equipment slots; also the index into PlayerInfo::Parts.
enum class EParts : int32_t { Weapon = 0, Necklace = 1, Gloves = 2, Armor = 3, Pants = 4, Shoes = 5 };
inline constexpr int32_t kPartsCount = 6;

enum class ItemGrade : int32_t {
  Common = 0,
  Uncommon = 1,
  Rare = 2,
  Epic = 3,
  Epic1 = 4,
  Epic2 = 5,
  Legend = 6,
  Legend1 = 7,
  Legend2 = 8,
  Legend3 = 9,
  Mythic = 10,
  Mythic1 = 11
};
inline constexpr int32_t kItemGradeCount = 12;

// Reward kinds of the stage table and the mail templates (the wire has its own RewardType).
enum class ERewardType : int32_t {
  Gold = 0,
  Gem = 1,
  Energy = 2,
  Ether = 3,
  Scroll = 4,
  NormalBoxKey = 5,
  SpecialBoxKey = 6,
  Equipment = 7,
  Exp = 8,
  Dna = 9,
  RevivalCoin = 10
};
inline constexpr int32_t kRewardTypeCount = 11;

// Shop sections (EPDType) live with the shop messages.
inline constexpr int32_t kPDTypeCount = 7;

namespace game_enums_detail {
template <class E>
constexpr std::optional<E> inRange(int32_t value, int32_t count) {
  if (value < 0 || value >= count) return std::nullopt;
  return static_cast<E>(value);
}
}  // namespace game_enums_detail

constexpr std::optional<EParts> EPartsFrom(int32_t v) {
  return game_enums_detail::inRange<EParts>(v, kPartsCount);
}
constexpr std::optional<ItemGrade> ItemGradeFrom(int32_t v) {
  return game_enums_detail::inRange<ItemGrade>(v, kItemGradeCount);
}
constexpr std::optional<ERewardType> ERewardTypeFrom(int32_t v) {
  return game_enums_detail::inRange<ERewardType>(v, kRewardTypeCount);
}
constexpr std::optional<EPDType> EPDTypeFrom(int32_t v) {
  return game_enums_detail::inRange<EPDType>(v, kPDTypeCount);
}
constexpr std::optional<ESfxType> ESfxTypeFrom(int32_t v) {
  return game_enums_detail::inRange<ESfxType>(v, kSfxTypeCount);
}

constexpr std::size_t PartIndex(EParts part) { return static_cast<std::size_t>(part); }

// "STARTER" .. "DAILY"; "" for a value outside the enum.
const char* EPDTypeName(EPDType type);
