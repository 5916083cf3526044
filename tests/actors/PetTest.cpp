// The pet: following and coasting, the skill angle, the player's attack, the jump and skin
// sequence against a recording skeleton (with a rebuild from inside the skeleton's own
// event), and a death that leaves a pickup or nothing.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "actors/Pet.h"
#include "actors/skill.h"
#include "core/tables/skills.h"
#include "tests/actors/FakeActorStage.h"

using actortest::CountingActor;
using actortest::FakeActorStage;
using engine::Vector3;

namespace {

using Log = std::vector<std::string>;

// Records every call by skeleton number; events queued by a test fire inside the frame's
// sample, as a skeletal renderer's do.
class RecordingSkeleton : public ActorRenderer, public PetSkeleton {
 public:
  RecordingSkeleton(int n, Log& log) : n_(n), log_(log) {}
  // The entry made here lets a test tell a skeleton that was only released from one whose memory
  // is gone: "1 released" may come long before "1 destroyed".
  ~RecordingSkeleton() override { write("destroyed"); }
  std::string getClipName(int layer) const override {
    auto it = clips.find(layer);
    return it == clips.end() ? "" : it->second;
  }
  bool isEnd(int layer) const override { return ended.count(layer) > 0; }
  void setClipLayer(std::string_view clip, int layer, bool loop) override {
    clips[layer] = std::string(clip);
    // A new clip on a layer starts unfinished, so an end that a test marked for the previous clip
    // must not carry over to this one.
    ended.erase(layer);
    write("clip " + std::to_string(layer) + " " + std::string(clip) + (loop ? " loop" : ""));
  }
  void SetSkin(const PetSkin& skin) override {
    std::string s = "skin";
    for (const std::string& name : skin) s += " " + name;
    write(s);
  }
  bool isSkeletal() const override { return true; }
  void Release() override { write("released"); }
  // Drains the queue through onEvent, as a skeletal renderer raises keys while sampling. A handler
  // may make the pet replace this very skeleton, yet the loop goes on reading its own members, so
  // the object has to stay alive until this call returns.
  bool SampleAnimation(const ActorColors&) override {
    while (!events.empty()) {
      // Copied and popped before the handler runs: a reference to the front would dangle after the
      // pop, and an event still in the queue would be delivered again.
      const std::string e = events.front();
      events.pop_front();
      write("event " + e);
      if (onEvent) onEvent(e);
    }
    write("sample done");  // reached only while this skeleton is still alive
    return false;
  }
  std::map<int, std::string> clips;
  std::set<int> ended;
  std::deque<std::string> events;

 private:
  // Puts the skeleton's number in front, so that entries of several skeletons can share one log
  // and still be told apart, as in "2 skin truster01".
  void write(const std::string& s) const { log_.push_back(std::to_string(n_) + " " + s); }
  int n_;
  // Borrowed from the stage. The destructor still writes to it, so the log has to outlive the
  // skeletons.
  Log& log_;
};

class FakePetStage : public IPetStage {
 public:
  // Numbers skeletons by the files asked for so far. The name is pushed before the size is read,
  // so the first skeleton is 1, and files.size() is also the count of builds.
  PetRenderer makeSkeleton(const std::string& file) override {
    files.push_back(file);
    auto s = std::make_unique<RecordingSkeleton>(static_cast<int>(files.size()), log);
    last = s.get();
    // Taken before the move, which leaves s empty. The result carries the same object twice: once
    // as its owner and once as a plain pointer to its PetSkeleton side.
    PetSkeleton* face = s.get();
    return PetRenderer{std::move(s), face};
  }
  int32_t rollBolt() override { return roll; }
  void dropBolt(int32_t kind, Vector3 at) override { drops.emplace_back(kind, at); }
  Log log;
  std::vector<std::string> files;
  RecordingSkeleton* last = nullptr;
  int32_t roll = 0;
  std::vector<std::pair<int32_t, Vector3>> drops;
};

// Builds an active skill row with two entries for the cool-down and the script, enough for the
// upgrade to level 2 that one test makes.
SOTable::SkillInfo petRow(int32_t id, std::vector<std::string> skins, std::string skillskin) {
  SOTable::SkillInfo r;
  r.id = id;
  r.skillType = SOTable::SkillInfo::eType::Active;
  r.cooltime = {5.0f, 5.0f};
  r.scriptfilename = {"pet", "pet"};
  r.ignoreSkill = {-1};
  r.skin = std::move(skins);
  r.skillskin = std::move(skillskin);
  return r;
}

class PetFixture : public ::testing::Test {
 protected:
  // The services hold a plain pointer to this fixture's table, so they are reset before each test
  // and again in TearDown, before the table is destroyed. The pet's init already asks for a
  // skeleton, so link comes before it.
  void SetUp() override {
    skill::ResetServices();
    table.setItems({petRow(501, {"antenna01", "body01"}, "default"), petRow(502, {"iggys01"}, "default"),
                    petRow(503, {"body01"}, "wing01")});
    skill::services().table = &table;
    stage.addRow(1000);
    stage.addRow(1100, 2.0f).FileName = "pet_drone";
    hero.attach(stage);
    ASSERT_TRUE(hero.init(Vector3(5, 0, 0), 1000, "idle", Direction::R));
    hero.team = Team::TEAM_A;
    hero.radius = 0.5f;
    stage.hero = hero.handle();
    pet.attach(stage);
    pet.link(links);
    ASSERT_TRUE(pet.init(Vector3(0, 0, 0), 1100, "idle", Direction::R));
  }
  void TearDown() override { skill::ResetServices(); }
  // The cast holds because FakePetStage makes nothing but RecordingSkeletons. Call it again after
  // a rebuild: a reference kept from before belongs to the old skeleton, which is destroyed at the
  // end of the pet's frame.
  RecordingSkeleton& skeleton() { return *static_cast<RecordingSkeleton*>(pet.skeleton()); }
  // The log from entry `from` on.
  Log since(size_t from) const { return Log(links.log.begin() + static_cast<long>(from), links.log.end()); }

