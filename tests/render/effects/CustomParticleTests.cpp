// Particles drawn as objects of their own: one per live particle by index, placed, tinted and
// sized like it, surplus objects dropped from the front.

#include "render/effects/CustomParticle.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace {

using namespace engine;

// Drives a particle system by hand and checks the scene objects that CustomParticle keeps in
// quadList to stand for its live particles. Each entry has a pivot, which carries place and
// rotation, and below it the drawn particle object with its own material. The fixture turns off
// emission over time, start speed and spawn radius, so count and position depend only on what a
// test emits. The list is brought up to date when a frame runs, so tests emit or clear first, run
// a frame and then look.
class CustomParticles : public ::testing::Test {
 protected:
  CustomParticles() : eng({.resourcesRoot = "resources"}) {
    GameObject* cam = eng.scene.CreateObject("Main Camera");
    cam->transform()->localPosition = {0, 5, -5};
    cam->transform()->setLocalEulerAngles({45, 0, 0});
    camera = cam->AddComponent<Camera>();
    holder = eng.scene.CreateObject("holder");
    // The effect sits below a holder because the pivots become its siblings, children of the same
    // parent.
    fx = eng.scene.CreateObject("fx", holder);
    fx->transform()->localPosition = {1, 0, 2};
    system = fx->AddComponent<ParticleSystem>();
    system->rateOverTime = 0;
    system->startSpeed = 0;
    system->shapeRadius = 0;
    system->looping = true;
    system->duration = 100;
    renderer = fx->AddComponent<ParticleSystemRenderer>();
    renderer->sharedMaterial = std::make_shared<Material>();
    custom = fx->AddComponent<CustomParticle>();
  }
  // Whole quarter-second frames (a frame is cut to a third of a second at most).
  void Run(float seconds) { eng.runFrames(static_cast<int>(seconds / 0.25f + 0.5f), 0.25f); }
  // The lifetime is set before emitting because particles take it at birth; two calls can
  // therefore put short-lived and long-lived particles into one system.
  void Emit(int count, float lifetime) {
    system->startLifetime = lifetime;
    system->Emit(count);
  }
  Engine eng;
  Camera* camera;
  GameObject* holder;
  GameObject* fx;
  ParticleSystem* system;
  ParticleSystemRenderer* renderer;
  CustomParticle* custom;
};

TEST_F(CustomParticles, StartTakesTheSceneCameraAndTheRendererMaterialAndSwitchesTheRendererOff) {
  // A frame of zero length lets the component start without ageing anything.
  eng.runFrame(0.0f);
  EXPECT_EQ(custom->billboardCamera.get(), camera);
  EXPECT_EQ(custom->material, renderer->sharedMaterial);
  EXPECT_FALSE(renderer->enabled());
  EXPECT_EQ(custom->basicColor, Color::white());  // no own material: left as set
}

TEST_F(CustomParticles, AnOwnMaterialGivesTheBaseTint) {
  // The material must be assigned before the first frame, since the tint is picked up at start.
  auto own = std::make_shared<Material>();
  own->SetColor("_TintColor", Color(0.5f, 0.25f, 1, 1));
  custom->material = own;
  eng.runFrame(0.0f);
  EXPECT_EQ(custom->basicColor, Color(0.5f, 0.25f, 1, 1));
}

TEST_F(CustomParticles, ACountDropFromFiveToThreeDropsTheFirstTwoObjects) {
  // After 0.1 s and four frames of 0.25 s the age is 1.1 s: past the lifetime of 1, well short of
  // 5.
  Emit(2, 1);
  Emit(3, 5);
  eng.runFrame(0.1f);
  ASSERT_EQ(custom->quadList.size(), 5u);
  // Handles are kept instead of raw pointers, so that they can still be asked whether their object
  // is gone after it was destroyed.
  std::vector<Handle<GameObject>> pivots;
  for (const auto& q : custom->quadList) pivots.push_back(q.pivot);
  EXPECT_EQ(pivots[0]->name(), "Particle" + std::to_string(custom->ID));
  EXPECT_EQ(pivots[0]->parent(), holder);  // under the component's parent

  Run(1.0f);  // the two short-lived ones run out
  ASSERT_EQ(custom->quadList.size(), 3u);
  EXPECT_TRUE(pivots[0].gone());
  EXPECT_TRUE(pivots[1].gone());
  // The survivors keep their order and move down: old entries 2, 3 and 4 are now 0, 1 and 2.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(custom->quadList[i].pivot, pivots[i + 2]) << i;

  // Clearing the system does not touch the objects by itself; the next frame sees zero particles
  // and drops all of them.
  system->Clear();
  eng.runFrame(0.1f);
  EXPECT_TRUE(custom->quadList.empty());
  for (const auto& p : pivots) EXPECT_TRUE(p.gone());
}

