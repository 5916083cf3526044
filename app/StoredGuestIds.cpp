/*
 * Keeps a locked copy of the guest id, so other threads never read the stored settings themselves.
 */
#include "app/StoredGuestIds.h"

#include "core/Settings.h"

namespace app {

StoredGuestIds::StoredGuestIds(StoredSettings& stored, MainThreadExecutor executor)
    : stored_(stored), executor_(executor), uuid_(stored.uuid()) {}

std::string StoredGuestIds::uuid() {
  std::lock_guard hold(lock_);
  return uuid_;
}

void StoredGuestIds::ResetUUID() {
  std::string fresh = StoredSettings::NewGuid();
  {
    std::lock_guard hold(lock_);
    // Changed before the write is queued, so the next uuid() already returns it.
    uuid_ = fresh;
  }
  // The stored settings are main-thread only.
  executor_.ExecuteOnMainThread([&stored = stored_, fresh] { stored.setUUID(fresh); });
}

}  // namespace app
