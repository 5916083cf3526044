// gamemanager: start-up, the mode switch, the frame driver and the reply watchdog.
#include <cmath>
#include <utility>

#include "core/ExtensionMethod.h"
#include "core/Rewarded.h"
#include "core/gamemanager.h"
#include "core/uiUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "net/NetworkUi.h"
#include "render/Ka7VelRenderer.h"
#include "render/RenderFactory.h"
#include "render/SpriteMeshRenderer.h"

namespace {

// The first instance while it lives; a test's manager that is gone frees the place.
engine::Handle<gamemanager>& instanceSlot() {
  // Being a handle, this reads as empty once its manager is destroyed; a plain pointer would
  // dangle, and both Instance() and the test at the top of Startup() rely on the empty reading.
  static engine::Handle<gamemanager> instance;
  return instance;
}

const char* modeName(gamemanager::GameMode mode) {
  switch (mode) {
    case gamemanager::GameMode::None: return "None";
    case gamemanager::GameMode::CIMode: return "CIMode";
    case gamemanager::GameMode::LobbyMode: return "LobbyMode";
    case gamemanager::GameMode::GameMode: return "GameMode";
    case gamemanager::GameMode::Opening: return "Opening";
    case gamemanager::GameMode::Total: return "Total";
  }
  // Reached by values cast from outside the enum; SwitchMode logs the name before it checks the
  // range.
  return "unknown";
}

constexpr const char* kRetryLabelPath = "panel/btn_bottom/btn_yes/Label";

void show(engine::GameObject* ui, bool shown) {
  if (ui) ui->SetActive(shown);
}

}  // namespace

gamemanager* gamemanager::Instance() { return instanceSlot().get(); }

// Without a platform (tests of the manager's other parts) there is no start-up to run.
void gamemanager::OnEnable() {
  if (platform) Startup();
}

// No further Update will free the modes still waiting in the list, so they go here.
void gamemanager::OnDestroy() { releasedModes_.clear(); }

void gamemanager::Startup() {
  if (instanceSlot() || startedUp_) return;  // a second enable, of this or another instance
  // Claimed before the other steps, so code they call already finds this manager through
  // Instance(), and a nested start-up returns at the test above.
  instanceSlot() = engine::Handle<gamemanager>(this);
  startedUp_ = true;

  if (platform) {
    platform->ApplyEngineSettings();
    platform->InitVibration();
    platform->DisableLog();
    platform->LoadTables();
    LocalSettings = platform->ReadLocalSettings();
  }
  // A missing object is logged and start-up goes on, so users of these three handles must cope
  // with an empty one.
  cameraParent = scene().FindByName("CameraParent");
  uiroot = scene().FindByName("uiroot");
  mainCamera = scene().FindByName("Main Camera");
  if (!cameraParent) engine::log::error("gamemanager: no object named CameraParent in the scene");
  if (!uiroot) engine::log::error("gamemanager: no object named uiroot in the scene");
  if (!mainCamera) engine::log::error("gamemanager: no object named Main Camera in the scene");
  if (!gameObject()->GetComponent<engine::MainThreadDrain>())
    gameObject()->AddComponent<engine::MainThreadDrain>();
  if (!RewardedADs) RewardedADs = gameObject()->AddComponent<Rewarded>();
  if (platform) platform->InitRenderers();
  // With SwitchMode behind setmode, the first mode's init() runs inside this call. The scene
  // handles and local settings are ready by then, but this method has not yet set the BGM source,
  // made the player's state or loaded the watchdog's layouts.
  setmode(GameMode::CIMode);
  if (engine::GameObject* bgm = gameObject()->Find("BGM"))
    bgmaudioSource = bgm->GetComponent<engine::AudioSource>();
  if (!bgmaudioSource) engine::log::warning("gamemanager: no audio source on the child BGM");
  if (data_ && stored_) MakePlayerInfo();
  loadWatchdogLayouts();
  LoginProcess();
}

