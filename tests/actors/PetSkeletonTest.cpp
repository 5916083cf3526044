// The pet on the shipped pet skeleton: its first skill's jump reaches the "onJumpEnd" key of
// the clip, whose event rebuilds the skeleton from inside the old one's own sample; the old
// object goes at the frame's end, the new one flies in the combined skin. (The recording
// skeleton of PetTest is the one that catches a renderer freed inside its own callback.)

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/Pet.h"
#include "actors/PetSpineAnimator.h"
#include "actors/skill.h"
#include "core/tables/skills.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/skeleton/SkeletonData.h"
#include "tests/actors/FakeActorStage.h"

using actortest::CountingActor;
using actortest::FakeActorStage;
using engine::Vector3;

namespace {

class ShippedPetStage : public IPetStage {
 public:
  explicit ShippedPetStage(engine::Engine& e) : eng(e) {}
  PetRenderer makeSkeleton(const std::string& file) override {
    ++made;
    auto r = std::make_unique<PetSpineAnimator>(eng, file);
    PetSkeleton* face = r.get();
    return PetRenderer{std::move(r), face};
  }
  int32_t rollBolt() override { return 0; }
  void dropBolt(int32_t, Vector3) override {}
  engine::Engine& eng;
  int made = 0;
};

class PetOnItsSkeleton : public ::testing::Test {
 protected:
  PetOnItsSkeleton() : eng({.resourcesRoot = "resources"}), links(eng) {}
  void SetUp() override {
    skill::ResetServices();
    SOTable::SkillInfo row;
    row.id = 501;
    row.skillType = SOTable::SkillInfo::eType::Active;
    row.cooltime = {50.0f};
    row.scriptfilename = {"pet"};
    row.ignoreSkill = {-1};
    row.skin = {"antenna01"};
    row.skillskin = "default";
    table.setItems({row});
    skill::services().table = &table;
    stage.addRow(1000);
    stage.addRow(1100, 2.0f).FileName = "pet";
    hero.attach(stage);
    ASSERT_TRUE(hero.init(Vector3(0.3f, 0, 0), 1000, "idle", Direction::R));
    hero.team = Team::TEAM_A;
    stage.hero = hero.handle();
    pet.attach(stage);
    pet.link(links);
    ASSERT_TRUE(pet.init(Vector3(0, 0, 0), 1100, "idle", Direction::R));
  }
  void TearDown() override {
    pet.Release();
    skill::ResetServices();
  }
  int liveSkeletons() {
    int n = 0;
    for (const auto& go : eng.scene.roots()) n += go->name() == "Character/pet" ? 1 : 0;
    return n;
  }
  PetSpineAnimator& renderer() { return *static_cast<PetSpineAnimator*>(pet.skeleton()); }
  // The gear picture of the skin worn now; the skins of the shipped pet turn it differently.
  float gearTurn() {
    engine::Skeleton* s = renderer().skeleton();
    const int gear = s->data()->findSlot("gear");
    auto a = s->skin() ? s->skin()->GetAttachment(gear, "gear") : nullptr;
    return a ? a->rotation : -1.0f;
  }
  void frame() {
    pet.process(1.0f / 60.0f);
    eng.scene.frame();
  }

  engine::Engine eng;
  SOTable::skills table;
  FakeActorStage stage;
  ShippedPetStage links;
  CountingActor hero;
  Pet pet;
};

TEST_F(PetOnItsSkeleton, TheJumpEndKeyRebuildsInsideItsOwnEventAndTheNewSkeletonFliesInTheSkin) {
  ASSERT_TRUE(pet.skeleton());
  ASSERT_TRUE(renderer().skeleton()) << "the shipped pet skeleton did not load";
  frame();
  EXPECT_EQ(liveSkeletons(), 1);
  EXPECT_EQ(renderer().getClipName(1), "spark");

  pet.EquipmentSkill(501, 1);
  EXPECT_EQ(links.made, 2);
  EXPECT_TRUE(pet.isAction("jump"));
  EXPECT_FLOAT_EQ(gearTurn(), 0.0f);  // "truster01" while jumping
  frame();
  EXPECT_EQ(liveSkeletons(), 1);

  // The jump's key at 0.5 s arrives in a sample and rebuilds from inside it.
  int frames = 0;
  while (links.made == 2 && frames < 120) {
    frame();
    ++frames;
  }
  ASSERT_EQ(links.made, 3) << "the onJumpEnd event never came";
  EXPECT_GT(frames, 20);
  EXPECT_EQ(liveSkeletons(), 1);  // the old object went at the end of that frame
  EXPECT_TRUE(pet.isAction("fly"));
  EXPECT_FALSE(pet.tempSkin.has_value());
  EXPECT_FLOAT_EQ(gearTurn(), 15.0f);  // "antenna01"
  EXPECT_EQ(renderer().getClipName(0), "fly");
  EXPECT_EQ(renderer().getClipName(1), "spark");
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(links.made, 3);  // flying raises no further rebuild
  EXPECT_EQ(liveSkeletons(), 1);
}

}  // namespace
