// The batches ask for the main camera every frame; with thousands of pickups in the scene
// the lookup must not walk the tree each time.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "render/BatchTarget.h"

namespace {

// 10,000 pickups under a few roots, the main camera made last (the worst place for a walk).
void AddPickupsAndCamera(engine::Engine& eng) {
  for (int group = 0; group < 10; ++group) {
    engine::GameObject* root = eng.scene.CreateObject("pickups " + std::to_string(group));
    for (int i = 0; i < 1000; ++i) eng.scene.CreateObject("pickup", root);
  }
  eng.scene.CreateObject("Main Camera")->AddComponent<engine::Camera>();
}

void BM_MainCameraAmongPickups(benchmark::State& state) {
  engine::Engine eng;
  AddPickupsAndCamera(eng);
  BatchTarget::Bind(eng);
  for (auto _ : state) benchmark::DoNotOptimize(mainCamera());
  BatchTarget::Unbind();
}
BENCHMARK(BM_MainCameraAmongPickups);

// What every call cost when the camera was looked up by walking the tree each time.
void BM_MainCameraByWalkingTheTree(benchmark::State& state) {
  engine::Engine eng;
  AddPickupsAndCamera(eng);
  for (auto _ : state) benchmark::DoNotOptimize(eng.scene.FindByName("Main Camera"));
}
BENCHMARK(BM_MainCameraByWalkingTheTree);

}  // namespace
