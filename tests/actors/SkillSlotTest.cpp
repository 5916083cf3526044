// The skill slot: cycles and the frames that end them, the script clock squeezed into the
// cool-down, levels read from the row, scripted movement, lock-on and the step cap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "actors/Actor.h"
#include "actors/skill.h"
#include "core/gameSetting.h"
#include "core/tables/skills.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// A script reduced to its command times. An index is a position in the vector, so a caller must
// keep it below commandCount(). Nothing sorts the times, which lets a test hand over a list that
// runs backwards.
struct TimesScript : ISkillScript {
  std::vector<float> times;
  size_t commandCount() const override { return times.size(); }
  float commandTime(size_t i) const override { return times[i]; }
};

// Records which command ran, with the slot's clocks at that moment.
struct RecordingRunner : ISkillRunner {
  struct Run {
    std::string script;
    size_t index;
    float currentCastTime;
  };
  // Keyed by script file name, the same string a slot holds in scriptFilename. Tests change
  // entries between runs to swap a script's times or to leave a slot without one.
  std::map<std::string, TimesScript> scripts;
  std::vector<Run> runs;
  // Borrowed, not owned: the actor must outlive the process() calls that look for it. Null stands
  // for no foe in reach.
  Actor* nearest = nullptr;

  // An unknown name gives null, which is how the tests below model a slot whose script cannot be
  // found.
  const ISkillScript* script(const std::string& name) const override {
    auto it = scripts.find(name);
    return it == scripts.end() ? nullptr : &it->second;
  }
  // Copies the name and the clock, because the slot goes on changing both after the command
  // returns.
  void runCommand(skill& slot, Actor&, const ISkillScript&, size_t index) override {
    runs.push_back({slot.scriptFilename, index, slot.currentCastTime});
  }
  Actor* findNearActor(const Actor&) override { return nearest; }

  // Drops names and clocks but keeps the order of the runs, so one comparison checks both which
  // commands ran and in what sequence.
  std::vector<size_t> indices() const {
    std::vector<size_t> out;
    for (const Run& r : runs) out.push_back(r.index);
    return out;
  }
};

// Builds a table row whose two vectors hold one column per level, counted from 1: level 2 of skill
// 101 reads index 1 of each, a cool-down of 2 s and the script "s101_2".
SOTable::SkillInfo row(int32_t id, SOTable::SkillInfo::eType type, std::vector<float> cooltime,
                       std::vector<std::string> scripts) {
  SOTable::SkillInfo r;
  r.id = id;
  r.skillType = type;
  r.cooltime = std::move(cooltime);
  r.scriptfilename = std::move(scripts);
  return r;
}

using Type = SOTable::SkillInfo::eType;

// Puts a small skill table and the recording runner behind the shared skill services. Slots read
// their row while being constructed, so a test makes them after this setup has run.
class SkillSlot : public ::testing::Test {
 protected:
  SkillSlot() {
    // Row 104 is uneven on purpose: three cool-downs but two scripts, so its level 3 has a time
    // and nothing to run. Row 301 carries a cool-down and a script that a passive slot must
    // ignore.
    table.setItems({row(101, Type::Active, {1.0f, 2.0f}, {"s101_1", "s101_2"}),
                    row(102, Type::Active, {1.0f}, {"flush"}), row(103, Type::Active, {10.0f}, {"long"}),
                    row(104, Type::Active, {1.0f, 2.0f, 3.0f}, {"a", "b"}),
                    row(301, Type::Passive, {5.0f}, {"passive"})});
    runner.scripts["s101_1"].times = {0.0f, 0.5f};
    runner.scripts["s101_2"].times = {0.0f, 0.25f, 1.5f};
    runner.scripts["flush"].times = {0.25f, 1.5f, 2.5f};
    runner.scripts["long"].times = {0.0f, 5.0f, 9.0f};
    skill::services().table = &table;
    skill::services().runner = &runner;
  }
  // The services hold pointers to this fixture's table and runner. The destructor body runs before
  // the members are destroyed, so the reset comes while both still exist.
  ~SkillSlot() override { skill::ResetServices(); }

  SOTable::skills table;
  RecordingRunner runner;
  Actor owner;
};

