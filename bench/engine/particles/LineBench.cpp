// A line rebuilt every frame, as a ring of points turning in front of the camera: the time
// of one rebuild and queueing, and the C++ allocations of a steady frame (0 once grown).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/particles/LineRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/InstancedDrawQueue.h"
#include "engine/render/Material.h"

namespace engine {
namespace {

void BM_LineRebuiltEveryFrame(benchmark::State& state) {
  Engine eng({.resourcesRoot = "resources"});
  GameObject* c = eng.scene.CreateObject("Main Camera");
  c->transform()->localPosition = {0, 0, -10};
  Camera* camera = c->AddComponent<Camera>();
  auto* line = eng.scene.CreateObject("Ring")->AddComponent<LineRenderer>();
  line->material = std::make_shared<Material>();
  line->startWidth = 0.2f;
  line->endWidth = 0.05f;
  line->endColor = Color(1, 1, 1, 0);

  std::vector<Vector3> ring(static_cast<size_t>(state.range(0)));
  InstancedDrawQueue queue;
  float turn = 0.0f;
  auto frame = [&] {
    turn += 0.01f;
    for (size_t i = 0; i < ring.size(); ++i) {
      const float a = turn + 6.2831853f * static_cast<float>(i) / static_cast<float>(ring.size());
      ring[i] = {std::cos(a), std::sin(a), 0};
    }
    line->SetPositions(ring);
    queue.Reset();
    line->Queue(queue, *camera);
  };
  for (int i = 0; i < 3; ++i) frame();  // warm up: the strip's storage grows
  long long before = AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LineRebuiltEveryFrame)->Arg(32)->Arg(512);

}  // namespace
}  // namespace engine
