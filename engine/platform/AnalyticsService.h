#pragma once
// The analytics service: a local stand-in that appends every event as one JSON line to a
// file, with the dependency check the game runs before it sends anything.
//
//   engine::AnalyticsService analytics("analytics.jsonl");   // registered like any service
//   analytics.CheckDependencies([](engine::DependencyStatus s) { ... });   // answered later:
//   analytics.CompleteDependencyCheck(engine::DependencyStatus::Available); // on this thread
//   analytics.LogEvent("level_up", {{"level", int64_t{5}}});
//   // {"event":"level_up","params":{"level":5}}
//
// With `autoAvailable` on, the check answers Available at once. LogEvent may be called from
// any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailableOther
};
const char* dependencyStatusName(DependencyStatus status);

struct AnalyticsParameter {
  std::string name;
  std::variant<int64_t, float, std::string> value;
};

class AnalyticsService {
 public:
  // Standard parameter names.
  static constexpr const char* kParameterCharacter = "character";
  static constexpr const char* kParameterLevel = "level";

  explicit AnalyticsService(std::filesystem::path file) : file_(std::move(file)) {}

  bool autoAvailable = false;

  void CheckDependencies(std::function<void(DependencyStatus)> onResult);
  // Runs the waiting check's result step on the calling thread.
  void CompleteDependencyCheck(DependencyStatus status);

  // Appends {"event": name, "params": {...}}; false when the file cannot be written.
  bool LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {});

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::mutex mutex_;
  std::function<void(DependencyStatus)> pendingCheck_;
};

}  // namespace engine