TEST_F(SkillSlot, ANonHeroCycleEndsEveryCoolDownAndReportsTrueOnlyThen) {
  struct Case {
    const char* name;
    bool isPlayer;
    std::vector<bool> results;
    std::vector<int32_t> counts;
  };
  // Cool-down 1 s in frames of 0.25 s: the fourth frame reaches it.
  const Case cases[] = {
      {"monster", false, {false, false, false, true, false, false, false, true}, {0, 0, 0, 1, 1, 1, 1, 2}},
      // The hero's slot is not reset: its owner hands the cycle over, so every frame after
      // the cool-down reports the end again until that happens.
      {"hero", true, {false, false, false, true, true, true, true, true}, {0, 0, 0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh slot for each case, since processCount and the cast time carry over from frame to
    // frame. The step of 0.25 is exact in binary, so four frames add up to exactly 1.0 with no
    // rounding to shift the end by a frame.
    skill slot(101, 1);
    std::vector<bool> results;
    std::vector<int32_t> counts;
    for (int f = 0; f < 8; ++f) {
      results.push_back(slot.process(owner, 0.25f, c.isPlayer));
      counts.push_back(slot.processCount);
    }
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(counts, c.counts);
  }
}

TEST_F(SkillSlot, AMonsterCycleRunsTheRestOfItsScriptAtTheEndAndStartsOver) {
  // At the base cool-down the script clock keeps pace with real time, so within 1 s it cannot
  // reach 1.5 or 2.5. Those two commands depend on the flush at the end of the cycle.
  skill slot(102, 1);  // cool-down 1, commands at 0.25, 1.5 and 2.5
  std::vector<size_t> afterFrame[4];
  for (int f = 0; f < 4; ++f) {
    const bool ended = slot.process(owner, 0.25f, false);
    afterFrame[f] = runner.indices();
    EXPECT_EQ(ended, f == 3) << "frame " << f;
  }
  // The script sees the clock as the previous frame left it: 0.25 runs in the third frame.
  EXPECT_EQ(afterFrame[1], (std::vector<size_t>{}));
  EXPECT_EQ(afterFrame[2], (std::vector<size_t>{0}));
  // The end of the cycle runs 1.5 and 2.5 in the same frame, then the clock starts over.
  EXPECT_EQ(afterFrame[3], (std::vector<size_t>{0, 1, 2}));
  // Clock and command index go back to zero together; with one of them left over, the next cycle
  // would skip commands or run them early. The count of finished cycles is kept.
  EXPECT_EQ(slot.currentCastTime, 0.0f);
  EXPECT_EQ(slot.lastProcessTime, 0.0f);
  EXPECT_EQ(slot.processIdex, 0);
  EXPECT_EQ(slot.processCount, 1);
}

TEST_F(SkillSlot, TheScriptClockIsSqueezedIntoTheEffectiveCoolDown) {
  struct Case {
    const char* name;
    float castrate;
    float castTimeRate;
    float runsAt;  // the slot's cast time when the command at 0.5 script seconds runs
  };
  // The clock reaches 0.5 script seconds at the end of one frame and the command runs at the
  // start of the next: at 0.75 s on the base cool-down of 2 s, at 0.5 s when it is halved.
  const Case cases[] = {
      {"base cool-down", 1.0f, 0.0f, 0.75f},
      {"half the cool-down", 0.5f, 0.0f, 0.5f},
      {"reduced by half", 1.0f, 0.5f, 0.5f},
  };
  // The last two cases reach the same 1 s by different fields: 0.5 x 2 and 2 - 2 x 0.5. The script
  // clock then covers two script seconds per real one, which is why both expect the same moment.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runner.runs.clear();
    skill slot(101, 2);  // cool-down 2: commands at 0, 0.25 and 1.5 script seconds
    slot.castrate = c.castrate;
    slot.castTimeRate = c.castTimeRate;
    // Replaces the times inside the existing map entry, so the slot built above works with 0.5 as
    // its second command in place of the fixture's 0.25.
    runner.scripts["s101_2"].times = {0.0f, 0.5f, 1.5f};
    // Stops as soon as the second command has run, and the limit of 12 frames keeps a command that
    // fails to run from looping forever. Passing true keeps the clock from starting over at the
    // end of the cool-down.
    for (int f = 0; f < 12 && runner.runs.size() < 2; ++f) slot.process(owner, 0.25f, true);
    ASSERT_EQ(runner.runs.size(), 2u);
    EXPECT_EQ(runner.runs[1].currentCastTime, c.runsAt);
  }
}

TEST_F(SkillSlot, CommandsRunInFileOrderSoALaterTimeHoldsBackWhatFollows) {
  runner.scripts["s101_1"].times = {0.5f, 0.0f};
  skill slot(101, 1);
  slot.process(owner, 0.25f, false);
  slot.process(owner, 0.25f, false);
  EXPECT_TRUE(runner.runs.empty());  // 0.0 waits behind 0.5
  // These two frames complete the 1 s cool-down, so both commands must have run by the end of the
  // fourth, still in list order.
  slot.process(owner, 0.25f, false);
  slot.process(owner, 0.25f, false);
  EXPECT_EQ(runner.indices(), (std::vector<size_t>{0, 1}));
}

TEST_F(SkillSlot, EffectiveCoolDownFromCastrateAndReduction) {
  struct Case {
    float castrate, rate, base, want;
  };
  // The first case worked through: 2.0 x 0.2 = 0.4 comes off the base, and 0.5 x 1.6 leaves 0.8.
  // In the last one 2.0 - 2.0 leaves 0, which the floor replaces.
  const Case cases[] = {
      {0.5f, 0.2f, 2.0f, 0.8f},
      {1.0f, 0.0f, 2.0f, 2.0f},
      {1.0f, 0.5f, 3.0f, 1.5f},
      {1.0f, 1.0f, 2.0f, CoolDown::kMinimum},  // no cool-down left: held at the floor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.castrate << " x (" << c.base << " - " << c.base << " x " << c.rate
                                    << ")");
    skill slot(101, 1);
    // Overwrites the value read from the row, so each case depends on its own numbers alone.
    // castTime() works from the fields as they stand at the call.
    slot._castTime = c.base;
    slot.castrate = c.castrate;
    slot.castTimeRate = c.rate;
    EXPECT_FLOAT_EQ(slot.castTime(), c.want);
  }
}

