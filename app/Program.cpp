#include "app/Program.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "actors/DamageHud.h"
#include "app/NetworkOptions.h"
#include "app/ScreenCanvas.h"
#include "core/AnswerHooks.h"
#include "core/ExtensionMethod.h"
#include "core/FirebaseManager.h"
#include "core/NetworkPopups.h"
#include "core/NetworkRequests.h"
#include "core/Settings.h"
#include "core/cimode.h"
#include "core/gamemanager.h"
#include "core/openingmode.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "engine/video/VideoPlayer.h"
#include "hud/StageHud.h"
#include "lobby/lobbymode.h"
#include "net/AnswerWaits.h"
#include "net/PacketHandler.h"
#include "net/PacketManager.h"
#include "render/AvartaBehavior.h"
#include "render/BatchTarget.h"
#include "render/Mirror.h"
#include "render/MaterialControl.h"
#include "render/RenderFactory.h"
#include "render/RenderFeatures.h"
#include "render/SpriteMeshRenderer.h"
#include "render/testSpine.h"
#include "render/testplay.h"
#include "render/devtests/ParticleTest.h"
#include "render/devtests/TestForward.h"
#include "render/effects/EffectComponents.h"
#include "skills/EffectPool.h"
#include "skills/SkillScriptCompiler.h"
#include "stage/StageProgram.h"
#include "tutorial/LobbyTutorial.h"
#include "tutorial/StageTutorial.h"
#include "ui/UICollectionView.h"

namespace app {

namespace {

// The platform code the stand-in game services hand out when headless: nobody is there to
// tap the guest warning away.
constexpr const char* kHeadlessPlatformCode = "local-headless-player";
// How long a replayable run's frame waits for one answer (or the sign-in) before it goes on.
constexpr std::chrono::seconds kAnswerBound{5};
constexpr const char* kSignInWait = "the sign-in";

nlohmann::json readSettingsFile(const std::string& path) {
  if (path.empty()) return nlohmann::json::object();
  std::ifstream in(path);
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!in || doc.is_discarded() || !doc.is_object()) {
    engine::log::error("game: the settings file ", path, " is not a JSON object; its settings are not used");
    return nlohmann::json::object();
  }
  return doc;
}

std::filesystem::path storePath() {
  std::filesystem::path path = engine::SettingsStore::defaultPath("game");
  if (path.empty()) engine::log::warning("game: no config folder; settings are kept for this run only");
  return path;
}

}  // namespace

