// One camera's frame with every pipeline feature of the game (depth normals, fog, grab, the
// outline mask and its mix, the shadow filter) and a moving trail, on the null back end: the
// time of a frame, and the C++ allocations of a steady one (0 once grown).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "render/RenderFeatures.h"

namespace {

// The feature types named here are looked up among those registered with the renderer, so a new
// entry also needs its registration in RegisterRenderFeatures.
constexpr const char* kPipeline = R"({"features": [
    {"type": "DepthNormalsFeature"},
    {"type": "FogPassFeature", "downsample": 2, "layerMask": 9},
    {"type": "GrabPassFeature", "downsample": 2},
    {"type": "OutlineFeature", "downsample": 2, "outlineMaterial": "materials/OutlineMask"},
    {"type": "OutlineMixFeature", "outlineMaterial": "materials/OutlineMix"},
    {"type": "PoissonSamplingShadows", "Mode": "PoissonSamplingRotated", "SamplesCount": "_32"}]})";

// The renderer holds on to the back end and the hook is built on both renderer and scene, hence
// the order of the members.
struct PassesWorld {
  engine::Engine eng{{.resourcesRoot = "resources"}};
  engine::NullBackend backend;
  engine::Renderer renderer{backend};
  std::unique_ptr<engine::ParticleRenderHook> particles;
  engine::GameObject* comet = nullptr;
  float turn = 0.0f;

  PassesWorld() {
    engine::Log::setEnabled(false);
    backend.setRecording(false);
    // Has to come before the pipeline is parsed, since FromJson is given the renderer's feature
    // registry.
    RegisterRenderFeatures(renderer);
    renderer.defaultPipeline = engine::RenderPipeline::FromJson(engine::Json::parse(kPipeline), renderer.features(),
                                                                eng.resources);
    particles = std::make_unique<engine::ParticleRenderHook>(renderer, eng.scene);

    engine::GameObject* cam = eng.scene.CreateObject("Main Camera");
    // Eight up and eight back with a pitch of 45 degrees points the view at the origin, the middle
    // of the tiles and of the comet's circle.
    cam->transform()->localPosition = {0, 8, -8};
    cam->transform()->setLocalEulerAngles({45, 0, 0});
    cam->AddComponent<engine::Camera>();
    engine::GameObject* sun = eng.scene.CreateObject("Sun");
    sun->transform()->setLocalEulerAngles({50, 30, 0});
    // A light with shadows on gives the shadow filter in the pipeline something to work on.
    sun->AddComponent<engine::Light>()->shadows = engine::LightShadows::Hard;

    auto tile = engine::LoadMaterial(eng.resources, "materials/tile");
    // Lays a 4 x 4 grid at a spacing of 2, centred on the origin: tile 0 is at (-3, -3), tile 6 at
    // (1, -1) and tile 15 at (3, 3). All share one material.
    for (int i = 0; i < 16; ++i) {
      engine::GameObject* ground = eng.scene.CreateObject("ground");
      ground->transform()->localPosition = {static_cast<float>(i % 4) * 2.0f - 3.0f, 0,
                                            static_cast<float>(i / 4) * 2.0f - 3.0f};
      auto* r = ground->AddComponent<engine::MeshRenderer>();
      r->mesh = engine::Primitives::Plane(2.0f);
      r->setSharedMaterial(tile);
    }

    comet = eng.scene.CreateObject("comet");
    auto* trail = comet->AddComponent<engine::TrailRenderer>();
    trail->time = 0.5f;
    trail->startWidth = 0.3f;
    trail->endWidth = 0.0f;
    trail->material = engine::LoadMaterial(eng.resources, "materials/fx_trail");
  }
  ~PassesWorld() {
    // Drops the hook while the renderer and the scene it was built on still exist.
    particles.reset();
    engine::Log::setEnabled(true);
  }

  // Moves the comet before the engine frame, so the trail sees the new position, and renders last.
  // A step of 0.05 radians on a radius of 3 is about 0.15 units, and a full circle takes about 126
  // frames. The time step is fixed, so the trail's length does not depend on the machine's speed.
  void frame() {
    turn += 0.05f;
    comet->transform()->localPosition = {std::cos(turn) * 3.0f, 1.0f, std::sin(turn) * 3.0f};
    eng.runFrame(1.0f / 60);
    renderer.renderFrame(eng.scene.roots());
  }
};

void BM_CameraFrameWithPassesAndTrail(benchmark::State& state) {
  PassesWorld w;
  // Sixty frames are one simulated second, twice the trail's life of 0.5 s, so old points are
  // already expiring as new ones arrive when counting starts.
  for (int i = 0; i < 60; ++i) w.frame();  // warm up: the trail fills, lists and pools grow
  const long long before = AllocationCount();
  for (auto _ : state) w.frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
  // Blits and draws are read once after the loop and not divided by the iterations: they describe
  // the last frame, while the allocations above are an average over all timed frames.
  state.counters["blits"] = w.renderer.stats().blits;
  state.counters["draws"] = w.renderer.stats().drawCalls;
}
BENCHMARK(BM_CameraFrameWithPassesAndTrail);

}  // namespace
