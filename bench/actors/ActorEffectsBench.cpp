// What hangs off actors each frame: status effects, colour overlays and the hit flash at a
// crowded stage's size, and the floating damage numbers of a busy fight.
//
// Goals: 800 actors each bleeding, tinted and flashing from their hits within 0.3 ms a
// frame on one core, with no allocation per steady frame; 20 new damage numbers a frame with
// 600 on screen (the pool warm) within 1 ms of the scene's frame (numbers only, no UI
// layout). The numbers' allocations are counted apart (`allocs_in_show` of the total): they
// come from activating a pooled object, not from the pool.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "actors/Actor.h"
#include "actors/ActorStage.h"
#include "actors/DamageHud.h"
#include "bench/support/AllocationCounter.h"
#include "core/tables/characters.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiLayouts.h"

using engine::Color;
using engine::Vector3;

namespace {

constexpr float kDelta = 1.0f / 30.0f;

// A stage of plain fields; numbers go to a pool when one is given.
struct BenchStage : IActorStage {
  SOTable::CharacterInfo row;
  engine::AnimationCurve tween = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  DamageHudPool* pool = nullptr;
  float draw = 0.0f;

  BenchStage() {
    row.id = 2001;
    row.Hp = 1000000;
    row.Speed = 1.0f;
    row.Radius = 0.3f;
    row.Scale = 1.0f;
    row.basecolor = {1, 1, 1};
  }
  const SOTable::CharacterInfo* characterRow(int32_t id) const override {
    return id == row.id ? &row : nullptr;
  }
  const engine::AnimationCurve* knockbackCurve() const override { return nullptr; }
  WorldLimits limits() const override { return {}; }
  float enemySpeedUpRate() const override { return 0.0f; }
  float playerSpeedDownRate() const override { return 0.0f; }
  float moveSpeed() const override { return 0.0f; }
  std::optional<OptionValues> optionValue(int32_t) const override { return std::nullopt; }
  float passiveValue(int32_t) const override { return 0.0f; }
  std::unique_ptr<ActorRenderer> makeRenderer(const SOTable::CharacterInfo&, std::string_view,
                                              Direction) override {
    return std::make_unique<ActorRenderer>();
  }
  float random01() override {
    draw += 0.37f;
    if (draw > 1.0f) draw -= 1.0f;
    return draw;
  }
  float dnaCritical() const override { return 0.1f; }
  float playerAttack() const override { return 10.0f; }
  Vector3 cameraPosition() const override { return {0, 10, -10}; }
  void playEffect(std::string_view, Vector3, float) override {}
  void showDamageNumber(Vector3 at, EDamageFxType kind, std::string_view text, Color color) override {
    if (pool) pool->show(at, kind, text, color);
  }
  void CalculateDamage(int32_t, float) override {}
  void lockArena() override {}
  std::unique_ptr<Actor> createActor(std::string_view) override { return nullptr; }
  Actor& insertActor(std::unique_ptr<Actor> actor) override { return *actor.release(); }
  const engine::AnimationCurve* tweenCurve() const override { return &tween; }
};

// 800 actors, each with a bleed that ticks every 0.5 s, a long tint, and a hit every
// 0.3 s (which adds a flash); their bleeds and tints are renewed as they run out.
void BM_StatusAndOverlays(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BenchStage stage;
  std::vector<std::unique_ptr<Actor>> actors;
  for (int i = 0; i < count; ++i) {
    auto a = std::make_unique<Actor>();
    a->attach(stage);
    a->init(Vector3(static_cast<float>(i % 40), 0, static_cast<float>(i / 40)), 2001, "idle", Direction::L);
    a->abnormals.reserve(4);
    a->overlaycolors.reserve(8);
    actors.push_back(std::move(a));
  }
  int frame = 0;
  auto step = [&] {
    ++frame;
    for (size_t i = 0; i < actors.size(); ++i) {
      Actor& a = *actors[i];
      if (a.abnormals.empty()) a.abnormals.emplace_back(AbnormalType::BLEEDING, 0.5f, 3.0f, 1.0f);
      if (a.overlaycolors.size() < 2)
        a.overlaycolors.emplace_back(Color{0, 0, 0, 0}, Color{0.2f, 0.1f, 0, 0}, 5.0f);
      if ((frame + static_cast<int>(i)) % 9 == 0) a.OnDamage(2.0f, std::nullopt, Color{1, 0, 0, 1}, 0, true);
      a.process(kDelta);
    }
  };
  for (int i = 0; i < 300; ++i) step();  // every vector at its working size
  const long long before = AllocationCount();
  for (auto _ : state) step();
  state.counters["allocs_per_frame"] = double(AllocationCount() - before) / double(state.iterations());
}
BENCHMARK(BM_StatusAndOverlays)->Arg(800)->Unit(benchmark::kMicrosecond);

// 20 numbers a frame, each shown a second: 600 on screen once warm.
void BM_DamageNumbers(benchmark::State& state) {
  engine::Engine eng({.resourcesRoot = "resources"});
  engine::ui::registerUiComponents(eng.scene.registry());
  engine::GameObject* hud = eng.scene.CreateObject("hud", eng.scene.CreateObject("uiroot"));
  DamageHudPool pool(eng.resources, eng.scene, hud);
  if (!pool.hudPool) {
    state.SkipWithError("no damage-number layout; run from the source root");
    return;
  }
  const auto kinds = std::array{EDamageFxType::Normal, EDamageFxType::Critical1, EDamageFxType::Normal,
                                EDamageFxType::Critical2, EDamageFxType::Death};
  int shown = 0;
  long long inShow = 0;
  auto step = [&] {
    const long long a = AllocationCount();
    for (int i = 0; i < 20; ++i, ++shown) {
      pool.show(Vector3(static_cast<float>(shown % 17), 0.5f, 0),
                kinds[static_cast<size_t>(shown) % kinds.size()], "1234", Color{1, 1, 1, 1});
    }
    inShow += AllocationCount() - a;
    eng.runFrame(kDelta);
  };
  for (int i = 0; i < 90; ++i) step();
  inShow = 0;
  const long long before = AllocationCount();
  for (auto _ : state) step();
  state.counters["allocs_per_frame"] = double(AllocationCount() - before) / double(state.iterations());
  state.counters["allocs_in_show"] = double(inShow) / double(state.iterations());
  state.counters["numbers_out"] = double(pool.hudPool->activeCount());
}
BENCHMARK(BM_DamageNumbers)->Unit(benchmark::kMicrosecond);

}  // namespace