TEST_F(SkillSlot, LevelsReadTheirColumnsAndResetLevelStartsTheClockOver) {
  skill slot(101, 1);
  EXPECT_EQ(slot.level, 1);
  EXPECT_EQ(slot._castTime, 1.0f);
  EXPECT_EQ(slot.scriptFilename, "s101_1");
  // The two frames add up to 0.75 s, short of the 1 s cool-down, so the reset below happens in
  // mid-cycle. The assertion on processIdex makes sure there is progress to clear.
  slot.process(owner, 0.25f, true);
  slot.process(owner, 0.5f, true);
  ASSERT_GT(slot.processIdex, 0);
  slot.isLockOn = true;
  slot.moving = 1.0f;

  slot.resetLevel(2);
  EXPECT_EQ(slot.level, 2);
  EXPECT_EQ(slot._castTime, 2.0f);
  EXPECT_EQ(slot.scriptFilename, "s101_2");
  EXPECT_EQ(slot.currentCastTime, 0.0f);
  EXPECT_EQ(slot.lastProcessTime, 0.0f);
  EXPECT_EQ(slot.processIdex, 0);
  EXPECT_TRUE(slot.isLockOn);  // what the script set survives
  EXPECT_EQ(slot.moving, 1.0f);
}

TEST_F(SkillSlot, IsEnoughWithoutAScriptOrOnceEveryCommandHasRun) {
  skill slot(101, 1);  // two commands
  EXPECT_FALSE(slot.isEnough());
  // Setting the index by hand tests the comparison with the command count without running frames:
  // 1 of 2 is not enough, 2 of 2 is.
  slot.processIdex = 1;
  EXPECT_FALSE(slot.isEnough());
  slot.processIdex = 2;
  EXPECT_TRUE(slot.isEnough());
  // The runner has no script of this name, so there is nothing left to wait for and the slot
  // counts as finished even at index 0.
  slot.scriptFilename = "not compiled";
  slot.processIdex = 0;
  EXPECT_TRUE(slot.isEnough());
}

TEST_F(SkillSlot, APassiveRowKeepsLevelZeroNoCoolDownAndNoScript) {
  // Asks for level 3 to show that the requested level is dropped for a passive row, along with its
  // 5 s cool-down. The castrate of 1 is the neutral factor.
  skill slot(301, 3);
  EXPECT_EQ(slot.id, 301);
  EXPECT_EQ(slot.level, 0);
  EXPECT_EQ(slot._castTime, 0.0f);
  EXPECT_EQ(slot.scriptFilename, "");
  EXPECT_TRUE(slot.isEnough());
  EXPECT_EQ(slot.castrate, 1.0f);
}

