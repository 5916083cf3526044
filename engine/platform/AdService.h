#pragma once
// The rewarded-ad service: a local stand-in for an ad-mediation service, with its calls and
// callbacks, scripted by tests and by headless runs.
//
//   engine::AdService ads;                          // the owner registers it:
//   eng.services.set<engine::AdService>(&ads);      //   and clears it on exit
//   ads.callbacks.onLoaded = [](const std::string& unit) { ... };
//   ads.SetSdkKey(key); ads.InitializeSdk();
//   ads.LoadRewardedAd(unit);                       // recorded; answered by the script:
//   ads.DeliverLoadFailed(unit, -1);                // runs the callback, here and now
//
// With `fill` on (headless play), a load is answered "loaded" and a show "displayed,
// reward received, hidden" on the next Pump(); tests leave it off and deliver by hand.
// Main thread only: callbacks run on the thread that delivers them.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"

namespace engine {

class AdService {
 public:
  struct Callbacks {
    std::function<void()> onInitialized;
    std::function<void(const std::string& unit)> onLoaded;
    std::function<void(const std::string& unit, int errorCode)> onLoadFailed;
    std::function<void(const std::string& unit)> onDisplayed;
    std::function<void(const std::string& unit)> onClicked;
    std::function<void(const std::string& unit, double revenue)> onRevenuePaid;
    std::function<void(const std::string& unit)> onHidden;
    std::function<void(const std::string& unit, int errorCode)> onDisplayFailed;
    std::function<void(const std::string& unit)> onRewardReceived;
  };

  Callbacks callbacks;
  bool fill = false;

  void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
  const std::string& sdkKey() const { return sdkKey_; }
  void InitializeSdk();
  bool initialized() const { return initialized_; }

  void LoadRewardedAd(const std::string& unit);
  void ShowRewardedAd(const std::string& unit);

  // What was asked, in order: "load:<unit>", "show:<unit>", "init".
  const std::vector<std::string>& requests() const { return requests_; }
  int loadCount() const { return loads_; }
  int showCount() const { return shows_; }

  // The script: each runs its callback at once, when one is set.
  void DeliverInitialized();
  void DeliverLoaded(const std::string& unit);
  void DeliverLoadFailed(const std::string& unit, int errorCode);
  void DeliverDisplayed(const std::string& unit);
  void DeliverClicked(const std::string& unit);
  void DeliverRevenuePaid(const std::string& unit, double revenue);
  void DeliverHidden(const std::string& unit);
  void DeliverDisplayFailed(const std::string& unit, int errorCode);
  void DeliverRewardReceived(const std::string& unit);

  // With `fill`: answers what was asked since the last Pump.
  void Pump();

  LifeToken lifetime() const { return life_.token(); }

 private:
  std::string sdkKey_;
  bool initialized_ = false;
  std::vector<std::string> requests_;
  std::vector<std::function<void()>> pending_;
  int loads_ = 0;
  int shows_ = 0;
  Lifetime life_;
};

}  // namespace engine
