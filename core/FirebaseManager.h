#pragma once
// The analytics wrapper: on its first frame it starts the service's dependency check; once
// the service reports that it can run, it keeps the handle and sends the start-up events.
//
//   go->AddComponent<FirebaseManager>();     // the service is found in its engine's services
//   fm->LogEvent("stage_clear", "stage", 3);
//
// The check's result may arrive on any thread: that step touches only the service and the
// handle, never the scene.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/AnalyticsService.h"

class FirebaseManager : public engine::Component {
 public:
  void Start() override;

  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, const std::string& parameter, int32_t value);
  void LogEvent(const std::string& name, const std::string& parameter, float value);
  void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
  void LogEvent(const std::string& name, const std::vector<engine::AnalyticsParameter>& parameters);

  // The handle, once the service reported that it can run; nullptr before.
  engine::AnalyticsService* app() const { return state_->app.load(); }

 private:
  struct State {
    std::atomic<engine::AnalyticsService*> app{nullptr};
  };
  static void onCheck(const std::shared_ptr<State>& state, engine::AnalyticsService* service,
                      engine::DependencyStatus status);
  engine::AnalyticsService* service() const;

  std::shared_ptr<State> state_ = std::make_shared<State>();
};
