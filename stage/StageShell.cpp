/*
 * Serves a running stage's requests by passing them straight to the game manager, which is looked
 * up again at each call, so a UI root, camera or player record replaced meanwhile is picked up.
 * Parts checked for null answer with nothing, false or zero, in several cases with a warning. The
 * scene, the UI helper and the sound calls are used without a check and must be there for as long
 * as the stage runs.
 */
#include "stage/StageShell.h"

#include "core/ExtensionMethod.h"
#include "core/Rewarded.h"
#include "core/gamemanager.h"
#include "core/uiUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Input.h"
#include "stage/gamemode.h"

void GameStageShell::showLoadingBack(bool shown) {
  engine::GameObject* root = gm_.uiroot.get();
  if (!root) {
    engine::log::warning("stage: no UI root; \"LoadingBack\" is not shown");
    return;
  }
  engine::GameObject* back = root->Find(gamemode::kLoadingBackLayout);
  // Only a request to show makes the layout; hiding one that does not exist loads nothing. Once
  // found under the root, the same object is switched on and off again.
  if (!back && shown) back = gm_.uiutil().LoadPrefab(gamemode::kLoadingBackLayout);
  if (back) back->SetActive(shown);
}

engine::Handle<engine::GameObject> GameStageShell::loadLayout(const std::string& path, const std::string& parent) {
  engine::GameObject* o = parent.empty() ? gm_.uiutil().LoadPrefab(path) : gm_.uiutil().LoadPrefab(path, parent);
  if (!o && !parent.empty()) engine::log::warning("stage: no layout \"", path, "\" under \"", parent, "\"");
  return engine::Handle<engine::GameObject>(o);
}

void GameStageShell::destroyAfter(engine::Handle<engine::GameObject> object, float seconds) {
  // The handle is resolved now, so an object that is already gone is skipped and only a live one
  // gets the delayed destroy.
  if (engine::GameObject* o = object.get()) gm_.scene().Destroy(o, seconds);
}

void GameStageShell::playOneShot(const std::string& name, engine::Vector3 at, bool stop, float pitch) {
  gm_.PlayOneShot(name, at, stop, pitch);
}

void GameStageShell::playBgm(const std::string& name) { gm_.PlayBgm(name); }

engine::Vector3 GameStageShell::mainCameraPosition() const {
  const engine::GameObject* cam = gm_.mainCamera.get();
  return cam ? cam->transform()->position() : engine::Vector3::zero();
}

void GameStageShell::requestDna() {
  if (gm_.requests)
    gm_.requests->CheckDNA();
  else
    engine::log::warning("stage: no network; the DNA values are not asked for");
}

std::string GameStageShell::localize(const std::string& key) const {
  return ExtensionMethod::Localize(gm_.scene(), key);
}

bool GameStageShell::pointerHeld() const { return input_ && input_->pointerHeld; }
bool GameStageShell::pointerDown() const { return input_ && input_->pointerDown; }

void GameStageShell::setStageScreens(std::weak_ptr<IStageScreens> screens) { gm_.stageScreens = std::move(screens); }

int32_t GameStageShell::revivalCoins() const { return gm_.playerinfo ? gm_.playerinfo->RevivalCoin : 0; }

int32_t GameStageShell::gems() const { return gm_.playerinfo ? gm_.playerinfo->Gem : 0; }

float GameStageShell::bestTime(int32_t stage) const {
  if (!gm_.playerinfo) return 0.0f;
  const std::vector<float>& best = gm_.playerinfo->Stage.TimeInSeconds;
  // Stages count from 1 and the list from 0: with three entries, stage 3 reads index 2, while 0
  // and 4 both warn and give 0. The test against 1 runs first, so the cast never sees a negative
  // number.
  if (stage < 1 || static_cast<size_t>(stage) > best.size()) {
    engine::log::warning("stage: no stored best time for stage ", stage, "; 0 is shown");
    return 0.0f;
  }
  return best[static_cast<size_t>(stage) - 1];
}

// True means only that the ad was asked for; the reward arrives later through `rewarded`. On false
// neither callback is kept, so the caller must go on by itself.
bool GameStageShell::showRewardedAd(const engine::Object* owner, std::function<void()> rewarded,
                                    std::function<void()> hidden) {
  Rewarded* ads = gm_.RewardedADs;
  if (!ads) {
    engine::log::warning("stage: no rewarded ads; the ad revive is not offered");
    return false;
  }
  // The slots are filled before the ad starts, so that no result can arrive ahead of its
  // callbacks.
  ads->SetSlots(owner, {.OnRewardHidden = std::move(hidden), .OnRewardReceived = std::move(rewarded)});
  ads->ShowRewardedAd();
  return true;
}

void GameStageShell::returnToLobby() {
  if (gm_.setmode)
    gm_.setmode(gamemanager::GameMode::LobbyMode);
  else
    engine::log::warning("stage: no mode switch; the stage stays");
}
