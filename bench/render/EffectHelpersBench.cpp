// Effect helpers that work every frame: the fog texture (a walk for animated objects, a brush
// per object and all 16,384 texels looked at), particles drawn as objects of their own, and a
// smoothed trail rebuilt each frame. Once warmed up none may allocate in a steady frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "render/TrailGenerator.h"
#include "render/TrailsRenderer.h"
#include "render/effects/CustomParticle.h"
#include "render/effects/fog.h"

namespace {

using namespace engine;

// The fog of a stage ground with `state.range(0)` walkers among 1,000 plain objects.
void BM_FogFrame(benchmark::State& state) {
  Engine eng;
  for (int i = 0; i < 1000; ++i) eng.scene.CreateObject("prop " + std::to_string(i));
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* go = eng.scene.CreateObject("walker");
    go->transform()->localPosition = {static_cast<float>(i % 8) * 8, 0, static_cast<float>(i / 8) * 8};
    go->AddComponent<Animator>();
  }
  auto* f = eng.scene.CreateObject("ground")->AddComponent<fog>();
  f->fogmat = std::make_shared<Material>();
  f->size = {0, 0, 64, 64};
  eng.runFrames(10, 1.0f / 60);
  const long long before = AllocationCount();
  for (auto _ : state) eng.runFrame(1.0f / 60);
  state.counters["allocs_per_frame"] = double(AllocationCount() - before) / double(state.iterations());
}
BENCHMARK(BM_FogFrame)->Arg(1)->Arg(16)->Arg(64);

// A looping system of steady count with every particle drawn as a camera-facing quad.
void BM_CustomParticleFrame(benchmark::State& state) {
  Engine eng;
  GameObject* cam = eng.scene.CreateObject("Main Camera");
  cam->transform()->localPosition = {0, 5, -5};
  cam->AddComponent<Camera>();
  GameObject* fx = eng.scene.CreateObject("fx");
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->rateOverTime = static_cast<float>(state.range(0));  // lifetime 1: about range(0) alive
  ps->startLifetime = 1;
  fx->AddComponent<ParticleSystemRenderer>()->sharedMaterial = std::make_shared<Material>();
  fx->AddComponent<CustomParticle>();
  eng.runFrames(120, 1.0f / 60);
  const long long before = AllocationCount();
  for (auto _ : state) eng.runFrame(1.0f / 60);
  state.counters["allocs_per_frame"] = double(AllocationCount() - before) / double(state.iterations());
}
BENCHMARK(BM_CustomParticleFrame)->Arg(8)->Arg(32);

}  // namespace

namespace {

// A generator trail sampled and rebuilt every frame at 60 frames a second, with a life of half
// a second (about 150 smoothed samples), queued and handed to the (absent) renderer.
void BM_TrailGeneratorFrame(benchmark::State& state) {
  TrailGenerator gen;
  gen.material = std::make_shared<Material>();
  gen._lifeTime = 0.5f;
  gen._sizes = {1, 0.2f};
  gen._colors = {Color::white(), Color(1, 1, 1, 0)};
  float now = 0;
  auto frame = [&] {
    now += 1.0f / 60;
    gen.insertpoint(now, {std::cos(now) * 3, 0, std::sin(now) * 3}, {0, 0, 0}, {0, 1, 0});
    if (gen.createmesh(now, gen)) TrailsRenderer::insertTrail(*gen.md);
    TrailsRenderer::Render();
  };
  for (int i = 0; i < 120; ++i) frame();
  const long long before = AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] = double(AllocationCount() - before) / double(state.iterations());
  state.counters["samples"] = double(gen._smoothedPoints.size());
}
BENCHMARK(BM_TrailGeneratorFrame);

}  // namespace
