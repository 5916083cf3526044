// Skill slots on their clocks: a stage's worth of monster slots frame by frame, and the
// worst a single slot can cost in one frame once its clock is held by the step cap.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/Actor.h"
#include "actors/skill.h"
#include "core/tables/skills.h"
#include "engine/core/Log.h"

namespace {

struct Script : ISkillScript {
  std::vector<float> times;
  size_t commandCount() const override { return times.size(); }
  float commandTime(size_t i) const override { return times[i]; }
};

// Carries out nothing: what is measured is the slot's own clock.
struct IdleRunner : ISkillRunner {
  Script script_;
  size_t ran = 0;
  const ISkillScript* script(const std::string&) const override { return &script_; }
  void runCommand(skill&, Actor&, const ISkillScript&, size_t) override { ++ran; }
  Actor* findNearActor(const Actor&) override { return nullptr; }
};

struct Stage {
  SOTable::skills table;
  IdleRunner runner;
  explicit Stage(float cooltime) {
    SOTable::SkillInfo row;
    row.id = 101;
    row.skillType = SOTable::SkillInfo::eType::Active;
    row.cooltime = {cooltime};
    row.scriptfilename = {"s"};
    table.setItems({row});
    runner.script_.times = {0.0f, 0.2f, 0.4f, 0.8f, 1.5f};
    skill::services().table = &table;
    skill::services().runner = &runner;
  }
  ~Stage() { skill::ResetServices(); }
};

// 200 monsters, each with a 1.5 s cool-down slot, at 60 frames per second.
void BM_MonsterSlotsPerFrame(benchmark::State& state) {
  engine::Log::setEnabled(false);
  Stage stage(1.5f);
  const int count = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<skill>> slots;
  Actor owner;
  for (int i = 0; i < count; ++i) slots.push_back(std::make_unique<skill>(101, 1));
  for (auto _ : state)
    for (auto& s : slots) benchmark::DoNotOptimize(s->process(owner, 1.0f / 60.0f, false));
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["commands/frame"] =
      benchmark::Counter(static_cast<double>(stage.runner.ran) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MonsterSlotsPerFrame)->Arg(200);

// A slot whose cool-down is held at the 1/30 s floor under a 10 s base, in frames of 1/3 s:
// every frame would take 100 script seconds and stops at the cap.
void BM_SlotAtTheStepCap(benchmark::State& state) {
  engine::Log::setEnabled(false);
  Stage stage(10.0f);
  Actor owner;
  skill slot(101, 1);
  slot.castTimeRate = 1.0f;
  for (auto _ : state) benchmark::DoNotOptimize(slot.process(owner, 1.0f / 3.0f, true));
}
BENCHMARK(BM_SlotAtTheStepCap);

}  // namespace
