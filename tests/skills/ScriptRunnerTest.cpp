// Skill-script commands at run time: compiled scripts run by real slots through the runner,
// on a headless scene with effect templates of a temporary folder.

#include "skills/SkillScriptRunner.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "actors/skill.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/particles/ParticleSystem.h"
#include "skills/EffectPool.h"
#include "skills/ProjectileFactory.h"
#include "skills/SkillStats.h"
#include "skills/compiledskills.h"
#include "skills/projectile.h"
#include "tests/skills/SkillFakes.h"
#include "tests/stage/TestUnits.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using skilltest::TestSkills;
using stagetest::TestActor;

// The one skill row these tests use: the constructor adds it to the stage, script() rewrites its
// script name and cool-down, and slots are built with this id.
constexpr int32_t kSkill = 201;

// A renderer that reports the side it was told and, when skeletal, has a body and bones.
struct ScriptRenderer : ActorRenderer {
  Direction facing = Direction::R;
  bool skeletal = false;
  GameObject* body = nullptr;
  // The transparent comparator std::less<> lets boneTransform look a bone up by string_view
  // without building a std::string for each call.
  std::map<std::string, GameObject*, std::less<>> bones;
  std::vector<std::tuple<int, std::string, bool>> layerClips;
  std::vector<std::string> slotSprites;

  void setDirection(Direction d) override { facing = d; }
  Direction getDirection() const override { return facing; }
  bool isSkeletal() const override { return skeletal; }
  // Null until a test sets body; the skeletal tests must therefore set both skeletal and body.
  engine::Transform* GetTransform() override { return body ? body->transform() : nullptr; }
  void setClipLayer(int layer, std::string_view clip, bool loop) override {
    layerClips.emplace_back(layer, std::string(clip), loop);
  }
  engine::Transform* boneTransform(std::string_view bone) override {
    auto it = bones.find(bone);
    return it == bones.end() ? nullptr : it->second->transform();
  }
  // Each call is kept as one "slot:sprite:material" string, so a test can compare the whole
  // picture change at once, e.g. "weapon:weapon_chainsaw:weapon/weapons".
  bool setSlotSprite(std::string_view slot, const SpriteInfo& sprite, std::string_view material) override {
    slotSprites.push_back(std::string(slot) + ":" + sprite.name + ":" + std::string(material));
    return true;
  }
};

// A projectile class of its own, to tell classes apart when removing them.
struct OtherShot : projectile {
  // Does nothing, so a shot of this class neither moves nor ends through its own processing and
  // can still be counted at the end of a test.
  void process(float) override {}
};

