// The skeleton component in templates and in live copies.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {
namespace {

// Builds a hero from a JSON template, or a bare component, in a fresh engine and checks its
// animation state, mesh and renderer. The component types are registered before any template is
// instantiated, so the template's type name can be resolved. The template asks for manual updates,
// which leaves Advance() as the way these tests move its time.
class SkeletonComponent : public ::testing::Test {
 protected:
  SkeletonComponent() : eng({.resourcesRoot = "resources"}) {
    registerSkeletonComponents(eng.scene.registry());
  }

  GameObject* FromTemplate() {
    Template t(Json::parse(R"({"name": "Hero", "components": [{"type": "SkeletonAnimation",
        "skeleton": "characters/sample/sample", "animation": "run", "loop": true, "skin": "axe",
        "updateMode": "manual", "zSpacing": -0.01}]})"),
               &eng.resources);
    return t.Instantiate(eng.scene);
  }

  Engine eng;
};

TEST_F(SkeletonComponent, TemplateNamesTheDataFirstClipSkinAndTiming) {
  GameObject* go = FromTemplate();
  auto* anim = go->GetComponent<SkeletonAnimation>();
  ASSERT_TRUE(anim && anim->valid());
  EXPECT_EQ(anim->state()->clipName(0), "run");
  EXPECT_TRUE(anim->state()->current(0)->loop);
  EXPECT_EQ(anim->skeleton()->FindSlot("weapon")->attachment()->region.name, "axe");
  EXPECT_EQ(anim->updateMode, SkeletonAnimation::UpdateMode::Manual);
  // A zero step builds the mesh without moving the clip. Vertex 4 is the first corner of the
  // second four-cornered quad, hence one zSpacing step of -0.01.
  anim->Advance(0);
  EXPECT_FLOAT_EQ(anim->mesh()->vertices()[4].z, -0.01f);
  eng.runFrames(2, 0.25f);  // manual: frames do not move it
  EXPECT_FLOAT_EQ(anim->state()->current(0)->trackTime, 0.0f);
}

TEST_F(SkeletonComponent, LiveCopyDrawsItsOwnMeshThroughOneRenderer) {
  GameObject* original = FromTemplate();
  // Moves the original off time 0, so a copy that inherited its track time would show 0.125 below.
  original->GetComponent<SkeletonAnimation>()->Advance(0.125f);
  GameObject* copy = Instantiate(*original);
  auto* anim = copy->GetComponent<SkeletonAnimation>();
  ASSERT_TRUE(anim && anim->valid());
  // A copy that kept the cloned renderer and also added its own would have two and draw twice.
  ASSERT_EQ(copy->GetComponents<MeshRenderer>().size(), 1u);
  EXPECT_EQ(copy->GetComponent<MeshRenderer>()->mesh, anim->mesh());
  EXPECT_NE(anim->mesh(), original->GetComponent<SkeletonAnimation>()->mesh());
  EXPECT_EQ(anim->state()->clipName(0), "run");  // starts over from the first clip
  EXPECT_FLOAT_EQ(anim->state()->current(0)->trackTime, 0.0f);
}

TEST_F(SkeletonComponent, MissingDataLeavesAnEmptyComponentThatIgnoresCalls) {
  auto* anim = eng.scene.CreateObject("Ghost")->AddComponent<SkeletonAnimation>();
  // Nothing loads from this path, so the component is initialized with null data.
  anim->Initialize(eng.resources.load<SkeletonData>("characters/nobody"));
  EXPECT_FALSE(anim->valid());
  anim->Advance(0.5f);
  anim->Refresh();
  // Covers the per-frame path as well as the direct calls, with updateMode left at its default.
  eng.runFrames(2, 0.25f);
  EXPECT_EQ(anim->mesh(), nullptr);
}

}  // namespace
}  // namespace engine
