// The stage frame with the game's own classes on the shipped stage 1: the real player (its
// revolver worn, its scripts compiled as the program compiles them, so it shoots) and pet,
// 800 `BaseMonster`s chasing the player (a quarter of them shooting), 3,000 `bolt` gems, every
// actor's renderer emitting into the batches, and the renderer drawing them on the null back
// end. `shots_max` counts the shots out at once.
//
// Goals: a median frame of at most 1.5 ms on one core; the frame in which the player's bomb
// kills the 800 at most 6 ms; no heap allocation per steady frame after warm-up. Measured on
// a shared, loaded machine (one core by taskset): a median of about 1.45 ms with up to 187
// shots out (the revolver thins the crowd to about 470 over the timed frames), about 114
// allocations a frame (not yet 0), and a bomb frame of about 1.5 ms that leaves 800 gems (one
// per kill, not two) with the dying monsters still listed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "actors/Player.h"
#include "actors/bolt.h"
#include "bench/support/AllocationCounter.h"
#include "core/tables/datamanager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "render/BatchTarget.h"
#include "render/RenderFactory.h"
#include "render/SpriteMeshRenderer.h"
#include "skills/SkillScriptCompiler.h"
#include "stage/SessionPickups.h"
#include "stage/StageProgram.h"
#include "stage/gamemode.h"
#include "stage/ingamemanager.h"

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

// The revolver of the test account, worn.
class RevolverWorn final : public IStagePlayerState {
 public:
  std::optional<WornItem> wornItem(int part) const override {
    if (part != 0) return std::nullopt;
    return WornItem{10001, 0, 1};
  }
  float levelUpHeal() const override { return 0.0f; }
};

struct Stage {
  engine::Engine eng{{.resourcesRoot = "resources", .seed = 7}};
  engine::NullBackend backend;
  engine::Renderer renderer{backend};
  SkillScriptCompiler compiler;  // the skills' scripts are compiled as the program does
  datamanager data{eng.resources, &compiler};
  QuietShell shell;
  RevolverWorn playerState;
  std::unique_ptr<RigLink> rig;
  std::unique_ptr<gamemode> mode;
  engine::Random rng{7};

  Stage() {
    engine::Log::setEnabled(false);
    eng.services.set(&renderer);
    data.load();
    BatchTarget::Bind(eng);
    SpriteMeshRenderer::init();
    RenderFactory::init();
    engine::GameObject* rigObject = eng.scene.CreateObject("CameraParent");
    engine::GameObject* cam = eng.scene.CreateObject("Main Camera", rigObject);
    cam->transform()->localPosition = {0, 20, -20};
    cam->transform()->setLocalEulerAngles({45, 0, 0});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    camera->setScreenSize(720, 1280);
    rig = std::make_unique<RigLink>(engine::Handle<engine::GameObject>(rigObject),
                                    engine::Handle<engine::GameObject>(cam));
    StageStart start;
    start.stageLevel = 1;
    start.stagePacket = std::make_shared<S_PlayStage>();
    mode = std::make_unique<gamemode>(StageWorld{eng, data, shell, *rig, playerState}, StageParts{}, start);
    mode->init();
    while (mode->isLoading()) frame();
  }
  ~Stage() {
    if (mode) mode->release();
    mode.reset();
    SpriteMeshRenderer::Reset();
    RenderFactory::Reset();
    BatchTarget::Unbind();
    eng.services.set<engine::Renderer>(nullptr);
  }

  ingamemanager& session() { return *mode->session(); }
  Player* player() { return dynamic_cast<Player*>(&session().unitmanager->actors()[0]); }

  engine::Vector3 ring(float inner, float outer) {
    const float a = rng.Range(0.0f, 6.2831853f), r = rng.Range(inner, outer);
    const engine::Vector3 at = session().unitmanager->actors()[0].position;
    return at + engine::Vector3(std::cos(a) * r, 0.0f, std::sin(a) * r);
  }

  void addMonsters(int count) {
    ingamemanager& s = session();
    // The player outlives the crowd, so it keeps shooting through every timed frame.
    if (Player* hero = player()) hero->hp = 1.0e9f;
    const int32_t rows[] = {2000, 2001, 2003, 2006};  // stage 1's crowd, one of them shooting
    for (int i = 0; i < count; ++i) {
      std::unique_ptr<Actor> m = s.classes.create("BaseMonster");
      if (!m) return;
      m->attach(s.actorStage());
      if (!m->init(ring(2.0f, 30.0f), rows[i % 4], "idle", Direction::L)) continue;
      m->team = Team::TEAM_B;
      m->playerType = PlayerType::CPU;
      s.unitmanager->insertActor(std::move(m));
    }
  }

  void addGems(int count) {
    ingamemanager& s = session();
    for (int i = 0; i < count; ++i) {
      auto gem = std::make_unique<bolt>(s.pickups());
      if (!gem->init(1 + i % 3, ring(3.0f, 30.0f))) continue;
      s.unitmanager->insertIngameObject(std::move(gem));
    }
  }

  // One frame of the stage and its drawing on the null back end.
  void frame() {
    eng.runFrame(1.0f / 60);
    if (mode->isLoading())
      mode->loadingupdate();
    else
      mode->update();
    renderer.renderFrame(eng.scene.roots());
  }
};

double median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double millisSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_StageClassesFrame(benchmark::State& state) {
  Stage stage;
  stage.addMonsters(800);
  stage.addGems(3000);
  for (int i = 0; i < 300; ++i) stage.frame();  // warm-up: the crowd closes in, shots out, pools and lists grown
  std::vector<double> frames;
  frames.reserve(1000);
  size_t shots = 0;
  const long long before = AllocationCount();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    stage.frame();
    frames.push_back(millisSince(t0));
    shots = std::max(shots, stage.session().unitmanager->projectiles().size());
  }
  state.counters["median_ms"] = median(frames);
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["actors"] = static_cast<double>(stage.session().unitmanager->actors().size());
  state.counters["pickups"] = static_cast<double>(stage.session().unitmanager->ingameobjects().size());
  state.counters["shots_max"] = static_cast<double>(shots);
}
BENCHMARK(BM_StageClassesFrame)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_StageClassesBombFrame(benchmark::State& state) {
  std::vector<double> frames;
  size_t pickups = 0, left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto stage = std::make_unique<Stage>();
    stage->addMonsters(800);
    for (int i = 0; i < 30; ++i) stage->frame();
    Player* hero = stage->player();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    if (hero) hero->Bomb();
    stage->frame();
    frames.push_back(millisSince(t0));
    state.PauseTiming();
    pickups = stage->session().unitmanager->ingameobjects().size();
    left = stage->session().unitmanager->actors().size();
    stage.reset();
    state.ResumeTiming();
  }
  state.counters["median_ms"] = median(frames);
  state.counters["pickups_after"] = static_cast<double>(pickups);
  state.counters["actors_after"] = static_cast<double>(left);
}
BENCHMARK(BM_StageClassesBombFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
