#pragma once
// The enumerations a skill script names by member name, with their name tables.
//
//   std::optional<DirectionType> d = parseEnum<DirectionType>("PrevDirection");   // or "3"
//   const char* n = enumName(LookType::Random);                                  // "Random"
//
// Names are compared exactly (letter case counts); a member's decimal value is accepted too.
// White space around the token is ignored, so a CR left by a CR LF line end does no harm.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/Common.h"

enum class DirectionType : int32_t {
  NearDirection = 0,
  ViewDirection = 1,
  RandomDirection = 2,
  PrevDirection = 3,
  ImageDirection = 4,
  SkillRotate = 5,
  RandomTarget = 6,
  ViewNearDirection = 7,
};

enum class LookType : int32_t { Target = 0, Random = 1 };

// The kind of a compiled command (compiledskills::Command).
enum class SkillCommand : int32_t {
  CreateProjectile = 0,
  CreateFx = 1,
  Action = 2,
  AegisAction = 3,
  PlaySound = 4,
  RemoveAllProjectileType = 5,
  CreateFxChild = 6,
  Moving = 7,
  EndSkill = 8,
  StartSkill = 9,
  Look = 10,
  SetPosition = 11,
  ChangeWeponSlot = 12,
  LockOn = 13,
  LockOff = 14,
  CreateIndicator = 15,
  DestroyIndicator = 16,
  DestroyChildFx = 17,
  MaxCommand = 18,  // end marker, never compiled
};

template <class E>
struct EnumName {
  const char* name;
  E value;
};

std::span<const EnumName<DirectionType>> enumNames(DirectionType);
std::span<const EnumName<LookType>> enumNames(LookType);
std::span<const EnumName<SkillCommand>> enumNames(SkillCommand);

// The token without surrounding white space.
std::string_view trimWhite(std::string_view token);
// True when the token is written as a number (leading digit or sign).
bool looksNumeric(std::string_view token);

// A member by exact name or by decimal value; nullopt for anything else.
template <class E>
std::optional<E> parseEnum(std::string_view token) {
  token = trimWhite(token);
  if (looksNumeric(token)) {
    std::optional<int32_t> number = Common::ParseInt(token);
    for (const auto& entry : enumNames(E{})) {
      if (number && static_cast<int32_t>(entry.value) == *number) return entry.value;
    }
    return std::nullopt;  // a number that names no member
  }
  for (const auto& entry : enumNames(E{})) {
    if (token == entry.name) return entry.value;
  }
  return std::nullopt;
}

template <class E>
const char* enumName(E value) {
  for (const auto& entry : enumNames(E{})) {
    if (entry.value == value) return entry.name;
  }
  return "?";
}
