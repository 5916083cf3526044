/*
 * Shows the splash while the initial data loads, then hands the game to the next mode. init builds
 * the splash and a hidden indicator, loadingupdate starts the clock, and update polls the
 * manager's two flags until route can switch. The gauge and the time-out both measure from
 * prevTime. After a switch only the splash lives on, through handles, until its outro has played.
 */
#include "core/cimode.h"

#include <memory>

#include "core/gamemanager.h"
#include "core/uiUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "net/ConnectionHooks.h"
#include "net/NetworkUi.h"
#include "ui/AnimationPlayer.h"

#ifndef GAME_APP_VERSION
#define GAME_APP_VERSION "0.0.0"
#endif

namespace {

constexpr const char* kGaugePath = "bottom/lodingbar/gauge";
constexpr const char* kVersionPath = "bottomright/Text (TMP)";
constexpr const char* kOutroName = "cioutro";
constexpr double kGaugeSeconds = 0.1;

}  // namespace

cimode::cimode(gamemanager& gm, NetworkUi* ui) : gm_(gm), ui_(ui) {}

std::string cimode::VersionText() { return std::string(GAME_APP_VERSION) + " - " + ClientVersion; }

// Without an engine this stays 0, so elapsed times are 0 too and the time-out cannot fire.
double cimode::realtime() const {
  const engine::Engine* eng = engine::Engine::of(gm_.scene());
  return eng ? eng->clock.realtimeSinceStartup() : 0.0;
}

void cimode::init() {
  gameprocess::init();
  engine::GameObject* main = gm_.uiutil().LoadPrefab(_mainUIPrefabPath);
  MainUI = main;
  if (main) {
    auto* anim = main->AddComponent<AnimationPlayer>();
    anim->Load(OutroClip);
    _anim = anim;
    engine::GameObject* gauge = main->Find(kGaugePath);
    _loadingBar = gauge ? gauge->GetComponent<engine::ui::Image>() : nullptr;
    if (!_loadingBar) engine::log::warning("cimode: no gauge image at ", kGaugePath);
    engine::GameObject* version = main->Find(kVersionPath);
    if (auto* label = version ? version->GetComponent<engine::ui::Label>() : nullptr)
      label->setText(VersionText());
    else
      engine::log::warning("cimode: no version label at ", kVersionPath);
  }
  loadingIndicator = gm_.uiutil().LoadPrefab(gamemanager::LoadingUIPrefabPath);
  if (engine::GameObject* indicator = loadingIndicator.get()) indicator->SetActive(false);
}

void cimode::loadingupdate() {
  // Each call restarts the gauge and the time-out, which both count from here.
  prevTime = realtime();
  gameprocess::loadingupdate();
}

void cimode::update() {
  // Without a gauge the fill counts as complete, so the indicator can still appear.
  const float fill = _loadingBar ? _loadingBar->fillAmount() : 1.0f;
  const bool initialized = gm_.isEndInitialize && gm_.isEndInitialize2;
  if (!initialized) {
    engine::GameObject* indicator = loadingIndicator.get();
    if (fill >= 1.0f && indicator && !indicator->activeSelf()) {
      // Time adds up only while the gauge is full and the indicator hidden. Once the sum passes 3
      // seconds the indicator is shown, and its active state then ends the counting.
      if (loadingTime > INDICATOR_TIME) {
        loadingTime = 0;
        indicator->SetActive(true);
      }
      const engine::Engine* eng = engine::Engine::of(gm_.scene());
      loadingTime += eng ? eng->clock.deltaTime() : 0.0f;
    }
    // The data may never come (a session that died without a popup): lead back to sign-in.
    if (!timedOut_ && realtime() - prevTime > LOADING_TIMEOUT) {
      timedOut_ = true;
      engine::log::error("cimode: no initial data ", LOADING_TIMEOUT, " s after sign-in; back to sign-in");
      if (ui_) ui_->ShowNetworkError();
    }
  } else if (!(ui_ && ui_->GuestWarningOpen())) {
    // A switch releases this object, so update must leave at once and not touch the gauge.
    if (route()) return;
  }
  // Runs while waiting, also under an open guest warning: 0.05 s after prevTime gives 0.5, and 0.1
  // s gives 1.
  if (engine::ui::Image* gauge = _loadingBar.get())
    gauge->setFillAmount(static_cast<float>((realtime() - prevTime) / kGaugeSeconds));
}

bool cimode::route() {
  const int32_t step = gm_.playerStep;
  if (step == 1) {
    // Stage and weapon are set before the switch, so the new mode finds them when it starts. The
    // switch happens even without a player.
    if (gm_.playerinfo) {
      gm_.playerinfo->Stage.setCurrentStageLevel(1);
      gm_.playerinfo->Parts[static_cast<int>(EParts::Weapon)] =
          std::make_shared<ItemInfo>(4, ItemGrade::Common, 1, -1, 1);
    } else {
      engine::log::error("cimode: no player state for the first stage");
    }
    gm_.setmode(gamemanager::GameMode::GameMode);
    outro();
    return true;
  }
  if (step == -1) {
    gm_.setmode(gamemanager::GameMode::LobbyMode);
    outro();
    return true;
  }
  // Step 1 has returned already, so this takes 0 and 2 upwards. No outro plays here: the splash
  // goes at once and CheckDNA is not requested.
  if (step >= 0) {
    gm_.setmode(gamemanager::GameMode::Opening);
    if (engine::GameObject* main = MainUI.get()) main->scene().Destroy(main);
    return true;
  }
  return false;  // no step yet: keep waiting
}

// Runs on the released mode: only the splash and its clip player are touched, and the end
// callback holds nothing of this object.
void cimode::outro() {
  engine::GameObject* main = MainUI.get();
  if (main) {
    AnimationPlayer* anim = _anim.get();
    // The callback gets its own copy of the handle, because the mode may be gone when the clip
    // ends.
    engine::Handle<engine::GameObject> splash = MainUI;
    const bool loaded = anim && anim->clips.count(kOutroName) > 0;
    if (loaded) {
      anim->Play(kOutroName, 0, [splash] {
        if (engine::GameObject* shown = splash.get()) shown->scene().Destroy(shown);
      });
      main->SetAsLastSibling();
    } else {
      // A missing outro must not leave the splash over the new mode.
      engine::log::warning("cimode: the outro does not play; the splash goes at once");
      main->scene().Destroy(main);
    }
  }
  if (gm_.requests)
    gm_.requests->CheckDNA();
  else
    engine::log::warning("cimode: no request path for the DNA totals");
}

// Removes only the indicator. The splash is left alone because outro still needs it after the
// switch.
void cimode::release() {
  if (engine::GameObject* indicator = loadingIndicator.get()) indicator->scene().Destroy(indicator);
}
