// The stage frame with the game's own classes on the shipped stage 1: the real player (its
// revolver worn, its scripts compiled as the program compiles them, so it shoots) and pet,
// 800 `BaseMonster`s chasing the player (a quarter of them shooting; one that has died and
// left is replaced at the edge of the view, as the waves keep a stage full), 3,000 `bolt`
// gems, 300 shots of sixteen shipped skill kinds (bullets, shells, rockets, saws, cans,
// slashes, missiles, axes, tesla sparks, mortars, bottles, hammer grounds, blade signs) made
// the way the skill runner makes them and fired again as they end, every actor's renderer
// emitting into the batches, and the renderer drawing them on the null back end (counting
// draws, not recording them). The stage answer drops gold on every kill, so each death
// leaves a gem and a coin, as the bomb frame shows.
//
// Goals: a median frame of at most 1.5 ms on one core; the frame in which the player's bomb
// kills the 800 at most 6 ms; no heap allocation per steady frame after warm-up. Times are
// this thread's processor time. Measured on this shared virtual machine (one core by taskset):
// medians of 0.85 to 1.4 ms on quiet runs, up to 3.4 ms when the host is busy (an unchanged
// build shows the same spread at the same time); no allocation from making the replacement
// monsters and shots (was 29) and 0.28 a frame from the frame itself (was 17), all of them
// storage reaching a new peak: the effect pool's loans as more hit effects are out at once,
// instanced-draw slots as the benchmark's pickups keep growing; a bomb frame of 1.5 to 5 ms
// that leaves 1,600 pickups.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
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
#include "render/Ka7VelRenderer.h"
#include "render/RenderFactory.h"
#include "render/SpriteMeshRenderer.h"
#include "skills/ProjectileFactory.h"
#include "skills/SkillScriptCompiler.h"
#include "skills/SkillStage.h"
#include "skills/projectile.h"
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
    backend.setRecording(false);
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
    // Every kill drops gold as well as its gem, the way a stage answer with a drop rate of 1
    // has it (box gold of about 10 a coin); no equipment or scrolls.
    auto packet = std::make_shared<S_PlayStage>();
    packet->skillboxMaxGold = 18000;
    packet->dropGoldRate = 1.0f;
    packet->dropEquipRate = 0.0f;
    packet->dropScrollRate = 0.0f;
    start.stagePacket = packet;
    mode = std::make_unique<gamemode>(StageWorld{eng, data, shell, *rig, playerState}, StageParts{}, start);
    mode->init();
    while (mode->isLoading()) step();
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

  // The crowd: each slot holds a monster until it has died and left the stage, then a new
  // one comes in at the edge of the view, as the wave scripts keep a stage full.
  std::vector<UnitHandle<Actor>> crowd;

  void addMonsters(int count) {
    // The player outlives the crowd, so it keeps shooting through every timed frame.
    if (Player* hero = player()) hero->hp = 1.0e9f;
    crowd.resize(crowd.size() + static_cast<size_t>(count));
    for (size_t i = crowd.size() - static_cast<size_t>(count); i < crowd.size(); ++i)
      crowd[i] = makeMonster(static_cast<int>(i), 2.0f, 30.0f);
  }

  void refillCrowd() {
    for (size_t i = 0; i < crowd.size(); ++i)
      if (crowd[i].gone()) crowd[i] = makeMonster(static_cast<int>(i), 20.0f, 30.0f);
  }

  UnitHandle<Actor> makeMonster(int i, float inner, float outer) {
    ingamemanager& s = session();
    const int32_t rows[] = {2000, 2001, 2003, 2006};  // stage 1's crowd, one of them shooting
    std::unique_ptr<Actor> m = s.classes.create("BaseMonster");
    if (!m) return {};
    m->attach(s.actorStage());
    if (!m->init(ring(inner, outer), rows[i % 4], "idle", Direction::L)) return {};
    m->team = Team::TEAM_B;
    m->playerType = PlayerType::CPU;
    UnitHandle<Actor> h = m->handle();
    s.unitmanager->insertActor(std::move(m));
    return h;
  }

  void addGems(int count) {
    ingamemanager& s = session();
    for (int i = 0; i < count; ++i) {
      auto gem = std::make_unique<bolt>(s.pickups());
      if (!gem->init(1 + i % 3, ring(3.0f, 30.0f))) continue;
      s.unitmanager->insertIngameObject(std::move(gem));
    }
  }

  // Shots of the content's kinds, made the way the skill runner makes them; each slot is
  // fired again once its shot has ended.
  struct Kind {
    const char* className;
    int32_t skillId;
  };
  static constexpr Kind kKinds[] = {
      {"revolverbullet", 101}, {"autoshotgun", 102}, {"rocketlauncher", 103}, {"circularsaw", 104},
      {"chainsaw", 105},       {"trashcan", 108},    {"slash", 120},          {"missile", 126},
      {"missile1", 127},       {"axe", 128},         {"can", 129},            {"teslaspark", 131},
      {"mortar", 140},         {"poisonbottle", 142}, {"rockethammerground", 146}, {"bladesign", 148},
  };
  ProjectileFactory factory;
  std::vector<UnitHandle<projectile>> shots;

  void keepShots(size_t count) { shots.resize(count); }

  void refireShots() {
    if (shots.empty()) return;
    SkillStage* skills = session().skillStage();
    Player* hero = player();
    if (!skills || !hero) return;
    for (size_t i = 0; i < shots.size(); ++i) {
      if (!shots[i].gone()) continue;
      const Kind& kind = kKinds[i % std::size(kKinds)];
      std::unique_ptr<projectile> made = factory.make(kind.className);
      if (!made) continue;
      made->attach(*skills);
      projectile& p = skills->insertProjectile(std::move(made));
      const float a = rng.Range(0.0f, 6.2831853f);
      const engine::Vector3 dir(std::cos(a), 0.0f, std::sin(a));
      p.init(0, hero, skills->findNearActor(*hero), hero->position + dir * 0.5f, dir, kind.skillId, 1);
      shots[i] = p.handle();
    }
  }

  // What the skills and the waves make before a frame: shots fired again, the crowd
  // refilled. Counted apart from the frame's own allocations.
  long long makeUnits() {
    const long long before = AllocationCount();
    refireShots();
    refillCrowd();
    return AllocationCount() - before;
  }

  // One frame of the stage and its drawing on the null back end, the batches emptied before
  // the update and queued after it as the game's driver does.
  void step() {
    eng.runFrame(1.0f / 60);
    SpriteMeshRenderer::Clear();
    if (Ka7VelRenderer* dynamic = RenderFactory::dynamicRenderer()) dynamic->Clear();
    if (mode->isLoading()) {
      mode->loadingupdate();
    } else {
      mode->update();
      RenderFactory::Render();
      SpriteMeshRenderer::Render();
      SpriteMeshRenderer::setIsCleared(false);
    }
    renderer.renderFrame(eng.scene.roots());
  }

  long long frame() {
    const long long made = makeUnits();
    step();
    return made;
  }
};

