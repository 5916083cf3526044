#pragma once
// The rewarded-ad wrapper: starts the ad service on its first frame, keeps one ad loaded
// for its unit, retries failed loads with a growing delay on the scaled clock, and turns the
// service's callbacks into three action slots that a screen fills before it shows an ad.
//
//   gm.RewardedADs->SetSlots(this, {.OnRewardReceived = [this] { RequestRevive(); },
//                                   .OnRewardHidden = [this] { ResumeCountdown(); }});
//   gm.RewardedADs->ShowRewardedAd();
//   ...
//   gm.RewardedADs->ReleaseSlots(this);   // when the screen goes
//
// SetSlots clears all three slots first, so a slot of an earlier screen never runs for a
// later one, and a slot runs only while the object that set it is alive. The service is
// found in its engine's services. The unit id and the service key are placeholders until
// configured (the stored settings "AdUnitID" and "AdSdkKey" win when present).

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"

namespace engine {
class AdService;
}

struct AdSlots {
  std::function<void()> OnRewardedAdLoadFailed;
  std::function<void()> OnRewardHidden;
  std::function<void()> OnRewardReceived;
};

class Rewarded : public engine::Component {
 public:
  static constexpr const char* kPlaceholderUnitId = "0000000000000000";
  static constexpr const char* kPlaceholderSdkKey =
      "PLACEHOLDER_SDK_KEY_000000000000000000000000000000000000000000000000000000000000000000";

  std::string AdUnitID = kPlaceholderUnitId;  // 16 lowercase hexadecimal characters
  std::string SdkKey = kPlaceholderSdkKey;    // 86 letters, digits and underscores
  int32_t RetryAttempt = 0;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void LoadRewardedAd();
  // Asks the service to show the ad of AdUnitID; readiness is the service's business.
  void ShowRewardedAd();

  // Clears the three slots, then takes the given ones for `owner` (nullptr: no owner).
  void SetSlots(const engine::Object* owner, AdSlots slots);
  // Clears the slots if `owner` set them last.
  void ReleaseSlots(const engine::Object* owner);
  void ClearSlots();

  // The seconds the next reload waits after `attempt` failures in a row: 2, 4, ... 64.
  static float RetryDelay(int32_t attempt);

 private:
  engine::AdService* service() const;
  void registerCallbacks(engine::AdService& ads);
  void runSlot(const std::function<void()>& slot) const;

  AdSlots slots_;
  engine::LifeToken owner_;
  bool owned_ = false;
};
