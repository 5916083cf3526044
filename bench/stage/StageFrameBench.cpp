// The worst stage frame on the unit registry, with stand-in actors, pickups and shots doing
// the least a real frame does: monsters chase the player and ask whether they reach it, the
// player asks for the nearest foe, pickups watch the player, shots move and ask what they
// touch, and every actor takes its contact step.
//
// Goals: one frame at 802 actors, 3,000 pickups and 300 shots within a median of 1.5 ms on
// one core; the frame in which a bomb kills 800 and leaves 1,600 pickups within 6 ms; no
// allocation per steady frame; contact and the nearest-foe query at 800 actors through the
// grid at least 20 times faster than through the plain all-pairs walk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "actors/Pet.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Random.h"
#include "stage/UnitManager.h"

using engine::Vector3;

namespace {

constexpr float kDelta = 1.0f / 30.0f;

struct Stage;

struct Hero : Actor {
  Stage* stage = nullptr;
  int touched = 0;
  float getAttk() const override { return 10.0f; }
  void OnDamage(float, std::optional<std::string_view>, engine::Color, int32_t, bool) override { ++touched; }

 protected:
  void ActorProcess(float delta) override;
};

struct Monster : Actor {
  Stage* stage = nullptr;
  int reaches = 0;
  float getAttk() const override { return 1.0f; }
  void Ondead(bool hasEffect) override;

 protected:
  void ActorProcess(float delta) override;
};

struct Gem : ingameobject {
  Stage* stage = nullptr;
  void process(float delta) override;
};

struct Shot : projectile {
  Stage* stage = nullptr;
  Vector3 forward;
  int hits = 0;
  void process(float delta) override;
};

struct Stage {
  UnitManager units;
  engine::Random rng{7};
  Hero* hero = nullptr;
  Actor* target = nullptr;
  int found = 0;

  explicit Stage(bool grid) { units.setSpatialIndex(grid); }

  Vector3 around(float half) { return {rng.Range(-half, half), 0.0f, rng.Range(-half, half)}; }

