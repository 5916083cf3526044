// Particle simulation on the scaled clock: emission, lifetimes, stop, clear, spaces.

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

class ParticleFixture : public ::testing::Test {
 protected:
  ParticleFixture() : eng({.resourcesRoot = "resources"}) {}

  // A one-second, non-looping system that makes only its bursts.
  ParticleSystem* Burst(int count, float lifetime) {
    GameObject* go = eng.scene.CreateObject("Hit");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->Stop();
    ps->looping = false;
    ps->duration = 1;
    ps->rateOverTime = 0;
    ps->startLifetime = lifetime;
    ps->startSpeed = 2;
    ps->bursts = {{.time = 0, .count = count}};
    ps->Play();
    return ps;
  }

  Engine eng;
};

TEST_F(ParticleFixture, BurstOfTenLivesItsLifetimeAndStandsStillAtTimeScaleZero) {
  ParticleSystem* ps = Burst(10, 1);
  eng.runFrames(4, 0.125f);
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_FLOAT_EQ(ps->particles()[0].remainingLifetime, 0.5f);
  EXPECT_NEAR(ps->particles()[0].position.magnitude(), 1.0f, 1e-5f);  // speed 2 for 0.5 s

  eng.clock.timeScale = 0;
  Vector3 where = ps->particles()[3].position;
  eng.runFrames(8, 0.125f);
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_FLOAT_EQ(ps->particles()[0].remainingLifetime, 0.5f);
  EXPECT_EQ(ps->particles()[3].position, where);

  eng.clock.timeScale = 1;
  eng.runFrames(4, 0.125f);  // 1.0 s of life: gone
  eng.runFrame(0.1f);        // 1.1 s
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

// A pooled effect is hidden when given back and shown again when taken: a finished one-shot
// must burst again, one still playing goes on, one that does not play on awake stays still.
TEST_F(ParticleFixture, ShownAgainAfterItFinishedItPlaysAgain) {
  struct Case {
    const char* name;
    float hideAfter;    // seconds played before it is hidden
    bool playOnAwake;
    int countShown;     // particles one frame after it is shown again
    float remaining;    // the first particle's remaining life then
  };
  const Case cases[] = {
      {"finished one-shot bursts again", 1.5f, true, 10, 0.875f},
      {"hidden mid-life goes on", 0.25f, true, 10, 0.625f},
      {"no play on awake stays still", 1.5f, false, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem* ps = Burst(10, 1);
    ps->playOnAwake = c.playOnAwake;
    eng.runFrames(static_cast<int>(c.hideAfter / 0.125f), 0.125f);
    ps->gameObject()->SetActive(false);
    eng.runFrames(4, 0.125f);  // hidden: nothing moves
    ps->gameObject()->SetActive(true);
    eng.runFrame(0.125f);
    ASSERT_EQ(ps->particleCount(), c.countShown);
    if (c.countShown > 0) {
      EXPECT_FLOAT_EQ(ps->particles()[0].remainingLifetime, c.remaining);
    }
    eng.scene.Destroy(ps->gameObject());
  }
}

TEST_F(ParticleFixture, LifetimesAreExactWhateverTheFrameSteps) {
  // Four a second for one second: born at 0.25, 0.5, 0.75 and 1, seen at 1.125 s.
  const std::vector<float> steps[] = {
      {0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f},
      {0.375f, 0.375f, 0.375f},  // births fall inside steps, not at their ends
      {0.5f, 0.625f},
      {0.75f, 0.25f, 0.125f},
      {1.125f},
  };
  for (const auto& sequence : steps) {
    SCOPED_TRACE(sequence.size());
    ParticleSystem* ps = Burst(0, 2);
    ps->rateOverTime = 4;
    for (float step : sequence) ps->Simulate(step);
    ASSERT_EQ(ps->particleCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(ps->particles()[i].age(), 0.875f - 0.25f * i) << i;
    EXPECT_FALSE(ps->isEmitting());  // a non-looping cycle ends its emission
  }
}

TEST_F(ParticleFixture, StopLetsLiveParticlesRunOutAndClearRemovesThem) {
  ParticleSystem* ps = Burst(5, 1);
  ps->looping = true;
  ps->Simulate(0.25f);
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());  // still showing what it made
  ps->Simulate(1.0f);            // a looping system would have burst again at 1.0
  EXPECT_EQ(ps->particleCount(), 0);

  ps->Play();
  ps->Simulate(0.25f);
  EXPECT_EQ(ps->particleCount(), 5);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isEmitting());  // clear does not stop
}

TEST_F(ParticleFixture, DelayLoopingAndSimulationSpeedShiftTheBursts) {
  ParticleSystem* ps = Burst(3, 10);
  ps->looping = true;
  ps->startDelay = 0.5f;
  ps->Stop();
  ps->Play();
  ps->Simulate(0.25f);
  EXPECT_EQ(ps->particleCount(), 0);  // still waiting
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->particleCount(), 3);
  EXPECT_FLOAT_EQ(ps->particles()[0].age(), 0.25f);
  ps->simulationSpeed = 2;
  ps->Simulate(1.0f);  // two more cycles pass, each bursts once
  EXPECT_EQ(ps->particleCount(), 9);
  EXPECT_FLOAT_EQ(ps->time(), 0.25f);
}

