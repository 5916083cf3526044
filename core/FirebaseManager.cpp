/*
 * Starts the analytics service's dependency check and holds back LogEvent calls until it succeeds.
 * Start launches the check, onCheck stores the service in the shared State, and the LogEvent
 * overloads all end in the one that reads that handle. Until it is set, or if the check fails or
 * no service is found, those events are dropped without a log line.
 */
#include "core/FirebaseManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

engine::AnalyticsService* FirebaseManager::service() const {
  return scene().services().get<engine::AnalyticsService>();
}

void FirebaseManager::Start() {
  engine::AnalyticsService* analytics = service();
  if (!analytics) {
    engine::log::warning("FirebaseManager: no analytics service");
    return;
  }
  // The callback holds its own reference to State and does not capture this, so a result that
  // arrives after the component is destroyed still has a valid place to store the handle.
  std::shared_ptr<State> state = state_;
  analytics->CheckDependencies(
      [state, analytics](engine::DependencyStatus status) { onCheck(state, analytics, status); });
}

void FirebaseManager::onCheck(const std::shared_ptr<State>& state, engine::AnalyticsService* service,
                              engine::DependencyStatus status) {
  if (status != engine::DependencyStatus::Available) {
    engine::log::error("Could not resolve all analytics dependencies: ",
                       engine::dependencyStatusName(status));
    return;
  }
  // Set only on success; from here on LogEvent calls get through, possibly while the events below
  // are still being sent.
  state->app.store(service);
  service->LogEvent("test");
  service->LogEvent("param_test_int", {{"IntParam", int64_t{111}}});
  service->LogEvent("param_test_float", {{"FloatParam", 2.22f}});
  service->LogEvent("param_test_string", {{"StringParam", std::string("TEXT")}});
  service->LogEvent("param_test_array",
                    {{engine::AnalyticsService::kParameterCharacter, std::string("warrior")},
                     {engine::AnalyticsService::kParameterLevel, int64_t{5}}});
}

void FirebaseManager::LogEvent(const std::string& name) {
  LogEvent(name, std::vector<engine::AnalyticsParameter>{});
}

void FirebaseManager::LogEvent(const std::string& name, const std::string& parameter, int32_t value) {
  // Widened to int64_t, the integer type the start-up events also pass.
  LogEvent(name, {{parameter, int64_t{value}}});
}

void FirebaseManager::LogEvent(const std::string& name, const std::string& parameter, float value) {
  LogEvent(name, {{parameter, value}});
}

void FirebaseManager::LogEvent(const std::string& name, const std::string& parameter,
                               const std::string& value) {
  LogEvent(name, {{parameter, value}});
}

void FirebaseManager::LogEvent(const std::string& name,
                               const std::vector<engine::AnalyticsParameter>& parameters) {
  // Handed on unchanged; before the service can run there is nowhere to send it.
  if (engine::AnalyticsService* analytics = app()) analytics->LogEvent(name, parameters);
}