TEST_F(CustomParticles, EachObjectIsPlacedLikeItsParticleAndFacesTheCamera) {
  fx->transform()->setLocalEulerAngles({0, 90, 0});
  system->shapeAngle = 0;  // straight along local +z
  system->startSpeed = 1;
  Emit(1, 5);
  // Four frames at speed 1 carry the particle one unit. Added to the effect's place (1, 0, 2), the
  // turned offset (1, 0, 0) gives the (2, 0, 2) expected below.
  Run(1.0f);
  ASSERT_EQ(custom->quadList.size(), 1u);
  // The particle at local (0, 0, 1), turned by the component's rotation: (1, 0, 0) from it.
  GameObject* pivot = custom->quadList[0].pivot.get();
  ASSERT_NE(pivot, nullptr);
  EXPECT_LT(Vector3::Distance(pivot->transform()->position(), Vector3(2, 0, 2)), 1e-4f);
  const Vector3 facing = pivot->transform()->forward();
  // Facing means having the camera's own forward direction, not pointing from the quad to the
  // camera's position.
  EXPECT_LT(Vector3::Distance(facing, camera->transform()->forward()), 1e-4f);
  // The drawn quad is the child, with a copy of the material of its own.
  GameObject* particle = custom->quadList[0].particle.get();
  ASSERT_NE(particle, nullptr);
  EXPECT_EQ(particle->parent(), pivot);
  auto* r = particle->GetComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->sharedMaterial(), custom->quadList[0].material);
  // The material must be a separate copy: tints are written per particle, and a shared one would
  // give all quads the last colour.
  EXPECT_NE(r->sharedMaterial(), custom->material);
}

TEST_F(CustomParticles, MeshModeTurnsWithTheComponentAndStartsFromTheOrigin) {
  renderer->renderMode = ParticleRenderMode::Mesh;
  renderer->mesh = Primitives::Cube(0.5f);
  fx->transform()->setLocalEulerAngles({0, 30, 0});
  custom->pivot = {0, 0.5f, 0};
  Emit(1, 5);
  eng.runFrame(0.1f);
  ASSERT_EQ(custom->quadList.size(), 1u);
  GameObject* pivot = custom->quadList[0].pivot.get();
  // Local rotations can be compared directly because the pivot and the effect have the same
  // parent. In this mode the camera plays no part in the rotation.
  EXPECT_LT(Quaternion::Angle(pivot->transform()->localRotation, fx->transform()->localRotation), 1e-3f);
  GameObject* particle = custom->quadList[0].particle.get();
  EXPECT_EQ(particle->GetComponent<MeshRenderer>()->mesh, renderer->mesh);
  // The pivot offset is applied to the drawn child, so the parent object stays at the particle's
  // place.
  EXPECT_EQ(particle->transform()->localPosition, Vector3(0, 0.5f, 0));
  custom->pivot = {0, 1, 0};
  // Changing the field alone is not relied on to move existing objects; setPivot applies the new
  // offset without another frame.
  custom->setPivot();
  EXPECT_EQ(particle->transform()->localPosition, Vector3(0, 1, 0));
}