Program::Program(const Options& options)
    : options_(options), services_(options.headless ? kHeadlessPlatformCode : "") {
  store_ = std::make_unique<engine::SettingsStore>(storePath());
  stored_ = std::make_unique<StoredSettings>(*store_);
  compiler_ = std::make_unique<SkillScriptCompiler>();
  analytics_ = std::make_unique<engine::AnalyticsService>(
      store_->path().empty() ? std::filesystem::path() : store_->path().parent_path() / "analytics.jsonl");
  analytics_->autoAvailable = true;
  ads_.fill = options.headless;

  eng_ = std::make_unique<engine::Engine>(
      engine::Engine::Desc{.resourcesRoot = options.resources, .seed = options.seed});
  data_ = std::make_unique<datamanager>(eng_->resources, compiler_.get());
  device_ = engine::GraphicsDevice::create(
      {.width = 720, .height = 1280, .headless = options.headless, .vsync = false});
  if (!device_) return;
  engine::log::info("game: ", device_->width(), " x ", device_->height(), " through the ",
                    device_->videoDriver(), " video driver");
  renderer_ = std::make_unique<engine::Renderer>(device_->backend());
  eng_->services.set(renderer_.get());
  RegisterRenderFeatures(*renderer_);
  renderer_->defaultPipeline = LoadDefaultPipeline(eng_->resources, *renderer_);
  eng_->services.set(&ads_);
  if (!options.headless)
    clipboard_.system = [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; };
  eng_->services.set(&clipboard_);  // the settings popup copies the player id
  eng_->services.set(analytics_.get());
  particles_ = std::make_unique<engine::ParticleRenderHook>(*renderer_, eng_->scene);
  audio_ =
      std::make_unique<engine::AudioSystem>(*eng_, engine::AudioSystem::Desc{.headless = options.headless});
  ui_ = std::make_unique<engine::ui::UiSystem>(eng_->scene);
  ui_->setScreenSize(device_->width(), device_->height());
  ui_->setInput(&input_);
  ui_->attachRenderer(*renderer_);
  uiUtil::UseGameTexts(*ui_);

  engine::ComponentRegistry& registry = eng_->scene.registry();
  engine::ui::registerUiComponents(registry);
  engine::Animator::Register(registry);
  engine::VideoPlayer::Register(registry);
  engine::registerSkeletonComponents(registry);
  engine::registerParticleComponents(registry);
  registerEffectComponents(registry);
  MaterialControl::Register(registry);
  registerLobbyComponents(registry);
  registerCollectionViewComponents(registry);
  // The clip and action previews, for development scenes authored with them.
  AvartaBehavior::Register(registry);
  testSpine::Register(registry);
  testplay::Register(registry);
  pLumix::Mirrors::Mirror::Register(registry);
  ParticleTest::Register(registry);
  TestForward::Register(registry);

  eng_->scene.addHook(engine::FrameStage::Input, [this] {
    input_.beginFrame();
    if (!player_) {
      if (!device_->pollEvents(input_)) eng_->Quit();
      return;
    }
    windowInput_.beginFrame();
    if (!device_->pollEvents(windowInput_)) eng_->Quit();
    player_->apply(eng_->clock.frameCount(), input_, eng_->scene);
  });
  eng_->scene.addHook(engine::FrameStage::Render, [this] {
    if (skipDraw_) {
      renderer_->instancedDraws().Reset();  // what the frame queued is dropped, not drawn later
      return;
    }
    renderer_->renderFrame(eng_->scene.roots());
    device_->Present();
  });

  buildScene();
}

void Program::buildScene() {
  engine::Scene& scene = eng_->scene;
  engine::GameObject* go = scene.CreateObject("gamemanager");
  go->SetActive(false);  // filled first; enabling it runs start-up
  gm_ = go->AddComponent<gamemanager>();
  go->AddComponent<FirebaseManager>();
  gm_->effectPool = go->AddComponent<EffectPool>();
  engine::GameObject* bgm = scene.CreateObject("BGM", go);
  bgm->AddComponent<engine::AudioSource>()->setOutputAudioMixerGroup(engine::MixerGroup::Music);
  // The stage camera hangs under the rig, above and behind the point the rig follows and
  // looking down at it; the screens' canvas stays in front of it wherever it is.
  engine::GameObject* rig = scene.CreateObject("CameraParent");
  engine::GameObject* cameraObject = scene.CreateObject("Main Camera", rig);
  cameraObject->transform()->localPosition = {0, 20, -20};
  cameraObject->transform()->setLocalEulerAngles({45, 0, 0});
  scene.CreateObject("Main Light")->AddComponent<engine::Light>();  // the ground's light block sets it
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  camera->backgroundColor = engine::Color(0, 0, 0, 1);
  engine::GameObject* uiroot = scene.CreateObject("uiroot");
  uiroot->layer = engine::Layers::UI;
  auto* canvas = uiroot->AddComponent<engine::ui::Canvas>();
  canvas->referenceResolution = {1080, 1920};
  canvas->setWorldCamera(camera);
  canvas->planeDistance = app::kScreenCanvasDistance;  // in front of the actors, so it covers them
  // The stage's bars and banners go under this node, over the whole root.
  engine::GameObject* hud = scene.CreateObject("hud", uiroot);
  hud->layer = engine::Layers::UI;
  engine::ui::RectTransform::ensure(hud)->stretchToParent();
  damageNumbers_ = std::make_unique<DamageHudPool>(eng_->resources, scene, hud);
  eng_->services.set(damageNumbers_.get());

  gm_->Bind(*data_, *stored_);
  gm_->platform = this;
  texts_ = std::make_unique<ExtensionMethod>(*eng_, gm_->LocalSettings, data_->i18n);

  MainThreadExecutor executor(eng_->mainThread);
  handler_ = std::make_unique<PacketHandler>(executor, gm_->packetState);
  packets_ = std::make_unique<PacketManager>(*handler_);
  popups_ = std::make_unique<NetworkPopups>(*gm_);
  popups_->startSignIn = [this] { gm_->LoginProcess(); };
  guests_ = std::make_unique<StoredGuestIds>(*stored_, executor);
  NetworkConfig config = MakeNetworkConfig(options_, readSettingsFile(options_.settings));
  network_ = std::make_unique<NetworkManager>(config, *packets_, *handler_, executor, *popups_, *guests_);
  if (options_.headless && options_.fast) {
    waits_ = std::make_unique<AnswerWaits>(kAnswerBound);
    network_->SetAnswerWaits(waits_.get());
    eng_->mainThread.holdOtherThreads(true);
  }
  requests_ = std::make_unique<NetworkRequests>(*network_);
  tutorialRequests_ = std::make_unique<NetworkTutorialRequests>(*network_);
  lobbyRequests_ = std::make_unique<NetworkLobbyRequests>(*network_);
  gm_->requests = requests_.get();
  InstallAnswerHooks(handler_->hooks(), *gm_, *requests_);
  registerModes();

  go->SetActive(true);
}