void gamemanager::loadWatchdogLayouts() {
  LoadingUI = uiutil().LoadPrefab(LoadingUIPrefabPath);
  show(LoadingUI.get(), false);
  NetworkErrorUI = uiutil().LoadPrefab(NetworkUi::popupNetworkErrorPrefabPath);
  engine::GameObject* popup = NetworkErrorUI.get();
  if (!popup) return;
  engine::GameObject* node = popup->Find(NetworkUi::popupNetworkErrorButtonTransformPath);
  if (auto* button = node ? node->GetComponent<engine::ui::Button>() : nullptr) {
    button->onClick.RemoveAllListeners();
    // The listener holds a handle instead of `this`, so a click after the manager is gone does
    // nothing.
    button->onClick.AddListener([self = self_] {
      if (gamemanager* gm = self.get()) gm->RetryAfterNetworkError();
    });
  } else {
    engine::log::warning("gamemanager: no button at ", NetworkUi::popupNetworkErrorButtonTransformPath,
                         " in the network-error popup");
  }
  show(popup, false);
  SetNetworErrorUI();
}

void gamemanager::SetNetworErrorUI() {
  engine::GameObject* popup = NetworkErrorUI.get();
  if (!popup) return;
  // The English text is itself the key passed to Localize. Labels are looked up on every call, so
  // calling again refreshes the texts, and a missing label costs only its own text.
  const std::pair<const char*, const char*> texts[] = {
      {NetworkUi::popupNetworkErrorTitleTransformPath, "NETWORK ERROR"},
      {NetworkUi::popupNetworkErrorDetailTransformPath,
       "Unable to connect to the Internet. Please check your connection status and try again."},
      {kRetryLabelPath, "Try Again"},
  };
  for (const auto& [path, key] : texts) {
    engine::GameObject* node = popup->Find(path);
    auto* label = node ? node->GetComponent<engine::ui::Label>() : nullptr;
    if (label)
      label->setText(ExtensionMethod::Localize(*this, key));
    else
      engine::log::warning("gamemanager: no label at ", path, " in the network-error popup");
  }
}

void gamemanager::RetryAfterNetworkError() {
  // Without this the popup would come straight back: LastPacketTime is already past
  // ACTIVE_ERROR_TIME, and only a set flag makes runWatchdog reset it.
  bIsPacketReceived() = true;
  show(NetworkErrorUI.get(), false);
  if (ILobbyOperations* lobbyMode = lobby()) lobbyMode->ClearDisableBuy();
  if (platform) platform->CheckStatus();
}

void gamemanager::LoginProcess() {
  if (!platform) return;
  platform->ActivateGameServices();
  LoginGooglePlayGames();
}

void gamemanager::LoginGooglePlayGames() {
  if (platform) platform->LoginGooglePlayGames();
}

// ---- modes

void gamemanager::SetModeFactory(GameMode mode, ModeFactory factory) {
  const int index = static_cast<int>(mode);
  // Accepts 1 to 4. Total is the array's size, so index 5 would write past its end. An empty
  // factory is stored too, and SwitchMode then treats that mode as having none.
  if (index <= static_cast<int>(GameMode::None) || index >= static_cast<int>(GameMode::Total)) {
    engine::log::warning("gamemanager: no mode object can be made for mode ", index);
    return;
  }
  modeFactories_[index] = std::move(factory);
}

void gamemanager::SwitchMode(GameMode mode) {
  if (currentgameprocess) {
    // Kept until the next frame: the caller may be running on it.
    releasedModes_.push_back(std::move(currentgameprocess));
    // During release() currentgameprocess is already empty while currentmode still names the old
    // mode, so getGameMode() gives nullptr there.
    releasedModes_.back()->release();
  }
  currentgameprocess.reset();
  currentmode = mode;
  const int index = static_cast<int>(mode);
  engine::log::info("setmode: ", modeName(mode));
  // Switching to None ends here on purpose, with the old mode released and nothing current. The
  // test also keeps an out-of-range value from indexing the factories.
  if (index <= static_cast<int>(GameMode::None) || index >= static_cast<int>(GameMode::Total)) return;
  const ModeFactory& factory = modeFactories_[index];
  std::unique_ptr<gameprocess> next = factory ? factory() : nullptr;
  if (!next) {
    engine::log::error("gamemanager: no mode object for mode ", index, "; no mode is current");
    return;
  }
  currentgameprocess = std::move(next);
  // Comes after the assignment so that init() can already reach its own mode through the manager.
  // If the factory gave nothing, currentmode keeps the new value with no object, and Update
  // returns early.
  currentgameprocess->init();
}

