// Sampling and meshing skeletons: the per-frame cost of a stage full of skeletal actors.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {
namespace {

// N sample skeletons, each running and attacking on two tracks, advanced by hand each frame.
void SampleAndMeshSkeletons(benchmark::State& state) {
  Engine eng({.resourcesRoot = "resources"});
  auto data = eng.resources.load<SkeletonData>("characters/sample/sample");
  if (!data) {
    state.SkipWithError("sample skeleton missing; run from the source root");
    return;
  }
  std::vector<SkeletonAnimation*> actors;
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* go = eng.scene.CreateObject("actor");
    auto* anim = go->AddComponent<SkeletonAnimation>();
    anim->updateMode = SkeletonAnimation::UpdateMode::Manual;
    anim->initialSkin = "sword";
    anim->Initialize(data);
    anim->state()->SetAnimation(0, "run", true);
    anim->state()->SetAnimation(1, "attack", true);
    anim->state()->SetAnimation(2, "wave", true);
    anim->Advance(0.01f * static_cast<float>(i));  // out of step, as actors are
    actors.push_back(anim);
  }
  int64_t vertices = 0;
  for (auto _ : state) {
    for (SkeletonAnimation* a : actors) {
      a->Advance(1.0f / 60);
      vertices += a->mesh()->vertexCount();
    }
    benchmark::ClobberMemory();
  }
  state.counters["skeletons/s"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                     benchmark::Counter::kIsRate);
  state.counters["vertices/frame"] = static_cast<double>(vertices) / static_cast<double>(state.iterations());
}
BENCHMARK(SampleAndMeshSkeletons)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
