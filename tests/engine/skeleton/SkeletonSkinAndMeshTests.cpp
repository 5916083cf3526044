// Skins, run-time attachments and the mesh a skeleton makes.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonMeshBuilder.h"

namespace engine {
namespace {

const char* kDressed = R"({
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "x": 1}],
  "slots": [{"name": "back", "bone": "body", "attachment": "cape", "color": [1, 0.5, 1, 1]},
            {"name": "torso", "bone": "body", "attachment": "torso"},
            {"name": "hat", "bone": "body", "attachment": "hat"},
            {"name": "weapon", "bone": "body"}],
  "skins": {
    "default": {"back": {"cape": {"width": 2, "height": 2}},
                "torso": {"torso": {"width": 1, "height": 1, "color": [1, 1, 1, 0.5]}}},
    "red": {"torso": {"torso": {"width": 2, "height": 1}}, "hat": {"hat": {"width": 1, "height": 0.5}}},
    "blue": {"torso": {"torso": {"width": 3, "height": 1}}}
  },
  "animations": {"doff": {"slots": {"hat": {"attachment": [{"time": 0, "name": null}]}}}}})";

std::shared_ptr<SkeletonData> Dressed(std::shared_ptr<Material> material = nullptr) {
  std::string error;
  auto d = SkeletonData::FromJson(Json::parse(kDressed), nullptr, std::move(material), &error);
  EXPECT_TRUE(d) << error;
  return d;
}

float Width(const Skeleton& s, const char* slot) {
  const auto& a = const_cast<Skeleton&>(s).FindSlot(slot)->attachment();
  return a ? a->width : 0.0f;
}

TEST(SkeletonSkins, CombinedSkinLetsLaterSkinsWinAndSetSkinRefreshesSlots) {
  auto data = Dressed();
  Skeleton skeleton(data);
  EXPECT_EQ(Width(skeleton, "torso"), 1);
  EXPECT_EQ(Width(skeleton, "hat"), 0);  // "default" has no hat

  auto combined = std::make_shared<Skin>("newSkin");
  for (const char* name : {"default", "red", "blue"}) combined->AddSkin(*data->findSkin(name));
  skeleton.SetSkin(combined);
  EXPECT_EQ(Width(skeleton, "torso"), 3);  // blue over red over default
  EXPECT_EQ(Width(skeleton, "hat"), 1);    // red's, an empty slot takes its setup attachment
  EXPECT_EQ(Width(skeleton, "back"), 2);   // only default has it

  skeleton.SetSkin("red");
  EXPECT_EQ(Width(skeleton, "torso"), 2);
  EXPECT_EQ(Width(skeleton, "back"), 2);  // falls back to default
  EXPECT_FALSE(skeleton.SetSkin("green"));
  EXPECT_EQ(Width(skeleton, "torso"), 2);
}

TEST(SkeletonSkins, RunTimeAttachmentStaysThroughSkinChangesUntilAClipKeysTheSlot) {
  auto data = Dressed();
  Skeleton skeleton(data);
  AnimationState state(data);
  auto sword = std::make_shared<RegionAttachment>();
  sword->name = "sword";
  sword->width = 4;
  skeleton.FindSlot("weapon")->setAttachment(sword);
  skeleton.FindSlot("hat")->setAttachment(sword);
  skeleton.SetSkin("blue");
  EXPECT_EQ(Width(skeleton, "weapon"), 4);
  state.SetAnimation(1, "doff", false);
  state.Apply(skeleton);
  EXPECT_EQ(Width(skeleton, "hat"), 0);     // keyed empty
  EXPECT_EQ(Width(skeleton, "weapon"), 4);  // not keyed
  state.ClearTrack(1);
  state.Apply(skeleton);
  EXPECT_EQ(Width(skeleton, "hat"), 0);  // setup "hat": blue and default have none
}

