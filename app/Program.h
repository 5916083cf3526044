#pragma once
// The program: the engine, the window (or its headless stand-in), the first scene with the
// application object, the UI, the network client and the sign-in thread, in one object.
//
//   app::Program program(options);
//   if (!program.ok()) return 1;            // no device (logged)
//   return program.run();                    // the frames, then the screenshot
//
// The first scene: "gamemanager" (the application object, analytics, the effect pool, the
// child "BGM"), "CameraParent", "uiroot" (the root canvas, 1080 x 1920) and "Main Camera".
// Start-up runs when the application object is enabled at the end of construction. Going
// down, the sign-in thread is joined and the socket pool stopped before the engine goes
// (both post into its queue), and the scene goes before the tables and settings it reads.

#include <functional>
#include <memory>

#include "app/GameServices.h"
#include "app/InputPlayer.h"
#include "app/StoredGuestIds.h"
#include "app/Options.h"
#include "app/SignIn.h"
#include "core/IStartupPlatform.h"
#include "engine/core/Engine.h"
#include "engine/platform/AdService.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Vibration.h"
#include "engine/render/Input.h"

class AnswerWaits;
class DamageHudPool;
class datamanager;
class ExtensionMethod;
class NetworkManager;
class NetworkRequests;
class NetworkTutorialRequests;
class NetworkLobbyRequests;
class NetworkPopups;
class PacketHandler;
class PacketManager;
class SkillScriptCompiler;
class StoredSettings;
class gamemanager;

namespace engine {
class AudioSystem;
class GraphicsDevice;
class ParticleRenderHook;
class Renderer;
namespace ui {
class UiSystem;
}
}  // namespace engine

namespace app {

class Program : public IStartupPlatform {
 public:
  explicit Program(const Options& options);
  ~Program() override;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool ok() const { return gm_ != nullptr; }
  // Runs --frames frames (or until quit), writes --screenshot; the exit status.
  int run();
  // One frame of the run's pacing (benchmarks and tests step it themselves).
  void step();
  // From the next frame on, the script's steps replace the window's events.
  void playInput(inputscript::Script script);

  engine::Engine& engine() { return *eng_; }
  gamemanager& manager() { return *gm_; }
  NetworkPopups& popups() { return *popups_; }

  // IStartupPlatform.
  void ApplyEngineSettings() override;
  void InitVibration() override;
  void DisableLog() override;
  void LoadTables() override;
  Settings ReadLocalSettings() override;
  void InitRenderers() override;
  void ActivateGameServices() override;
  void LoginGooglePlayGames() override;
  void CheckStatus() override;

 private:
  void buildScene();
  void registerModes();
  void fastFrame(float delta);

  Options options_;
  int fps_ = 60;
  bool skipDraw_ = false;  // this frame is run but not drawn
  // Read by the scene's objects: made before the engine, so they go after it.
  std::unique_ptr<engine::SettingsStore> store_;
  std::unique_ptr<StoredSettings> stored_;
  std::unique_ptr<SkillScriptCompiler> compiler_;
  std::unique_ptr<datamanager> data_;
  std::unique_ptr<engine::AnalyticsService> analytics_;
  engine::AdService ads_;
  engine::Vibration vibration_;
  engine::Clipboard clipboard_;  // the desktop's, once there is a window
  LocalGameServices services_;
  engine::Input input_;
  engine::Input windowInput_;  // the window's events while a script plays: only its quit is read
  std::unique_ptr<InputPlayer> player_;

  std::unique_ptr<engine::Engine> eng_;
  std::unique_ptr<engine::GraphicsDevice> device_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::ParticleRenderHook> particles_;
  std::unique_ptr<engine::AudioSystem> audio_;
  std::unique_ptr<engine::ui::UiSystem> ui_;
  std::unique_ptr<ExtensionMethod> texts_;
  std::unique_ptr<DamageHudPool> damageNumbers_;  // every stage of the run shows its hits here
  gamemanager* gm_ = nullptr;

  std::unique_ptr<PacketHandler> handler_;
  std::unique_ptr<PacketManager> packets_;
  std::unique_ptr<NetworkPopups> popups_;
  std::unique_ptr<StoredGuestIds> guests_;
  // A replayable run (--headless --fast): what a frame waits for before it starts.
  std::unique_ptr<AnswerWaits> waits_;
  std::unique_ptr<NetworkManager> network_;
  std::unique_ptr<NetworkRequests> requests_;
  std::unique_ptr<NetworkTutorialRequests> tutorialRequests_;
  std::unique_ptr<NetworkLobbyRequests> lobbyRequests_;
  SignInWorker worker_;
};

}  // namespace app
