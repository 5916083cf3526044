// The stage HUD's share of a frame: the top bar and the clock written from the progression
// while the values stand still and while they change, with the UI laid out after, over the
// shipped layouts and tables.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "core/ExtensionMethod.h"
#include "core/Settings.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "hud/IngameUI.h"
#include "stage/IngamePlayerInfo.h"

namespace {

std::filesystem::path shipped() {
  const char* source = std::getenv("GAME_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "resources";
}

// Stands in for the stage's actors: it reports that none exist and ignores every write, so the
// progression runs without a stage.
struct NoActors final : IStageActors {
  bool hasActor(int) const override { return false; }
  float hp(int) const override { return 0; }
  float maxhp(int) const override { return 0; }
  void setHp(int, float) override {}
  void EquipmentSkill(int, int32_t, int32_t) override {}
  void ReleaseAllSkill(int) override {}
};
// No worn items and no healing on level-up, so neither adds to the progression.
struct NoWorn final : IStagePlayerState {
  std::optional<WornItem> wornItem(int) const override { return std::nullopt; }
  float levelUpHeal() const override { return 0; }
};

// Members are built in declaration order and destroyed in reverse. eng comes before ui and data
// because both are constructed from parts of it, and store comes before stored, which is
// constructed from it. The pointers filled in the constructor body start out null.
struct HudWorld {
  HudWorld() : folder(std::filesystem::temp_directory_path() / "hud-bench"), eng({.resourcesRoot = shipped()}), ui(eng.scene) {
    std::filesystem::create_directories(folder);
    store = std::make_unique<engine::SettingsStore>(folder / "settings.json");
    stored = std::make_unique<StoredSettings>(*store);
    engine::ui::registerUiComponents(eng.scene.registry());
    engine::Animator::Register(eng.scene.registry());
    ui.setScreenSize(1080, 1920);
    {
      // The inner block limits the capture to the table load; log lines after it go their usual
      // way.
      engine::LogCapture quiet;
      data.load();
    }
    gm = eng.scene.CreateObject("gamemanager")->AddComponent<gamemanager>();
    gm->Bind(data, *stored);
    gm->MakePlayerInfo();
    engine::GameObject* root = eng.scene.CreateObject("uiroot");
    root->AddComponent<engine::ui::Canvas>();
    // The root has to be set before the HUD is constructed below, since the HUD receives nothing
    // but the gamemanager.
    gm->uiroot = root;
    texts = std::make_unique<ExtensionMethod>(eng, gm->LocalSettings, data.i18n);
    uiUtil::UseGameTexts(ui);
    hud = std::make_unique<IngameUI>(*gm);
    hud->SetIcons();
    info = std::make_unique<IngamePlayerInfo>(ProgressionTables{data.battleexpTable, data.skills, data.items},
                                              eng.random, worn, actors, *hud);
    info->setLevel(3);
  }
  ~HudWorld() {
    hud.reset();
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing; an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(folder, ec);
  }
  std::filesystem::path folder;
  engine::Engine eng;
  engine::ui::UiSystem ui;
  std::unique_ptr<engine::SettingsStore> store;
  std::unique_ptr<StoredSettings> stored;
  // Initialised here rather than in the constructor's list, from eng.resources, so it must stay
  // below eng.
  datamanager data{eng.resources, nullptr};
  gamemanager* gm = nullptr;
  std::unique_ptr<ExtensionMethod> texts;
  NoActors actors;
  NoWorn worn;
  std::unique_ptr<IngameUI> hud;
  std::unique_ptr<IngamePlayerInfo> info;
};

// A frame whose values are those of the last: the HUD writes nothing new.
void BM_HudFrameSteady(benchmark::State& state) {
  HudWorld w;
  // One full pass before the count starts, so the first writing of the texts and the first layout
  // are left out of the figure.
  w.hud->Display(*w.info);
  w.hud->SetTime(75.0f);
  w.ui.updateLayout();
  long long before = AllocationCount();
  for (auto _ : state) {
    w.hud->Display(*w.info);
    // Differs from the 75.0 set before the loop but falls in the same whole second, so the clock
    // has a new value and nothing new to show.
    w.hud->SetTime(75.2f);
    w.ui.updateLayout();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HudFrameSteady);

// Coins, kills, experience and the clock's seconds change every frame.
void BM_HudFrameChanging(benchmark::State& state) {
  HudWorld w;
  float t = 0.0f;
  // No pass runs before this, so the first frame's allocations are counted too and averaged over
  // the iterations.
  long long before = AllocationCount();
  for (auto _ : state) {
    w.info->coin += 7;
    w.info->kill += 1;
    // The remainder keeps exp below maxexp: with maxexp 10, 9 goes back to 0. A maxexp of zero
    // would make the remainder undefined, so 1 is used instead and exp stays 0.
    w.info->exp = (w.info->exp + 1) % (w.info->maxexp > 0 ? w.info->maxexp : 1);
    // A whole second per iteration, so the clock shows a different second every time, unlike in
    // the steady case.
    t += 1.0f;
    w.hud->Display(*w.info);
    w.hud->SetTime(t);
    w.ui.updateLayout();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HudFrameChanging);

}  // namespace
