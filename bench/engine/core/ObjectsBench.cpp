// Creating, updating and destroying game objects with one component each.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"

namespace {

// One small write per object, so the update pass has real work that stays the same from frame to
// frame.
struct Drift : engine::Component {
  void Update() override { transform()->localPosition.x += 0.01f; }
};

void BM_CreateUpdateDestroy(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Engine eng;
  std::vector<engine::GameObject*> objects(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      objects[i] = eng.scene.CreateObject("o");
      objects[i]->AddComponent<Drift>();
    }
    eng.runFrame(1.0f / 60);  // Start
    eng.runFrame(1.0f / 60);  // Update
    // The pointers in the vector go stale once this frame has run; the next iteration overwrites
    // every slot before using it.
    for (auto* o : objects) eng.scene.Destroy(o);
    eng.runFrame(1.0f / 60);  // freed
  }
  state.SetItemsProcessed(state.iterations() * n);
  // Inverting the rate gives time divided by objects, in seconds: 10 ms spent on 10000 objects
  // gives 0.000001, shown as 1u.
  state.counters["ns_per_object"] = benchmark::Counter(
      static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateUpdateDestroy)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_UpdateOnly(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Engine eng;
  for (int i = 0; i < n; ++i) eng.scene.CreateObject("o")->AddComponent<Drift>();
  // Runs each component's first frame before timing, so the loop measures plain updates.
  eng.runFrame(1.0f / 60);
  for (auto _ : state) eng.runFrame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UpdateOnly)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Frames that each destroy a few of many objects made beforehand (pickups collected, bullets
// spent): the destroy step's own allocations, once warmed up.
void BM_FramesThatDestroy(benchmark::State& state) {
  const int perFrame = static_cast<int>(state.range(0));
  engine::Engine eng;
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < 20000; ++i) {
    objects.push_back(eng.scene.CreateObject("o"));
    objects.back()->AddComponent<Drift>();
  }
  eng.runFrame(1.0f / 60);
  size_t next = 0;
  auto frame = [&] {
    // next only moves forward, so no object is destroyed twice, and once the vector is used up a
    // frame destroys nothing.
    for (int i = 0; i < perFrame && next < objects.size(); ++i) eng.scene.Destroy(objects[next++]);
    eng.runFrame(1.0f / 60);
  };
  for (int i = 0; i < 10; ++i) frame();
  // Read after the ten warm-up frames, so storage that grew during them is not counted.
  long long before = AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
// The iteration count is fixed so the objects last: 10 warm-up and 1000 timed frames at 10 each
// use 10100 of the 20000.
BENCHMARK(BM_FramesThatDestroy)->Arg(10)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
