// Frames per second of instanced sprite quads at 1280 x 720, headless on llvmpipe.
// Each frame queues every quad with its 32-byte colour record, renders, and waits for the
// card to finish (glFinish), so the time is the whole frame's.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "InstancedQuadScene.h"
#include "bench/support/AllocationCounter.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {
namespace {

GraphicsDevice& Device() {
  static std::unique_ptr<GraphicsDevice> device = GraphicsDevice::create(
      {.width = 1280, .height = 720, .title = "bench", .headless = true, .vsync = false});
  if (!device) std::abort();
  return *device;
}

void BM_InstancedSpriteQuads(benchmark::State& state) {
  bench::InstancedQuadScene scene(Device().backend(), static_cast<int>(state.range(0)));
  auto frame = [&] {
    scene.Frame();
    glFinish();
  };
  for (int i = 0; i < 3; ++i) frame();  // warm up: shaders, uploads, storage
  long long before = AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  const RenderStats& stats = scene.renderer().stats();
  state.counters["draws_per_frame"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  BackendCounters sent = Device().backend().lastFrameCounters();
  state.counters["state_changes"] = sent.stateChanges;
  state.counters["program_binds"] = sent.programBinds;
  state.counters["uniform_uploads"] = sent.uniformUploads;
}
BENCHMARK(BM_InstancedSpriteQuads)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace engine
