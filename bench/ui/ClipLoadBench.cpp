// Start-up share of the UI clips: a cold load of the shipped clips and of the splash layout
// (fresh resources each time, so nothing is cached), then the splash built on a screen and
// its outro started, as the loading screen does.
//
//   game_ui_bench --benchmark_filter=ColdSplash

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "ui/AnimationPlayer.h"

namespace {

void BM_ColdShippedClips(benchmark::State& state) {
  for (auto _ : state) {
    engine::Resources resources("resources");
    benchmark::DoNotOptimize(AnimationSoContainer::Load(resources, "ui/Animations/cioutro"));
    benchmark::DoNotOptimize(AnimationSoContainer::Load(resources, "ui/Animations/mainuiintro"));
  }
}
BENCHMARK(BM_ColdShippedClips)->Unit(benchmark::kMillisecond);

void BM_ColdSplashWithOutro(benchmark::State& state) {
  for (auto _ : state) {
    engine::Engine eng({.resourcesRoot = "resources"});
    engine::ui::UiSystem ui(eng.scene);
    engine::ui::registerUiComponents(eng.scene.registry());
    ui.setScreenSize(1080, 1920);
    engine::GameObject* root = eng.scene.CreateObject("uiroot");
    root->AddComponent<engine::ui::Canvas>();
    engine::GameObject* splash = engine::ui::loadLayout(eng.resources, eng.scene, "ui/prefab/demo_Loding",
                                                        root, engine::ui::LayoutPlacement::Stretch);
    auto* player = splash->AddComponent<AnimationPlayer>();
    player->Load("ui/Animations/cioutro");
    player->Play("cioutro");
    eng.runFrame(1.0f / 60);
    benchmark::DoNotOptimize(player->currentclip);
  }
}
BENCHMARK(BM_ColdSplashWithOutro)->Unit(benchmark::kMillisecond);

}  // namespace