TEST_F(ParticleFixture, DegenerateSettingsNeitherSpinNorOverflow) {
  ParticleSystem* zeroLoop = Burst(2, 1);
  zeroLoop->looping = true;
  zeroLoop->duration = 0;
  zeroLoop->Simulate(0.25f);  // a zero-length loop bursts once per step, and returns
  EXPECT_EQ(zeroLoop->particleCount(), 2);

  ParticleSystem* capped = Burst(50, 1);
  capped->maxParticles = 20;
  capped->Simulate(0.125f);
  EXPECT_EQ(capped->particleCount(), 20);

  ParticleSystem* flood = Burst(0, 1);  // a rate past any int: the cap, not an overflow
  flood->rateOverTime = std::numeric_limits<float>::max();
  flood->maxParticles = 30;
  flood->Simulate(0.25f);
  flood->Simulate(0.25f);
  EXPECT_EQ(flood->particleCount(), 30);

  ParticleSystem* frozen = Burst(3, 1);
  frozen->simulationSpeed = 0;
  frozen->Simulate(0.5f);
  EXPECT_EQ(frozen->particleCount(), 0);  // nothing happens at speed 0
  frozen->Simulate(-1.0f);
  frozen->Simulate(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(frozen->time(), 0.0f);
}

TEST_F(ParticleFixture, ColourAndSizeFollowLifeAndTheCodeMultiplier) {
  ParticleSystem* ps = Burst(1, 2);
  ps->startSize = 0.5f;
  ps->startSizeMultiplier = 4;
  ps->startRotation = 1.5f;
  ps->useColorOverLifetime = true;
  ps->colorOverLifetime = ColorGradient::TwoColors(Color(1, 0, 0, 1), Color(0, 0, 1, 0));
  ps->useSizeOverLifetime = true;
  ps->sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0);
  ps->Simulate(1.0f);
  ASSERT_EQ(ps->particleCount(), 1);
  const Particle& p = ps->particles()[0];
  EXPECT_EQ(p.color, (Color32{128, 0, 128, 128}));  // halfway through its life
  EXPECT_FLOAT_EQ(p.startSize, 2.0f);
  EXPECT_FLOAT_EQ(p.size, 1.0f);
  EXPECT_FLOAT_EQ(p.rotation, 1.5f);
}

TEST_F(ParticleFixture, WorldSpaceParticlesStayBehindAMovingEmitterLocalOnesGoAlong) {
  GameObject* camObject = eng.scene.CreateObject("Main Camera");
  camObject->transform()->localPosition = {0, 0, -10};
  Camera* cam = camObject->AddComponent<Camera>();
  auto material = std::make_shared<Material>();
  InstancedDrawQueue queue;
  for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
    ParticleSystem* ps = Burst(1, 5);
    ps->startSpeed = 0;
    ps->simulationSpace = space;
    auto* r = ps->gameObject()->AddComponent<ParticleSystemRenderer>();
    r->sharedMaterial = material;
    ps->Simulate(0.25f);
    ps->transform()->localPosition = {5, 0, 0};
    r->Queue(queue, *cam);
  }
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_FLOAT_EQ(queue.entries()[0].matrices[0].m[12], 0.0f);  // world: where it was born
  EXPECT_FLOAT_EQ(queue.entries()[1].matrices[0].m[12], 5.0f);  // local: with the emitter
  EXPECT_EQ(queue.entries()[1].camera.get(), cam);
  EXPECT_FLOAT_EQ(queue.entries()[0].records[0].a.w, 1.0f);  // colour in the record
}

