// A frame of the area skills among 100 foes: `range(0)` damage fields following the hero (the
// option fields' every-frame point query and hit list), or as many poison pools (the
// projectile-form query hurting every foe inside, every frame), and the floor pool's hand-out
// and give-back once warmed up.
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
#include "skills/FloorPool.h"
#include "skills/nuclearField.h"
#include "skills/poisonbottleground.h"
#include "stage/StageSkills.h"
#include "stage/UnitManager.h"

namespace {

using engine::Vector3;

// Hits end in this empty override, so they take no health from a foe and the crowd stays at 100
// from frame to frame.
struct Foe : Actor {
  void OnDamage(float, std::optional<std::string_view>, engine::Color, int32_t, bool) override {}
};

struct Hero : Actor {
  Hero() : Actor(Kind::Player) { team = Team::TEAM_A; }
};

// Every skill id gets the same row, so a benchmark fills one row by hand instead of loading
// tables.
struct BenchStage : StageSkills {
  using StageSkills::StageSkills;
  SOTable::SkillInfo row;
  // Not owned, and null until a benchmark sets it; the registry owns the actor.
  Actor* hero = nullptr;
  const SOTable::SkillInfo* skillRow(int32_t) const override { return &row; }
  Actor* player() override { return hero; }
};

// 100 steps of 0.0628 make about one full turn, and k % 5 spreads the foes over distances 0.5 to
// 4.5: foe 7 stands at 0.44 radians, 2.5 from the centre. The returned hero belongs to units, so
// the reference must not outlive its entry there.
Actor& ring(UnitManager& units) {
  Actor& hero = units.insertActor(std::make_unique<Hero>());
  for (int k = 0; k < 100; ++k) {
    auto f = std::make_unique<Foe>();
    float a = static_cast<float>(k) * 0.0628f;
    f->position = Vector3(std::cos(a), 0, std::sin(a)) * (0.5f + static_cast<float>(k % 5));
    f->hp = 1e9f;
    f->radius = 0.4f;
    units.insertActor(std::move(f));
  }
  return hero;
}

void BM_DamageFieldsFrame(benchmark::State& state) {
  engine::Log::setEnabled(false);
  UnitManager units;
  BenchStage skills({.units = &units});
  Actor& hero = ring(units);
  skills.hero = &hero;
  for (int k = 0; k < state.range(0); ++k)
    nuclearField::create(skills, "RadiationFields", &hero, {}, 2.0f + 0.01f * static_cast<float>(k), 0.5f, -1.0f,
                         nuclearField::Damage | nuclearField::PlayerWith);
  units.ProcessActor(1.0f / 60.0f);  // the hit lists reach their size
  long long before = AllocationCount();
  for (auto _ : state) units.ProcessActor(1.0f / 60.0f);
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
  // Locals are destroyed in reverse order, skills before units, so the registry is released here
  // while skills still exists.
  units.release();
}
BENCHMARK(BM_DamageFieldsFrame)->Arg(5)->Arg(50);

void BM_PoisonPoolsFrame(benchmark::State& state) {
  engine::Log::setEnabled(false);
  UnitManager units;
  BenchStage skills({.units = &units});
  // Filled before any pool's init, because skillRow hands out a pointer to this very row.
  skills.row.impactsize = {1.5f};
  skills.row.lifetime = {1e9f};
  skills.row.atkvalue = {0.1f};
  skills.row.bulletspd = {0.0f};
  skills.row.knockback = {0.0f};
  skills.row.rotationAngle = {0};
  Actor& hero = ring(units);
  for (int k = 0; k < state.range(0); ++k) {
    auto p = std::make_unique<poisonbottleground>();
    p->attach(skills);
    // The move leaves p empty, so init has to go through the returned reference.
    projectile& pool = units.insertProjectile(std::move(p));
    float a = static_cast<float>(k) * 0.31f;
    // The factor 2 scales the height too: k = 5 gives angle 1.55 and a pool near (0.04, 0.02,
    // 2.0).
    pool.init(0, &hero, nullptr, Vector3(std::cos(a), 0.01f, std::sin(a)) * 2.0f, {1, 0, 0}, 1, 1);
  }
  long long before = AllocationCount();
  for (auto _ : state) units.ProcessActor(1.0f / 60.0f);
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
  units.release();
}
BENCHMARK(BM_PoisonPoolsFrame)->Arg(5)->Arg(50);

// Ten floors out and back per iteration, as ten bottles landing and their pools running out.
void BM_FloorPoolTenOutAndBack(benchmark::State& state) {
  engine::Log::setEnabled(false);
  std::string pattern = (std::filesystem::temp_directory_path() / "floor-bench-XXXXXX").string();
  std::filesystem::path root = mkdtemp(pattern.data());
  std::filesystem::create_directories(root / "fx");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // engine starts.
  std::ofstream(root / "fx" / "PoisonousDisease_floor.json") << R"({"name": "floor", "children": [{"name": "a"}]})";
  {
    engine::Engine eng({.resourcesRoot = root});
    FloorPool* pool = FloorPool::of(eng.scene, &eng.resources);
    std::vector<engine::GameObject*> out(10);
    // All ten are taken before one goes back; returning each at once would let a single floor
    // serve the whole round.
    auto round = [&] {
      for (auto& g : out) g = pool->Take();
      for (auto* g : out) pool->Return(g);
    };
    round();
    long long before = AllocationCount();
    for (auto _ : state) round();
    state.counters["allocs_per_iteration"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
  }
  // The engine's scope has ended by now, so nothing of it still uses the folder being deleted.
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_FloorPoolTenOutAndBack);

}  // namespace
