// The options in force from the worn items and the weapon's skill binding.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "stage/EquipmentOptions.h"
#include "tests/stage/ProgressionFakes.h"

namespace {

using Owner = SOTable::SkillInfo::eOwnerType;

// An item of a part with options at positions; every array twelve long.
SOTable::ItemInfo itemRow(int32_t id, std::vector<std::pair<int32_t, OptionValues>> positions,
                          int32_t baseSkill = 0) {
  // All four arrays get twelve entries up front, so the loop below may write and the code under
  // test may read at any position. Positions that are not given keep option id 0 with zero
  // numbers. The list must hold at most twelve pairs, since the writes are not bounds checked.
  SOTable::ItemInfo r;
  r.id = id;
  r.baseSkill = baseSkill;
  r.options.assign(12, 0);
  r.optionvalue.assign(12, 0.0f);
  r.optionvalue1.assign(12, 0.0f);
  r.optionvalue2.assign(12, 0.0f);
  // The index in the list becomes the position in the row. The order therefore matters: the worn
  // item's grade is later compared with this index to decide which options count.
  for (size_t j = 0; j < positions.size(); ++j) {
    r.options[j] = positions[j].first;
    r.optionvalue[j] = positions[j].second[0];
    r.optionvalue1[j] = positions[j].second[1];
    r.optionvalue2[j] = positions[j].second[2];
  }
  return r;
}

// The tests fill the item and skill tables, call make(), put items on with wear() and then run
// EquipMentRefresh. They read the outcome from info->options and from the fake player, which
// records the buffs, fields, clears and weapon settings it was given.
struct EquipmentOptionsTest : ProgressionFixture {
  FakeEquipmentPlayer player;
  // This writes straight into the worn state, so the options stay as they were until the next
  // EquipMentRefresh. Wearing a second item on the same part replaces the first.
  void wear(int part, int32_t id, int32_t grade) { state.worn[part] = WornItem{id, grade}; }
};

TEST_F(EquipmentOptionsTest, SameIdOnTwoItemsKeepsTheLargerOfEachNumberNotTheSum) {
  items.setItems({itemRow(20001, {{27, {0.10f, 0, 0}}, {26, {0.3f, 0.1f, 0.5f}}}),
                  itemRow(30001, {{27, {0.15f, 0, 0}}, {26, {0.2f, 0.4f, 0.1f}}})});
  make();
  wear(1, 20001, 1);
  wear(2, 30001, 1);
  EquipMentRefresh(true, *info, player);

  // Each id is listed once, in the order in which it was first met, although both items carry both
  // ids.
  EXPECT_EQ(info->options.itemOptions, (std::vector<int32_t>{27, 26}));
  ASSERT_TRUE(info->getOptionValue(27));
  EXPECT_FLOAT_EQ((*info->getOptionValue(27))[0], 0.15f);
  // The larger number is chosen per place, so the result may match neither item: 0.3 and 0.5 come
  // from item 20001 and 0.4 from item 30001.
  EXPECT_EQ(*info->getOptionValue(26), (OptionValues{0.3f, 0.4f, 0.5f}));
  // An option no worn item carries has no value at all, which callers can tell apart from a value
  // of zero.
  EXPECT_FALSE(info->getOptionValue(25));
}

TEST_F(EquipmentOptionsTest, TheGradeLimitsThePositionsInForce) {
  items.setItems({itemRow(40001, {{39, {}}, {40, {}}, {41, {}}, {42, {}}, {43, {}}, {44, {}}})});
  struct Case {
    int32_t grade;
    std::vector<int32_t> inForce;
  };
  // Grade g puts positions 0 to g in force, so grade 0 gives one option and grade 2 gives three.
  // Grade 11 reaches all twelve positions, but 6 to 11 hold id 0, which adds no entry, so the list
  // is the same as at grade 5.
  for (const Case& c : {Case{0, {39}}, Case{2, {39, 40, 41}}, Case{5, {39, 40, 41, 42, 43, 44}},
                        Case{11, {39, 40, 41, 42, 43, 44}}}) {
    SCOPED_TRACE("grade " + std::to_string(c.grade));
    make();
    wear(3, 40001, c.grade);
    EquipMentRefresh(false, *info, player);
    EXPECT_EQ(info->options.itemOptions, c.inForce);
  }
}

TEST_F(EquipmentOptionsTest, OptionOneGivesAnEndlessAttackBuffPerOccurrenceAndNoEntry) {
  items.setItems({itemRow(20001, {{1, {0.1f, 0, 0}}}), itemRow(30001, {{1, {0.2f, 0, 0}}})});
  make();
  wear(1, 20001, 0);
  wear(2, 30001, 0);
  EquipMentRefresh(true, *info, player);

  // The two buffs stay separate with 0.1 and 0.2. An option that is listed would have been merged
  // into the larger value, 0.2, so this id has to be handled apart from the others.
  ASSERT_EQ(player.buffs.size(), 2u);
  for (const BuffCall& b : player.buffs) {
    EXPECT_EQ(b.type, BuffType::AttackUp);
    EXPECT_EQ(b.duration, -1.0f);
  }
  EXPECT_FLOAT_EQ(player.buffs[0].value, 0.1f);
  EXPECT_FLOAT_EQ(player.buffs[1].value, 0.2f);
  EXPECT_FALSE(info->getOptionValue(ItemOption::AttackBuff));
  EXPECT_TRUE(info->options.itemOptions.empty());
}

TEST_F(EquipmentOptionsTest, ARefreshStartsFromNothing) {
  items.setItems({itemRow(20001, {{27, {0.1f, 0, 0}}, {1, {0.1f, 0, 0}}})});
  make();
  wear(1, 20001, 1);
  EquipMentRefresh(true, *info, player);
  // The first refresh has listed option 27 and given one buff. With nothing worn now, whatever the
  // second refresh leaves behind would be a leftover of the first.
  state.worn.clear();
  EquipMentRefresh(false, *info, player);

  EXPECT_TRUE(info->options.itemOptions.empty());
  EXPECT_TRUE(info->options.itempOptionvalues.empty());
  EXPECT_TRUE(player.buffs.empty());
  // Each refresh clears the player once, whether its first argument is true or false and whether
  // or not there was anything to clear.
  EXPECT_EQ(player.clears, 2);
}

TEST_F(EquipmentOptionsTest, BadServerGradesAndShortRowsAreLoggedOnceAndSkipped) {
  SOTable::ItemInfo shortRow = itemRow(30001, {{38, {0.05f, 0, 0}}, {39, {0.1f, 0, 0}}});
  // The id and the first two numbers of position 1 can still be read, yet option 39 must be
  // skipped whole and not taken with a made-up third number.
  shortRow.optionvalue2.resize(1);  // position 1 has no third number
  items.setItems({itemRow(20001, {{27, {0.1f, 0, 0}}}), shortRow, itemRow(40001, {{66, {0.3f, 0, 0}}})});
  make();
  wear(1, 20001, 12);  // beyond Mythic1
  wear(2, 30001, 3);   // positions 2 and 3 exist; 1 is short
  wear(3, 40001, -1);  // below Common
  wear(4, 99999, 0);   // no such row
  // The capture spans both refreshes. The second meets the same four faults again, so a count of 1
  // below shows that each is reported once and not once per refresh.
  engine::LogCapture log;
  EquipMentRefresh(true, *info, player);
  EquipMentRefresh(false, *info, player);

  // Grade 12 is not clamped to 11, nor -1 to 0: such an item gives no options, so 27 and 66 are
  // absent. Item 30001 still gives its intact position 0.
  EXPECT_EQ(info->options.itemOptions, (std::vector<int32_t>{38}));
  EXPECT_EQ(log.count("server grade 12"), 1);
  EXPECT_EQ(log.count("server grade -1"), 1);
  EXPECT_EQ(log.count("position 1"), 1);
  EXPECT_EQ(log.count("worn item 99999"), 1);
}

TEST_F(EquipmentOptionsTest, EquipmentFieldsAreMadeWithTheirNumbers) {
  items.setItems({itemRow(60002, {{24, {3.0f, 0.5f, 0}}, {25, {2.0f, 0.3f, 0}}, {72, {1.5f, 0.8f, 0}}})});
  make();
  // Grade 2 is the lowest that brings positions 0 to 2 in force, one for each of the three fields.
  wear(5, 60002, 2);
  EquipMentRefresh(false, *info, player);

  // The fields come in position order, each with the numbers of its own option.
  ASSERT_EQ(player.fields.size(), 3u);
  EXPECT_EQ(player.fields[0].field, OptionField::Radiation);
  EXPECT_EQ(player.fields[1].field, OptionField::SlowZone);
  EXPECT_EQ(player.fields[2].field, OptionField::FlameShoes);
  EXPECT_FLOAT_EQ(player.fields[0].value0, 3.0f);
  EXPECT_FLOAT_EQ(player.fields[2].value1, 0.8f);
}

TEST_F(EquipmentOptionsTest, PassiveBonusAddsToEveryPassiveButTheGoldAndExperienceShares) {
  items.setItems({itemRow(20001, {{ItemOption::PassiveBonus, {0.05f, 0, 0}}})});
  skills.setItems({passive(306), passive(309), passive(311)});
  make();
  wear(1, 20001, 0);
  EquipMentRefresh(true, *info, player);
  // The refresh has run first, so the bonus is in force when the skills are learnt. Equipping an
  // id again raises its level: 309 and 311 end at level two with 0.2, while 306 stays at level one
  // with 0.1.
  for (int32_t id : {306, 309, 309, 311, 311}) info->EquipSkill(id);

  EXPECT_FLOAT_EQ(info->addMoneyRate, 0.2f);  // passivevalue[1], not + 0.05
  EXPECT_FLOAT_EQ(info->addExpRate, 0.2f);
  EXPECT_FLOAT_EQ(info->getPassiveValue(306), 0.1f + 0.05f);
  EXPECT_FLOAT_EQ(info->getPassiveValue(309), 0.2f);
  EXPECT_FLOAT_EQ(info->getPassiveValue(303), 0.0f);  // not learnt: no option 28 either
}

// ---- the weapon ----

struct WeaponBindingTest : EquipmentOptionsTest {
  static constexpr int32_t kBase = 101;
  void SetUp() override {
    SOTable::SkillInfo base = active(kBase);
    base.OwnerWeapon = 10001;
    // Fifteen names make three blocks of five levels. The script index is level - 1 + 5 x block,
    // so block 2 at level 5 ends exactly on the last name, index 14.
    for (int i = 0; i < 15; ++i) base.scriptfilename.push_back("revolver" + std::to_string(i));
    skills.setItems({base});
  }
};

TEST_F(WeaponBindingTest, AScriptOptionSelectsABlockOfFiveLevelScripts) {
  struct Case {
    const char* name;
    int32_t level;
    float value;
    int32_t index;
  };
  // The option's number is cut down to a whole block, not rounded: 2.9 gives block 2 and 5 + 10 -
  // 1 = 14, and 1.5 gives block 1 and 2 + 5 - 1 = 6.
  for (const Case& c : {Case{"level 3, value 1", 3, 1.0f, 7}, Case{"level 1, value 0", 1, 0.0f, 0},
                        Case{"level 5, value 2.9", 5, 2.9f, 14}, Case{"level 2, value 1.5", 2, 1.5f, 6}}) {
    SCOPED_TRACE(c.name);
    // The script option sits at position 1, so the grade of 1 passed to bindWeaponSkill below is
    // the least that lets it count.
    items.setItems({itemRow(10001, {{0, {}}, {ItemOption::ScriptVariant, {c.value, 0, 0}}}, kBase)});
    make();
    const WeaponSkillSetting s =
        bindWeaponSkill(*info, *items.GetItemInfo(10001), 1, *skills.GetSkillInfo(kBase), c.level);
    EXPECT_EQ(s.level, c.level);
    EXPECT_EQ(s.scriptIndex, c.index);
    EXPECT_EQ(s.script, "revolver" + std::to_string(c.index));
  }
}

TEST_F(WeaponBindingTest, TheLastScriptOptionWithinTheGradeWins) {
  // Each of these three options picks a script block with its first number. Raising the grade by
  // one lets in the next: block 1 gives index 5, block 2 gives 10, and block 0 goes back to 0. The
  // last one wins even when its number is smaller.
  items.setItems({itemRow(10001,
                          {{ItemOption::ScriptVariant, {1, 0, 0}},
                           {ItemOption::TurnOnHit, {2, 0, 0}},
                           {ItemOption::LightningBalls, {0, 0, 0}}},
                          kBase)});
  make();
  const auto& weapon = *items.GetItemInfo(10001);
  const auto& skill = *skills.GetSkillInfo(kBase);
  EXPECT_EQ(bindWeaponSkill(*info, weapon, 0, skill, 1).scriptIndex, 5);
  EXPECT_EQ(bindWeaponSkill(*info, weapon, 1, skill, 1).scriptIndex, 10);
  EXPECT_EQ(bindWeaponSkill(*info, weapon, 2, skill, 1).scriptIndex, 0);
}

TEST_F(WeaponBindingTest, OptionNineRaisesTheLevelRecordsItAndScriptsFollow) {
  items.setItems({itemRow(
      10001, {{ItemOption::WeaponSkillLevel, {3.7f, 0, 0}}, {ItemOption::ScriptVariant, {1, 0, 0}}}, kBase)});
  make();
  state.worn[kWeaponPart] = WornItem{10001, 1};
  actors.skillCalls.clear();
  // The skill starts at level 1, so the recorded level of 3 can come only from the option, whose
  // 3.7 is cut down to 3.
  player.levels[kBase] = 1;
  EquipMentRefresh(true, *info, player);

  EXPECT_EQ(info->getEquipmentSkill(kBase), 3);
  ASSERT_EQ(player.weapon.size(), 1u);
  EXPECT_EQ(player.weapon[0].level, 3);
  EXPECT_EQ(player.weapon[0].script, "revolver7");  // 3 + 5 - 1: the script option after the raise
}

TEST_F(WeaponBindingTest, ScriptsBeyondTheRowAreLoggedOnceAndLeftAlone) {
  items.setItems(
      {itemRow(10001, {{ItemOption::WeaponSkillLevel, {20.0f, 0, 0}}, {ItemOption::ScriptVariant, {5, 0, 0}}},
               kBase)});
  make();
  // No refresh runs in this test, so the level option has to be listed by hand. The script option
  // needs no such step, because bindWeaponSkill takes it from the weapon's row up to the given
  // grade.
  info->options.add(ItemOption::WeaponSkillLevel, {20.0f, 0, 0});  // as the refresh lists it
  const auto& weapon = *items.GetItemInfo(10001);
  engine::LogCapture log;
  // The same call is made twice so that the counts below show one log line per missing entry.
  // Level 20 asks for index 19, and block 5 at level 2 asks for 2 + 25 - 1 = 26; the row ends at
  // 14.
  WeaponSkillSetting s = bindWeaponSkill(*info, weapon, 1, *skills.GetSkillInfo(kBase), 2);
  s = bindWeaponSkill(*info, weapon, 1, *skills.GetSkillInfo(kBase), 2);

  EXPECT_EQ(s.level, 2);  // level 20 has no script: not raised
  EXPECT_EQ(s.scriptIndex, -1);
  EXPECT_EQ(log.count("no scriptfilename entry 19"), 1);
  EXPECT_EQ(log.count("no scriptfilename entry 26"), 1);
}

TEST_F(WeaponBindingTest, AResetReequipsTheBaseSkillAtLevelOneAndAWarpKeepsIt) {
  items.setItems({itemRow(10001, {}, kBase)});
  make();
  state.worn[kWeaponPart] = WornItem{10001, 0};
  // The skill is held at level 4 both in the progression and in the fake player, the state a stage
  // would have after several level-ups.
  hold(0, kBase, 4);
  player.levels[kBase] = 4;

  // With false the refresh records the level the skill already has and sends no equip call to the
  // actor.
  EquipMentRefresh(false, *info, player);
  EXPECT_EQ(info->getEquipmentSkill(kBase), 4);
  EXPECT_TRUE(actors.skillCalls.empty());

  // With true the skill falls back from 4 to 1 and is equipped once more on the player actor.
  EquipMentRefresh(true, *info, player);
  EXPECT_EQ(info->getEquipmentSkill(kBase), 1);
  EXPECT_EQ(actors.skillCalls, (std::vector<SkillCall>{{kPlayerActor, kBase, 1}}));
  // The weapon setting is handed to the player by both refreshes, not just by the one that resets.
  EXPECT_EQ(player.weapon.size(), 2u);
}

TEST_F(WeaponBindingTest, WeaponSkillsAreTheBaseSkillAndTheWeaponsOwnSkills) {
  items.setItems({itemRow(10001, {}, kBase)});
  SOTable::SkillInfo other = active(104);
  SOTable::SkillInfo own = active(105);
  own.OwnerWeapon = 10001;
  const auto& weapon = *items.GetItemInfo(10001);
  EXPECT_TRUE(isWeaponSkill(weapon, *skills.GetSkillInfo(kBase)));
  // Skill 105 counts through its OwnerWeapon alone, because the weapon's baseSkill is 101. Skill
  // 104 has neither link and is refused.
  EXPECT_TRUE(isWeaponSkill(weapon, own));
  EXPECT_FALSE(isWeaponSkill(weapon, other));
}

}  // namespace
