/*
 * Turns the worn items into options, buffs, a weapon skill setting and fields. EquipMentRefresh
 * empties the buffs and options, refills them from each worn part, then binds the weapon's skill
 * and makes the fields, which both look up option values and so must follow the refill. Rows and
 * arrays that do not fit are skipped with a warning, so one bad entry does not stop the rest.
 */
#include "stage/EquipmentOptions.h"

#include <cmath>
#include <string>

#include "stage/IngamePlayerInfo.h"

namespace {

using ItemInfo = SOTable::ItemInfo;

std::string itemName(const ItemInfo& row) { return "item " + std::to_string(row.id); }

// The row of a worn item with a grade the tables know, or nullptr (logged once).
const ItemInfo* wornRow(IngamePlayerInfo& info, const WornItem& worn) {
  const ItemInfo* row = info.tables().items.GetItemInfo(worn.id);
  if (!row) {
    info.onceLog().warn("item: no row for worn item " + std::to_string(worn.id) +
                        "; its options are left out");
    return nullptr;
  }
  // Callers cast the grade to size_t as a loop's last index, so a negative one would turn into a
  // huge count.
  if (worn.grade < 0 || worn.grade > kHighestItemGrade) {
    info.onceLog().warn(itemName(*row) + ": server grade " + std::to_string(worn.grade) +
                        " is not a grade; its options are left out");
    return nullptr;
  }
  return row;
}

// The numbers at a position, or nothing when a per-grade array is too short (logged once).
std::optional<OptionValues> valuesAt(IngamePlayerInfo& info, const ItemInfo& row, size_t j) {
  // One position is read from four parallel arrays, so the shortest of them decides whether it
  // exists.
  if (j >= row.options.size() || j >= row.optionvalue.size() || j >= row.optionvalue1.size() ||
      j >= row.optionvalue2.size()) {
    info.onceLog().warn(itemName(row) + ": options or optionvalue arrays have no position " +
                        std::to_string(j) + "; option left out");
    return std::nullopt;
  }
  return OptionValues{row.optionvalue[j], row.optionvalue1[j], row.optionvalue2[j]};
}

void addItemOptions(IngamePlayerInfo& info, IEquipmentPlayer& player, const ItemInfo& row, int32_t grade) {
  // The grade is the last position, not a count: grade 3 brings positions 0 to 3, four options.
  for (size_t j = 0; j <= static_cast<size_t>(grade); ++j) {
    const std::optional<OptionValues> values = valuesAt(info, row, j);
    if (!values) continue;
    const int32_t id = row.options[j];
    // An id of 0 or less is an empty position and is passed over without a warning.
    if (id <= 0) continue;
    // This option becomes a buff with its first value and does not enter the options list. The
    // refresh clears buffs beforehand, so repeated refreshes do not stack it.
    if (id == ItemOption::AttackBuff)
      player.insertBuff(BuffType::AttackUp, -1.0f, -1.0f, (*values)[0]);
    else
      info.options.add(id, *values);
  }
}

void bindBaseSkill(bool reset, IngamePlayerInfo& info, IEquipmentPlayer& player, const WornItem& worn) {
  const ItemInfo* weapon = wornRow(info, worn);
  if (!weapon || weapon->baseSkill <= 0) return;
  // The reset decides only whether the skill is equipped anew; the setting below is worked out
  // either way, from the level read after that step.
  if (reset) {
    info.ResetEquipSkill(weapon->baseSkill);
    info.EquipSkill(weapon->baseSkill);
  }
  const SOTable::SkillInfo* skill = info.tables().skills.GetSkillInfo(weapon->baseSkill);
  const int32_t level = player.skillLevel(weapon->baseSkill);
  if (!skill || level <= 0) return;
  const WeaponSkillSetting setting = bindWeaponSkill(info, *weapon, worn.grade, *skill, level);
  player.setWeaponSkill(weapon->baseSkill, setting.level, setting.script);
}

void makeFields(IngamePlayerInfo& info, IEquipmentPlayer& player) {
  const std::pair<int32_t, OptionField> fields[] = {{ItemOption::RadiationField, OptionField::Radiation},
                                                    {ItemOption::SlowZone, OptionField::SlowZone},
                                                    {ItemOption::FlameShoes, OptionField::FlameShoes}};
  // An option that is not in force makes no field; the first two of its values are handed on.
  for (const auto& [id, field] : fields)
    if (auto v = info.getOptionValue(id)) player.createField(field, (*v)[0], (*v)[1]);
}

}  // namespace

