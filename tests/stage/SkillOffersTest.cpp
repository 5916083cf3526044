// Level-up offers and skill-box lists, with a scripted random source.

#include <gtest/gtest.h>

#include "tests/stage/ProgressionFakes.h"

namespace {

using Owner = SOTable::SkillInfo::eOwnerType;
using Offers = std::array<int32_t, 3>;

// The rows are set in the order 102, 103, 104, 308, 201, 202. Scripted draws for offers are
// positions in that order, 0 to 5, so adding or moving a row changes what the draws below mean.
struct SkillOffersTest : ProgressionFixture {
  // 104 evolves with the passive 308 into 201; 102 evolves with the active 103 into 202.
  void SetUp() override {
    SOTable::SkillInfo withPassive = active(201);
    withPassive.Combine = {104, 308};
    withPassive.ignoreSkill = {104};
    SOTable::SkillInfo withActive = active(202);
    withActive.Combine = {102, 103};
    withActive.ignoreSkill = {102, 103};
    skills.setItems({active(102), active(103), active(104), passive(308), withPassive, withActive});
  }
};

TEST_F(SkillOffersTest, OffersWalkFromARandomStartAndNeverRepeat) {
  make();
  // All three draws start at 102; the second and third step over what is already offered and reach
  // 103 and 104.
  random.ints = {0, 0, 0};
  EXPECT_EQ(info->getVisibleSkills(), (Offers{102, 103, 104}));  // evolutions are not yet open
  // Start 3 gives 308. The next 3 finds 308 taken, passes the closed 201 and 202 and wraps to 102.
  // Start 5 is the closed 202, then 102 is taken, so 103 follows.
  random.ints = {3, 3, 5};
  EXPECT_EQ(info->getVisibleSkills(), (Offers{308, 102, 103}));  // wraps past the end
}

TEST_F(SkillOffersTest, ASkillAtLevelFiveOrReplacedIsNoLongerOffered) {
  make();
  hold(0, 102, 5);
  hold(1, 201, 1);  // lists 104 in ignoreSkill
  random.repeatInt = 0;
  // 102 is full and 104 is replaced by 201. 201 is not offered either, though held at level 1, so
  // only two offers remain and the third is 0.
  EXPECT_EQ(info->getVisibleSkills(), (Offers{103, 308, 0}));
}

TEST_F(SkillOffersTest, NothingLeftGivesEmptyOffers) {
  make();
  // The actives 102 to 104 go to slots 0 to 2, and the passive 308 to slot 6, the first passive
  // slot.
  for (int32_t id : {102, 103, 104, 308})
    info->equipSkills[static_cast<size_t>(id == 308 ? 6 : id - 102)] = equipmentskill{id, 5};
  info->equipSkills[3] = equipmentskill{201, 5};
  info->equipSkills[4] = equipmentskill{202, 5};
  random.repeatInt = 0;
  EXPECT_EQ(info->getVisibleSkills(), (Offers{0, 0, 0}));
}

// The base must be at level five. A passive partner only has to be held, while an active partner
// must be at five as well.
TEST_F(SkillOffersTest, EvolutionRulesByPartnerKind) {
  struct Case {
    const char* name;
    int32_t base, partner, baseLevel, partnerLevel, evolution;
    bool offered;
  };
  for (const Case& c : {Case{"base 5, passive partner 1", 104, 308, 5, 1, 201, true},
                        Case{"base 4, passive partner 5", 104, 308, 4, 5, 201, false},
                        Case{"base 5, passive partner absent", 104, 308, 5, 0, 201, false},
                        Case{"base 5, active partner 5", 102, 103, 5, 5, 202, true},
                        Case{"base 5, active partner 4", 102, 103, 5, 4, 202, false}}) {
    SCOPED_TRACE(c.name);
    make();
    hold(0, c.base, c.baseLevel);
    // Partner level 0 means not held, so no slot is filled.
    if (c.partnerLevel > 0)
      hold(skills.GetSkillInfo(c.partner)->skillType == SOTable::SkillInfo::eType::Passive ? 6 : 1, c.partner,
           c.partnerLevel);
    EXPECT_EQ(info->isVisibleSkill({0, 0, 0}, c.evolution), c.offered);
  }
}

TEST_F(SkillOffersTest, AFullKindHasNoRoomForANewSkillOfThatKind) {
  skills.setItems({active(101), active(102), active(103), active(104), active(105), active(106), active(107),
                   passive(301)});
  make();
  // Skills 101 to 106 fill all six active slots, which shuts out 107 but leaves the passive 301
  // its room.
  for (int i = 0; i < 6; ++i) hold(i, 101 + i, 1);
  EXPECT_FALSE(info->isVisibleSkill({0, 0, 0}, 107));
  EXPECT_TRUE(info->isVisibleSkill({0, 0, 0}, 101));  // held and below 5
  EXPECT_TRUE(info->isVisibleSkill({0, 0, 0}, 301));
  // The first argument lists the offers already chosen; 301 is among them and may not come twice.
  EXPECT_FALSE(info->isVisibleSkill({301, 0, 0}, 301));
}

// Tried with no weapon, with the wrong one and with the right one. The hidden row needs no weapon
// and still stays out, because visible is false.
TEST_F(SkillOffersTest, WeaponSkillsAreOfferedOnlyWithTheirWeapon) {
  SOTable::SkillInfo revolver = active(101);
  revolver.OwnerWeapon = 10001;
  SOTable::SkillInfo hidden = active(105);
  hidden.visible = false;
  skills.setItems({revolver, hidden});
  make();
  EXPECT_FALSE(info->isVisibleSkill({0, 0, 0}, 101));
  state.worn[kWeaponPart] = WornItem{10002, 0};
  EXPECT_FALSE(info->isVisibleSkill({0, 0, 0}, 101));
  state.worn[kWeaponPart] = WornItem{10001, 0};
  EXPECT_TRUE(info->isVisibleSkill({0, 0, 0}, 101));
  EXPECT_FALSE(info->isVisibleSkill({0, 0, 0}, 105));
}

// ---- skill boxes ----

TEST_F(SkillOffersTest, AnOpenEvolutionComesFirstInABoxAndIsAmongTheCards) {
  make();
  hold(0, 104, 5);
  hold(1, 103, 2);
  hold(6, 308, 1);
  // Two draws for three entries: the evolution takes the first place without one. Both draws start
  // at slot 0, where 104 is disabled, and move on to 103, raising it from 2 to 4.
  random.ints = {0, 0};
  const std::vector<int32_t> box = info->getSkills(3);
  // 104 is disabled by its evolution; the random entries level 103 from slot 0 on.
  EXPECT_EQ(box, (std::vector<int32_t>{201, 103, 103}));
  EXPECT_EQ(info->visibleSkills, (std::vector<int32_t>{201}));
  EXPECT_EQ(info->disableSkills, (std::vector<int32_t>{104}));

  random.ints = {4, 4, 4};  // 201 is the fifth skill in table order
  EXPECT_EQ(info->getVisibleSkills()[0], 201);
}

TEST_F(SkillOffersTest, ABoxRaisesASkillSeveralTimesButNeverPastFive) {
  make();
  hold(0, 102, 3);
  // Starts are slot positions here, and every one of them wraps round to slot 0. 102 rises from 3
  // to 4 and 5; the last three entries still draw but find nothing and stay 0.
  random.ints = {0, 7, 11, 2, 3};  // one start per entry
  EXPECT_EQ(info->getSkills(5), (std::vector<int32_t>{102, 102, 0, 0, 0}));
  // Level 3 held plus two appearances in the box's first two entries gives 5.
  EXPECT_EQ(info->gettempLevel({102, 102}, 2, 102), 5);
  // An empty box must not draw: the script is used up by now, so a draw would fail the test.
  EXPECT_TRUE(info->getSkills(0).empty());
}

TEST_F(SkillOffersTest, AnEquippedEvolutionIsNotRaisedByBoxes) {
  make();
  hold(0, 201, 2);
  hold(6, 308, 2);
  random.repeatInt = 0;
  // Start 0 is 201's slot, which is passed over, so 308 takes all three entries and goes from 2 to
  // 5.
  EXPECT_EQ(info->getSkills(3), (std::vector<int32_t>{308, 308, 308}));
  EXPECT_EQ(info->disableSkills, (std::vector<int32_t>{201}));
}

}  // namespace