void Program::registerModes() {
  using Mode = gamemanager::GameMode;
  gamemanager& gm = *gm_;
  gm.SetModeFactory(Mode::CIMode, [&gm, this] { return std::make_unique<cimode>(gm, popups_.get()); });
  gm.SetModeFactory(Mode::Opening, [&gm, this] { return std::make_unique<openingmode>(gm, &input_); });
  gm.SetModeFactory(Mode::LobbyMode, [&gm, this] {
    auto lobby = std::make_unique<lobbymode>(gm, lobbyRequests_.get());
    // A test's clock: its start, moved on by the frames run since, so a replay shows the same
    // countdowns (and the text atlas holds the same glyphs in the same places).
    if (options_.now) {
      const int64_t start = *options_.now;
      engine::Engine* eng = eng_.get();
      lobby->utcNow = [start, eng] {
        const auto since = std::chrono::duration<double>(eng->clock.unscaledTime());
        return std::chrono::system_clock::time_point(std::chrono::seconds(start)) +
               std::chrono::duration_cast<std::chrono::system_clock::duration>(since);
      };
    }
    useLobbyTutorial(*lobby, gm, &input_, tutorialRequests_.get());
    return lobby;
  });
  gm.SetModeFactory(Mode::GameMode, [&gm, this] {
    StageParts parts;
    // A fast run counts the revive offer in frames, so a replay fails on the same frame.
    if (options_.fast)
      parts.makeReviveTimer = [this] { return std::make_unique<ClockReviveTimer>(*eng_); };
    // A failed challenge goes back to the lobby's challenge page.
    parts.setLobbyPage = [&gm](int32_t page) {
      auto* lobby = dynamic_cast<lobbymode*>(gm.currentgameprocess.get());
      NestedScrollManager* pager = lobby ? lobby->NM.get() : nullptr;
      if (pager)
        pager->targetPage = static_cast<ELobbyPage>(page);
      else
        engine::log::warning("stage: no lobby pager; the lobby opens on its first page");
    };
    useStageHud(parts, gm, network_.get());
    useStageTutorial(parts, gm, &input_, tutorialRequests_.get());
    return makeStageMode(gm, &input_, std::move(parts));
  });
}

