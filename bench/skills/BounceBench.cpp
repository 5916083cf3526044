// A frame of saws in a locked boss arena among a ring of foes: every saw tests the walls of
// every barricade, touches the foes through the registry and keeps its contact list.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "actors/barricade.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Log.h"
#include "skills/ProjectileFactory.h"
#include "skills/projectile.h"
#include "stage/BossArena.h"
#include "stage/StageSkills.h"
#include "stage/UnitManager.h"

namespace {

using engine::Vector3;

struct Foe : Actor {
  void OnDamage(float, std::optional<std::string_view>, engine::Color, int32_t, bool) override {}
};

// `range(0)` saws, half circular and half chainsaws, held in place in a 10 by 20 cell arena
// (its walls merged into runs, as the wave generator lays them) with 100 foes inside; with 0
// saws it measures the actors' own share of the frame.
void BM_SawsInArenaFrame(benchmark::State& state) {
  engine::Log::setEnabled(false);
  UnitManager units;
  StageSkills skills({.units = &units});
  ProjectileFactory factory;
  units.viewCorners = {Vector3(-20, 0, 20), Vector3(20, 0, 20), Vector3(20, 0, -20), Vector3(-20, 0, -20)};
  auto owner = std::make_unique<Foe>();
  owner->team = Team::TEAM_A;
  owner->position = Vector3(0, 0, -30);
  Actor& hero = units.insertActor(std::move(owner));
  BossArena ring = BossArena::build(10, 20, Vector3::zero(), WorldLimits{});
  for (std::unique_ptr<barricade>& b : ring.barricades) {
    b->team = Team::TEAM_B;
    b->hp = 1e9f;
    units.insertActor(std::move(b));
  }
  units.arena = {.isLock = true,
                 .barricadeLeft = ring.left,
                 .barricadeRight = ring.right,
                 .barricadeTop = ring.top,
                 .barricadeBottom = ring.bottom};
  for (int k = 0; k < 100; ++k) {
    auto f = std::make_unique<Foe>();
    float a = static_cast<float>(k) * 0.0628f;
    f->position =
        Vector3(std::cos(a) * 4.0f, 0, std::sin(a) * 8.0f) * (0.3f + 0.15f * static_cast<float>(k % 5));
    f->hp = 1e9f;
    f->radius = 0.4f;
    units.insertActor(std::move(f));
  }
  const int saws = static_cast<int>(state.range(0));
  for (int k = 0; k < saws; ++k) {
    std::unique_ptr<projectile> p = factory.make(k % 2 ? "chainsaw" : "circularsaw");
    p->attach(skills);
    projectile& saw = units.insertProjectile(std::move(p));
    float a = static_cast<float>(k) * 0.31f;
    saw.init(0, &hero, nullptr, Vector3(std::cos(a) * 3.0f, 0, std::sin(a) * 6.0f),
             Vector3(std::cos(a), 0, std::sin(a)), 1, 1);
    saw.range = 0.6f;
    saw.speed = 0.0f;  // held in place: every frame is the same work
    saw.lifetime = 1e9f;
  }
  long long before = AllocationCount();
  for (auto _ : state) units.ProcessActor(1.0f / 60.0f);
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
  units.release();
}
BENCHMARK(BM_SawsInArenaFrame)->Arg(0)->Arg(10)->Arg(50);

}  // namespace