TEST_F(CustomParticles, TintIsTheParticleColourTimesTheBaseColour) {
  // 128 / 255 is a whole step of an 8-bit channel, so it would survive being stored as a byte.
  // Multiplied channel by channel with the base colour it stays as it is, while alpha becomes 1 x
  // 0.5.
  system->startColor = Color(1, 128 / 255.0f, 0, 1);
  Emit(1, 5);
  custom->basicColor = Color(1, 1, 1, 0.5f);  // left as set: no own material
  eng.runFrame(0.1f);
  ASSERT_EQ(custom->quadList.size(), 1u);
  const Color tint = custom->quadList[0].material->GetColor("_TintColor");
  EXPECT_FLOAT_EQ(tint.r, 1);
  EXPECT_FLOAT_EQ(tint.g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(tint.b, 0);
  EXPECT_FLOAT_EQ(tint.a, 0.5f);
}

// Each axis is the particle's size times its curve at the fraction of life used. At age 1 of 4 the
// fraction is 0.25, which gives x 2 x 0.25 = 0.5, y 2 x 2 = 4 and z 2 x 1 = 2, the last from the
// untouched default curve.
TEST_F(CustomParticles, SizeFollowsTheCurvesOverTheLifeFraction) {
  struct Case {
    const char* name;
    bool useCurves;
    float lifetime;
    float aged;
    Vector3 scale;  // for a particle of size 2
  };
  const Case cases[] = {
      {"curves off", false, 4, 1, {2, 2, 2}},
      {"a quarter of its life", true, 4, 1, {2 * 0.25f, 2 * 2, 2}},
      {"three quarters", true, 4, 3, {2 * 0.75f, 2 * 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three cases share one system, so the previous particle has to go or the count of one
    // below would fail.
    system->Clear();
    system->startSize = 2;
    // The curves are set even when the flag is off, so the first case shows that the flag alone
    // disables them.
    custom->useSizeOverLife = c.useCurves;
    custom->sizeOverLifeX = AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});  // the fraction itself
    custom->sizeOverLifeY = AnimationCurve({{0, 2, 0, 0}, {1, 2, 0, 0}});
    Emit(1, c.lifetime);
    // Ages of 1 and 3 seconds are whole numbers of quarter-second frames, so the fractions come
    // out exactly.
    Run(c.aged);
    ASSERT_EQ(custom->quadList.size(), 1u);
    const Vector3 s = custom->quadList[0].scale();
    EXPECT_NEAR(s.x, c.scale.x, 1e-4f);
    EXPECT_NEAR(s.y, c.scale.y, 1e-4f);
    EXPECT_NEAR(s.z, c.scale.z, 1e-4f);
  }
}

TEST(CustomParticleLife, FractionIsClampedAndZeroWithoutALifetime) {
  struct Case {
    float start, remaining, fraction;
  };
  // The fraction is the elapsed share, (start - remaining) / start: 4 with 1 left gives 0.75. With
  // -1 left it would be 1.25 and is cut to 1; with 5 left it would be -0.25 and is cut to 0. A
  // start of 0 must yield 0 instead of a division by zero.
  const Case cases[] = {{4, 4, 0}, {4, 1, 0.75f}, {4, -1, 1}, {4, 5, 0}, {0, 0, 0}, {0, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " / " + std::to_string(c.remaining));
    Particle p;
    p.startLifetime = c.start;
    p.remainingLifetime = c.remaining;
    EXPECT_FLOAT_EQ(CustomParticle::lifeFraction(p), c.fraction);
  }
  // The default curves are constant 1 everywhere on the way.
  CustomParticle fresh;
  for (float t : {0.0f, 0.5f, 1.0f}) EXPECT_FLOAT_EQ(fresh.sizeOverLifeZ.Evaluate(t), 1.0f);
}

TEST_F(CustomParticles, WithoutAMaterialItLogsEveryFrameAndDrawsNothing) {
  // The component has no material of its own either, so nothing is left to copy for the quads.
  renderer->sharedMaterial = nullptr;
  Emit(2, 5);
  LogCapture log;
  eng.runFrame(0.1f);
  eng.runFrame(0.1f);
  EXPECT_TRUE(custom->quadList.empty());
  int lines = 0;
  for (const auto& l : log.lines()) lines += l.text == "material is null";
  EXPECT_EQ(lines, 2);
}

TEST_F(CustomParticles, DestroyingTheComponentTakesItsObjectsAlong) {
  Emit(3, 5);
  eng.runFrame(0.1f);
  std::vector<Handle<GameObject>> pivots;
  for (const auto& q : custom->quadList) pivots.push_back(q.pivot);
  // The pivots hang under the holder, not under the effect, so destroying the effect does not
  // reach them through the hierarchy; the component has to remove them itself.
  eng.scene.Destroy(fx);
  eng.runFrame(0.1f);
  for (const auto& p : pivots) EXPECT_TRUE(p.gone());
}

TEST_F(CustomParticles, ACopyOfTheEffectDrawsItsOwnObjects) {
  Emit(2, 5);
  eng.runFrame(0.1f);
  std::vector<Handle<GameObject>> originals;
  for (const auto& q : custom->quadList) originals.push_back(q.pivot);
  // The copy is made while the original already has two objects, the state in which copied handles
  // would make both components manage the same quads.
  GameObject* copy = Instantiate(*fx, holder);
  auto* copied = copy->GetComponent<CustomParticle>();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->quadList.empty());  // never the original's objects
  copy->GetComponent<ParticleSystem>()->Emit(3);
  eng.runFrame(0.1f);
  EXPECT_EQ(copied->quadList.size(), 5u);  // the copied system's two and three more
  // Destroying the copy runs its cleanup, which must remove only its own five objects and leave
  // the original's two alive.
  eng.scene.Destroy(copy);
  eng.runFrame(0.1f);
  for (const auto& p : originals) EXPECT_FALSE(p.gone());
  EXPECT_EQ(custom->quadList.size(), 2u);
}

}  // namespace
