#pragma once
// The player's equipment refresh: the list of options in force from the worn items, the
// weapon's skill binding, and the fields some options make.
//
//   EquipMentRefresh(true, info, player);    // stage start: re-equips the weapon's base skill
//   EquipMentRefresh(false, info, player);   // after a ground warp
//   // after the player gains a skill, for each of its weapon skills:
//   WeaponSkillSetting s = bindWeaponSkill(info, *weaponRow, grade, *skillRow, level);
//
// An item of grade g has the options at positions 0 to g of its row in force. A grade the
// tables do not know, a position beyond the row's arrays and a script index beyond the
// skill's scripts are logged once and that entry skipped.

#include <cstdint>
#include <string>

#include "core/tables/item.h"
#include "core/tables/skills.h"
#include "stage/StageLinks.h"

class IngamePlayerInfo;

// Grades the tables hold per-grade arrays for: Common 0 to Mythic1 11.
inline constexpr int32_t kHighestItemGrade = 11;

// What the weapon's options make of one weapon skill.
struct WeaponSkillSetting {
  int32_t level = 0;
  int32_t scriptIndex = -1;  // into the skill's scriptfilename; -1: the script is unchanged
  std::string script;        // the script at scriptIndex
};

// Rebuilds the options in force and binds the weapon's base skill (see above).
void EquipMentRefresh(bool reset, IngamePlayerInfo& info, IEquipmentPlayer& player);

// A skill the weapon binds: its base skill, or a skill whose OwnerWeapon is the weapon.
bool isWeaponSkill(const SOTable::ItemInfo& weapon, const SOTable::SkillInfo& skill);

// Option 9 raises the level to its whole value 0 (with that level's script); each script
// option at positions 0 to the grade selects script level + 5 x whole value - 1, the last
// one winning. A raised level is recorded in the progression's slot.
WeaponSkillSetting bindWeaponSkill(IngamePlayerInfo& info, const SOTable::ItemInfo& weapon, int32_t grade,
                                   const SOTable::SkillInfo& skill, int32_t level);
