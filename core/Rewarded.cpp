/*
 * Drives the engine's ad service for one ad unit and passes its callbacks on to the slots of the
 * current screen. Start configures the service, registers the callbacks and requests the first ad;
 * Update pumps the service on later frames. A hidden ad or a display failure requests the next ad
 * at once, while a load failure requests it after a delay. The callbacks reach this component
 * through a handle and the slots through runSlot, so both the component and the slot's owner may
 * go while an answer is pending.
 */
#include "core/Rewarded.h"

#include <algorithm>
#include <cmath>

#include "core/Settings.h"
#include "core/gamemanager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/AdService.h"

// May be null, so callers check the result before each use.
engine::AdService* Rewarded::service() const { return scene().services().get<engine::AdService>(); }

// Two to the power of the clamped attempt: 1 gives 2 seconds, 3 gives 8, and 6 or more stays at
// 64.
float Rewarded::RetryDelay(int32_t attempt) {
  return std::pow(2.0f, static_cast<float>(std::clamp(attempt, 0, 6)));
}

void Rewarded::Start() {
  if (gamemanager* gm = gameObject()->GetComponent<gamemanager>()) {
    if (StoredSettings* stored = gm->storedSettings()) {
      std::string unit = stored->AdUnitID();
      std::string key = stored->AdSdkKey();
      // An empty stored value leaves the member as it was.
      if (!unit.empty()) AdUnitID = unit;
      if (!key.empty()) SdkKey = key;
    }
  }
  engine::AdService* ads = service();
  if (!ads) {
    engine::log::warning("Rewarded: no ad service; ads are off");
    return;
  }
  ads->callbacks.onInitialized = [] {};
  ads->SetSdkKey(SdkKey);
  ads->InitializeSdk();
  // The handlers must be in place before the first load is requested, or its result would find
  // none.
  registerCallbacks(*ads);
  LoadRewardedAd();
}

void Rewarded::Update() {
  if (engine::AdService* ads = service()) ads->Pump();
}

void Rewarded::OnDestroy() {
  engine::AdService* ads = service();
  if (!ads) return;
  // The service outlives this wrapper: it must not call into it any more.
  auto& c = ads->callbacks;
  c.onLoaded = nullptr;
  c.onLoadFailed = nullptr;
  c.onDisplayed = nullptr;
  c.onClicked = nullptr;
  c.onRevenuePaid = nullptr;
  c.onHidden = nullptr;
  c.onDisplayFailed = nullptr;
  c.onRewardReceived = nullptr;
}

void Rewarded::registerCallbacks(engine::AdService& ads) {
  engine::Handle<Rewarded> self(this);
  ads.callbacks.onLoaded = [self](const std::string&) {
    // A successful load ends the run of failures, so the next failure waits 2 seconds again.
    if (Rewarded* r = self.get()) r->RetryAttempt = 0;
  };
  ads.callbacks.onLoadFailed = [self](const std::string&, int) {
    Rewarded* r = self.get();
    if (!r) return;
    r->runSlot(r->slots_.OnRewardedAdLoadFailed);
    if (!(r = self.get())) return;  // the slot may have ended it
    // Counted before the delay is computed: the first failure raises 0 to 1 and waits 2 seconds.
    ++r->RetryAttempt;
    r->Invoke(
        [self] {
          if (Rewarded* again = self.get()) again->LoadRewardedAd();
        },
        RetryDelay(r->RetryAttempt));
  };
  ads.callbacks.onDisplayed = [](const std::string&) {};
  ads.callbacks.onClicked = [](const std::string&) {};
  ads.callbacks.onRevenuePaid = [](const std::string&, double) {};
  // No slot hears of a display failure, and the retry count stays unchanged.
  ads.callbacks.onDisplayFailed = [self](const std::string&, int) {
    Rewarded* r = self.get();
    if (!r) return;
    engine::log::info("Ad Failed");
    r->LoadRewardedAd();
  };
  ads.callbacks.onHidden = [self](const std::string&) {
    Rewarded* r = self.get();
    if (!r) return;
    engine::log::info("Ad Hidden");
    // The reload comes before the slot because the slot may destroy this component, after which r
    // must not be used.
    r->LoadRewardedAd();
    r->runSlot(r->slots_.OnRewardHidden);
  };
  ads.callbacks.onRewardReceived = [self](const std::string&) {
    Rewarded* r = self.get();
    if (!r) return;
    engine::log::info("Check Reward");
    r->runSlot(r->slots_.OnRewardReceived);
  };
}

void Rewarded::LoadRewardedAd() {
  engine::log::info("Load Rewarded Ad");
  if (engine::AdService* ads = service()) ads->LoadRewardedAd(AdUnitID);
}

void Rewarded::ShowRewardedAd() {
  if (engine::AdService* ads = service())
    ads->ShowRewardedAd(AdUnitID);
  else
    engine::log::warning("Rewarded: no ad service to show an ad");
}

void Rewarded::SetSlots(const engine::Object* owner, AdSlots slots) {
  ClearSlots();
  slots_ = std::move(slots);
  // Tells slots set without an owner, which may run at any time, from slots whose owner has died,
  // which must not.
  owned_ = owner != nullptr;
  if (owner) owner_ = owner->lifetime();
}

void Rewarded::ReleaseSlots(const engine::Object* owner) {
  // The owner check keeps a screen that closes late from clearing the slots of its successor.
  if (owner && owned_ && owner_ == owner->lifetime()) ClearSlots();
}

void Rewarded::ClearSlots() {
  slots_ = {};
  owner_.reset();
  owned_ = false;
}

void Rewarded::runSlot(const std::function<void()>& slot) const {
  if (!slot) return;
  if (owned_ && owner_.gone()) return;  // its screen is gone
  // Replacing slots_ from inside the slot would otherwise destroy the function while it is
  // running.
  auto copy = slot;                     // the slot may set new slots
  copy();
}
