/*
 * Reduces a vibration pattern to its total length, then logs and counts it as one request.
 */
#include "engine/platform/Vibration.h"

#include <cstdint>

#include "engine/core/Log.h"

namespace engine {

void Vibration::Vibrate(const std::vector<int64_t>& patternMs, int repeat) {
  if (!enabled_) return;
  int64_t total = 0;
  for (int64_t ms : patternMs) {
    if (ms > 0) total = ms > INT64_MAX - total ? INT64_MAX : total + ms;  // long steps saturate
  }
  // Negative steps add nothing, so {0, 2500} totals 2500 and {0, -5} is dropped here.
  if (total == 0) return;
  ++requests_;
  vibrating_ = true;
  log::debug("vibrate: ", patternMs.size(), " steps, ", total, " ms, repeat ", repeat);
}

void Vibration::Cancel() {
  if (vibrating_) log::debug("vibrate: cancelled");
  vibrating_ = false;
}

}  // namespace engine