  // Members are destroyed from the last to the first, so the pet and its skeleton go while links,
  // and the log in it, still exist.
  SOTable::skills table;
  FakeActorStage stage;
  FakePetStage links;
  CountingActor hero;
  Pet pet;
};

// Inside the reach the factor falls by 5 per second, 1/12 a frame at 60 frames a second. The first
// frame inside leaves 0.9167, and twelve more would take it below zero, so it has to stop at
// exactly 0.
TEST_F(PetFixture, ApproachesAtFullFactorThenCoastsToAStopWithinAFifthOfASecond) {
  const float d = 1.0f / 60.0f;
  pet.process(d);
  EXPECT_FLOAT_EQ(pet.moving, 1.0f);
  EXPECT_GT(pet.position.x, 0.0f);
  EXPECT_TRUE(pet.isAction("run"));
  int frames = 0;
  // The bound of 2000 frames ends the loop if the pet never arrives; the assertion after it then
  // reports that.
  while (std::fabs(hero.position.x - pet.position.x) >= hero.radius + Pet::kStopReach && frames < 2000) {
    pet.process(d);
    ++frames;
  }
  ASSERT_LT(frames, 2000);
  pet.process(d);  // the first frame inside the reach
  EXPECT_NEAR(pet.moving, 1.0f - 5.0f * d, 1e-5f);
  const float inside = pet.position.x;
  for (int i = 0; i < 12; ++i) pet.process(d);
  EXPECT_FLOAT_EQ(pet.moving, 0.0f);
  EXPECT_GT(pet.position.x, inside);  // still drifting toward the player while slowing
  EXPECT_TRUE(pet.isAction("idle"));
  hero.position.x += 5.0f;  // the player walks off: full factor at once
  pet.process(d);
  EXPECT_FLOAT_EQ(pet.moving, 1.0f);
}

// The angle turns 80 degrees a second. 10 + 0.5 x 80 gives 50, while 300 + 60 reaches 360 and
// gives 0. From 359.9 a step of 0.2 passes 360, and the result is 0 and not the remainder 0.1,
// which the tolerance would refuse.
TEST_F(PetFixture, SkillAngleWrapsToZero) {
  struct Case {
    float start, delta, want;
  };
  for (const Case& c : {Case{359.9f, 0.2f / 80.0f, 0.0f}, Case{10.0f, 0.5f, 50.0f}, Case{300.0f, 0.75f, 0.0f}}) {
    SCOPED_TRACE(c.start);
    pet.skillAngle = c.start;
    pet.process(c.delta);
    EXPECT_NEAR(pet.skillAngle, c.want, 1e-3f);
  }
}

TEST_F(PetFixture, HitsWithThePlayersAttack) {
  hero.attack = 42.0f;
  EXPECT_FLOAT_EQ(pet.getAttk(), 42.0f);
}

// Three skeletons take part: 1 comes from init, 2 from the first skill, and 3 from the jump-end
// event raised by 2. The numbers in the expected log entries refer to these.
TEST_F(PetFixture, FirstSkillJumpsThenTheJumpEndEventRebuildsOutsideItsOwnCallback) {
  EXPECT_EQ(links.files, (std::vector<std::string>{"Character/pet_drone"}));
  pet.EquipmentSkill(501, 1);
  ASSERT_EQ(links.files.size(), 2u);
  EXPECT_TRUE(pet.isAction("jump"));
  EXPECT_EQ(pet.baseMovingAction, "fly");
  EXPECT_EQ(pet.baseSkin, (PetSkin{"antenna01", "body01"}));
  EXPECT_EQ(skeleton().getClipName(0), "jump");
  const Log afterSkill = since(0);
  EXPECT_NE(std::find(afterSkill.begin(), afterSkill.end(), "2 skin truster01"), afterSkill.end());

  // Replacing a skeleton has two stages: it is released at once, but stays in memory until the
  // pet's next frame ends.
  EXPECT_NE(std::find(afterSkill.begin(), afterSkill.end(), "1 released"), afterSkill.end());
  EXPECT_EQ(std::find(afterSkill.begin(), afterSkill.end(), "1 destroyed"), afterSkill.end());
  const Vector3 before = pet.position;
  pet.process(1.0f / 60.0f);
  EXPECT_EQ(pet.position, before);  // no movement while jumping
  EXPECT_EQ(since(0).back(), "1 destroyed");  // the first skeleton left at the frame's end

  // Marks the end of the log so far, so that the order checked below is that of a single frame.
  const size_t mark = links.log.size();
  skeleton().events.push_back("onJumpEnd");
  skeleton().ended.insert(0);
  pet.process(1.0f / 60.0f);
  const Log frame = since(mark);
  const auto event = std::find(frame.begin(), frame.end(), "2 event onJumpEnd");
  ASSERT_NE(event, frame.end());
  // Rebuilt inside skeleton 2's own event: it is released there, keeps running to the end of
  // its sample, and is destroyed only after the pet's frame.
  const Log want = {"2 event onJumpEnd",         "2 released", "3 clip 1 spark loop", "3 clip 0 fly loop",
                    "3 skin antenna01 body01", "2 sample done"};
  // Checked before the slice is taken, since event + want.size() must not run past the end of the
  // frame's log. The slice then has to match entry by entry, with nothing in between.
  ASSERT_GE(frame.end() - event, static_cast<long>(want.size()));
  EXPECT_EQ(Log(event, event + static_cast<long>(want.size())), want);
  EXPECT_EQ(frame.back(), "2 destroyed");
  EXPECT_TRUE(pet.isAction("fly"));
  EXPECT_FALSE(pet.tempSkin.has_value());

  const size_t files = links.files.size();
  pet.EquipmentSkill(501, 2);  // an upgrade only levels the slot
  EXPECT_EQ(links.files.size(), files);
  EXPECT_EQ(pet.skills.size(), 1u);
}

// Skill 502 comes after the first jump is over, so it builds skeletons 4 and 5 in one call: one
// for the jump and one for the jump end that follows at once. That is why the skins below are
// looked for on skeleton 5.
TEST_F(PetFixture, IggysSkinMountsItsWeaponAndBringsTheSkinOnTheMountingEvent) {
  pet.EquipmentSkill(501, 1);
  skeleton().events.push_back("onJumpEnd");
  pet.process(1.0f / 60.0f);
  pet.EquipmentSkill(502, 1);
  EXPECT_TRUE(pet.HasAgies());
  EXPECT_EQ(pet.skillskins, (std::vector<std::string>{"body01", "iggys01"}));
  EXPECT_EQ(pet.baseSkin, (PetSkin{"antenna01", "body01"}));  // kept from before
  EXPECT_EQ(skeleton().getClipName(2), "weapon_mounting");   // the jump end ran at once
  // The temporary skin waits here for "on-mounting", which puts on skillskins and clears it.
  // "on-receive" later brings back baseSkin, which 502 left alone.
  ASSERT_TRUE(pet.tempSkin.has_value());

  const size_t mark = links.log.size();
  skeleton().events.push_back("on-mounting");
  pet.process(1.0f / 60.0f);
  const Log frame = since(mark);
  EXPECT_NE(std::find(frame.begin(), frame.end(), "5 skin body01 iggys01"), frame.end());
  EXPECT_EQ(skeleton().getClipName(2), "weapon_mounting");
  EXPECT_FALSE(pet.tempSkin.has_value());

  const size_t mark2 = links.log.size();
  skeleton().events.push_back("on-receive");
  pet.process(1.0f / 60.0f);
  const Log frame2 = since(mark2);
  EXPECT_NE(std::find(frame2.begin(), frame2.end(), "5 skin antenna01 body01"), frame2.end());
}

// Row 503 names "wing01" where the other rows say "default", and that name joins "body01" in the
// list.
TEST_F(PetFixture, SkillskinOtherThanDefaultIsWorn) {
  pet.EquipmentSkill(503, 1);
  EXPECT_EQ(pet.skillskins, (std::vector<std::string>{"body01", "wing01"}));
}

// With roll 0 nothing drops and the "dead" action is not set; with roll 2 there is one drop and
// the action is set. Either way the next frame sets "run" again, because the player stands out of
// reach.
TEST_F(PetFixture, DeathWithoutADropKeepsFollowingAndADropPlaysTheDeath) {
  struct Case {
    int32_t roll;
    size_t drops;
  };
  for (const Case& c : {Case{0, 0}, Case{2, 1}}) {
    SCOPED_TRACE(c.roll);
    links.roll = c.roll;
    // Both cases use the same pet, so the drops, the hit points and the action are put back here,
    // and the position at the end of the loop.
    links.drops.clear();
    pet.hp = 10.0f;
    pet.setAction("idle");
    pet.setHp(0.0f);
    EXPECT_EQ(links.drops.size(), c.drops);
    EXPECT_EQ(pet.isAction("dead"), c.drops > 0);
    const float x = pet.position.x;
    pet.process(1.0f / 60.0f);
    EXPECT_GT(pet.position.x, x);  // follows on at 0 hit points
    EXPECT_TRUE(pet.isAction("run"));
    pet.position = Vector3(0, 0, 0);
  }
}

}  // namespace