void EquipMentRefresh(bool reset, IngamePlayerInfo& info, IEquipmentPlayer& player) {
  player.clearBuffs();
  info.options.clear();
  for (int part = 0; part < kWornPartsCount; ++part) {
    const std::optional<WornItem> worn = info.playerState().wornItem(part);
    if (!worn) continue;
    if (const ItemInfo* row = wornRow(info, *worn)) addItemOptions(info, player, *row, worn->grade);
  }
  // Bound after the loop over the parts, because the option that raises the weapon skill's level
  // can come from a different worn item.
  if (const std::optional<WornItem> weapon = info.playerState().wornItem(kWeaponPart))
    bindBaseSkill(reset, info, player, *weapon);
  makeFields(info, player);
}

bool isWeaponSkill(const SOTable::ItemInfo& weapon, const SOTable::SkillInfo& skill) {
  return skill.id == weapon.baseSkill || skill.OwnerWeapon == weapon.id;
}

WeaponSkillSetting bindWeaponSkill(IngamePlayerInfo& info, const SOTable::ItemInfo& weapon, int32_t grade,
                                   const SOTable::SkillInfo& skill, int32_t level) {
  // Starts from the given level and no script, which is also the answer for a grade out of range.
  WeaponSkillSetting setting{.level = level};
  if (grade < 0 || grade > kHighestItemGrade) return setting;
  // Changes the setting only when the index exists, so a refused choice leaves the earlier script
  // in place.
  const auto select = [&](int64_t index, const char* why) {
    if (index < 0 || index >= static_cast<int64_t>(skill.scriptfilename.size())) {
      info.onceLog().warn("skills: skill " + std::to_string(skill.id) + " has no scriptfilename entry " +
                          std::to_string(index) + " (" + why + "); script unchanged");
      return false;
    }
    setting.scriptIndex = static_cast<int32_t>(index);
    setting.script = skill.scriptfilename[static_cast<size_t>(index)];
    return true;
  };
  const std::optional<OptionValues> raise = info.getOptionValue(ItemOption::WeaponSkillLevel);
  for (size_t j = 0; j <= static_cast<size_t>(grade); ++j) {
    // The raise comes before the script option of the same position, so that option counts from
    // the raised level. Once it has succeeded, later rounds find nothing left to raise.
    if (raise && (*raise)[0] > static_cast<float>(setting.level)) {
      // The whole value is compared again: 4.5 is above level 4, but its whole value 4 raises
      // nothing. From level 2, a value of 4 picks script index 3.
      const auto raised = static_cast<int64_t>(std::trunc((*raise)[0]));
      // A level with no script of its own is not a level: the raise is skipped.
      if (raised > setting.level && select(raised - 1, "option 9 level")) {
        setting.level = static_cast<int32_t>(raised);
        info.SetEquipmentSkillSetLevel(skill.id, setting.level);
      }
    }
    if (j >= weapon.options.size() || !ItemOption::isScriptOption(weapon.options[j])) continue;
    if (j >= weapon.optionvalue.size()) {
      info.onceLog().warn(itemName(weapon) + ": optionvalue has no position " + std::to_string(j) +
                          "; script option left out");
      continue;
    }
    // Checked as a double before the cast, since converting a NaN or an oversized value to an
    // integer is undefined.
    const double block = std::trunc(static_cast<double>(weapon.optionvalue[j]));
    if (!std::isfinite(block) || std::fabs(block) > 1e6) continue;
    // Scripts are counted in blocks of five levels: level 3 with block 2 gives 3 + 10 - 1 = index
    // 12. A negative result is refused by select.
    select(setting.level + static_cast<int64_t>(block) * 5 - 1, "script option");
  }
  return setting;
}