TEST_F(ParticleFixture, HookQueuesEnabledRenderersForEachCameraThatDraws) {
  NullBackend backend;
  Renderer renderer(backend);
  ParticleRenderHook hook(renderer, eng.scene);
  GameObject* camObject = eng.scene.CreateObject("Main Camera");
  camObject->transform()->localPosition = {0, 0, -10};
  camObject->AddComponent<Camera>();
  auto material = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
  ParticleSystem* shown = Burst(4, 5);
  shown->gameObject()->AddComponent<ParticleSystemRenderer>()->sharedMaterial = material;
  ParticleSystem* hidden = Burst(4, 5);
  auto* off = hidden->gameObject()->AddComponent<ParticleSystemRenderer>();
  off->sharedMaterial = material;
  off->setEnabled(false);
  eng.runFrame(0.125f);
  renderer.renderFrame(eng.scene.roots());
  ASSERT_EQ(backend.draws().size(), 1u);
  EXPECT_EQ(backend.draws()[0].instanceCount, 4);
  EXPECT_EQ(backend.draws()[0].cameraName, "Main Camera");
}

// Shutdown may end the renderer before the hook: the hook must not touch it then, in a
// frame or after.
TEST_F(ParticleFixture, HookOutlivingItsRendererLeavesItAlone) {
  NullBackend backend;
  auto renderer = std::make_unique<Renderer>(backend);
  ParticleRenderHook hook(*renderer, eng.scene);
  eng.scene.CreateObject("Main Camera")->AddComponent<Camera>();
  Burst(4, 5)->gameObject()->AddComponent<ParticleSystemRenderer>()->sharedMaterial =
      std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
  renderer.reset();
  eng.runFrame(0.125f);
  EXPECT_EQ(hook.framesQueued(), 0);
}

// Shutdown may also end the engine first: the hook must not reach into its freed scene.
TEST(ParticleHookLife, HookOutlivingItsEngineLeavesTheSceneAlone) {
  NullBackend backend;
  Renderer renderer(backend);
  auto eng = std::make_unique<Engine>(Engine::Desc{.resourcesRoot = "resources"});
  auto hook = std::make_unique<ParticleRenderHook>(renderer, eng->scene);
  eng->runFrame(0.125f);
  eng.reset();
  hook.reset();
}

// The draws of a frame are settled in its before-render step, once, for every camera: the
// render step finds them queued, each camera draws its own, and the next frame queues anew.
TEST_F(ParticleFixture, HookQueuesOnceAFrameBeforeRenderingForEveryCamera) {
  NullBackend backend;
  Renderer renderer(backend);
  ParticleRenderHook hook(renderer, eng.scene);
  for (const char* name : {"Main Camera", "Side Camera"}) {
    GameObject* c = eng.scene.CreateObject(name);
    c->transform()->localPosition = {0, 0, -10};
    c->AddComponent<Camera>();
  }
  Burst(4, 5)->gameObject()->AddComponent<ParticleSystemRenderer>()->sharedMaterial =
      std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
  std::vector<size_t> queuedAtRender;
  eng.scene.addHook(FrameStage::Render, [&] {
    queuedAtRender.push_back(renderer.instancedDraws().size());
    renderer.renderFrame(eng.scene.roots());
  });
  eng.runFrames(2, 0.125f);
  EXPECT_EQ(queuedAtRender, (std::vector<size_t>{2, 2}));
  EXPECT_EQ(hook.framesQueued(), 2);
  ASSERT_EQ(backend.draws().size(), 4u);
  std::vector<std::string> cameras;
  for (const RecordedDraw& d : backend.draws()) {
    EXPECT_EQ(d.instanceCount, 4);
    cameras.push_back(d.cameraName);
  }
  EXPECT_EQ(cameras, (std::vector<std::string>{"Main Camera", "Side Camera", "Main Camera", "Side Camera"}));
}

// Frames run without drawing (loading, tests) take back the draws nobody drew, while what
// others queued stays.
TEST_F(ParticleFixture, FramesWithoutDrawingDoNotPileUpParticleDraws) {
  NullBackend backend;
  Renderer renderer(backend);
  ParticleRenderHook hook(renderer, eng.scene);
  eng.scene.CreateObject("Main Camera")->AddComponent<Camera>();
  auto material = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
  ParticleSystem* ps = Burst(4, 5);
  ps->gameObject()->AddComponent<ParticleSystemRenderer>()->sharedMaterial = material;
  auto quad = Primitives::Quad(1.0f);
  Matrix4x4 at;
  eng.runFrame(0.125f);
  renderer.instancedDraws().Add({.mesh = quad, .material = material}, std::span<const Matrix4x4>(&at, 1));
  eng.runFrames(2, 0.125f);
  ASSERT_EQ(renderer.instancedDraws().size(), 2u);
  EXPECT_EQ(renderer.instancedDraws().entries()[0].mesh, quad);  // the other draw moved up
  // The particles as they are now, not as they were when first queued.
  Vector3 now = ps->particles()[0].position;
  const Matrix4x4& queued = renderer.instancedDraws().entries()[1].matrices[0];
  EXPECT_FLOAT_EQ(queued.m[12], now.x);
  EXPECT_FLOAT_EQ(queued.m[13], now.y);
  renderer.renderFrame(eng.scene.roots());
  EXPECT_EQ(backend.draws().size(), 2u);
}