  void build(int monsters, int gems, int shots) {
    auto h = std::make_unique<Hero>();
    h->stage = this;
    h->team = Team::TEAM_A;
    h->playerType = PlayerType::PLAYER;
    h->hp = h->maxhp = 1.0e9f;
    h->radius = 0.5f;
    h->speed = 4.0f;
    hero = static_cast<Hero*>(&units.insertActor(std::move(h)));
    auto pet = std::make_unique<Pet>();
    pet->position = {1, 0, 0};
    pet->hp = 1.0f;
    pet->radius = 0.4f;
    units.insertActor(std::move(pet));
    for (int i = 0; i < monsters; ++i) addMonster(around(30.0f));
    for (int i = 0; i < gems; ++i) addGem(around(30.0f));
    for (int i = 0; i < shots; ++i) {
      auto s = std::make_unique<Shot>();
      s->stage = this;
      s->owner = hero->handle();
      s->position = around(10.0f);
      s->range = 0.3f;
      s->forward = Vector3(rng.Range(-1.0f, 1.0f), 0, rng.Range(-1.0f, 1.0f)).normalized();
      units.insertProjectile(std::move(s));
    }
  }
  void addMonster(Vector3 at) {
    auto m = std::make_unique<Monster>();
    m->stage = this;
    m->position = at;
    m->hp = m->maxhp = 50.0f;
    m->radius = rng.Range(0.3f, 0.5f);
    m->weight = rng.Range(0.5f, 2.0f);
    m->speed = rng.Range(1.0f, 2.0f);
    m->setAction("run");
    units.insertActor(std::move(m));
  }
  void addGem(Vector3 at) {
    auto g = std::make_unique<Gem>();
    g->stage = this;
    g->position = at;
    units.insertIngameObject(std::move(g));
  }
  // Monsters that reach the player are sent back to the edge, so the crowd keeps its shape.
  Vector3 edge() {
    float a = rng.Range(0.0f, 6.2831853f);
    return hero->position + Vector3(std::cos(a), 0, std::sin(a)) * 30.0f;
  }
};

void Hero::ActorProcess(float delta) {
  if (delta <= 0.0f) return;
  // Strolls in a slow circle and keeps its nearest foe.
  position += Vector3(1.0f, 0, 0.5f) * (speed * delta * 0.1f);
  stage->target = stage->units.findNearActor(*this);
  if (stage->target) ++stage->found;
}

void Monster::ActorProcess(float delta) {
  if (delta <= 0.0f || hp <= 0.0f) return;
  Vector3 d = stage->hero->position - position;
  d.y = 0.0f;
  position += d.normalized() * (speed * speedMultiply * delta);
  if (stage->units.collisionCheck(*this, *stage->hero)) {
    ++reaches;
    position = stage->edge();
  }
}

void Monster::Ondead(bool hasEffect) {
  Actor::Ondead(hasEffect);
  stage->addGem(position);
  stage->addGem(position + Vector3(0.3f, 0, 0));
}

void Gem::process(float delta) {
  Vector3 d = stage->hero->position - position;
  d.y = 0.0f;
  float sqr = d.x * d.x + d.z * d.z;
  if (sqr < 2.25f) position += d.normalized() * (8.0f * delta);
  if (sqr < 0.04f) position = stage->hero->position + Vector3(25.0f, 0, 0);  // collected: placed anew
}

void Shot::process(float delta) {
  position += forward * (10.0f * delta);
  Actor* owner_ = owner.get();
  if (!owner_) return;
  if (!stage->units.getRangeInActors(*owner_, position, forward, 0.7f, 190.0f).empty()) {
    stage->units.collisioncheckall(*owner_, *this, 0.3f, UnitManager::OnDamage([this](Actor&) { ++hits; }));
    position = owner_->position;  // spent: fired again
  }
  Vector3 d = position - owner_->position;
  if (d.x * d.x + d.z * d.z > 400.0f) position = owner_->position;
}

double median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double millisSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_StageFrame(benchmark::State& state) {
  Stage stage(state.range(0) != 0);
  stage.build(800, 3000, 300);
  for (int i = 0; i < 900; ++i) stage.units.ProcessActor(kDelta);  // the crowd gathers
  std::vector<double> frames;
  frames.reserve(100000);
  long long before = AllocationCount();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    stage.units.ProcessActor(kDelta);
    frames.push_back(millisSince(t0));
  }
  long long allocs = AllocationCount() - before;
  state.counters["median_ms"] = median(frames);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["actors"] = static_cast<double>(stage.units.actors().size());
}
BENCHMARK(BM_StageFrame)->Arg(1)->Arg(0)->ArgName("grid")->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_BombFrame(benchmark::State& state) {
  std::vector<double> frames;
  long long allocs = 0;
  size_t gems = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto stage = std::make_unique<Stage>(true);
    stage->build(800, 0, 300);
    for (int i = 0; i < 30; ++i) stage->units.ProcessActor(kDelta);
    UnitManager& units = stage->units;
    Hero* hero = stage->hero;
    units.addOnBomb([&units, hero] {
      float damage = hero->getAttk() * 10.0f;
      units.forEachActor([&](Actor& a) {
        if (a.team != Team::TEAM_A) a.OnDamage(damage, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
      });
    });
    state.ResumeTiming();
    long long b = AllocationCount();
    auto t0 = std::chrono::steady_clock::now();
    units.ProcessActor(kDelta);
    frames.push_back(millisSince(t0));
    allocs += AllocationCount() - b;
    gems = units.ingameobjects().size();
    state.PauseTiming();
    stage.reset();
    state.ResumeTiming();
  }
  state.counters["median_ms"] = median(frames);
  state.counters["gems_left"] = static_cast<double>(gems);
  state.counters["allocs_per_bomb_frame"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BombFrame)->Iterations(30)->Unit(benchmark::kMillisecond);

// The contact step of every actor, and the player's nearest-foe query, on one crowd of 800,
// through the grid and through the plain walk of the list (all pairs for contact).
double contactAll(Stage& stage) {
  UnitManager& units = stage.units;
  auto t0 = std::chrono::steady_clock::now();
  for (size_t i = 0; i < units.actors().size(); ++i) units.collisionprocess(units.actors()[i], 0.0f);
  return millisSince(t0);
}

double nearestFoe(Stage& stage, int times) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i)
    if (stage.units.findNearActor(*stage.hero)) ++stage.found;
  return millisSince(t0) / times;
}

void BM_GridAgainstWalk(benchmark::State& state) {
  Stage grid(true), walk(false);
  grid.build(800, 0, 0);
  walk.build(800, 0, 0);
  for (int i = 0; i < 60; ++i) {
    grid.units.ProcessActor(kDelta);
    walk.units.ProcessActor(kDelta);
  }
  std::vector<double> cg, cw, ng, nw;
  for (auto _ : state) {
    cg.push_back(contactAll(grid));
    cw.push_back(contactAll(walk));
    ng.push_back(nearestFoe(grid, 100));
    nw.push_back(nearestFoe(walk, 100));
  }
  double a = median(cg), b = median(cw), c = median(ng), d = median(nw);
  state.counters["contact_grid_ms"] = a;
  state.counters["contact_walk_ms"] = b;
  state.counters["contact_speedup"] = a > 0.0 ? b / a : 0.0;
  state.counters["nearest_grid_us"] = c * 1000.0;
  state.counters["nearest_walk_us"] = d * 1000.0;
  state.counters["nearest_speedup"] = c > 0.0 ? d / c : 0.0;
}
BENCHMARK(BM_GridAgainstWalk)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
