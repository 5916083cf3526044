// The stage mode on the shipped stage 1: its six loading steps (the session with its ground,
// mesh models, wave script and progression, the player and the pet), and one frame of its
// loop once the first waves are out.
//
// Goals: a load well under a frame budget of 16 ms in total; a loop frame well under 1 ms
// with the first waves on the field. Measured so far: about 0.5 ms for the six steps, and
// under 10 us a frame with the first lines' monsters out (the actors draw nothing yet).
#include <benchmark/benchmark.h>

#include "core/tables/datamanager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "stage/StageProgram.h"
#include "stage/gamemode.h"

namespace {

class QuietShell final : public IStageShell {
 public:
  void showLoadingBack(bool) override {}
  engine::Handle<engine::GameObject> loadLayout(const std::string&, const std::string&) override { return {}; }
  void destroyAfter(engine::Handle<engine::GameObject>, float) override {}
  void playOneShot(const std::string&, engine::Vector3, bool, float) override {}
  void playBgm(const std::string&) override {}
  engine::Vector3 mainCameraPosition() const override { return {}; }
  void requestDna() override {}
  std::string localize(const std::string& key) const override { return key; }
  bool pointerHeld() const override { return false; }
  bool pointerDown() const override { return false; }
  void setStageScreens(std::weak_ptr<IStageScreens>) override {}
};

class QuietPlayerState final : public IStagePlayerState {
 public:
  std::optional<WornItem> wornItem(int) const override { return std::nullopt; }
  float levelUpHeal() const override { return 0.0f; }
};

struct Stage {
  engine::Engine eng{{.resourcesRoot = "resources"}};
  engine::NullBackend backend;
  engine::Renderer renderer{backend};
  datamanager data{eng.resources, nullptr};
  QuietShell shell;
  QuietPlayerState playerState;
  std::unique_ptr<RigLink> rig;

  Stage() {
    engine::Log::setEnabled(false);
    eng.services.set(&renderer);
    data.load();
    engine::GameObject* rigObject = eng.scene.CreateObject("CameraParent");
    engine::GameObject* cam = eng.scene.CreateObject("Main Camera", rigObject);
    cam->transform()->localPosition = {0, 16, -16};
    cam->transform()->setLocalEulerAngles({45, 0, 0});
    cam->AddComponent<engine::Camera>()->setScreenSize(720, 1280);
    rig = std::make_unique<RigLink>(engine::Handle<engine::GameObject>(rigObject), engine::Handle<engine::GameObject>(cam));
  }
  ~Stage() { eng.services.set<engine::Renderer>(nullptr); }

  std::unique_ptr<gamemode> mode() {
    StageStart start;
    start.stageLevel = 1;
    start.stagePacket = std::make_shared<S_PlayStage>();
    return std::make_unique<gamemode>(StageWorld{eng, data, shell, *rig, playerState}, StageParts{}, start);
  }
  void frame(gamemode& m) {
    eng.clock.tick(1.0f / 60);
    if (m.isLoading())
      m.loadingupdate();
    else
      m.update();
    renderer.instancedDraws().Reset();
  }
};

void BM_StageLoad(benchmark::State& state) {
  Stage stage;
  for (auto _ : state) {
    auto m = stage.mode();
    m->init();
    while (m->isLoading()) stage.frame(*m);
    benchmark::DoNotOptimize(m->session());
    m->release();
  }
}
BENCHMARK(BM_StageLoad)->Unit(benchmark::kMillisecond);

void BM_StageLoopFrame(benchmark::State& state) {
  Stage stage;
  auto m = stage.mode();
  m->init();
  while (m->isLoading()) stage.frame(*m);
  for (int k = 0; k < 600; ++k) stage.frame(*m);  // ten seconds: the first lines are out
  state.counters["actors"] = double(m->session()->unitmanager->actors().size());
  for (auto _ : state) stage.frame(*m);
  m->release();
}
// Bounded so the timed frames stay in the first minute of the script (before the elite).
BENCHMARK(BM_StageLoopFrame)->Iterations(2400)->Unit(benchmark::kMicrosecond);

}  // namespace