TEST(SkeletonMesh, QuadsInDrawOrderStepInZTintAndSplitByMaterial) {
  auto shared = std::make_shared<Material>();
  auto own = std::make_shared<Material>();
  Engine eng({.resourcesRoot = "resources"});
  GameObject* go = eng.scene.CreateObject("Hero");
  auto* anim = go->AddComponent<SkeletonAnimation>();
  anim->updateMode = SkeletonAnimation::UpdateMode::Manual;
  anim->Initialize(Dressed(shared));
  anim->skeleton()->color = Color(0.5f, 1, 1, 1);
  auto sword = std::make_shared<RegionAttachment>();
  sword->material = own;
  anim->skeleton()->FindSlot("weapon")->setAttachment(sword);
  anim->Advance(0);

  const Mesh& mesh = *anim->mesh();
  ASSERT_EQ(mesh.vertexCount(), 12);  // cape, torso, sword: the hat slot is empty
  EXPECT_FLOAT_EQ(mesh.vertices()[0].z, 0.0f);
  EXPECT_FLOAT_EQ(mesh.vertices()[4].z, -0.001f);
  EXPECT_FLOAT_EQ(mesh.vertices()[8].z, -0.002f);
  // The cape is 2 x 2 around the body bone at x 1: its bottom-left corner is (0, -1).
  EXPECT_FLOAT_EQ(mesh.vertices()[0].x, 0.0f);
  EXPECT_FLOAT_EQ(mesh.vertices()[0].y, -1.0f);
  EXPECT_EQ(mesh.colors()[0], Color(0.5f, 0.5f, 1, 1));  // skeleton x slot
  EXPECT_EQ(mesh.colors()[4], Color(0.5f, 1, 1, 0.5f));  // skeleton x attachment
  ASSERT_EQ(mesh.subMeshCount(), 2);
  EXPECT_EQ(mesh.indexCount(0), 12);
  EXPECT_EQ(mesh.indexCount(1), 6);
  MeshRenderer* r = anim->meshRenderer();
  ASSERT_TRUE(r);
  ASSERT_EQ(r->materials.size(), 2u);
  EXPECT_EQ(r->materials[0], shared);
  EXPECT_EQ(r->materials[1], own);
  EXPECT_EQ(r->propertyBlock().properties.GetFloat("_Cull"), static_cast<float>(CullMode::Off));

  // Manual mode: frames pass, the mesh stays until the owner samples it.
  uint64_t version = mesh.version();
  eng.runFrames(3, 0.25f);
  EXPECT_EQ(mesh.version(), version);
  // A block the owner sets (its colours) gets "_Cull" back at the next sample.
  MaterialPropertyBlock colours;
  colours.SetColor("_Color", Color::red());
  r->SetPropertyBlock(colours);
  anim->Advance(0.25f);
  EXPECT_NE(mesh.version(), version);
  EXPECT_TRUE(r->propertyBlock().properties.Has("_Cull"));
  EXPECT_TRUE(r->propertyBlock().properties.Has("_Color"));
}

// Rebuilding every frame trades lists between the builder and the mesh: after two builds the
// same two sets of storage take turns, and the mesh shows the new pose each time.
TEST(SkeletonMesh, RebuildsReuseTheSameStorageFrameAfterFrame) {
  Skeleton skeleton(Dressed(std::make_shared<Material>()));
  skeleton.UpdateWorldTransform();
  Mesh mesh("hero");
  std::vector<std::shared_ptr<Material>> materials;
  SkeletonMeshBuilder builder;
  const SkeletonMeshSettings settings{.zSpacing = -0.001f, .normalsAndTangents = true};
  std::vector<const Vector3*> storage;
  for (int frame = 0; frame < 5; ++frame) {
    skeleton.x = static_cast<float>(frame);
    skeleton.UpdateWorldTransform();
    builder.Build(skeleton, mesh, materials, settings);
    ASSERT_EQ(mesh.vertexCount(), 8);
    EXPECT_EQ(mesh.normals().size(), 8u);
    EXPECT_EQ(mesh.indexCount(0), 12);
    storage.push_back(mesh.vertices().data());
  }
  EXPECT_EQ(storage[2], storage[0]);
  EXPECT_EQ(storage[3], storage[1]);
  EXPECT_EQ(storage[4], storage[0]);
  EXPECT_NE(storage[1], storage[0]);
}

TEST(SkeletonMesh, AutoModeAdvancesOnTheScaledClockAndStandsStillAtTimeScaleZero) {
  Engine eng({.resourcesRoot = "resources"});
  auto* anim = eng.scene.CreateObject("Hero")->AddComponent<SkeletonAnimation>();
  anim->Initialize(Dressed());
  anim->state()->SetAnimation(0, "doff", true);
  eng.runFrames(2, 0.25f);
  EXPECT_FLOAT_EQ(anim->state()->current(0)->trackTime, 0.5f);
  eng.clock.timeScale = 0;
  eng.runFrames(2, 0.25f);
  EXPECT_FLOAT_EQ(anim->state()->current(0)->trackTime, 0.5f);
}

}  // namespace
}  // namespace engine
