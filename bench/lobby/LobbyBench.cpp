// The lobby's costs over the shipped layouts and tables: entering and leaving it (layouts,
// five pages, icons, subscriptions), and a steady frame with the countdown labels present and
// three buttons swaying, the UI laid out after.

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
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "lobby/lobbymode.h"

namespace {

// Falls back to ./resources when GAME_SOURCE_DIR is unset, so without the variable the bench has
// to be started from the source root.
std::filesystem::path shipped() {
  const char* source = std::getenv("GAME_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "resources";
}

// Declaration order matters here: ui is built on eng.scene, data on eng.resources and stored on
// *store, so each of them must come after what it uses; destruction then runs the other way round.
// The mode factory captures this, so a world must stay where it was built.
struct LobbyWorld {
  LobbyWorld() : folder(std::filesystem::temp_directory_path() / "lobby-bench"), eng({.resourcesRoot = shipped()}), ui(eng.scene) {
    engine::Log::setEnabled(false);
    std::filesystem::create_directories(folder);
    store = std::make_unique<engine::SettingsStore>(folder / "settings.json");
    stored = std::make_unique<StoredSettings>(*store);
    engine::ui::registerUiComponents(eng.scene.registry());
    registerLobbyComponents(eng.scene.registry());
    ui.setScreenSize(1080, 1920);
    data.load();
    gm = eng.scene.CreateObject("gamemanager")->AddComponent<gamemanager>();
    gm->Bind(data, *stored);
    gm->MakePlayerInfo();
    gm->playerStep = -1;
    engine::GameObject* root = eng.scene.CreateObject("uiroot");
    root->AddComponent<engine::ui::Canvas>();
    engine::ui::RectTransform::ensure(root)->setSizeDelta({1080, 1920});
    gm->uiroot = root;
    texts = std::make_unique<ExtensionMethod>(eng, gm->LocalSettings, data.i18n);
    uiUtil::UseGameTexts(ui);
    // The factory runs on entering LobbyMode, not here. It hands ownership of the mode to its
    // caller and keeps only a raw pointer in lobby, which is null before the first entry and must
    // not be used once the mode has been released.
    gm->SetModeFactory(gamemanager::GameMode::LobbyMode, [this] {
      auto mode = std::make_unique<lobbymode>(*gm, &requests);
      lobby = mode.get();
      return mode;
    });
  }
  ~LobbyWorld() {
    // Leaves the mode while requests, data and the settings are still alive; the members are
    // destroyed only after this body ends.
    gm->setmode(gamemanager::GameMode::None);
    std::error_code ec;
    // The error_code overload reports failure instead of throwing, which would end the program
    // inside a destructor.
    std::filesystem::remove_all(folder, ec);
    engine::Log::setEnabled(true);
  }
  std::filesystem::path folder;
  engine::Engine eng;
  engine::ui::UiSystem ui;
  std::unique_ptr<engine::SettingsStore> store;
  std::unique_ptr<StoredSettings> stored;
  datamanager data{eng.resources, nullptr};
  gamemanager* gm = nullptr;
  std::unique_ptr<ExtensionMethod> texts;
  NoLobbyRequests requests;
  lobbymode* lobby = nullptr;
};

// One iteration is a full round trip, including the frame that frees what was released, so the
// cost of teardown is timed and nothing piles up between iterations.
void BM_LobbyEnterAndLeave(benchmark::State& state) {
  LobbyWorld w;
  for (auto _ : state) {
    w.gm->setmode(gamemanager::GameMode::LobbyMode);
    w.gm->setmode(gamemanager::GameMode::None);
    w.eng.runFrame(0.0f);  // frees the released mode and the destroyed layout
  }
}
BENCHMARK(BM_LobbyEnterAndLeave)->Unit(benchmark::kMillisecond);

void BM_LobbyFrame(benchmark::State& state) {
  LobbyWorld w;
  w.gm->setmode(gamemanager::GameMode::LobbyMode);
  w.eng.runFrame(1.0f / 60);  // loading
  engine::GameObject* shop = w.lobby->pageObj[0].get();
  // Walks the addresses of the three label fields, so the assignment in the body fills the lobby's
  // own pointers.
  for (auto* timer : {&w.lobby->dailyTimer, &w.lobby->commonChestTimer, &w.lobby->premiumChestTimer}) {
    engine::GameObject* go = w.eng.scene.CreateObject("timer", shop);
    engine::ui::RectTransform::ensure(go);
    *timer = go->AddComponent<engine::ui::Label>();
  }
  w.lobby->bCanClaimQuestRewards = w.lobby->bCanClaimMailRewards = w.lobby->bCanClaimStageRewards = true;
  // Ten untimed frames let first-time work settle before the allocation count is read.
  for (int i = 0; i < 10; ++i) w.eng.runFrame(1.0f / 60);
  long long before = AllocationCount();
  for (auto _ : state) {
    // Calls the lobby's update directly instead of running an engine frame, which keeps the rest
    // of the scene's work out of the figure.
    w.lobby->update();
    w.ui.updateLayout();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LobbyFrame);

}  // namespace
