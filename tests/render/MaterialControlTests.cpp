// The shared-material driver: its looping clock forward and in reverse, the colour and float
// lerps, a parent particle system's clock, and names without a lerp.

#include "render/MaterialControl.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {

using namespace engine;

class MaterialControls : public ::testing::Test {
 protected:
  MaterialControls() : eng({.resourcesRoot = "resources"}) {
    go = eng.scene.CreateObject("glow");
    auto* r = go->AddComponent<MeshRenderer>();
    material = std::make_shared<Material>();
    r->setSharedMaterial(material);
    mc = go->AddComponent<MaterialControl>();
    mc->duration = 1;
    mc->PropertyNames = {"_Cutoff", "_TintColor"};
    lerpdata f;
    f.type = lerpdata::lerptype::Float;
    f.curve = AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
    f.from = 10;
    f.to = 20;
    lerpdata c;
    c.type = lerpdata::lerptype::Color;
    c.curve = AnimationCurve({{0, 0, 2, 2}, {1, 2, 2, 2}});  // clamped to 1 from p = 0.5
    c.fromcolor = Color(0, 0, 0, 0);
    c.tocolor = Color(1, 0.5f, 0, 1);
    mc->lerps = {f, c};
  }
  Engine eng;
  GameObject* go;
  std::shared_ptr<Material> material;
  MaterialControl* mc;
};

TEST_F(MaterialControls, ForwardRunsUpToTheEndAndStartsAgain) {
  struct Step {
    float cutoff;  // after the frame
    float tintR;
    float timeAfter;
  };
  // Quarter-second frames over a duration of 1: p = 0, 0.25, 0.5, 0.75, 1, then 0 again.
  const Step steps[] = {{10, 0, 0.25f}, {12.5f, 0.5f, 0.5f}, {15, 1, 0.75f},
                        {17.5f, 1, 1},  {20, 1, 0},          {10, 0, 0.25f}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    eng.runFrame(0.25f);
    EXPECT_NEAR(material->GetFloat("_Cutoff"), steps[i].cutoff, 1e-4f);
    EXPECT_NEAR(material->GetColor("_TintColor").r, steps[i].tintR, 1e-4f);
    EXPECT_NEAR(mc->time, steps[i].timeAfter, 1e-5f);
  }
}

TEST_F(MaterialControls, ReverseRunsDownAndStaysAtTheStartFromZero) {
  mc->isReverse = true;
  mc->time = 0.5f;
  eng.runFrame(0.25f);  // the first frame's Start resets nothing: p = 0.5
  EXPECT_NEAR(material->GetFloat("_Cutoff"), 15, 1e-4f);
  eng.runFrames(2, 0.25f);  // p = 0.25, then 0: the clock is set back to 0
  EXPECT_NEAR(material->GetFloat("_Cutoff"), 10, 1e-4f);
  EXPECT_EQ(mc->time, 0.0f);
  eng.runFrames(3, 0.25f);
  EXPECT_EQ(mc->time, 0.0f);
  EXPECT_NEAR(material->GetFloat("_Cutoff"), 10, 1e-4f);
}

TEST_F(MaterialControls, AParentParticleSystemDrivesTheClock) {
  GameObject* parent = eng.scene.CreateObject("fx");
  auto* ps = parent->AddComponent<ParticleSystem>();
  ps->rateOverTime = 0;
  ps->duration = 10;
  go->SetParent(parent);
  // The system was enabled after the control, so it steps after it: the control reads the
  // playback time of the frame before, 0.5 in the third frame.
  eng.runFrames(3, 0.25f);
  EXPECT_NEAR(material->GetFloat("_Cutoff"), 15, 1e-4f);
}

TEST_F(MaterialControls, NamesWithoutALerpAreLoggedOnceAndTexturesDoNothing) {
  mc->PropertyNames.push_back("_MainTex");
  mc->PropertyNames.push_back("_Extra");
  lerpdata t;
  t.type = lerpdata::lerptype::Texture;
  mc->lerps.push_back(t);
  LogCapture log;
  eng.runFrames(3, 0.25f);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_FALSE(material->HasProperty("_MainTex"));
  EXPECT_FALSE(material->HasProperty("_Extra"));
  EXPECT_TRUE(material->HasProperty("_Cutoff"));
}

TEST_F(MaterialControls, ADurationOfZeroHoldsTheEnd) {
  mc->duration = 0;
  eng.runFrames(2, 0.25f);
  EXPECT_NEAR(material->GetFloat("_Cutoff"), 20, 1e-4f);
  EXPECT_EQ(mc->time, 0.0f);
}

}  // namespace
