// How long start-up spends loading the shipped content, and what a row lookup costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "core/tables/datamanager.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {

// GAME_SOURCE_DIR names the source root; when it is unset the path is relative, so the benchmark
// has to be started from that root.
std::filesystem::path resourcesRoot() {
  const char* source = std::getenv("GAME_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "resources";
}

void BM_LoadShippedPack(benchmark::State& state) {
  engine::Log::setEnabled(false);
  for (auto _ : state) {
    engine::Resources resources(resourcesRoot());  // fresh cache: files are read and parsed each time
    datamanager data(resources, nullptr);
    data.load();
    // Passing the row count to DoNotOptimize keeps the compiler from discarding the loaded tables
    // as unused.
    benchmark::DoNotOptimize(data.items.GetItemInfoAll().size());
  }
}
BENCHMARK(BM_LoadShippedPack)->Unit(benchmark::kMillisecond);

void BM_LookupByKey(benchmark::State& state) {
  engine::Log::setEnabled(false);
  engine::Resources resources(resourcesRoot());
  datamanager data(resources, nullptr);
  // Loading happens once before the loop, so only the lookups are timed.
  data.load();
  int32_t ids[] = {1000, 2003, 3001, 1100, 2506, 404};
  std::size_t i = 0;
  for (auto _ : state) {
    // The index cycles through the six ids in order, so the reported time is an average over all
    // of them.
    benchmark::DoNotOptimize(data.characters.GetCharacterInfo(ids[i++ % 6]));
  }
}
BENCHMARK(BM_LookupByKey);

void BM_LocalisationKeyLookup(benchmark::State& state) {
  engine::Log::setEnabled(false);
  engine::Resources resources(resourcesRoot());
  datamanager data(resources, nullptr);
  data.load();
  // The strings are built before the loop, so making a std::string from a literal is not timed.
  const std::string keys[] = {"Try Again", "Shoes of Hephaestus", "NETWORK ERROR", "no such text"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(data.i18n.GetLanguageInfo(keys[i++ % 4]));
  }
}
BENCHMARK(BM_LocalisationKeyLookup);

}  // namespace
