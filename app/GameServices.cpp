/*
 * Grants sign-in and access codes only after Activate and with a non-empty platform code. The
 * methods share one non-recursive mutex, so none may call another.
 */
#include "app/GameServices.h"

namespace app {

void LocalGameServices::Activate() {
  std::lock_guard hold(lock_);
  activated_ = true;
}

bool LocalGameServices::activated() const {
  std::lock_guard hold(lock_);
  return activated_;
}

bool LocalGameServices::Authenticate() {
  std::lock_guard hold(lock_);
  return activated_ && !platformCode_.empty();
}

std::optional<std::string> LocalGameServices::RequestServerSideAccess(bool) {
  std::lock_guard hold(lock_);
  if (!activated_ || platformCode_.empty()) return std::nullopt;
  return platformCode_;
}

}  // namespace app
