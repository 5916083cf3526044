// A trail per live particle, by index: made from the template, moved to its particle, swapped
// away when a younger particle takes its index, dropped from the back, and cleared in steps.

#include "render/effects/ParticleTrail.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/Material.h"

namespace {

using namespace engine;

// The name matters: copies are called after it with "(Clone)" added, and the last clearing step
// finds them by that name. Each call builds a separate template object, even for the same name.
std::shared_ptr<Template> TrailTemplate(const char* name) {
  return std::make_shared<Template>(
      Json::parse(std::string(R"({"name": ")") + name +
                  R"(", "components": [{"type": "TrailRenderer", "time": 1}]})"),
      nullptr);
}

// Particles come from explicit Emit calls alone, stay where they are emitted unless a test sets a
// speed, and the long duration keeps the system from ending during a test. Ages and counts
// therefore follow directly from the frames run.
class ParticleTrails : public ::testing::Test {
 protected:
  ParticleTrails() : eng({.resourcesRoot = "resources"}) {
    // The template names its component by a string, so the particle types are registered before
    // any copy is made from it.
    registerParticleComponents(eng.scene.registry());
    fx = eng.scene.CreateObject("fx");
    fx->transform()->localPosition = {0, 1, 0};
    system = fx->AddComponent<ParticleSystem>();
    system->rateOverTime = 0;
    system->startSpeed = 0;
    system->duration = 100;
    trails = fx->AddComponent<ParticleTrail>();
    trails->trailPrefab = TrailTemplate("DefaultTrail");
    trails->material = std::make_shared<Material>();
  }
  // The lifetime is set before emitting, so particles emitted by separate calls can have different
  // lifetimes.
  void Emit(int count, float lifetime) {
    system->startLifetime = lifetime;
    system->Emit(count);
  }
  // Handles rather than raw pointers, so a test can still ask whether a trail is gone after its
  // object has been destroyed.
  std::vector<Handle<TrailRenderer>> Trails() const {
    std::vector<Handle<TrailRenderer>> out;
    for (const auto& t : trails->list) out.push_back(t.trail);
    return out;
  }
  Engine eng;
  GameObject* fx;
  ParticleSystem* system;
  ParticleTrail* trails;
};

TEST_F(ParticleTrails, EachParticleGetsATrailCopyWithItsOwnMaterialAtItsPosition) {
  fx->transform()->setLocalEulerAngles({0, 90, 0});
  system->shapeAngle = 0;  // straight along local +z
  system->startSpeed = 1;
  Emit(2, 5);
  eng.runFrames(2, 0.25f);
  ASSERT_EQ(trails->list.size(), 2u);
  TrailRenderer* t = trails->list[0].trail.get();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->gameObject()->name(), "DefaultTrail(Clone)");
  // The copy is a root object, so it has to be given the particle's world position; it does not
  // inherit the effect's place or turn.
  EXPECT_EQ(t->gameObject()->parent(), nullptr);
  // The given material serves as a pattern. Every trail has its own copy, so changing one trail's
  // material leaves the others alone.
  EXPECT_NE(t->material, trails->material);
  EXPECT_NE(t->material, trails->list[1].trail->material);
  EXPECT_FALSE(t->autodestruct);
  // Half a second along local +z, turned by the component: half a unit along +x.
  EXPECT_LT(Vector3::Distance(t->transform()->position(), Vector3(0.5f, 1, 0)), 1e-4f);
  EXPECT_FLOAT_EQ(trails->list[0].playTime, 0.5f);
}

