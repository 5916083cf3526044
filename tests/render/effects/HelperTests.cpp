// The small effect helpers: the camera that looks at its target and shakes, the fixed-rate
// shaker clock, the particle material curves and the light curves.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "render/effects/LightControl.h"
#include "render/effects/ParticleControl.h"
#include "render/effects/cameratarget.h"
#include "render/effects/shaker.h"

namespace {

using namespace engine;

// The value equals the input on 0..1.
AnimationCurve Linear() { return AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}}); }

// Absolute tolerance in world units, loose enough for the rounding of a few rotations and
// additions.
bool Near(Vector3 a, Vector3 b) { return Vector3::Distance(a, b) < 1e-4f; }

class Helpers : public ::testing::Test {
 protected:
  Helpers() : eng({.resourcesRoot = "resources"}) {}
  Engine eng;
};

// From (0, 10, -10) to the origin the direction is (0, -10, 10), hence the expected forward. Both
// objects are roots, so their local rotations can be compared directly.
TEST_F(Helpers, CameraLooksAtItsTargetAndHandsItItsRotation) {
  GameObject* cam = eng.scene.CreateObject("cam");
  cam->transform()->localPosition = {0, 10, -10};
  GameObject* focus = eng.scene.CreateObject("focus");
  focus->transform()->localPosition = {0, 0, 0};
  auto* ct = cam->AddComponent<cameratarget>();
  ct->target = focus->transform();
  eng.runFrame(0.1f);
  EXPECT_TRUE(Near(cam->transform()->forward(), Vector3(0, -1, 1).normalized()));
  EXPECT_LT(Quaternion::Angle(focus->transform()->localRotation, cam->transform()->localRotation), 1e-3f);
  // Resting places follow while the shake is off.
  focus->transform()->localPosition = {2, 0, 0};
  eng.runFrame(0.1f);
  EXPECT_TRUE(Near(ct->origintargetposition, {2, 0, 0}));
  // The camera's own resting place is recorded as well, and is unchanged because only the target
  // was moved.
  EXPECT_TRUE(Near(ct->originposition, {0, 10, -10}));
}

// Each frame must place the objects at resting place plus offset, not at current position plus
// offset. The latter would carry the camera to x = 1.5 after three frames instead of 0.5.
TEST_F(Helpers, ShakeOffsetsAreAddedToTheRestingPlacesWithoutDrifting) {
  GameObject* cam = eng.scene.CreateObject("cam");
  cam->transform()->localPosition = {0, 10, -10};
  GameObject* focus = eng.scene.CreateObject("focus");
  auto* ct = cam->AddComponent<cameratarget>();
  ct->target = focus->transform();
  // One frame with the shake off records both resting places; once the shake is on they are held,
  // as the check of originposition below shows.
  eng.runFrame(0.1f);
  ct->useshake = true;
  ct->shakemoving = {0.5f, 0, 0};
  ct->shaketargetmoving = {0, 0.25f, 0};
  for (int i = 0; i < 3; ++i) eng.runFrame(0.1f);  // the same offset every frame: no drift
  EXPECT_TRUE(Near(cam->transform()->position(), {0.5f, 10, -10}));
  EXPECT_TRUE(Near(focus->transform()->position(), {0, 0.25f, 0}));
  EXPECT_TRUE(Near(ct->originposition, {0, 10, -10}));
  // Zero offsets with the shake still on bring both objects back exactly to rest, so nothing of
  // the earlier offsets has been kept.
  ct->shakemoving = {};
  ct->shaketargetmoving = {};
  eng.runFrame(0.1f);
  EXPECT_TRUE(Near(cam->transform()->position(), {0, 10, -10}));
  EXPECT_TRUE(Near(focus->transform()->position(), {0, 0, 0}));
}

// A missing target is logged but does not stop the shake. The resting x of 1 plus the offset of 1
// gives 2 after both frames; adding the offset once a frame would give 3.
TEST_F(Helpers, CameraWithoutATargetLogsAndKeepsStill) {
  GameObject* cam = eng.scene.CreateObject("cam");
  cam->transform()->localPosition = {1, 2, 3};
  auto* ct = cam->AddComponent<cameratarget>();
  // The shake is on from the very first frame, so the resting place must be known without an
  // unshaken frame to record it.
  ct->useshake = true;
  ct->shakemoving = {1, 0, 0};
  LogCapture log;
  eng.runFrames(2, 0.1f);
  EXPECT_FALSE(log.lines().empty());
  EXPECT_TRUE(Near(cam->transform()->position(), {2, 2, 3}));
}

TEST_F(Helpers, ShakerStepsItsClockAtTheFixedRate) {
  GameObject* go = eng.scene.CreateObject("shake");
  auto* s = go->AddComponent<shaker>();
  s->duration = 0;          // read as 0, never divided by
  // Time that does not fill a whole step is not added to currenttime, which is why the clock reads
  // less than 0.15.
  eng.runFrames(3, 0.05f);  // 0.15 s: seven whole steps
  EXPECT_NEAR(s->currenttime, 7 * shaker::kFixedStep, 1e-5f);
  // With time scaled to 0 the frames add no scaled time, so no further step comes due and the
  // clock holds its reading.
  eng.clock.timeScale = 0;
  eng.runFrames(3, 0.05f);
  EXPECT_NEAR(s->currenttime, 7 * shaker::kFixedStep, 1e-5f);
}