class ScriptRunnerTest : public ::testing::Test {
 protected:
  // Static because it runs in the constructor's initialiser list, before the other members exist.
  // mkdtemp overwrites the XXXXXX in place, which is why the pattern is a writable string, and
  // gives each test a folder of its own.
  static std::filesystem::path makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "script-runner-XXXXXX").string();
    std::filesystem::path root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "fx");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the engine can read it.
    auto write = [&](const std::string& name, const std::string& doc) { std::ofstream(root / "fx" / (name + ".json")) << doc; };
    // The outer system ends at 0.1 + 0.5 = 0.6 s and the inner one at 0.3 s. The life-time test
    // relies on the outer one being the longest, so changing these numbers moves its limits.
    const std::string muzzle =
        R"({"name": "muzzle", "components": [{"type": "ParticleSystem", "duration": 0.5, "startDelay": 0.1,
            "looping": false}], "children": [{"name": "inner", "components": [{"type": "ParticleSystem",
            "duration": 0.3, "looping": false}]}]})";
    write("muzzle", muzzle);
    write("glow", R"({"name": "glow", "components": [], "children": []})");
    write("spark0", R"({"name": "spark0"})");
    write("spark1", R"({"name": "spark1"})");
    // Three different scale values, so the indicator test can tell which axis the size replaces.
    write("ring", R"({"name": "ring", "transform": {"scale": [1, 2, 3]}})");
    return root;
  }

  ScriptRunnerTest()
      : root_(makeFolder()), eng_({.resourcesRoot = root_}), stage(units, &eng_.scene), runner(stage, factory) {
    engine::registerParticleComponents(eng_.scene.registry());
    stage.addRow(kSkill, 3);
    stats = std::make_unique<SkillStats>(stage);
    // The services are plain pointers shared beyond this fixture. They point at members of this
    // object, so the destructor has to reset them before those members go.
    skill::services().runner = &runner;
    skill::services().stats = stats.get();
    skill::services().table = &table;
    // Makes scripts that name "teslaball" build an OtherShot, a type that can be told from the
    // plain projectile by its class.
    factory.add<OtherShot>("teslaball");
    // Yaw 90 faces +x and yaw 0 faces +z; the expected vectors in the tests follow from this.
    owner = &addOwner({0, 0, 0}, 90.0f);
  }
  // The body runs before any member is destroyed, so the services are cleared while the runner,
  // stats and table still exist. The error_code form of remove_all reports a failure without
  // throwing out of the destructor.
  ~ScriptRunnerTest() override {
    skill::ResetServices();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  TestActor& addOwner(Vector3 at, float yaw, Team team = Team::TEAM_A) {
    TestActor& a = stagetest::addActor(units, team, at, 100.0f);
    auto r = std::make_unique<ScriptRenderer>();
    renderers.push_back(r.get());
    a._Anim = std::move(r);
    a.setDirection(yawRotation(yaw));
    return a;
  }
  // The cast is unchecked: it holds only for actors made by addOwner, which gives them a
  // ScriptRenderer. Foes made directly with stagetest::addActor do not get theirs from here.
  ScriptRenderer& rendererOf(Actor& a) { return static_cast<ScriptRenderer&>(*a._Anim); }

  // A script of that name with the given lines; the row's cool-down and script at level 1.
  void script(const std::string& text, float cooltime = 1.0f, const std::string& name = "s") {
    auto s = std::make_shared<compiledskills>();
    EXPECT_TRUE(s->compile(text, name).empty()) << text;
    stage.scripts[name] = s;
    SOTable::SkillInfo& row = stage.rows[kSkill];
    row.scriptfilename = {name, name, name};
    row.cooltime = {cooltime, cooltime, cooltime};
    std::vector<SOTable::SkillInfo> rows;
    for (const auto& [id, r] : stage.rows) rows.push_back(r);
    table.setItems(rows);
  }
  // Runs every command of the script named "s" once, in order, for the slot's owner.
  void runAll(skill& slot, Actor& who) {
    const ISkillScript* s = runner.script("s");
    ASSERT_NE(s, nullptr);
    for (size_t i = 0; i < s->commandCount(); ++i) runner.runCommand(slot, who, *s, i);
  }
  // Steps of 0.01 s. Adding 0.5 rounds to the nearest frame, because the float product can fall
  // just under a whole number and the cast would drop a frame: 0.55 s gives 55 frames.
  void frames(float seconds) { eng_.runFrames(static_cast<int>(seconds * 100.0f + 0.5f), 0.01f); }
  std::vector<projectile*> shots() {
    std::vector<projectile*> out;
    for (size_t i = 0; i < units.projectiles().size(); ++i) out.push_back(&units.projectiles()[i]);
    return out;
  }
  // Matches by prefix because an instance's name can carry an ending, as in "spark0(Clone)". The
  // last match in root order wins, and objects already marked destroyed are passed over.
  GameObject* lastRoot(std::string_view name) {
    GameObject* found = nullptr;
    for (const auto& r : eng_.scene.roots())
      if (r->name().starts_with(name) && !r->isDestroyed()) found = r.get();
    return found;
  }

  // Members are built in this order and destroyed in reverse. The engine needs the folder, the
  // stage needs the units and the scene, and the runner needs the stage and the factory, so moving
  // a declaration would hand over an object that is not built yet.
  std::filesystem::path root_;
  engine::Engine eng_;
  UnitManager units;
  TestSkills stage;
  ProjectileFactory factory;
  SkillScriptRunner runner;
  std::unique_ptr<SkillStats> stats;
  SOTable::skills table;
  std::vector<ScriptRenderer*> renderers;
  // Borrowed from units. A test that calls units.release() adds a new owner and reassigns this
  // before using it again.
  TestActor* owner = nullptr;
};

