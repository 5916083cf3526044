#pragma once
// The application as a running stage sees it, over the game manager: layouts under the UI
// root, the UI root's "LoadingBack", sound, texts, the pointer and the result-screen slot.
//
//   GameStageShell shell(gm, &input);            // input: the program's pointer state
//   gamemode mode(StageWorld{engine, data, shell, rig, playerState}, parts, start);
//
// The UI root's "LoadingBack" is made from the layout of that name the first time it is
// shown when the root has no such child. The manager must outlive the shell.

#include "stage/StageParts.h"

class gamemanager;
namespace engine {
struct Input;
}

class GameStageShell final : public IStageShell {
 public:
  GameStageShell(gamemanager& gm, const engine::Input* input) : gm_(gm), input_(input) {}

  void showLoadingBack(bool shown) override;
  engine::Handle<engine::GameObject> loadLayout(const std::string& path, const std::string& parent = {}) override;
  void destroyAfter(engine::Handle<engine::GameObject> object, float seconds) override;
  void playOneShot(const std::string& name, engine::Vector3 at, bool stop, float pitch) override;
  void playBgm(const std::string& name) override;
  engine::Vector3 mainCameraPosition() const override;
  void requestDna() override;
  std::string localize(const std::string& key) const override;
  bool pointerHeld() const override;
  bool pointerDown() const override;
  void setStageScreens(std::weak_ptr<IStageScreens> screens) override;
  int32_t revivalCoins() const override;
  int32_t gems() const override;
  float bestTime(int32_t stage) const override;
  bool showRewardedAd(const engine::Object* owner, std::function<void()> rewarded,
                      std::function<void()> hidden) override;
  void returnToLobby() override;

 private:
  gamemanager& gm_;
  const engine::Input* input_;
};
