// An actor's skill slots: gaining a skill with and without exclusions, the row's skills at
// set-up, and emptying the slots.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "actors/Actor.h"
#include "actors/skill.h"
#include "core/tables/skills.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/actors/FakeActorStage.h"

using actortest::CountingActor;
using actortest::FakeActorStage;
using engine::Vector3;

namespace {

using Type = SOTable::SkillInfo::eType;
using Slots = std::vector<std::pair<int32_t, int32_t>>;  // id and level, in slot order

// Builds a small skill table, installs it in the shared skill services and checks an actor's slots
// after init, EquipmentSkill and ReleaseAllSkill. Slots are compared as id and level pairs in
// order, so a lost, doubled or moved skill shows. The services outlive a single test, so the
// fixture installs its table before the actor is set up and resets them afterwards.
SOTable::SkillInfo row(int32_t id, std::vector<int32_t> ignore) {
  SOTable::SkillInfo r;
  r.id = id;
  r.skillType = Type::Active;
  r.cooltime = {1, 1, 1, 1, 1};
  r.scriptfilename = {"s", "s", "s", "s", "s"};
  r.ignoreSkill = std::move(ignore);
  return r;
}

struct ActorSkills : ::testing::Test {
  FakeActorStage stage;
  CountingActor actor;
  SOTable::skills table;

  void SetUp() override {
    // 102 grows out of 101 and 103 and replaces them; 104's row has an empty exclusion list.
    table.setItems({row(101, {-1}), row(102, {101, 103}), row(103, {-1}), row(104, {}), row(105, {-1})});
    skill::services().table = &table;
    stage.addRow(2001);
    actor.attach(stage);
    ASSERT_TRUE(actor.init(Vector3::zero(), 2001, "idle", Direction::L));
  }
  // The services hold a plain pointer to the fixture's table, which would dangle once the fixture
  // is destroyed.
  void TearDown() override { skill::ResetServices(); }

  // The pairs do not show whether a slot was levelled in place or replaced, so the cases also
  // compare the first slot's address.
  Slots slots() const {
    Slots out;
    for (const auto& s : actor.skills) out.emplace_back(s->id, s->level);
    return out;
  }
};

TEST_F(ActorSkills, EquipmentSkillWithAndWithoutExclusions) {
  struct Case {
    const char* name;
    Slots before;
    int32_t id, level;
    Slots after;
    bool sameFirstSlot;  // the first slot is the object it was (levelled in place)
  };
  // In the fourth case skill 102 names 101 and 103: both go, 105 moves up to the first slot and
  // 102 is added at the end. An exclusion list of {-1} counts as no exclusions, so a held skill is
  // levelled instead of added again.
  const Case cases[] = {
      {"new skill, no exclusions", {}, 101, 1, {{101, 1}}, false},
      {"held skill, no exclusions: levelled", {{101, 1}, {103, 1}}, 101, 3, {{101, 3}, {103, 1}}, true},
      {"only the first of two is levelled", {{101, 1}, {101, 2}}, 101, 4, {{101, 4}, {101, 2}}, true},
      {"exclusions take off what they name",
       {{101, 2}, {105, 1}, {103, 1}},
       102,
       1,
       {{105, 1}, {102, 1}},
       false},
      {"with exclusions a new slot is always added", {{102, 1}}, 102, 2, {{102, 1}, {102, 2}}, true},
      {"an empty exclusion list levels the held one", {{104, 1}}, 104, 2, {{104, 2}}, true},
      {"a skill without a row changes nothing", {{101, 1}}, 999, 1, {{101, 1}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    actor.ReleaseAllSkill();
    // Slots are filled directly, because EquipmentSkill would level a held 101 and could never
    // build the case with two of them.
    for (auto [id, level] : c.before) actor.skills.push_back(std::make_unique<skill>(id, level));
    const skill* first = actor.skills.empty() ? nullptr : actor.skills[0].get();
    actor.EquipmentSkill(c.id, c.level);
    EXPECT_EQ(slots(), c.after);
    // A false flag leaves the address unchecked. By then the old first skill may be destroyed, so
    // the pointer is only compared, never followed.
    if (first && c.sameFirstSlot) {
      EXPECT_EQ(actor.skills[0].get(), first);
    }
  }
}

TEST_F(ActorSkills, BadRowsAreLoggedAndTheEmptyListOnlyOnce) {
  engine::LogCapture log;
  actor.EquipmentSkill(104, 1);
  // The second call finds 104 held and raises it to level 2, and must not log the empty list
  // again.
  actor.EquipmentSkill(104, 2);
  actor.EquipmentSkill(999, 1);
  EXPECT_EQ(log.count("skill 104: IgnoreSkill is empty"), 1);
  EXPECT_TRUE(log.contains("skill 999 has no row; not equipped"));
  EXPECT_EQ(slots(), (Slots{{104, 2}}));
}

// The row's skills above 0, in order, at level 1; a release empties the slots and takes
// their aim indicators with them.
TEST_F(ActorSkills, RowSkillsAtSetUpAndReleaseAll) {
  // The 0 and the -5 must be skipped without leaving empty slots, so 105 lands in slot 1.
  stage.addRow(2002).skills = {101, 0, -5, 105};
  CountingActor shooter;
  shooter.attach(stage);
  ASSERT_TRUE(shooter.init(Vector3::zero(), 2002, "idle", Direction::L));
  ASSERT_EQ(shooter.skills.size(), 2u);
  EXPECT_EQ(shooter.skills[0]->id, 101);
  EXPECT_EQ(shooter.skills[1]->id, 105);
  EXPECT_EQ(shooter.skills[1]->level, 1);

  engine::Engine eng;
  engine::GameObject* aim = eng.scene.CreateObject("indicator");
  shooter.skills[0]->indicator = aim;
  // Taken before the release, since the raw pointer cannot tell afterwards whether its object is
  // gone.
  engine::Handle<engine::GameObject> h(aim);
  shooter.ReleaseAllSkill();
  EXPECT_TRUE(shooter.skills.empty());
  EXPECT_TRUE(h.gone());
}

}  // namespace
