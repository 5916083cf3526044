// The stage ground: one frame of laying the copies round a moving view and queueing their
// draws, for a piece with decorations; and reading a shipped map piece from its bytes.
//
// Goals: a ground frame well under 0.1 ms with no allocation once the decoration copies
// exist; a piece read (decode and parse) well under a millisecond. Measured so far: about
// 0.2 us a frame, but one allocation in some thirty frames: a decoration copy switched on or
// off snapshots its children in GameObject::refreshActive.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "core/LzmaAlone.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "stage/MapPieceFile.h"
#include "stage/map.h"

namespace {

void BM_GroundFrame(benchmark::State& state) {
  engine::Log::setEnabled(false);
  engine::Engine eng({.resourcesRoot = "resources"});
  engine::NullBackend backend;
  engine::Renderer renderer(backend);
  eng.services.set(&renderer);
  CameraLimits limits;
  map ground(eng, "map_01", &limits);
  float z = 0;
  auto frame = [&] {
    z += 0.3f;
    if (z > 400) z = 0;
    ground.ProcessScroll({{{-18, 0, z + 60}, {18, 0, z + 60}, {12, 0, z}, {-12, 0, z}}});
    ground.Render();
    renderer.instancedDraws().Reset();
  };
  for (int i = 0; i < 1500; ++i) frame();  // a whole cycle: every decoration copy is made
  const long long before = AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] = double(AllocationCount() - before) / double(state.iterations());
  state.counters["copies"] = ground.count;
  eng.services.set<engine::Renderer>(nullptr);
}
BENCHMARK(BM_GroundFrame);

void BM_MapPieceRead(benchmark::State& state) {
  engine::Log::setEnabled(false);
  engine::Resources res("resources");
  std::vector<uint8_t> bytes = *res.loadBytes("map/map_01");
  LzmaAloneReader reader;
  for (auto _ : state) {
    auto plain = reader.Read(bytes, "map/map_01");
    benchmark::DoNotOptimize(ReadMapPieceFile(*plain, "map/map_01"));
  }
}
BENCHMARK(BM_MapPieceRead);

}  // namespace