TEST_F(ScriptRunnerTest, EachDirectionKindAimsAndPlacesTheShot) {
  struct Case {
    const char* name;
    std::string line;
    float yaw;        // the owner's facing; above 180 it faces left
    bool foe;         // a foe at (0, 0, 4)
    float skillAngle;
    Vector3 dir;
    Vector3 spawn;
  };
  // The spawn point is direction times distance plus the offset: "view" gives (1,0,0) * 2 +
  // (0,0.5,0) = (2,0.5,0). RandomTarget has no distance of its own; the foe is 4 away and the
  // offset adds 1, giving 5. For the 30 degree view, yaw 90 is 90 degrees off the foe and keeps
  // the facing, while yaw 10 is 10 degrees off and aims at it. A negative distance reverses the
  // direction too, so -1 * (-1,0,0) still spawns at (1,0,0).
  const Case cases[] = {
      {"near", "NearDirection,1,0,0,0", 90, true, 0, {0, 0, 1}, {0, 0, 1}},
      {"near without a foe flies along the facing", "NearDirection,1,0,0,0", 90, false, 0, {1, 0, 0}, {1, 0, 0}},
      {"view", "ViewDirection,2,0,0.5,0", 90, true, 0, {1, 0, 0}, {2, 0.5f, 0}},
      {"view near, foe outside the angle", "ViewNearDirection,30,1,0,0,0", 90, true, 0, {1, 0, 0}, {1, 0, 0}},
      {"view near, foe inside the angle", "ViewNearDirection,30,1,0,0,0", 10, true, 0, {0, 0, 1}, {0, 0, 1}},
      {"random target measures the distance", "RandomTarget,0,0,0,1", 90, true, 0, {0, 0, 1}, {0, 0, 5}},
      {"random direction", "RandomDirection,1,0,0,0", 90, true, 0, {0, 0, 1}, {0, 0, 1}},
      {"random direction without a foe", "RandomDirection,1,0,0,0", 90, false, 0, {0, 0, 1}, {0, 0, 1}},
      {"image, right", "ImageDirection,1,0,0,0", 90, true, 0, {1, 0, 0}, {1, 0, 0}},
      {"image, left", "ImageDirection,1,0,0,0", 270, true, 0, {-1, 0, 0}, {-1, 0, 0}},
      {"skill rotate", "SkillRotate,1,0,0,0", 0, true, 90, {1, 0, 0}, {1, 0, 0}},
      {"skill rotate, negative distance turns the other way", "SkillRotate,-1,0,0,0", 0, true, 90, {-1, 0, 0},
       {1, 0, 0}},
      {"prev before any shot is zero", "PrevDirection,15,1,0,0,0", 90, true, 0, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the shots and actors of the case before, so that exactly one projectile is expected
    // below and no earlier foe can be aimed at.
    units.release();
    owner = &addOwner({0, 0, 0}, c.yaw);
    owner->skillAngle = c.skillAngle;
    TestActor* foe = c.foe ? &stagetest::addActor(units, Team::TEAM_B, {0, 0, 4}) : nullptr;
    script("0,CreateProjectile,projectile," + c.line);
    skill slot(kSkill, 1);
    runAll(slot, *owner);
    ASSERT_EQ(units.projectiles().size(), 1u);
    projectile& p = units.projectiles()[0];
    EXPECT_NEAR(p.direction.x, c.dir.x, 1e-5f);
    EXPECT_NEAR(p.direction.y, c.dir.y, 1e-5f);
    EXPECT_NEAR(p.direction.z, c.dir.z, 1e-5f);
    EXPECT_NEAR(p.position.x, c.spawn.x, 1e-5f);
    EXPECT_NEAR(p.position.y, c.spawn.y, 1e-5f);
    EXPECT_NEAR(p.position.z, c.spawn.z, 1e-5f);
    // The slot remembers the direction of its last shot; this is the value a later PrevDirection
    // command turns from.
    EXPECT_EQ(slot.prevViewDir, p.direction);
    // Checked for every kind, also those that do not aim at the foe, such as ViewDirection.
    // Without a foe both sides are null.
    EXPECT_EQ(p._target.get(), foe) << "the target passed on";
    EXPECT_TRUE(p.owner.refersTo(owner));
    EXPECT_EQ(p._skillID, kSkill);
  }
}

TEST_F(ScriptRunnerTest, AShotAfterANearOneFliesFifteenDegreesFromIt) {
  for (float yaw : {90.0f, 270.0f}) {
    SCOPED_TRACE(yaw);
    units.release();
    owner = &addOwner({0, 0, 0}, yaw);
    stagetest::addActor(units, Team::TEAM_B, {0, 0, 4});
    // Both lines must run with the same slot: the first leaves (0,0,1) in prevViewDir and the
    // second turns it by 15 degrees.
    script(
        "0,CreateProjectile,projectile,NearDirection,0,0,0,0\n"
        "0,CreateProjectile,projectile,PrevDirection,15,0,0,0,0");
    skill slot(kSkill, 1);
    runAll(slot, *owner);
    ASSERT_EQ(units.projectiles().size(), 2u);
    Vector3 second = units.projectiles()[1].direction;
    // The side of the turn follows the owner's facing: yaw 270 counts as left, so the 15 degrees
    // are taken the other way.
    float turned = yaw > 180 ? -15.0f : 15.0f;
    Vector3 expect = turnAboutY({0, 0, 1}, turned);
    EXPECT_NEAR(second.x, expect.x, 1e-5f);
    EXPECT_NEAR(second.z, expect.z, 1e-5f);
  }
}

TEST_F(ScriptRunnerTest, RandomTargetKeepsTheLastDistanceWhenNoTargetIsFound) {
  script("0,CreateProjectile,projectile,RandomTarget,0,0,0,0");
  // The foe is sqrt(9 + 16) = 5 away, in direction (0.6, 0, 0.8), so the first shot spawns on it
  // at x = 3. The script is not compiled again between the two runs, since the second one depends
  // on the 5 left in the compiled command.
  TestActor& foe = stagetest::addActor(units, Team::TEAM_B, {3, 0, 4});
  skill slot(kSkill, 1);
  runAll(slot, *owner);
  units.removeActor(foe);
  runAll(slot, *owner);
  ASSERT_EQ(units.projectiles().size(), 2u);
  EXPECT_NEAR(units.projectiles()[0].position.x, 3.0f, 1e-5f);
  // No target: straight up-screen, at the distance the record still holds.
  EXPECT_NEAR(units.projectiles()[1].position.z, 5.0f, 1e-5f);
  EXPECT_EQ(units.projectiles()[1]._target.get(), nullptr);
}

TEST_F(ScriptRunnerTest, CheckCountRunsInTheCyclesWhoseCountIsAMultiple) {
  // The last number of each line is its check count, 2 for the shot and 3 for the effect. The
  // effect's life time of 100 s outlasts the seven cycles, so the running totals only grow and
  // differences between cycles are exact.
  script("0,CreateProjectile,projectile,ViewDirection,0,0,0,0,2\n0,CreateFx,glow,NearDirection,0,0,0,0,100,3");
  TestActor& monster = addOwner({0, 0, 0}, 90, Team::TEAM_B);
  skill slot(kSkill, 1);
  std::vector<size_t> shotsPerCycle;
  std::vector<int> glowsPerCycle;
  size_t shotsBefore = 0;
  int glowsBefore = 0;
  for (int cycle = 0; cycle < 7; ++cycle) {
    // Four frames of 0.25 s fill the 1 s cool-down, so one pass of the outer loop is one cycle.
    for (int f = 0; f < 4; ++f) slot.process(monster, 0.25f, false);
    size_t shotsNow = units.projectiles().size();
    int glowsNow = 0;
    for (const auto& r : eng_.scene.roots()) glowsNow += r->name().starts_with("glow") ? 1 : 0;
    shotsPerCycle.push_back(shotsNow - shotsBefore);
    glowsPerCycle.push_back(glowsNow - glowsBefore);
    shotsBefore = shotsNow;
    glowsBefore = glowsNow;
  }
  // Cycles count from 0, and 0 does not pass as a multiple: the shot comes in cycles 2, 4 and 6,
  // the effect in 3 and 6.
  EXPECT_EQ(shotsPerCycle, (std::vector<size_t>{0, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(glowsPerCycle, (std::vector<int>{0, 0, 0, 1, 0, 0, 1}));
}

TEST_F(ScriptRunnerTest, TheScriptPlaysInTheShortenedCoolDownAndHoldsFileOrder) {
  // Base cool-down 2, effective 1: script time 1.0 is reached at half a second.
  script("1.0,LockOn\n0.5,EndSkill", 2.0f);
  TestActor& monster = addOwner({0, 0, 0}, 90, Team::TEAM_B);
  skill slot(kSkill, 1);
  slot.castrate = 0.5f;
  float lockedAt = -1.0f;
  bool endedBeforeLock = false;
  // Stops after 90 frames, 0.9 s, which is short of the 1 s effective cycle. The cycle end runs
  // whatever is left of a script and would otherwise set the lock without its time being reached.
  for (int f = 0; f < 90 && lockedAt < 0; ++f) {
    float before = slot.currentCastTime;
    slot.process(monster, 0.01f, false);
    // EndSkill has the earlier time but stands second in the file. Seeing it done without the lock
    // would mean that commands were picked by time and not by file order.
    if (slot.isSkillEnd && !slot.isLockOn) endedBeforeLock = true;
    if (slot.isLockOn) lockedAt = before;
  }
  EXPECT_NEAR(lockedAt, 0.5f, 0.011f);
  EXPECT_FALSE(endedBeforeLock) << "the later line waits behind the earlier one";
  EXPECT_TRUE(slot.isSkillEnd);
}

TEST_F(ScriptRunnerTest, AMonsterRunsTheRestOfItsScriptAtTheCycleEndAndStartsOver) {
  // With a 1 s cool-down the clock never reaches 2.5, so EndSkill can only run through the
  // catch-up at the cycle's end.
  script("0,StartSkill\n0,CreateProjectile,projectile,ViewDirection,0,0,0,0\n2.5,EndSkill", 1.0f);
  // Commands at time 0 run in a cycle's second frame, once the clock has moved.
  TestActor& monster = addOwner({0, 0, 0}, 90, Team::TEAM_B);
  skill slot(kSkill, 1);
  for (int f = 0; f < 3; ++f) EXPECT_FALSE(slot.process(monster, 0.25f, false));
  EXPECT_FALSE(slot.isSkillEnd);
  EXPECT_TRUE(slot.process(monster, 0.25f, false));
  EXPECT_TRUE(slot.isSkillEnd) << "2.5 ran with the end of the 1 s cycle";
  EXPECT_EQ(slot.processIdex, 0);
  EXPECT_EQ(units.projectiles().size(), 1u);
  // Two frames are needed: the first moves the new cycle's clock, the second runs the commands at
  // time 0. StartSkill then clears isSkillEnd and the second shot appears.
  slot.process(monster, 0.25f, false);
  slot.process(monster, 0.25f, false);
  EXPECT_FALSE(slot.isSkillEnd) << "the next cycle starts from script time 0";
  EXPECT_EQ(units.projectiles().size(), 2u);
}

TEST_F(ScriptRunnerTest, AHeroSlotIsHandedOverWhileTheOldOneFinishesItsScript) {
  script("0,CreateProjectile,projectile,ViewDirection,0,0,0,0\n1.5,CreateProjectile,teslaball,ViewDirection,0,0,0,0",
         1.0f);
  std::vector<std::unique_ptr<skill>> slots;
  slots.push_back(std::make_unique<skill>(kSkill, 1));
  slots[0]->isWeponSkill = true;
  // The hero's side of the contract: last to first; a fresh slot takes the next cycle, the
  // old one moves to the end and is dropped once its script is used up.
  auto heroFrame = [&](float delta) {
    // Going from last to first lets the loop append and erase without skipping a slot, and the old
    // slot pushed to the end is not processed twice in one frame.
    for (size_t k = slots.size(); k-- > 0;) {
      // Refers to the skill and not to the vector's element, so it stays valid when the unique_ptr
      // is moved or the vector grows.
      skill& s = *slots[k];
      s.process(*owner, delta, true);
      // The isEnd check keeps a slot that has already been handed over from producing another
      // fresh one while it finishes its script.
      if (s.currentCastTime >= s.castTime() && !s.isEnd) {
        s.isEnd = true;
        auto fresh = std::make_unique<skill>(s.id, s.level);
        fresh->isWeponSkill = s.isWeponSkill;
        fresh->scriptFilename = s.scriptFilename;
        // The cycle count goes on in the fresh slot; starting again at 0 would break commands that
        // run only in certain cycles.
        fresh->processCount = s.processCount;
        std::unique_ptr<skill> old = std::move(slots[k]);
        slots[k] = std::move(fresh);
        slots.push_back(std::move(old));
        owner->AttackChecker = true;
      }
      // After a hand-over, index k holds the fresh slot, whose isEnd is not set, so the old one is
      // looked at for removal from the next frame on.
      if (k < slots.size() && slots[k]->isEnd && slots[k]->isEnough()) slots.erase(slots.begin() + k);
    }
  };
  size_t most = 0;
  // 250 frames are 2.5 s: cycles start at 0, 1 and 2 s, which makes three plain shots. The first
  // slot fires its late shot at 1.5 s; the second slot's would be due only after the loop has
  // ended.
  for (int f = 0; f < 250; ++f) {
    heroFrame(0.01f);
    most = std::max(most, slots.size());
  }
  int plain = 0, other = 0;
  // typeid on the dereferenced pointer gives the object's real class, so an OtherShot is not
  // counted as a plain projectile although it derives from it.
  for (projectile* p : shots()) {
    (typeid(*p) == typeid(OtherShot) ? other : plain)++;
    EXPECT_TRUE(p->isWeponSkill());
  }
  EXPECT_EQ(most, 2u) << "one fresh slot beside the one finishing";
  EXPECT_EQ(plain, 3) << "each cycle of 1 s starts with its shot";
  EXPECT_EQ(other, 1) << "the first cycle's 1.5 s shot, from the slot handed over";
  EXPECT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[0]->processCount, 2);
}

TEST_F(ScriptRunnerTest, EffectsArePlacedByDistanceOffsetAndFacing) {
  struct Case {
    const char* name;
    std::string line;
    float yaw;
    Vector3 position;
    float rotationYaw;
    Vector3 scale;
  };
  stage.passives[PassiveSkill::Range] = 0.5f;  // bracketed forms: impact size 2 x 1.5
  // The owner stands at (1,0,2) and there is no foe, so NearDirection follows the facing. A
  // negative distance adds half a turn and mirrors x. In the ranged form facing left mirrors x as
  // well, so left and behind cancel out: scale 3, yaw 270 + 180 = 450, which is 90, and x = 1 +
  // (-1)(-1) = 2.
  const Case cases[] = {
      {"ahead", "NearDirection,2,0,0.5,0", 90, {3, 0.5f, 2}, 90, {1, 1, 1}},
      {"behind turns about and mirrors", "NearDirection,-2,0,0.5,0", 90, {-1, 0.5f, 2}, 270, {-1, 1, 1}},
      {"image, right", "ImageDirection,1,0,0,0", 90, {2, 0, 2}, 90, {1, 1, 1}},
      {"image, left", "ImageDirection,1,0,0,0", 270, {0, 0, 2}, 270, {1, 1, 1}},
      {"ranged", "NearDirection[r],0,0,0,0", 90, {1, 0, 2}, 90, {3, 3, 3}},
      {"ranged, left", "NearDirection[r],0,0,0,0", 270, {1, 0, 2}, 270, {-3, 3, 3}},
      {"ranged, left and behind", "NearDirection[r],-1,0,0,0", 270, {2, 0, 2}, 90, {3, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    units.release();
    owner = &addOwner({1, 0, 2}, c.yaw);
    // The trailing 5 is a life time; the glow has no particle system and would otherwise end at
    // once.
    script("0,CreateFx,glow," + c.line + ",5");
    skill slot(kSkill, 1);
    runAll(slot, *owner);
    GameObject* fx = lastRoot("glow");
    ASSERT_NE(fx, nullptr);
    engine::Transform* t = fx->transform();
    EXPECT_NEAR(t->position().x, c.position.x, 1e-5f);
    EXPECT_NEAR(t->position().y, c.position.y, 1e-5f);
    EXPECT_NEAR(t->position().z, c.position.z, 1e-5f);
    float yaw = t->rotation().eulerAngles().y;
    // Euler angles may come back negative or as a full 360, so the yaw is brought into 0 to 360
    // before comparing.
    if (yaw < 0) yaw += 360;
    EXPECT_NEAR(std::fmod(yaw, 360.0f), c.rotationYaw, 1e-3f);
    EXPECT_NEAR(t->localScale.x, c.scale.x, 1e-5f);
    EXPECT_NEAR(t->localScale.y, c.scale.y, 1e-5f);
    EXPECT_NEAR(t->localScale.z, c.scale.z, 1e-5f);
    eng_.scene.Destroy(fx);
    frames(0.01f);
  }
}

TEST_F(ScriptRunnerTest, EffectsLiveTheirParticlesLengthOrTheirLifeTime) {
  struct Case {
    const char* name;
    std::string line;
    // The two times lie on either side of the expected end, 0.55 and 0.65 around 0.6 s. A negative
    // aliveAt skips the check that the effect still lives.
    float aliveAt, goneAt;
    float outerSpeed;  // simulation speed of the 0.6 s system
  };
  // A life time sets the speed so that the longest system just fits in it: 0.6 s played over 2 s
  // gives 0.6 / 2 = 0.3.
  const Case cases[] = {
      {"the longest system: delay 0.1 + 0.5", "0,CreateFx,muzzle,NearDirection,0,0,0,0", 0.55f, 0.65f, 1.0f},
      {"a life time plays every system through in it", "0,CreateFx,muzzle,NearDirection,0,0,0,0,2", 1.95f, 2.05f,
       0.3f},
      {"no system: gone at once", "0,CreateFx,glow,NearDirection,0,0,0,0", -1.0f, 0.02f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script(c.line);
    skill slot(kSkill, 1);
    runAll(slot, *owner);
    GameObject* fx = lastRoot(c.line.find("muzzle") != std::string::npos ? "muzzle" : "glow");
    ASSERT_NE(fx, nullptr);
    // Taken while the object lives, since the raw pointer must not be used once the frames below
    // have destroyed it.
    engine::Handle<GameObject> h(fx);
    if (c.outerSpeed > 0) {
      EXPECT_FLOAT_EQ(fx->GetComponent<engine::ParticleSystem>()->simulationSpeed, c.outerSpeed);
    }
    if (c.aliveAt > 0) {
      frames(c.aliveAt);
      EXPECT_FALSE(h.gone());
      frames(c.goneAt - c.aliveAt);
    } else {
      frames(c.goneAt);
    }
    EXPECT_TRUE(h.gone());
  }
}

TEST_F(ScriptRunnerTest, RotatedParticlesStartAtTheEffectsHeading) {
  struct Case {
    const char* name;
    std::string line;
    float yaw;
    float rotation;  // radians
  };
  const float deg = engine::Mathf::Deg2Rad;
  // The heading angle is 90 - atan2(z, x) of the effect's forward vector.
  const Case cases[] = {
      {"own length, right", "NearDirection,0,0,0,0", 90, 90 * deg},
      {"own length, left: negated", "NearDirection,0,0,0,0", 200, -200 * deg},
      {"own length, left and behind: negated", "NearDirection,-1,0,0,0", 200, -20 * deg},
      {"life time, left and behind: both, kept", "NearDirection,-1,0,0,0,1", 200, 20 * deg},
      {"life time, right and behind: one, negated", "NearDirection,-1,0,0,0,1", 90, 90 * deg},
      {"life time, left: one, negated", "NearDirection,0,0,0,0,1", 200, -200 * deg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    units.release();
    owner = &addOwner({0, 0, 0}, c.yaw);
    script("0,CreateFxRotateYangleParticle,muzzle," + c.line);
    skill slot(kSkill, 1);
    runAll(slot, *owner);
    GameObject* fx = lastRoot("muzzle");
    ASSERT_NE(fx, nullptr);
    // Covers the root's system and the one on its child, so the rotation has to reach the whole
    // tree.
    for (engine::ParticleSystem* ps : fx->GetComponentsInChildren<engine::ParticleSystem>(true))
      EXPECT_NEAR(ps->startRotation, c.rotation, 1e-4f);
    eng_.scene.Destroy(fx);
    frames(0.01f);
  }
}

TEST_F(ScriptRunnerTest, ASkeletalOwnerCarriesItsEffectsAndBoneEffects) {
  ScriptRenderer& r = rendererOf(*owner);
  r.skeletal = true;
  r.body = eng_.scene.CreateObject("body");
  r.bones["hand"] = eng_.scene.CreateObject("hand", r.body);
  r.bones["hand"]->transform()->localPosition = {0.5f, 1, 0};
  script(
      "0,CreateFx,glow,NearDirection,1,0,0,0,5\n"
      "0,CreateFxChild,muzzle,hand,0,0.2,0,-1,-1,0\n"
      "0,CreateFxChild,muzzle,hand,0,0.2,0,-1,-1,0");
  skill slot(kSkill, 1);
  runAll(slot, *owner);
  // The hand, created first, is child 0 and the glow is child 1. The muzzles hang on the hand and
  // do not count here.
  ASSERT_EQ(r.body->transform()->childCount(), 2);
  EXPECT_EQ(r.body->transform()->GetChild(1)->gameObject()->name().substr(0, 4), "glow");
  ASSERT_EQ(owner->effects.size(), 1u) << "a carried effect for good is not carried twice";
  GameObject* carried = owner->effects[0].effect.get();
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(carried->name(), "muzzle");
  EXPECT_EQ(carried->transform()->parent(), r.bones["hand"]->transform());
  // The hand's (0.5, 1, 0) plus the command's offset (0, 0.2, 0).
  EXPECT_EQ(carried->transform()->position(), Vector3(0.5f, 1.2f, 0));
  // Far longer than the muzzle's 0.6 s of particles, so an effect that ended with its particles
  // would be gone by now.
  frames(2.0f);
  EXPECT_NE(owner->effects[0].effect.get(), nullptr) << "bye time below 0: kept";

  script("0,DestroyChildFx,muzzle,hand");
  runAll(slot, *owner);
  EXPECT_TRUE(owner->effects.empty());
  // The owner's list is empty at once, but the object leaves its parent only when a frame has run.
  frames(0.01f);
  EXPECT_EQ(r.bones["hand"]->transform()->childCount(), 0);
}

TEST_F(ScriptRunnerTest, MissingEffectsBonesAndWeaponSpritesAreLoggedOnceAndDoNothing) {
  ScriptRenderer& r = rendererOf(*owner);
  r.skeletal = true;
  r.body = eng_.scene.CreateObject("body");
  script(
      "0,CreateFx,nothing,NearDirection,0,0,0,0\n"
      "0,CreateFxChild,glow,nobone,0,0,0,1,1,0\n"
      "0,ChangeWeponSlot,nosprite\n"
      "0,CreateIndicator,noring,2\n"
      "0,Action,attack");
  skill slot(kSkill, 1);
  engine::LogCapture log;
  // Counted after the body is created, so any difference later comes from the script.
  size_t roots = eng_.scene.roots().size();
  // Run twice on purpose: a message count of 1 after two runs shows that a repeated failure is not
  // logged again.
  runAll(slot, *owner);
  runAll(slot, *owner);
  EXPECT_EQ(log.count("no effect template fx/nothing"), 1);
  EXPECT_EQ(log.count("has no bone nobone"), 1);
  EXPECT_EQ(log.count("no weapon sprite nosprite"), 1);
  EXPECT_EQ(log.count("no effect template fx/noring"), 1);
  EXPECT_EQ(eng_.scene.roots().size(), roots);
  EXPECT_TRUE(owner->effects.empty());
  EXPECT_EQ(r.layerClips.size(), 2u) << "the rest of the script runs";
}

TEST_F(ScriptRunnerTest, ClipsSoundsAndWeaponsGoToTheRendererAndTheStage) {
  ScriptRenderer& r = rendererOf(*owner);
  stage.weapons["weapon_chainsaw"].name = "weapon_chainsaw";
  script("0,Action,attack,true\n0,AegisAction,guard,swing\n0,AegisAction,guard,none\n0,PlaySound,shot,0.8\n"
         "0,ChangeWeponSlot,weapon_chainsaw");
  skill slot(kSkill, 1);
  runAll(slot, *owner);
  // The last AegisAction names "none" and plays nothing, so "swing" from the line before is still
  // the owner's action.
  EXPECT_EQ(owner->action(), "swing") << "a sprite renderer takes the owner's action";
  EXPECT_TRUE(r.slotSprites.empty()) << "the weapon picture is the skeleton's";
  ASSERT_EQ(stage.sounds.size(), 1u);
  EXPECT_EQ(stage.sounds[0].name, "shot");
  EXPECT_FLOAT_EQ(stage.sounds[0].pitch, 0.8f);

  r.skeletal = true;
  runAll(slot, *owner);
  using Clip = std::tuple<int, std::string, bool>;
  // Only the second run appears: while skeletal was false no clip reached the layers. Action
  // passes its loop flag on, AegisAction plays once, and "none" adds no entry.
  EXPECT_EQ(r.layerClips, (std::vector<Clip>{{1, "attack", true}, {1, "swing", false}}));
  EXPECT_EQ(r.slotSprites, (std::vector<std::string>{"weapon:weapon_chainsaw:weapon/weapons"}));
}

TEST_F(ScriptRunnerTest, RemovingAClassReleasesOnlyItsShotsAndAnUnknownNameReleasesAll) {
  struct Case {
    const char* name;
    std::string className;
    size_t left;
  };
  // Three shots are in flight, two plain and one OtherShot. Removal goes by exact class:
  // "projectile" leaves the OtherShot although it is a subclass. A known class without shots
  // removes nothing, while an unknown name clears everything.
  const Case cases[] = {
      {"the plain class", "projectile", 1},
      {"another built class", "teslaball", 2},
      {"a class not built yet", "slash", 3},
      {"a misspelled name", "Projectile", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    units.release();
    owner = &addOwner({0, 0, 0}, 90);
    script(
        "0,CreateProjectile,projectile,ViewDirection,0,0,0,0\n0,CreateProjectile,projectile,ViewDirection,0,0,0,0\n"
        "0,CreateProjectile,teslaball,ViewDirection,0,0,0,0\n0,RemoveAllProjectileType," +
        c.className);
    skill slot(kSkill, 1);
    runAll(slot, *owner);
    EXPECT_EQ(units.projectiles().size(), c.left);
  }
}

TEST_F(ScriptRunnerTest, MovementTurningTeleportsAndLocks) {
  TestActor& foe = stagetest::addActor(units, Team::TEAM_B, {0, 0, -3});
  // The foe is behind, so Look has to come before Moving for the move to go towards -z.
  // SetPosition names the same point twice, which fixes where the owner lands.
  script("0,Look,Target\n0,Moving,2\n0,SetPosition,5,0,5,5,0,5\n0,LockOn\n0,EndSkill");
  skill slot(kSkill, 1);
  slot.isSkillEnd = false;
  runAll(slot, *owner);
  EXPECT_NEAR(facingYawOf(*owner), 180.0f, 1e-3f) << "faces the foe behind";
  EXPECT_NEAR(slot.movingDirection.z, -1.0f, 1e-5f);
  EXPECT_EQ(slot.moving, 0.0f) << "EndSkill stops the move";
  EXPECT_TRUE(slot.isSkillEnd);
  EXPECT_EQ(owner->position, Vector3(5, 0, 5));
  EXPECT_TRUE(slot.isLockOn);

  script("0,StartSkill\n0,LockOff\n0,Look,Random");
  runAll(slot, *owner);
  EXPECT_FALSE(slot.isSkillEnd);
  EXPECT_FALSE(slot.isLockOn);
  owner->setDirection(yawRotation(10.0f));
  // Commands at time 0 wait for a second frame, so in this one only the slot's own turning could
  // change the yaw.
  slot.process(*owner, 0.01f, false);
  EXPECT_NEAR(facingYawOf(*owner), 10.0f, 1e-3f) << "no longer turns to the foe";
  (void)foe;
}

TEST_F(ScriptRunnerTest, AnIndicatorStandsAtTheOwnerAndASecondReplacesTheFirst) {
  owner->position = {2, 0, 1};
  script("0,CreateIndicator,ring,0.4");
  skill slot(kSkill, 1);
  runAll(slot, *owner);
  GameObject* first = slot.indicator.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->transform()->position(), Vector3(2, 0, 1));
  // The size replaces x only; y and z keep the template's 2 and 3.
  EXPECT_EQ(first->transform()->localScale, Vector3(0.4f, 2, 3));
  engine::Handle<GameObject> firstHandle(first);
  runAll(slot, *owner);
  // Gone without a frame being run: replacing the indicator removes the old one straight away.
  EXPECT_TRUE(firstHandle.gone());
  ASSERT_NE(slot.indicator.get(), nullptr);

  script("0,DestroyIndicator");
  // A copy of the handle, because the command clears slot.indicator and the object could not be
  // checked through it afterwards.
  engine::Handle<GameObject> second = slot.indicator;
  runAll(slot, *owner);
  EXPECT_TRUE(second.gone());
  EXPECT_EQ(slot.indicator.get(), nullptr);
}

TEST_F(ScriptRunnerTest, AnEffectNameTakesARandomSuffixInItsRange) {
  // The last two numbers are the suffix range, 0 up to but not including 2, so only spark0 and
  // spark1 can be asked for.
  script("0,CreateFx,spark,NearDirection,0,0,0,0,1,0,2");
  skill slot(kSkill, 1);
  std::set<std::string> seen;
  // With two equally likely names, the chance that 40 draws miss one of them is about 2 in 10^12,
  // so the test does not depend on a seed.
  for (int i = 0; i < 40; ++i) {
    runAll(slot, *owner);
    for (const auto& r : eng_.scene.roots())
      if (r->name().starts_with("spark") && !r->isDestroyed()) seen.insert(r->name());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"spark0(Clone)", "spark1(Clone)"}));
}

}  // namespace
