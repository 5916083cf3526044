// The effect pool's hand-out and give-back once warmed up, and a frame of plain shots hitting
// a ring of foes through the registry's sector query.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "core/tables/skills.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "skills/EffectPool.h"
#include "skills/projectile.h"
#include "stage/StageSkills.h"
#include "stage/UnitManager.h"

namespace {

using engine::Vector3;

std::filesystem::path effectFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "effect-bench-XXXXXX").string();
  std::filesystem::path root = mkdtemp(pattern.data());
  std::filesystem::create_directories(root / "fx");
  std::ofstream(root / "fx" / "spark.json") << R"({"name": "spark", "children": [{"name": "a"}, {"name": "b"}]})";
  return root;
}

// Ten hit effects out and back per iteration, as a busy frame of hits does.
void BM_EffectPoolTenHitsOutAndBack(benchmark::State& state) {
  engine::Log::setEnabled(false);
  std::filesystem::path root = effectFolder();
  {
    engine::Engine eng({.resourcesRoot = root});
    EffectPool* pool = eng.scene.CreateObject("app")->AddComponent<EffectPool>();
    std::vector<engine::GameObject*> out(10);
    auto round = [&] {
      for (auto& g : out) g = pool->GetPrefab("spark", 0.0f);
      for (auto* g : out) pool->Return("spark", g);
    };
    round();  // warm: the ten objects exist
    long long before = AllocationCount();
    for (auto _ : state) round();
    state.counters["allocs_per_iteration"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_EffectPoolTenHitsOutAndBack);

struct Foe : Actor {
  void OnDamage(float, std::optional<std::string_view>, engine::Color, int32_t, bool) override {}
};

// `range(0)` plain shots among 100 foes: the sector query and the move of every shot, a frame.
void BM_PlainShotsFrame(benchmark::State& state) {
  engine::Log::setEnabled(false);
  UnitManager units;
  StageSkills skills({.units = &units});
  auto owner = std::make_unique<Foe>();
  owner->team = Team::TEAM_A;
  Actor& shooter = units.insertActor(std::move(owner));
  for (int k = 0; k < 100; ++k) {
    auto f = std::make_unique<Foe>();
    float a = static_cast<float>(k) * 0.0628f;
    f->position = Vector3(std::cos(a), 0, std::sin(a)) * (2.0f + static_cast<float>(k % 5));
    f->hp = 1e9f;
    f->radius = 0.4f;
    units.insertActor(std::move(f));
  }
  const int shots = static_cast<int>(state.range(0));
  for (int k = 0; k < shots; ++k) {
    auto p = std::make_unique<projectile>();
    p->attach(skills);
    projectile& shot = units.insertProjectile(std::move(p));
    float a = static_cast<float>(k) * 0.031f;
    shot.init(0, &shooter, nullptr, {}, Vector3(std::cos(a), 0, std::sin(a)), 1, 1);
    shot.speed = 0.0f;  // held in place: every frame is the same work
    shot.lifetime = 1e9f;
  }
  long long before = AllocationCount();
  for (auto _ : state) units.ProcessActor(1.0f / 60.0f);
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
  units.release();
}
BENCHMARK(BM_PlainShotsFrame)->Arg(50)->Arg(200);

}  // namespace
