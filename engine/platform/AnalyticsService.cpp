/*
 * Holds one dependency check until it is answered, and turns events into JSON lines appended to a
 * file. The mutex guards both the waiting check and the writing, and is never held while a
 * caller's callback runs.
 */
#include "engine/platform/AnalyticsService.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

// The switch has no default, so a compiler that warns about unhandled enum values can point at a
// status added without a name. A value outside the enum gives "Unknown".
const char* dependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "Unknown";
}

void AnalyticsService::CheckDependencies(std::function<void(DependencyStatus)> onResult) {
  if (autoAvailable) {
    if (onResult) onResult(DependencyStatus::Available);
    return;
  }
  // There is room for one waiting check: a second call before the answer replaces the first, whose
  // callback is then never run.
  std::lock_guard<std::mutex> lock(mutex_);
  pendingCheck_ = std::move(onResult);
}

void AnalyticsService::CompleteDependencyCheck(DependencyStatus status) {
  std::function<void(DependencyStatus)> check;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken out under the lock but run after it is released, so the callback may itself log an
    // event or start another check without locking the mutex twice. A second completion finds
    // nothing to run.
    check.swap(pendingCheck_);
  }
  if (check) check(status);
}

namespace {
// A float written as its shortest decimal form (2.22, not 2.2200000286102295).
double shortest(float v) {
  char buf[32];
  // to_chars writes no terminator, and strtod below needs one.
  auto result = std::to_chars(buf, buf + sizeof buf, v);
  *result.ptr = '\0';
  return std::strtod(buf, nullptr);
}
}  // namespace

bool AnalyticsService::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  // The ordered form keeps parameters in the caller's order. When a name is repeated, the last
  // value wins.
  nlohmann::ordered_json line;
  line["event"] = name;
  line["params"] = nlohmann::ordered_json::object();
  for (const AnalyticsParameter& p : parameters) {
    std::visit(
        [&](const auto& v) {
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
            line["params"][p.name] = shortest(v);
          else
            line["params"][p.name] = v;
        },
        p.value);
  }
  // The line is built before locking; the lock covers opening and writing, so lines from two
  // threads cannot mix.
  std::lock_guard<std::mutex> lock(mutex_);
  std::ofstream out(file_, std::ios::app);
  // Texts that are not UTF-8 are written with replacement characters rather than thrown on.
  out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  if (!out) {
    log::warning("analytics: cannot write ", file_.string());
    return false;
  }
  return true;
}

}  // namespace engine
