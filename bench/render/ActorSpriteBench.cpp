// 10,000 sprite-drawn monsters through the layered sprite renderer and its clip sampling, each
// a clone from the stage's cache of the shipped clip files, running at its own phase and
// facing, spread over the ground the stage camera shows, drawn at 1280 x 720 headless beside the bare instanced-quad frame of
// bench/engine/render in the same run. Reports both rates and their ratio, the draws of the
// sprite frame, the time until all of it is queued, and the heap allocations per frame after
// warm-up (the target is none). The sizes are the stage's: its camera (orthographic, half
// height 5, 45 degrees down) and the monster rows' scale 1 with the shipped sheets, whose
// cards are cropped to their figures (a monster is about 35 x 46 pixels at 1280 x 720). Even
// so 10,000 cards cover the screen about seventeen times over, so on llvmpipe the frame is
// bound by filling pixels, in the same measure whatever order the cards come in. The CPU the
// whole process spends per frame (all rasteriser threads) is reported too: on a machine busy
// with other work the rates swing widely, the work much less.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "bench/engine/render/InstancedQuadScene.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "render/Avarta.h"
#include "render/BatchTarget.h"
#include "render/SpriteMeshRenderer.h"
#include "render/SpritesPool.h"

namespace {

constexpr int kActors = 10000;

// Seconds of CPU the whole process (the rasteriser's threads included) has used: the work of
// a frame, which a machine busy with other jobs stretches far less than the time it takes.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

engine::GraphicsDevice& Device() {
  static std::unique_ptr<engine::GraphicsDevice> device = engine::GraphicsDevice::create(
      {.width = 1280, .height = 720, .title = "bench", .headless = true, .vsync = false});
  if (!device) std::abort();
  return *device;
}

const char* const kFiles[] = {"monster_slime", "monster_zombie", "monster_rat",     "monster_spitter",
                              "monster_gunner", "monster_brute", "monster_bat",     "monster_mutant",
                              "monster_robot", "monster_ghoul", "monster_chicken", "monster_golem",
                              "monster_slime_toxic"};

void BM_AvartaBesideBareQuads(benchmark::State& state) {
  engine::GlBackend& gl = Device().backend();
  engine::bench::InstancedQuadScene quads(gl, kActors);
  engine::Engine eng({.resourcesRoot = engine::bench::ResourcesRoot()});
  engine::Renderer renderer(gl);
  eng.services.set(&renderer);
  BatchTarget::Bind(eng);
  engine::GameObject* cam = eng.scene.CreateObject("Main Camera");
  // The stage camera: orthographic, 5 units up from the centre of the screen, 45 degrees down.
  cam->transform()->localPosition = {0, 20, -20};
  cam->transform()->setLocalEulerAngles({45, 0, 0});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  SpritesPool::Reset();
  SpriteMeshRenderer::init();

  Avarta::Cache cache;
  std::vector<std::unique_ptr<Avarta>> actors;
  std::vector<engine::Vector3> at;
  for (int i = 0; i < kActors; ++i) {
    const Direction facing = i % 2 ? Direction::R : Direction::L;
    auto a = Avarta::fromCache(cache, kFiles[i % std::size(kFiles)], nullptr, "run", facing);
    a->setClipname("run");
    a->setDirection(facing);
    a->setTime(static_cast<float>(i % 6) * 0.1f);
    a->setScaleX(1);
    a->setScaleY(1);
    // Spread over the ground the camera sees.
    at.push_back({static_cast<float>(i % 125) * 0.136f - 8.5f, 0, static_cast<float>(i / 125) * 0.165f - 6.8f});
    actors.push_back(std::move(a));
  }
  // The ground the camera sees (far-left, far-right, near-right, near-left).
  const std::array<engine::Vector3, 4> view{engine::Vector3(-8.9f, 0, 7.1f), engine::Vector3(8.9f, 0, 7.1f),
                                            engine::Vector3(8.9f, 0, -7.1f), engine::Vector3(-8.9f, 0, -7.1f)};
  SequenceAnimation::setView(view);
  const ActorColors colors{1, 1, 1, 1, 0, 0, 0, 0};
  std::chrono::steady_clock::time_point sampled, queued;
  auto quadFrame = [&] {
    quads.Frame();
    glFinish();
  };
  auto spriteFrame = [&](float delta) {
    SpriteMeshRenderer::Clear();
    for (size_t i = 0; i < actors.size(); ++i) {
      Avarta& a = *actors[i];
      a.setPosition(at[i]);
      a.SampleAnimation(colors);
      a.setScaleX(1);
      a.setScaleY(1);
      a.addDelta(delta);
    }
    sampled = std::chrono::steady_clock::now();
    SpriteMeshRenderer::Render();
    SpriteMeshRenderer::setIsCleared(false);
    renderer.renderFrame(eng.scene.roots());
    queued = std::chrono::steady_clock::now();
    glFinish();
  };
  // Warm up: shaders, uploads, and the storage of every batch at its largest, which takes every
  // phase of the clips (a frame each 0.05 s, two passes of the six-frame clip).
  for (int i = 0; i < 24; ++i) {
    quadFrame();
    spriteFrame(0.05f);
  }
  // Then a second at the measured pace: the queue's slots take different batches from frame
  // to frame and settle once each has held a large one.
  for (int i = 0; i < 60; ++i) spriteFrame(1.0f / 60.0f);
  using Clock = std::chrono::steady_clock;
  std::chrono::duration<double> quadTime{}, spriteTime{}, spriteQueueTime{}, spriteSampleTime{};
  long long spriteAllocations = 0, quadAllocations = 0;
  double quadCpu = 0, spriteCpu = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const double c0 = ProcessCpuSeconds();
    const long long quadBefore = AllocationCount();
    quadFrame();
    quadAllocations += AllocationCount() - quadBefore;
    auto t1 = Clock::now();
    const double c1 = ProcessCpuSeconds();
    const long long before = AllocationCount();
    spriteFrame(1.0f / 60.0f);
    spriteAllocations += AllocationCount() - before;
    spriteCpu += ProcessCpuSeconds() - c1;
    quadCpu += c1 - c0;
    spriteTime += Clock::now() - t1;
    spriteQueueTime += queued - t1;
    spriteSampleTime += sampled - t1;
    quadTime += t1 - t0;
  }
  const auto frames = static_cast<double>(state.iterations());
  state.counters["bare_fps"] = frames / quadTime.count();
  state.counters["sprite_fps"] = frames / spriteTime.count();
  state.counters["ratio"] = quadTime.count() / spriteTime.count();
  state.counters["sprite_draws"] = renderer.stats().drawCalls;
  state.counters["sprite_instances"] = renderer.stats().instances;
  state.counters["dropped"] = SpriteMeshRenderer::droppedInstances();
  state.counters["allocs_per_frame"] = static_cast<double>(spriteAllocations) / frames;
  // Sampling, culling, batching and queueing every draw (on llvmpipe this includes the
  // driver's vertex work); the rest of the frame is the wait for the rasteriser threads.
  state.counters["sprite_queue_ms"] = 1000.0 * spriteQueueTime.count() / frames;
  // The game's own part of that: sampling, culling and filling the batches.
  state.counters["sprite_sample_ms"] = 1000.0 * spriteSampleTime.count() / frames;
  // CPU of all threads per frame, and the bare frame's over the sprite frame's.
  state.counters["bare_cpu_ms"] = 1000.0 * quadCpu / frames;
  state.counters["sprite_cpu_ms"] = 1000.0 * spriteCpu / frames;
  state.counters["cpu_ratio"] = quadCpu / spriteCpu;
  state.counters["bare_allocs_per_frame"] = static_cast<double>(quadAllocations) / frames;
  SequenceAnimation::clearView();
  SpriteMeshRenderer::Reset();
  SpritesPool::Reset();
  BatchTarget::Unbind();
  eng.services.set<engine::Renderer>(nullptr);
}
BENCHMARK(BM_AvartaBesideBareQuads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