double median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// This thread's processor time: the machine is shared, and a frame preempted half-way would
// count another program's work on the wall clock.
double threadMillis() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_StageClassesFrame(benchmark::State& state) {
  Stage stage;
  stage.addMonsters(800);
  stage.addGems(3000);
  stage.keepShots(300);
  for (int i = 0; i < 300; ++i) stage.frame();  // warm-up: the crowd closes in, shots out, pools and lists grown
  std::vector<double> frames;
  frames.reserve(1000);
  size_t shotsMin = SIZE_MAX, actorsMin = SIZE_MAX;
  long long made = 0;
  const long long before = AllocationCount();
  for (auto _ : state) {
    const double t0 = threadMillis();
    made += stage.frame();
    frames.push_back(threadMillis() - t0);
    shotsMin = std::min(shotsMin, stage.session().unitmanager->projectiles().size());
    actorsMin = std::min(actorsMin, stage.session().unitmanager->actors().size());
  }
  const auto perFrame = [&](long long n) { return static_cast<double>(n) / static_cast<double>(state.iterations()); };
  state.counters["median_ms"] = median(frames);
  state.counters["allocs_per_frame"] = perFrame(AllocationCount() - before - made);
  state.counters["allocs_making_units"] = perFrame(made);
  state.counters["actors_min"] = static_cast<double>(actorsMin);
  state.counters["pickups"] = static_cast<double>(stage.session().unitmanager->ingameobjects().size());
  state.counters["shots_min"] = static_cast<double>(shotsMin);
}
BENCHMARK(BM_StageClassesFrame)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_StageClassesBombFrame(benchmark::State& state) {
  std::vector<double> frames;
  size_t pickups = 0, left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto stage = std::make_unique<Stage>();
    stage->addMonsters(800);
    for (int i = 0; i < 30; ++i) stage->frame();  // the crowd kept at 800 up to the bomb
    Player* hero = stage->player();
    const size_t pickupsBefore = stage->session().unitmanager->ingameobjects().size();
    state.ResumeTiming();
    const double t0 = threadMillis();
    if (hero) hero->Bomb();
    stage->step();
    frames.push_back(threadMillis() - t0);
    state.PauseTiming();
    pickups = stage->session().unitmanager->ingameobjects().size() - pickupsBefore;
    left = stage->session().unitmanager->actors().size();
    stage.reset();
    state.ResumeTiming();
  }
  state.counters["median_ms"] = median(frames);
  state.counters["pickups_left"] = static_cast<double>(pickups);
  state.counters["actors_after"] = static_cast<double>(left);
}
BENCHMARK(BM_StageClassesBombFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
