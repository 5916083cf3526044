// The boss frame's arena work: laying the ring with its masks and merged runs, and handing
// its walls to a registry that already holds a full field.
//
// Goal (CPU time, one core): the default 10 x 20 ring into a registry of 800 actors within
// 0.1 ms, so a boss line costs its frame nothing visible; the largest ring a script may ask
// for (100 x 100) within 1 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "stage/BossArena.h"
#include "stage/UnitManager.h"

namespace {

void BM_BossRing(benchmark::State& state) {
  const int32_t size = static_cast<int32_t>(state.range(0));
  const int32_t width = size == 10 ? 10 : size, height = size == 10 ? 20 : size;
  size_t walls = 0;
  for (auto _ : state) {
    BossArena a = BossArena::build(width, height, {3, 0, 4}, {});
    walls = a.barricades.size();
    benchmark::DoNotOptimize(a.cells.data());
  }
  state.counters["walls"] = static_cast<double>(walls);
}
BENCHMARK(BM_BossRing)->Arg(10)->Arg(100)->ArgName("size")->Unit(benchmark::kMicrosecond);

void BM_BossRingIntoAFullField(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto units = std::make_unique<UnitManager>();
    for (int i = 0; i < 800; ++i) {
      Actor& a = units->insertActor(std::make_unique<Actor>());
      a.position = engine::Vector3(static_cast<float>(i % 40), 0.0f, static_cast<float>(i / 40));
    }
    state.ResumeTiming();
    BossArena a = BossArena::build(10, 20, {20, 0, 10}, {});
    for (std::unique_ptr<barricade>& wall : a.barricades) units->insertActor(std::move(wall));
    benchmark::DoNotOptimize(units->actors().size());
    state.PauseTiming();
    units.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BossRingIntoAFullField)->Unit(benchmark::kMicrosecond);

}  // namespace
