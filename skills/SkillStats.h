#pragma once
// The stat rules of the hero's and the pet's skills, read from a skill row at a level:
// speed, size (range), knockback and lifetime, raised by the passives 303, 308 and 312, the
// DNA record's bullet speed and size, and option 6's lifetime factor.
//
//   SkillStats stats(stage);                          // the slots' skill::services().stats
//   float speed = stats.GetSkillSpeed(row, level);   // s = b + b x P(303); s + s x DNA speed
//
// b is the row's column at level - 1. A row shorter than the level is logged once (by skill,
// column and level) and the stat is 0: content that forgot a level must not read past it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "actors/SkillRunner.h"

class SkillStage;
namespace SOTable {
struct SkillInfo;
}

class SkillStats : public ISkillStats {
 public:
  explicit SkillStats(SkillStage& stage) : stage_(stage) {}

  float GetSkillSpeed(const SOTable::SkillInfo& info, int32_t level) const override;
  float GetSkillRange(const SOTable::SkillInfo& info, int32_t level) const override;
  float GetSkillKnockback(const SOTable::SkillInfo& info, int32_t level) const override;
  float GetSkillLifeTime(const SOTable::SkillInfo& info, int32_t level) const override;
  float GetSkillRangeCustom(const SOTable::SkillInfo& info, float baseRange) const override;

  // column[index], or 0 with one log line through the stage when the row is too short.
  static float at(SkillStage& stage, const SOTable::SkillInfo& info, const std::vector<float>& column,
                  int32_t index, std::string_view columnName);

 private:
  float raised(float b, int32_t passive) const;
  SkillStage& stage_;
};