// Nothing is emitted by itself here. The duration of 2 and the start lifetime of 4 differ on
// purpose: a playback time of 1 gives 0.25 over the lifetime but 0.5 over the duration, so a test
// can tell which one was used.
class ParticleHelpers : public Helpers {
 protected:
  ParticleHelpers() {
    go = eng.scene.CreateObject("fx");
    system = go->AddComponent<ParticleSystem>();
    system->rateOverTime = 0;
    system->duration = 2;
    system->startLifetime = 4;
  }
  GameObject* go;
  ParticleSystem* system;
};

TEST_F(ParticleHelpers, ParticleControlWritesTheSharedMaterialOverTheLifetime) {
  auto* r = go->AddComponent<ParticleSystemRenderer>();
  r->sharedMaterial = std::make_shared<Material>();
  auto* pc = go->AddComponent<ParticleControl>();
  pc->PropertyNames = {"_Cutoff", "_Glow"};
  // The first curve returns its input, which exposes the time it was sampled at. The second has a
  // single key and reads 3 at any time.
  pc->Curves = {Linear(), AnimationCurve({{0, 3, 0, 0}})};
  eng.runFrames(4, 0.25f);  // playback time 1 of a start lifetime of 4
  EXPECT_NEAR(r->sharedMaterial->GetFloat("_Cutoff"), 0.25f, 1e-4f);
  EXPECT_NEAR(r->sharedMaterial->GetFloat("_Glow"), 3.0f, 1e-5f);
  // More names than curves: the extra name is logged once and left alone.
  pc->PropertyNames.push_back("_Extra");
  LogCapture log;
  eng.runFrames(2, 0.25f);
  // Two frames run but one line is expected, so the report must not repeat while the lists stay
  // mismatched.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_FALSE(r->sharedMaterial->HasProperty("_Extra"));
}

// The fixture adds a particle system but no renderer, so there is no material to write to and the
// component disables itself within its first frame.
TEST_F(ParticleHelpers, ParticleControlSwitchesItselfOffWithoutARenderer) {
  auto* pc = go->AddComponent<ParticleControl>();
  eng.runFrame(0.1f);
  EXPECT_FALSE(pc->enabled());
}

// The light is set from the clock as it stood before this frame's advance: 0 in the first frame,
// 0.25 in the second, 0.75 in the fourth. That time is divided by the control's own duration of 1,
// not by the system's 2.
TEST_F(ParticleHelpers, LightFollowsTheSystemsClockAFrameLate) {
  auto* light = go->AddComponent<Light>();
  light->type = LightType::Point;
  auto* lc = go->AddComponent<LightControl>();
  lc->duration = 1;
  lc->colorfrom = Color(0, 0, 0, 1);
  lc->colorto = Color(1, 1, 1, 1);
  lc->colorcurve = Linear();
  lc->rangefrom = 2;
  lc->rangeto = 6;
  // The curve is 2t. In the second frame it gives 0.5 and a range of 2 + 4 x 0.5 = 4. At 0.75 it
  // gives 1.5, which unclamped would mean a range of 8 instead of 6.
  lc->rangecurve = AnimationCurve({{0, 0, 2, 2}, {1, 2, 2, 2}});  // past 1 from t = 0.5: clamped
  eng.runFrame(0.25f);
  EXPECT_NEAR(light->color.r, 0.0f, 1e-5f);  // the clock was 0 when read
  EXPECT_NEAR(light->range, 2.0f, 1e-5f);
  eng.runFrame(0.25f);
  EXPECT_NEAR(light->color.r, 0.25f, 1e-4f);
  EXPECT_NEAR(light->range, 2 + 4 * 0.5f, 1e-4f);
  eng.runFrames(2, 0.25f);
  EXPECT_NEAR(light->color.r, 0.75f, 1e-4f);
  EXPECT_NEAR(light->range, 6.0f, 1e-4f);
}

// With no system to read, currenttime keeps the value it was given, yet the light is still written
// each frame: 0 + 10 x 0.5 = 5.
TEST_F(Helpers, LightClockStandsStillWithoutAParticleSystem) {
  GameObject* go = eng.scene.CreateObject("lamp");
  auto* light = go->AddComponent<Light>();
  auto* lc = go->AddComponent<LightControl>();
  lc->duration = 1;
  lc->currenttime = 0.5f;
  lc->rangefrom = 0;
  lc->rangeto = 10;
  lc->rangecurve = Linear();
  eng.runFrames(3, 0.25f);
  EXPECT_EQ(lc->currenttime, 0.5f);
  EXPECT_NEAR(light->range, 5.0f, 1e-4f);
}

}  // namespace
