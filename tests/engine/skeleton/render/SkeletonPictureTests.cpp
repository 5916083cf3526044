// The sample skeleton drawn headless: two poses side by side, the second facing left with
// its weapon swapped for a sprite attachment with a material of its own.

#include <gtest/gtest.h>

#include "PictureCheck.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {
namespace {

constexpr const char* kReferences = "tests/engine/skeleton/render/references";

TEST(SkeletonPictures, TwoPosesWithTheWeaponSwappedAndTheSecondFacingLeft) {
  Engine eng({.resourcesRoot = "resources"});
  Renderer renderer(test::PictureDevice().backend());
  GameObject* camObject = eng.scene.CreateObject("Main Camera");
  camObject->transform()->localPosition = {0, 2, -10};
  auto* cam = camObject->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 2.8f;
  cam->backgroundColor = Color(0.15f, 0.18f, 0.22f, 1);

  auto data = eng.resources.load<SkeletonData>("characters/sample/sample");
  ASSERT_TRUE(data);
  auto make = [&](const char* name, float x, float facing) {
    GameObject* go = eng.scene.CreateObject(name);
    go->transform()->localPosition = {x, 0, 0};
    go->transform()->localScale = {facing, 1, 1};
    auto* anim = go->AddComponent<SkeletonAnimation>();
    anim->updateMode = SkeletonAnimation::UpdateMode::Manual;
    anim->initialSkin = "sword";
    anim->Initialize(data);
    return anim;
  };
  SkeletonAnimation* idle = make("idle", -1.5f, 1);
  idle->state()->SetAnimation(0, "idle", true);
  idle->state()->SetAnimation(1, "wave", true);
  idle->Advance(0.5f);

  SkeletonAnimation* attack = make("attack", 1.4f, -1);
  attack->state()->SetAnimation(0, "attack", false);
  // The game's weapon swap: a sprite region and a material of its own (tinted gold here).
  auto gold = data->material->Clone();
  gold->SetColor("_Color", Color(1, 0.85f, 0.3f, 1));
  auto axe = RegionAttachment::FromRegion("weapon", *data->atlas->find("axe"), data->pixelsPerUnit, gold);
  axe->rotation = -90;
  attack->skeleton()->FindSlot("weapon")->setAttachment(axe);
  attack->Advance(0.25f);
  EXPECT_EQ(attack->mesh()->subMeshCount(), 3);  // body, the axe, the arm over it

  renderer.renderFrame(eng.scene.roots());
  EXPECT_TRUE(test::ScreenMatches(kReferences, "skeleton_poses"));
}

}  // namespace
}  // namespace engine