TEST_F(SkillSlot, ALevelOutsideTheRowLeavesNoScriptAndIsLoggedOncePerSkillAndLevel) {
  struct Case {
    const char* name;
    int32_t id, level;
    float castTime;
  };
  const Case cases[] = {
      {"past both columns", 101, 3, 0.0f}, {"level 0", 101, 0, 0.0f},
      {"negative", 101, -2, 0.0f},         {"a cool-down but no script", 104, 3, 3.0f},
      {"no row at all", 999, 1, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture cap;
    // Three slots with the same skill and level must produce one message between them, so what has
    // been reported is remembered outside the slot.
    for (int copies = 0; copies < 3; ++copies) {  // hero hand-overs make fresh slots
      skill slot(c.id, c.level);
      EXPECT_EQ(slot.scriptFilename, "");
      EXPECT_EQ(slot._castTime, c.castTime);
      EXPECT_TRUE(slot.isEnough());
      // With a base of 0 the effective cool-down is the 1/30 s floor, about 0.033 s. A frame of
      // 0.01 s stays below it, so no cycle ends here.
      EXPECT_FALSE(slot.process(owner, 0.01f, false));
    }
    EXPECT_EQ(cap.count("the slot has no script"), 1);
    EXPECT_TRUE(runner.runs.empty());
  }
  engine::LogCapture cap;
  skill slot(101, 1);
  // The same rule applies when a valid slot is moved to a bad level. Level 7 has not been reported
  // for this skill yet, so the message appears again.
  slot.resetLevel(7);
  EXPECT_EQ(slot.scriptFilename, "");
  EXPECT_EQ(cap.count("level 7 is outside its row"), 1);
}

TEST_F(SkillSlot, AFloorCoolDownWithALongFrameStaysWithinTheStepCap) {
  struct Case {
    const char* name;
    float base;
  };
  // A base of 10 s with all of it taken off runs at the 1/30 s floor: the script clock would
  // go 300 script seconds per real one. A huge base stalls a single-precision clock.
  const Case cases[] = {{"floor", 10.0f}, {"stalling clock", 1.0e9f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture cap;
    runner.runs.clear();
    skill slot(103, 1);
    slot._castTime = c.base;
    slot.castTimeRate = 1.0f;
    // The report is made once until this flag is cleared, so without this line the second case
    // would find no message to count.
    skill::services().clockCapReported = false;
    float longest = 0.0f;
    for (int f = 0; f < 6; ++f) {
      // Measures how far the script clock moves in each frame and keeps the largest step, so a
      // single frame beyond the cap fails the test.
      const float before = slot.lastProcessTime;
      slot.process(owner, 1.0f / 3.0f, true);  // the hero's slot keeps its clock
      longest = std::max(longest, slot.lastProcessTime - before);
    }
    // Every frame would want 100 script seconds or more; each stops at the cap.
    EXPECT_NEAR(longest, skill::kMaxClockSteps * skill::kClockStep, 1.0f);
    EXPECT_EQ(cap.count("steps in one frame"), 1);
    // A monster's end-of-cycle flush shares the frame's budget and still returns.
    skill monster(103, 1);
    monster._castTime = c.base;
    monster.castTimeRate = 1.0f;
    // One frame of 1/3 s is ten times the floor, so the cycle ends in the very first call. The
    // clock then reads 0 because a monster's slot starts over.
    EXPECT_TRUE(monster.process(owner, 1.0f / 3.0f, false));
    EXPECT_EQ(monster.lastProcessTime, 0.0f);
  }
}

TEST_F(SkillSlot, ScriptedMovementFacesTheDirectionAndScalesDepth) {
  struct Case {
    const char* name;
    Vector3 dir;
    float yaw;
  };
  // Yaw is measured from +z towards +x, so +x with +z gives 45 and -x gives 270. The direction is
  // not normalised: up-right covers the full distance on x and, before depth scaling, on z as
  // well.
  const Case cases[] = {
      {"up-right", {1, 0, 1}, 45.0f}, {"down", {0, 0, -1}, 180.0f}, {"left", {-1, 0, 0}, 270.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // process() moves the owner, so each case has to put it back at the start.
    owner.position = {1, 0, 2};
    owner.speed = 3.0f;
    skill slot(101, 1);
    runner.scripts.clear();  // movement alone
    slot.moving = 2.0f;
    slot.movingDirection = c.dir;
    slot.process(owner, 0.5f, false);
    // Frame time x speed x moving = 3 units. On x, up-right ends at 4, down stays at 1 and left
    // ends at -2; z gets the extra depth factor.
    const float k = 0.5f * 3.0f * 2.0f;
    EXPECT_FLOAT_EQ(owner.position.x, 1 + c.dir.x * k);
    EXPECT_FLOAT_EQ(owner.position.z, 2 + c.dir.z * k * gameSetting::zunit * 100.0f);
    float yaw = owner.direction.eulerAngles().y;
    // Euler angles may come back negative for the same facing, so -90 is brought to 270 before the
    // comparison.
    if (yaw < 0) yaw += 360.0f;
    EXPECT_NEAR(yaw, c.yaw, 1e-3f);
  }
}

TEST_F(SkillSlot, LockOnFacesTheNearestFoeAndAFoeOnTheOwnerGivesNinety) {
  struct Case {
    const char* name;
    bool foe;
    Vector3 at;
    float yaw;
  };
  // The expected yaws fit 90 - atan2(z, x): the offset (-2, 2) gives 90 - 135 = -45, or 315. A foe
  // on the owner has no direction, and atan2(0, 0) = 0 leaves 90.
  const Case cases[] = {
      {"foe ahead-left", true, {-2, 0, 2}, 315.0f},
      {"foe on the owner", true, {0, 0, 0}, 90.0f},
      {"no foe: facing kept", false, {}, 180.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owner.position = {3, 0, 3};
    // Starts from 180, a yaw neither foe case expects, so the last case can tell a kept facing
    // from a new one.
    owner.setDirection(Quaternion::AngleAxis(180.0f, Vector3::up()));
    Actor foe;
    foe.position = owner.position + c.at;
    runner.nearest = c.foe ? &foe : nullptr;
    skill slot(101, 1);
    slot.isLockOn = true;
    slot.process(owner, 0.1f, false);
    float yaw = owner.direction.eulerAngles().y;
    if (yaw < 0) yaw += 360.0f;
    EXPECT_NEAR(yaw, c.yaw, 1e-3f);
  }
}

TEST_F(SkillSlot, TheIndicatorTurnsWithTheOwnerAndStretchesToTheFoe) {
  engine::Engine eng;
  engine::GameObject* arrow = eng.scene.CreateObject("indicator");
  arrow->transform()->localScale = {0.5f, 2.0f, 1.0f};
  owner.position = {0, 0, 0};
  owner.setDirection(Quaternion::AngleAxis(270.0f, Vector3::up()));
  Actor foe;
  // A 3-4-5 triangle: the foe is 5 units away, which becomes the arrow's z scale, while x and y
  // keep their own values. Its bearing is about 37 degrees, so a yaw of 270 shows that the arrow
  // follows the owner's facing.
  foe.position = {3, 0, 4};
  runner.nearest = &foe;
  skill slot(101, 1);
  slot.indicator = arrow;
  slot.process(owner, 0.1f, false);
  float yaw = arrow->transform()->eulerAngles().y;
  if (yaw < 0) yaw += 360.0f;
  EXPECT_NEAR(yaw, 270.0f, 1e-3f);
  EXPECT_EQ(arrow->transform()->localScale.x, 0.5f);
  EXPECT_EQ(arrow->transform()->localScale.y, 2.0f);
  EXPECT_FLOAT_EQ(arrow->transform()->localScale.z, 5.0f);

  slot.release();
  EXPECT_TRUE(slot.indicator.gone());
  EXPECT_TRUE(arrow->isDestroyed());
}

TEST_F(SkillSlot, TheStatGettersForwardToTheRulesAndReadZeroWithout) {
  // Each rule multiplies by a different factor, so a getter forwarded to the wrong rule returns a
  // wrong number: level 2 gives 2, 4, 6 and 8, and the custom range turns 2 into 10.
  struct Rules : ISkillStats {
    float GetSkillSpeed(const SOTable::SkillInfo&, int32_t l) const override { return 1.0f * l; }
    float GetSkillRange(const SOTable::SkillInfo&, int32_t l) const override { return 2.0f * l; }
    float GetSkillKnockback(const SOTable::SkillInfo&, int32_t l) const override { return 3.0f * l; }
    float GetSkillLifeTime(const SOTable::SkillInfo&, int32_t l) const override { return 4.0f * l; }
    float GetSkillRangeCustom(const SOTable::SkillInfo&, float b) const override { return 5.0f * b; }
  } rules;
  const SOTable::SkillInfo& info = *table.GetSkillInfo(101);
  engine::LogCapture cap;
  // Has to come before the rules are installed, as it checks the zero that is read without them.
  EXPECT_EQ(skill::GetSkillSpeed(info, 2), 0.0f);
  skill::services().stats = &rules;
  EXPECT_EQ(skill::GetSkillSpeed(info, 2), 2.0f);
  EXPECT_EQ(skill::GetSkillRange(info, 2), 4.0f);
  EXPECT_EQ(skill::GetSkillKnockback(info, 2), 6.0f);
  EXPECT_EQ(skill::GetSkillLifeTime(info, 2), 8.0f);
  EXPECT_EQ(skill::GetSkillRangeCustom(info, 2.0f), 10.0f);
  // Effects are looked up by position, so inserting or reordering entries would change which
  // effect an index means.
  EXPECT_EQ(skill::commonFx[4], "TeslagunHit");
  EXPECT_EQ(skill::commonFx[11], "Boss04/boss04_Phase1_hit");
}

}  // namespace