gameprocess* gamemanager::getGameMode() const {
  return currentmode == GameMode::GameMode ? currentgameprocess.get() : nullptr;
}

// ---- the frame

void gamemanager::Render() {
  RenderFactory::Render();
  SpriteMeshRenderer::Render();
  SpriteMeshRenderer::setIsCleared(false);
}

void gamemanager::Update() {
  // Safe to free at this point because no mode's code is running yet in this frame.
  releasedModes_.clear();
  SpriteMeshRenderer::Clear();
  if (Ka7VelRenderer* dynamic = RenderFactory::dynamicRenderer()) dynamic->Clear();
  gameprocess* mode = currentgameprocess.get();
  if (!mode) return;
  // A loading frame ends without drawing, the sound sweep or the watchdog, so LastPacketTime
  // stands still. The first update() comes in the frame after the flag drops.
  if (mode->isLoading()) {
    mode->loadingupdate();
    return;
  }
  mode->update();  // may switch the mode: `mode` is not touched again
  Render();
  DeactivateIdleSources();
  // Reads the mode as update() left it, so a switch made during this frame already counts.
  if (currentmode == GameMode::CIMode) return;
  runWatchdog();
}

// Adds up the time while the flag is false. With frames of 0.5 s, the sixth brings LastPacketTime
// to 3.0, which is not yet over the limit; the seventh, at 3.5, shows LoadingUI, and the
// twenty-first, at 10.5, shows the error popup as well.
void gamemanager::runWatchdog() {
  if (bIsPacketReceived().load()) {
    LastPacketTime = 0;
    // Hides the loading layout only; an error popup already open stays until
    // RetryAfterNetworkError hides it.
    show(LoadingUI.get(), false);
    return;
  }
  // Unscaled: a request left unanswered while the stage is paused is still reported.
  const engine::Engine* eng = engine::Engine::of(scene());
  LastPacketTime += eng ? eng->clock.unscaledDeltaTime() : 0.0f;
  if (LastPacketTime > ACTIVE_LOADING_TIME) {
    engine::log::error("LastPacketTime:", LastPacketTime);
    if (engine::GameObject* loading = LoadingUI.get()) {
      loading->SetActive(true);
      loading->SetAsLastSibling();
    }
  }
  if (LastPacketTime > ACTIVE_ERROR_TIME) {
    if (engine::GameObject* popup = NetworkErrorUI.get()) {
      // Handled after LoadingUI, so the popup ends up as the later sibling. Both moves repeat each
      // frame, which keeps them behind no sibling added in the meantime.
      popup->SetActive(true);
      popup->SetAsLastSibling();
    }
  }
}

// ---- spent effects

void gamemanager::DestroyGameObject(const std::string& filename, engine::GameObject* effect, float waittime) {
  if (!effect) return;
  if (!(waittime > 0)) waittime = 0;  // negative or NaN
  StartRoutine(ReturnEffect(filename, engine::Handle<engine::GameObject>(effect), waittime));
}

// The name is taken by value and the effect by handle because the coroutine outlives the call: a
// reference could dangle, and the effect may be destroyed during the wait.
engine::Routine gamemanager::ReturnEffect(std::string filename, engine::Handle<engine::GameObject> effect,
                                          float waittime) {
  // Even a zero wait gives up one frame, so the effect is not handed back inside the caller's own
  // call.
  if (waittime > 0)
    co_await engine::WaitForSeconds{waittime};
  else
    co_await engine::NextFrame{};
  engine::GameObject* spent = effect.get();
  if (!spent) co_return;
  if (effectPool) {
    effectPool->DestroyPrefab(filename, spent);
  } else {
    engine::log::warning("gamemanager: no effect pool for ", filename, "; the effect is destroyed");
    scene().Destroy(spent);
  }
}