Program::~Program() {
  // Both post into the engine's queue and read the manager: they stop first.
  worker_.Stop();
  network_.reset();
  if (eng_) {
    eng_->services.set<engine::AdService>(nullptr);
    eng_->services.set<engine::AnalyticsService>(nullptr);
    eng_->services.set<DamageHudPool>(nullptr);
    eng_->services.set<engine::Vibration>(nullptr);
    eng_->services.set<engine::Clipboard>(nullptr);
  }
  damageNumbers_.reset();  // its numbers are scene objects: before the scene goes
  BatchTarget::Unbind();
  SpriteMeshRenderer::Reset();
  RenderFactory::Reset();
  if (ui_) ui_->detachRenderer();
  ui_.reset();
  audio_.reset();
  particles_.reset();
  if (eng_) eng_->services.set<engine::Renderer>(nullptr);
  // The scene (and the manager in it) goes with the engine, before the tables and settings.
  eng_.reset();
}

void Program::playInput(inputscript::Script script) { player_ = std::make_unique<InputPlayer>(std::move(script)); }

void Program::step() {
  const float delta = 1.0f / static_cast<float>(fps_);
  if (options_.fast) {
    fastFrame(delta);
  } else {
    eng_->runRealtime(1, fps_);
  }
}

// A replayable frame starts only once every answer it could see is queued for it.
void Program::fastFrame(float delta) {
  if (waits_) {
    waits_->waitUntilQueued();
    eng_->mainThread.releaseHeld();  // what came in before this frame, never what comes during it
  }
  eng_->runFrame(delta);
}

int Program::run() {
  if (options_.fast) {
    const float delta = 1.0f / static_cast<float>(fps_);
    for (int i = 0; (options_.frames < 0 || i < options_.frames) && !eng_->quitRequested(); ++i) {
      // Nobody watches a fast headless run: only its last frame, the screenshot, is drawn.
      skipDraw_ = options_.headless && options_.frames >= 0 && i + 1 < options_.frames;
      fastFrame(delta);
    }
    skipDraw_ = false;
  } else {
    eng_->runRealtime(options_.frames, fps_);
  }
  engine::log::info("game: ran ", eng_->clock.frameCount(), " frames");
  if (!options_.screenshot.empty() && !device_->writePng(options_.screenshot)) return 1;
  return 0;
}

// ---- start-up steps

void Program::ApplyEngineSettings() {
  // 60 frames a second is the pacing of run(); the device keeps running in the background
  // and keeps the screen awake; the pointer is one finger; there is no physics to step.
  fps_ = 60;
}

void Program::InitVibration() {
  applyVibrationSwitch(stored_->readLocalSettings(engine::detectSystemLanguage()), vibration_);
  eng_->services.set(&vibration_);  // the pager's tabs and the player's hits reach it here
}

// A player's run logs nothing; --log-level asks for the log.
void Program::DisableLog() {
  if (!options_.logLevelGiven) engine::Log::setEnabled(false);
}

void Program::LoadTables() {
  data_->load();
  if (!data_->loadProblems().empty())
    engine::log::warning("game: ", data_->loadProblems().size(),
                         " problems in the content; check_content lists them");
}

Settings Program::ReadLocalSettings() { return stored_->readLocalSettings(engine::detectSystemLanguage()); }

void Program::InitRenderers() {
  BatchTarget::Bind(*eng_);
  SpriteMeshRenderer::init();
  RenderFactory::init();
}

void Program::ActivateGameServices() { services_.Activate(); }

void Program::LoginGooglePlayGames() {
  if (!network_) return;
  // The id is read here, on the main thread; the sign-in blocks on the worker.
  const std::string uuid = guests_->uuid();
  if (waits_) waits_->begin(kSignInWait);
  worker_.Post([this, uuid] {
    // Also when the sign-in throws: the connect it started is owed its server's key by then,
    // so the frames' wait goes on unbroken.
    struct Ended {
      AnswerWaits* waits;
      ~Ended() {
        if (waits) waits->end(kSignInWait);
      }
    } ended{waits_.get()};
    RunSignIn(services_,
              {.guest = [this](const std::string& id) { return network_->GuestLoginProcess(id); },
               .platform = [this](const std::string& code,
                                  const std::string& id) { return network_->GoogleLoginProcess(code, id); }},
              uuid);
  });
}

void Program::CheckStatus() {
  if (network_) network_->CheckStatus();
}

}  // namespace app
