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
  // Members are built in the order they are declared: the folder comes first because the engine
  // and the settings store take paths in it, then the tables that read through the engine's
  // resources.
  StageProgramTest()
      : folder_(makeFolder()),
        eng_({.resourcesRoot = folder_, .seed = 1}),
        data_(eng_.resources, nullptr),
        store_(folder_ / "settings.json"),
        stored_(store_) {
    std::vector<SOTable::StageInfo> stages(3);
    for (int i = 0; i < 3; ++i) stages[i].id = i + 1;
    data_.stages.setItems(stages);
    // The scene owns this component, so gm_ is a plain pointer that is valid only while eng_
    // lives. MakePlayerInfo comes last, and the tests then write straight into gm_->playerinfo.
    gm_ = eng_.scene.CreateObject("gamemanager")->AddComponent<gamemanager>();
    gm_->Bind(data_, stored_);
    gm_->MakePlayerInfo();
  }
  // This body runs before the members are destroyed, so the folder goes while the engine and store
  // still exist. The error_code overload keeps a failed removal from throwing out of a destructor.
  ~StageProgramTest() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  // Static because it runs in the initialiser list, before the other members exist. mkdtemp
  // overwrites the six X characters in place, so it needs the writable buffer of a local string.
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
  auto challenge = std::make_shared<S_PlayChallenge>();
  gm_->ChallengeInitialzePacket = challenge;
  StageStart start = stageStartOf(*gm_);
  // Comparing shared pointers checks identity: the start holds the very answers the manager holds,
  // not equal copies.
  EXPECT_EQ(start.challengePacket, challenge);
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
  // The start was made while skillPlus was still 0. Seeing 1 here shows that dna() looks at the
  // player state when called; a value copied by stageStartOf would still be 0.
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
  // Part 1 was never filled and -1 cannot be an index; these and the larger numbers must all give
  // an empty optional.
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

TEST_F(StageProgramTest, TheRigLinkPutsTheRigOnTheCameraParentObject) {
  engine::GameObject* parent = eng_.scene.CreateObject("CameraParent");
  engine::GameObject* cam = eng_.scene.CreateObject("Main Camera", parent);
  cam->transform()->localPosition = {0, 10, 0};
  cam->transform()->setLocalEulerAngles({90, 0, 0});
  auto* camera = cam->AddComponent<engine::Camera>();
  // Looking straight down with a half height of 4 and a square screen, the camera sees 8 by 8
  // units centred on the rig.
  camera->orthographic = true;
  camera->orthographicSize = 4;
  camera->setScreenSize(512, 512);
  RigLink link{engine::Handle<engine::GameObject>(parent), engine::Handle<engine::GameObject>(cam)};
  CameraParent* rig = parent->GetComponent<CameraParent>();
  ASSERT_NE(rig, nullptr) << "added to the object";
  EXPECT_EQ(link.rig(), rig);
  EXPECT_EQ(rig->mainCamera.get(), camera);

  link.setPosition({3, 0, 5});
  EXPECT_FLOAT_EQ(parent->transform()->position().x, 3.0f);
  // The corners are worked out on this call, so it has to follow the move. With the rig at (3, 0,
  // 5), x runs from 3 - 4 = -1 to 3 + 4 = 7 and z from 5 - 4 = 1 to 5 + 4 = 9.
  link.RefreshWorldCorners();
  EXPECT_NEAR(link.worldCorners()[0].x, -1.0f, 1e-3f);  // far-left
  EXPECT_NEAR(link.worldCorners()[0].z, 9.0f, 1e-3f);
  EXPECT_NEAR(link.worldCorners()[2].x, 7.0f, 1e-3f);  // near-right
  EXPECT_NEAR(link.worldCorners()[2].z, 1.0f, 1e-3f);

  // Without the object: logged, a point that is never clamped.
  engine::LogCapture log;
  RigLink none{engine::Handle<engine::GameObject>(), engine::Handle<engine::GameObject>(cam)};
  EXPECT_TRUE(log.contains("no CameraParent object"));
  // A top limit of -100 lies far below the rig's z of 2, so any clamping would show as a changed
  // z.
  none.limits().isTopLimit = true;
  none.limits().topLimitPos = -100;
  none.setPosition({1, 0, 2});
  none.RefreshWorldCorners();
  none.ClampToLimits();
  EXPECT_FLOAT_EQ(none.position().z, 2.0f);
}

}  // namespace
