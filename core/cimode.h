#pragma once
// The splash and loading screen: the splash layout with its gauge and version label, the
// wait for both halves of the initial data, then the route into the game by playerStep.
//
//   gm.SetModeFactory(GameMode::CIMode, [&] { return std::make_unique<cimode>(gm, &popups); });
//
// Routing: step 1 starts tutorial stage 1 with the starter weapon, -1 the lobby, other
// values of 0 or more the opening video, values below -1 wait. The lobby and the stage are
// entered under the splash, which plays its outro on top and is destroyed when the outro
// ends (the outro outlives this mode). An open guest-login warning holds the route. If the
// initial data has not arrived 15 s of real time after loading, the network-error popup
// (back to sign-in) shows, once per loading screen.

#include <string>

#include "core/gameprocess.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
}
}  // namespace engine

class AnimationPlayer;
class NetworkUi;
class gamemanager;

class cimode : public gameprocess {
 public:
  static constexpr float INDICATOR_TIME = 3.0f;
  static constexpr double LOADING_TIMEOUT = 15.0;
  static constexpr const char* OutroClip = "ui/Animations/cioutro";

  // ui: the popups (the guest warning, the time-out); nullptr in tests without them.
  cimode(gamemanager& gm, NetworkUi* ui);

  void init() override;
  void loadingupdate() override;
  void update() override;
  void release() override;

  // "<application version> - <protocol version>".
  static std::string VersionText();

  engine::Handle<engine::GameObject> MainUI;
  engine::Handle<engine::GameObject> loadingIndicator;
  engine::Handle<AnimationPlayer> _anim;
  float loadingTime = 0;
  std::string _mainUIPrefabPath = "demo_Loding";
  double prevTime = 0;
  engine::Handle<engine::ui::Image> _loadingBar;

 private:
  // True when the mode was switched (this object is released).
  bool route();
  void outro();
  double realtime() const;

  gamemanager& gm_;
  NetworkUi* ui_;
  bool timedOut_ = false;
};