// All five particles are the same age, so when the older indices close up no index sees its age go
// back and no trail is swapped. The first three trails stay where they are and now follow the
// particles that slid down; the surplus is cut from the back.
TEST_F(ParticleTrails, ACountDropFromFiveToThreeDropsTheLastTwoTrails) {
  Emit(2, 1);
  Emit(3, 5);
  eng.runFrame(0.25f);
  ASSERT_EQ(trails->list.size(), 5u);
  auto before = Trails();
  eng.runFrames(4, 0.25f);  // the two short-lived ones run out; the others slide down
  ASSERT_EQ(trails->list.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(trails->list[i].trail, before[i]) << i;
  EXPECT_TRUE(before[3].gone());
  EXPECT_TRUE(before[4].gone());

  // With no particles left the next frame drops every remaining trail, not just those beyond a
  // smaller count.
  system->Clear();
  eng.runFrame(0.25f);
  EXPECT_TRUE(trails->list.empty());
  for (const auto& t : before) EXPECT_TRUE(t.gone());
}

// A drop in age at an index shows that another particle has moved in. Here the second particle,
// half a second younger, slides to index 0. The old trail is reset and swapped to the back, where
// the count of 1 cuts it off, and the second particle's trail comes forward with it.
TEST_F(ParticleTrails, AYoungerParticleAtAnIndexTakesTheTrailFromTheBack) {
  Emit(1, 1);
  eng.runFrames(2, 0.25f);
  Emit(1, 5);
  eng.runFrame(0.25f);
  ASSERT_EQ(trails->list.size(), 2u);
  const auto before = Trails();
  eng.runFrames(2, 0.25f);  // the first particle runs out; the second slides to index 0
  ASSERT_EQ(trails->list.size(), 1u);
  EXPECT_EQ(trails->list[0].trail, before[1]);  // the second particle keeps its trail
  EXPECT_TRUE(before[0].gone());                // the cleared one, swapped back, is dropped
  EXPECT_FLOAT_EQ(trails->list[0].playTime, 0.75f);
}

// The entry at the index is reset to a play time of -1, which marks it free, and then trades
// places with the last later entry still in use. For {0.5, 0.2, -1} and index 0, the free entry 2
// is skipped, 0 and 1 swap, and the times become {0.2, -1, -1}. With no later entry in use it is
// reset in place.
TEST_F(ParticleTrails, SwapPutsTheResetEntryBehindTheLastOneInUse) {
  struct Case {
    const char* name;
    std::vector<float> playTimes;
    int index;
    std::vector<int> order;  // which original entry ends at each position
    std::vector<float> after;
  };
  const Case cases[] = {
      {"every later entry free", {0.5f, -1, -1}, 0, {0, 1, 2}, {-1, -1, -1}},
      {"the last one in use", {0.5f, 0.2f, 0.3f}, 0, {2, 1, 0}, {0.3f, 0.2f, -1}},
      {"free ones at the back are stepped over", {0.5f, 0.2f, -1}, 0, {1, 0, 2}, {0.2f, -1, -1}},
      {"the last entry itself", {0.5f, 0.2f}, 1, {0, 1}, {0.5f, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trails->clearList();
    for (float p : c.playTimes) {
      // Entries are built by hand, without particles or frames, so the swap is tested apart from
      // the walk that normally calls it.
      trails->list.emplace_back(trails, *trails->trailPrefab, trails->material);
      trails->list.back().playTime = p;
    }
    const auto before = Trails();
    trails->swapIndex2LastIndex(c.index);
    for (size_t i = 0; i < c.order.size(); ++i) {
      // The trail handle and the play time must move together; a swap of times alone would leave
      // trails on the wrong particles.
      EXPECT_EQ(trails->list[i].trail, before[c.order[i]]) << i;
      EXPECT_FLOAT_EQ(trails->list[i].playTime, c.after[i]) << i;
    }
  }
  trails->clearList();
}

TEST_F(ParticleTrails, ResetClearsTheTrailsPoints) {
  Emit(1, 5);
  for (int i = 0; i < 4; ++i) {
    // Moving the effect one unit a frame gives the trail a path to record points along.
    fx->transform()->localPosition = {static_cast<float>(i), 1, 0};
    eng.runFrame(0.25f);
  }
  TrailRenderer* t = trails->list[0].trail.get();
  // Without this check the later count of 0 would also pass for a trail that never had a point.
  ASSERT_GT(t->positionCount(), 0);
  trails->list[0].reset();
  EXPECT_EQ(t->positionCount(), 0);
  EXPECT_EQ(trails->list[0].playTime, -1);
}

// Both messages are expected from one run, so a missing template must not end the checks before
// the material is looked at. Two frames run and each message appears once, so the report is not
// repeated per frame.
TEST_F(ParticleTrails, MissingTemplateAndMaterialAreBothReportedAndNoTrailIsMade) {
  trails->trailPrefab = nullptr;
  trails->material = nullptr;
  Emit(2, 5);
  LogCapture log;
  eng.runFrames(2, 0.25f);
  int prefab = 0, material = 0;
  for (const auto& l : log.lines()) {
    prefab += l.text == "trailPrefab is null";
    material += l.text == "material is null";
  }
  EXPECT_EQ(prefab, 1);
  EXPECT_EQ(material, 1);
  EXPECT_TRUE(trails->list.empty());
}

// trailAllClear stops emission at once but leaves the two particles alive. The next frame clears
// the particles, the second the list, and the third destroys scene objects named as copies of the
// template.
TEST_F(ParticleTrails, ClearingRunsOneStepPerFrameAndSweepsEveryDefaultTrailCopy) {
  Emit(2, 5);
  eng.runFrame(0.25f);
  ASSERT_EQ(trails->list.size(), 2u);
  // Someone else's copy of the same template, and a copy of another one.
  Handle<GameObject> stray = TrailTemplate("DefaultTrail")->Instantiate(eng.scene);
  Handle<GameObject> other = TrailTemplate("SparkTrail")->Instantiate(eng.scene);

  trails->trailAllClear();
  EXPECT_FALSE(system->isEmitting());
  EXPECT_EQ(system->particleCount(), 2);
  eng.runFrame(0.25f);
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_EQ(trails->list.size(), 0u);  // the frame's own walk already dropped them
  eng.runFrame(0.25f);
  EXPECT_TRUE(trails->list.empty());
  EXPECT_FALSE(stray.gone());
  eng.runFrame(0.25f);
  EXPECT_TRUE(stray.gone());
  EXPECT_FALSE(other.gone());
}

// The copied effect starts with an empty list but with the live particles, since it gets two
// trails after one frame without a new Emit. Sharing the list's handles would make both effects
// move the same trails.
TEST_F(ParticleTrails, ACopyOfTheEffectMakesTrailsOfItsOwn) {
  Emit(2, 5);
  eng.runFrame(0.25f);
  const auto originals = Trails();
  GameObject* copy = Instantiate(*fx);
  auto* copied = copy->GetComponent<ParticleTrail>();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->list.empty());
  eng.runFrame(0.25f);
  ASSERT_EQ(copied->list.size(), 2u);
  EXPECT_NE(copied->list[0].trail, originals[0]);
  eng.scene.Destroy(copy);
  eng.runFrame(0.25f);
  // Destroying the copy must take down its own trails at most; the original's are still in use.
  for (const auto& t : originals) EXPECT_FALSE(t.gone());
}

}  // namespace
