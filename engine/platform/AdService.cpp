/*
 * Records each request in order and, with `fill` on, queues an answer for it that the next Pump
 * runs. A request never calls back from inside itself. Queued answers go through the same Deliver
 * methods that a test calls by hand, and a callback that is not set is skipped.
 */
#include "engine/platform/AdService.h"

#include <utility>

namespace engine {

void AdService::InitializeSdk() {
  requests_.push_back("init");
  if (fill) pending_.push_back([this] { DeliverInitialized(); });
}

void AdService::LoadRewardedAd(const std::string& unit) {
  ++loads_;
  requests_.push_back("load:" + unit);
  if (fill) pending_.push_back([this, unit] { DeliverLoaded(unit); });
}

void AdService::ShowRewardedAd(const std::string& unit) {
  ++shows_;
  requests_.push_back("show:" + unit);
  // One queued answer makes all three calls, so they arrive in this order within a single Pump.
  // The unit is captured by copy because the caller's string may be gone by then.
  if (fill)
    pending_.push_back([this, unit] {
      DeliverDisplayed(unit);
      DeliverRewardReceived(unit);
      DeliverHidden(unit);
    });
}

void AdService::DeliverInitialized() {
  // Set before the callback runs, so a callback that asks initialized() gets true.
  initialized_ = true;
  if (callbacks.onInitialized) callbacks.onInitialized();
}
void AdService::DeliverLoaded(const std::string& unit) {
  if (callbacks.onLoaded) callbacks.onLoaded(unit);
}
void AdService::DeliverLoadFailed(const std::string& unit, int errorCode) {
  if (callbacks.onLoadFailed) callbacks.onLoadFailed(unit, errorCode);
}
void AdService::DeliverDisplayed(const std::string& unit) {
  if (callbacks.onDisplayed) callbacks.onDisplayed(unit);
}
void AdService::DeliverClicked(const std::string& unit) {
  if (callbacks.onClicked) callbacks.onClicked(unit);
}
void AdService::DeliverRevenuePaid(const std::string& unit, double revenue) {
  if (callbacks.onRevenuePaid) callbacks.onRevenuePaid(unit, revenue);
}
void AdService::DeliverHidden(const std::string& unit) {
  if (callbacks.onHidden) callbacks.onHidden(unit);
}
void AdService::DeliverDisplayFailed(const std::string& unit, int errorCode) {
  if (callbacks.onDisplayFailed) callbacks.onDisplayFailed(unit, errorCode);
}
void AdService::DeliverRewardReceived(const std::string& unit) {
  if (callbacks.onRewardReceived) callbacks.onRewardReceived(unit);
}

void AdService::Pump() {
  // Answers may ask again (a hidden ad loads the next): those wait for the next Pump.
  std::vector<std::function<void()>> now;
  // The swap leaves pending_ empty before the first answer runs. An answer that makes a new
  // request then grows pending_ and not the list being looped over, whose iterators a push_back
  // could invalidate.
  now.swap(pending_);
  for (auto& answer : now) answer();
}

}  // namespace engine
