/*
 * Turns a skill row's per-level columns into final stats: a bounds-checked base is raised by a
 * passive's share, then speed and range also grow by a DNA share, and lifetime by an option
 * factor.
 */
#include "skills/SkillStats.h"

#include <string>

#include "core/tables/skills.h"
#include "skills/SkillStage.h"
#include "stage/ItemOptionIds.h"

// Level 0 arrives here as index -1 and takes the same logged path as a level past the column's
// end.
float SkillStats::at(SkillStage& stage, const SOTable::SkillInfo& info, const std::vector<float>& column,
                     int32_t index, std::string_view columnName) {
  if (index >= 0 && static_cast<size_t>(index) < column.size()) return column[static_cast<size_t>(index)];
  stage.warnOnce("skill " + std::to_string(info.id) + ": " + std::string(columnName) + " has no entry " +
                 std::to_string(index) + "; taken as 0");
  return 0.0f;
}

float SkillStats::raised(float b, int32_t passive) const { return b + b * stage_.passiveValue(passive); }

// The bonuses compound: base 10 with passive 0.2 gives 12, and DNA 0.1 then gives 13.2, not 13.
float SkillStats::GetSkillSpeed(const SOTable::SkillInfo& info, int32_t level) const {
  float s = raised(at(stage_, info, info.bulletspd, level - 1, "bulletspd"), PassiveSkill::ProjectileSpeed);
  return s + s * stage_.dnaBulletSpeed();
}

float SkillStats::GetSkillRange(const SOTable::SkillInfo& info, int32_t level) const {
  return GetSkillRangeCustom(info, at(stage_, info, info.impactsize, level - 1, "impactsize"));
}

// Knockback grows with the range passive but takes no DNA share.
float SkillStats::GetSkillKnockback(const SOTable::SkillInfo& info, int32_t level) const {
  return raised(at(stage_, info, info.knockback, level - 1, "knockback"), PassiveSkill::Range);
}

float SkillStats::GetSkillLifeTime(const SOTable::SkillInfo& info, int32_t level) const {
  float s = raised(at(stage_, info, info.lifetime, level - 1, "lifetime"), PassiveSkill::Lifetime);
  // Without the option the lifetime stays as raised; a factor of 0.5 would halve it.
  if (auto factor = stage_.optionValue(ItemOption::LifetimeFactor)) return s * (*factor)[0];
  return s;
}

float SkillStats::GetSkillRangeCustom(const SOTable::SkillInfo& /*info*/, float baseRange) const {
  float s = raised(baseRange, PassiveSkill::Range);
  return s + s * stage_.dnaBulletSize();
}
