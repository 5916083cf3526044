// The twelve skill slots: learning, levelling, owner routing, replacement and compaction.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/stage/ProgressionFakes.h"

namespace {

using Owner = SOTable::SkillInfo::eOwnerType;

// The tables start empty; each test sets the rows it needs before make().
struct SkillSlotsTest : ProgressionFixture {};

// Player and pet skills are passed on with their new level each time. With the owners Both and
// Default no actor is told, and a second EquipSkill leaves the level at 1.
TEST_F(SkillSlotsTest, TheOwnerSaysWhichActorGetsTheSkill) {
  struct Case {
    Owner owner;
    std::vector<SkillCall> calls;
    int32_t levelAfterTwo;
  };
  for (const Case& c : {Case{Owner::Player, {{kPlayerActor, 104, 1}, {kPlayerActor, 104, 2}}, 2},
                        Case{Owner::Pet, {{kPetActor, 104, 1}, {kPetActor, 104, 2}}, 2},
                        Case{Owner::Both, {}, 1}, Case{Owner::Default, {}, 1}}) {
    SCOPED_TRACE("owner " + std::to_string(static_cast<int>(c.owner)));
    skills.setItems({active(104, c.owner)});
    make();
    // make() renews the progression but not the fake actors, so the calls of the previous case
    // must be cleared here.
    actors.skillCalls.clear();
    info->EquipSkill(104);
    EXPECT_EQ(info->getEquipmentSkill(104), 1);  // the slot fills whoever owns it
    info->EquipSkill(104);
    EXPECT_EQ(info->getEquipmentSkill(104), c.levelAfterTwo);
    EXPECT_EQ(actors.skillCalls, c.calls);
  }
}

TEST_F(SkillSlotsTest, ActivesGoToSlotsZeroToFivePassivesToSixToEleven) {
  skills.setItems({active(101), active(102), passive(301), passive(302)});
  make();
  // The second 301 raises its level instead of taking another slot, and id 0 changes nothing.
  for (int32_t id : {101, 301, 102, 302, 301, 0}) info->EquipSkill(id);
  EXPECT_EQ(slotIds(), (std::vector<int32_t>{101, 102, 0, 0, 0, 0, 301, 302, 0, 0, 0, 0}));
  EXPECT_EQ(info->getEquipmentSkill(301), 2);
  EXPECT_EQ(info->getEquipmentSkill(999), 0);
}

// Slots 1, 2, 3 and 6 are emptied and 201 enters slot 1, which leaves 101, 201, empty, empty, 102.
// In the single pass slot 2 finds slot 3 empty, then slot 3 takes 102 from slot 4.
TEST_F(SkillSlotsTest, AnEvolvedSkillEmptiesWhatItReplacesAndOnePassClosesGapsByOneSlot) {
  SOTable::SkillInfo evolved = active(201);
  evolved.Combine = {103, 308};
  evolved.ignoreSkill = {103, 104, 105, 308};
  skills.setItems({active(101), active(102), active(103), active(104), active(105), passive(308), evolved});
  make();
  hold(0, 101, 2);
  hold(1, 103, 5);
  hold(2, 104, 1);
  hold(3, 105, 3);
  hold(4, 102, 1);
  hold(6, 308, 1);
  info->EquipSkill(201);

  // 201 takes the first empty slot; 102 moves down one slot and the gap before it stays.
  EXPECT_EQ(slotIds(), (std::vector<int32_t>{101, 201, 0, 102, 0, 0, 0, 0, 0, 0, 0, 0}));
  // True because the equipped 201 lists 103, although 103 itself is no longer in a slot.
  EXPECT_TRUE(info->getEquipmentedIgnoreskill(103));
  EXPECT_FALSE(info->getEquipmentedIgnoreskill(101));
}

TEST_F(SkillSlotsTest, NoReplacementWithoutAnIgnoreEntryAndAnEmptyListIsLoggedOnce) {
  SOTable::SkillInfo none = active(102);
  // A first entry of -1 means the skill replaces nothing, so the 101 behind it is not read as a
  // replacement and 101 keeps its slot.
  none.ignoreSkill = {-1, 101};
  SOTable::SkillInfo empty = active(103);
  empty.ignoreSkill.clear();
  skills.setItems({active(101), none, empty});
  make();
  info->EquipSkill(101);
  info->EquipSkill(102);
  engine::LogCapture log;
  info->EquipSkill(103);
  // The second call raises 103 to level 2 and meets the empty list again, yet the log must hold
  // one line.
  info->EquipSkill(103);
  EXPECT_EQ(slotIds()[0], 101);
  EXPECT_EQ(info->getEquipmentSkill(103), 2);
  EXPECT_EQ(log.count("no ignoreSkill entry 0"), 1);
}

TEST_F(SkillSlotsTest, PassiveSharesFollowTheLevelsValue) {
  skills.setItems({passive(309), passive(311), passive(306)});
  make();
  // The share is the value of the level reached, not a sum: level 3 gives 0.3, not 0.1 + 0.2 +
  // 0.3.
  for (int i = 0; i < 3; ++i) info->EquipSkill(309);
  info->EquipSkill(311);
  info->EquipSkill(306);
  EXPECT_FLOAT_EQ(info->addMoneyRate, 0.3f);  // passivevalue[2] at level 3
  EXPECT_FLOAT_EQ(info->addExpRate, 0.1f);

  engine::LogCapture log;
  for (int i = 0; i < 3; ++i) info->EquipSkill(309);  // levels 4 to 6; the row has five
  // Level 6 asks for passivevalue[5], past the last of five values. The rate keeps the 0.5 of
  // level five and the miss is logged once, however often it is asked for.
  info->SetEquipMentPassiveSkill(6, *skills.GetSkillInfo(309));
  EXPECT_FLOAT_EQ(info->addMoneyRate, 0.5f);
  EXPECT_EQ(log.count("no passivevalue entry 5"), 1);
}

TEST_F(SkillSlotsTest, ResettingLevellingAndReleasingSlots) {
  skills.setItems({active(101), active(102)});
  make();
  info->EquipSkill(101);
  info->EquipSkill(102);
  // Sets the level outright, from 1 to 4, where EquipSkill would add one.
  info->SetEquipmentSkillSetLevel(102, 4);
  EXPECT_EQ(info->getEquipmentSkill(102), 4);
  info->ResetEquipSkill(101);
  EXPECT_EQ(slotIds()[0], 0);
  info->ReleasePlayerEquipSkills();
  EXPECT_EQ(slotIds(), std::vector<int32_t>(12, 0));
  // Releasing empties all twelve slots and tells the player first, then the pet.
  EXPECT_EQ(actors.released, (std::vector<int>{kPlayerActor, kPetActor}));
}

// Without the options the bonus is 0. 301 in slot 6 gets the first-passive bonus; 302 gets the
// last-passive one from slot 7, so last means the last passive held, not slot 11.
TEST_F(SkillSlotsTest, PassiveSlotBonusesNeedTheirOptionAndTheirSlot) {
  skills.setItems({passive(301), passive(302)});
  make();
  info->EquipSkill(301);
  info->EquipSkill(302);
  EXPECT_FLOAT_EQ(info->getPassiveSkillMultiply(301), 0.0f);
  info->options.add(ItemOption::FirstPassiveBonus, {0.5f, 0, 0});
  info->options.add(ItemOption::LastPassiveBonus, {0.25f, 0, 0});
  EXPECT_FLOAT_EQ(info->getPassiveSkillMultiply(301), 0.5f);
  EXPECT_FLOAT_EQ(info->getPassiveSkillMultiply(302), 0.25f);
}

// No rows are set here, so each lookup of 777 fails; both calls leave the slots empty and share
// one log line.
TEST_F(SkillSlotsTest, AMissingRowIsLoggedOnceAndNothingIsEquipped) {
  make();
  engine::LogCapture log;
  info->EquipSkill(777);
  info->EquipSkill(777);
  EXPECT_EQ(slotIds(), std::vector<int32_t>(12, 0));
  EXPECT_EQ(log.count("no row for skill 777"), 1);
}

}  // namespace