TEST_F(ParticleFixture, TemplateFieldsConfigureAndPlayOnAwake) {
  registerParticleComponents(eng.scene.registry());
  Template t(Json::parse(R"({"name": "Spark", "components": [
      {"type": "ParticleSystem", "looping": false, "duration": 0.5, "rateOverTime": 0, "startLifetime": 0.75,
       "startSize": 0.25, "simulationSpace": "world", "shape": "sphere", "seed": 7,
       "bursts": [{"time": 0.25, "count": 6}], "colorOverLifetime": [{"time": 0, "color": "#FF0000"}]},
      {"type": "ParticleSystemRenderer", "renderMode": "mesh"}]})"),
             &eng.resources);
  GameObject* go = t.Instantiate(eng.scene);
  auto* ps = go->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps);
  EXPECT_TRUE(ps->isEmitting());
  EXPECT_EQ(ps->simulationSpace, SimulationSpace::World);
  EXPECT_EQ(go->GetComponent<ParticleSystemRenderer>()->renderMode, ParticleRenderMode::Mesh);
  eng.runFrames(2, 0.125f);
  EXPECT_EQ(ps->particleCount(), 0);  // [0, 0.25): the burst is due at 0.25
  eng.runFrame(0.125f);
  ASSERT_EQ(ps->particleCount(), 6);
  EXPECT_FLOAT_EQ(ps->particles()[0].startSize, 0.25f);
  EXPECT_EQ(ps->particles()[0].color, (Color32{255, 0, 0, 255}));
  EXPECT_NEAR(ps->particles()[0].velocity.magnitude(), 5.0f, 1e-4f);  // default speed, any direction
}

TEST_F(ParticleFixture, BadBurstFieldsAreLoggedAndSkippedNotThrown) {
  registerParticleComponents(eng.scene.registry());
  Template t(Json::parse(R"({"name": "Spark", "components": [{"type": "ParticleSystem", "looping": false,
      "rateOverTime": 0, "bursts": [{"time": 0, "count": "ten"}, {"time": "soon", "count": 2},
                                    {"time": 0, "count": 1e12}, {"time": 0, "count": 3}]}]})"),
             &eng.resources);
  LogCapture log;
  GameObject* go = nullptr;
  ASSERT_NO_THROW(go = t.Instantiate(eng.scene));
  EXPECT_TRUE(log.has(LogItem::TemplateBadField));
  auto* ps = go->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps);
  ps->Simulate(0.125f);
  EXPECT_EQ(ps->particleCount(), 2 + 3);  // a bad count makes none; a bad time means time 0
}

// The system's lists and curves: each bad one is one line naming the file and the field, and
// the system keeps what it had.
TEST_F(ParticleFixture, BadListsAndCurvesAreOneLineNamingFileAndField) {
  registerParticleComponents(eng.scene.registry());
  struct Case {
    const char* what;
    const char* fields;
    const char* field;
  } cases[] = {
      {"bursts not a list", R"("bursts": {"time": 0, "count": 3})", "bursts"},
      {"a burst not an object", R"("bursts": [5, {"time": 0, "count": 3}])", "bursts"},
      {"colour gradient of words", R"("colorOverLifetime": "rainbow")", "colorOverLifetime"},
      {"size curve not a curve", R"("sizeOverLifetime": [1, 2])", "sizeOverLifetime"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Template t(Json::parse(std::string(R"({"name": "Spark", "components": [{"type": "ParticleSystem", )") +
                           c.fields + "}]}"),
               &eng.resources, "fx/broken_spark");
    LogCapture log;
    GameObject* go = nullptr;
    ASSERT_NO_THROW(go = t.Instantiate(eng.scene));
    ASSERT_NE(go->GetComponent<ParticleSystem>(), nullptr);
    std::vector<LogLine> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].item, LogItem::TemplateBadField);
    EXPECT_NE(lines[0].text.find("fx/broken_spark"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find(std::string("\"") + c.field + "\""), std::string::npos) << lines[0].text;
  }
}

}  // namespace
}  // namespace engine
