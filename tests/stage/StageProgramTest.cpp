// The stage as the program makes it: the start read from the player state (the DNA values at
// each use), the worn items and level-up heal, and the camera rig stand-in's view corners.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "core/Settings.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "stage/StageProgram.h"

namespace {

class StageProgramTest : public ::testing::Test {
 protected:
  StageProgramTest()
      : folder_(makeFolder()),
        eng_({.resourcesRoot = folder_, .seed = 1}),
        data_(eng_.resources, nullptr),
        store_(folder_ / "settings.json"),
        stored_(store_) {
    std::vector<SOTable::StageInfo> stages(3);
    for (int i = 0; i < 3; ++i) stages[i].id = i + 1;
    data_.stages.setItems(stages);
    gm_ = eng_.scene.CreateObject("gamemanager")->AddComponent<gamemanager>();
    gm_->Bind(data_, stored_);
    gm_->MakePlayerInfo();
  }
  ~StageProgramTest() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  static std::filesystem::path makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "stage-program-XXXXXX").string();
    return mkdtemp(pattern.data());
  }

  std::filesystem::path folder_;
  engine::Engine eng_;
  datamanager data_;
  engine::SettingsStore store_;
  StoredSettings stored_;
  gamemanager* gm_ = nullptr;
};

TEST_F(StageProgramTest, TheStartComesFromThePlayerStateAndTheDnaIsReadAtEachUse) {
  gm_->playerinfo->Stage.setCurrentStageLevel(3);
  gm_->playerinfo->Stage.CurrenfDifficulty = EDifficulty::Hard;
  gm_->playerStep = -1;
  auto answer = std::make_shared<S_PlayStage>();
  gm_->gameInitialzePacket = answer;
  StageStart start = stageStartOf(*gm_);
  EXPECT_EQ(start.stageLevel, 3);
  EXPECT_EQ(start.difficulty, 2);
  EXPECT_EQ(start.playerStep, -1);
  EXPECT_EQ(start.stagePacket, answer);
  EXPECT_FLOAT_EQ(start.dna().skillPlus, 0.0f);

  // The DNA answer arrives after the mode was made, before loading step 3 reads it.
  S_CheckDna dna;
  dna.skillPlus = 1.0f;
  dna.moveSpeed = 0.25f;
  gm_->playerinfo->setDnaInfo(dna);
  EXPECT_FLOAT_EQ(start.dna().skillPlus, 1.0f);
  EXPECT_FLOAT_EQ(start.dna().moveSpeed, 0.25f);
}

TEST_F(StageProgramTest, WornItemsAndTheLevelUpHealComeFromThePlayerState) {
  PlayerStateLink link(*gm_);
  auto weapon = std::make_shared<ItemInfo>(7, ItemGrade::Rare, 3, 40, 1);
  gm_->playerinfo->Parts[0] = weapon;
  gm_->playerinfo->Parts[3] = std::make_shared<ItemInfo>(66, static_cast<ItemGrade>(99), 1, 41, 1);
  ASSERT_TRUE(link.wornItem(0).has_value());
  EXPECT_EQ(link.wornItem(0)->id, 7);
  EXPECT_EQ(link.wornItem(0)->grade, static_cast<int32_t>(ItemGrade::Rare));
  EXPECT_EQ(link.wornItem(3)->grade, 99) << "the server's grade as sent; the progression checks it";
  for (int part : {1, -1, 6, 100}) {
    SCOPED_TRACE(part);
    EXPECT_FALSE(link.wornItem(part).has_value());
  }
  EXPECT_FLOAT_EQ(link.levelUpHeal(), 0.0f);
  S_CheckDna dna;
  dna.levelUpHeal = 0.3f;
  gm_->playerinfo->setDnaInfo(dna);
  EXPECT_FLOAT_EQ(link.levelUpHeal(), 0.3f);
}

TEST_F(StageProgramTest, TheRigStandInMovesTheRigAndReadsTheViewOnTheGround) {
  CameraRigStandIn rig(*gm_);
  engine::GameObject* parent = eng_.scene.CreateObject("CameraParent");
  engine::GameObject* cam = eng_.scene.CreateObject("Main Camera", parent);
  cam->transform()->localPosition = {0, 10, 0};
  cam->transform()->setLocalEulerAngles({90, 0, 0});  // straight down, +z at the top of the view
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 4;
  gm_->cameraParent = parent;
  gm_->mainCamera = cam;

  rig.setPosition({3, 0, 5});
  EXPECT_FLOAT_EQ(parent->transform()->localPosition.x, 3.0f);
  const GroundCorners c = rig.RefreshWorldCorners();
  const float halfWidth = 4.0f * camera->aspect();
  struct Corner {
    const char* name;
    engine::Vector3 got, want;
  } corners[] = {
      {"far-left", c.c0, {3 - halfWidth, 0, 9}},
      {"far-right", c.c1, {3 + halfWidth, 0, 9}},
      {"near-right", c.c2, {3 + halfWidth, 0, 1}},
      {"near-left", c.c3, {3 - halfWidth, 0, 1}},
  };
  for (const Corner& k : corners) {
    SCOPED_TRACE(k.name);
    EXPECT_NEAR(k.got.x, k.want.x, 1e-3f);
    EXPECT_NEAR(k.got.y, 0.0f, 1e-3f);
    EXPECT_NEAR(k.got.z, k.want.z, 1e-3f);
  }
  EXPECT_NEAR(rig.worldCorners().c0.z, 9.0f, 1e-3f);

  // A camera that looks above the horizon sees no ground: a fixed view around the rig.
  cam->transform()->setLocalEulerAngles({-30, 0, 0});
  const GroundCorners sky = rig.RefreshWorldCorners();
  EXPECT_FLOAT_EQ(sky.c0.z, 25.0f);
  EXPECT_FLOAT_EQ(sky.c2.x, 13.0f);
}

}  // namespace
