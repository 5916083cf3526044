/*
 * Runs FirebaseManager against an analytics service that writes one JSON object per line to a
 * file, then compares that file with the expected text. The fixture registers the service before
 * it adds the component, and runs one frame so that the component has started. Each test then
 * answers the dependency check itself, and that answer decides whether events are written or
 * dropped.
 */
#include "core/FirebaseManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "PlayerStateFixture.h"
#include "engine/core/Log.h"

namespace {

class FirebaseManagerTest : public fixture::PlayerStateTest {
 protected:
  FirebaseManagerTest() : analytics_(folder_ / "analytics.jsonl") {
    eng_.services.set<engine::AnalyticsService>(&analytics_);
    fm_ = eng_.scene.CreateObject("firebase")->AddComponent<FirebaseManager>();
    eng_.runFrames(1, 0.0f);
  }
  // The engine belongs to the base class and outlives analytics_, so the pointer is taken out
  // before the member is destroyed.
  ~FirebaseManagerTest() override { eng_.services.set<engine::AnalyticsService>(nullptr); }
  std::vector<std::string> lines() const {
    std::ifstream in(analytics_.file());
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  engine::AnalyticsService analytics_;
  FirebaseManager* fm_ = nullptr;
};

TEST_F(FirebaseManagerTest, AnAvailableServiceGetsExactlyTheStartUpEventsInOrder) {
  EXPECT_TRUE(lines().empty());  // nothing before the check answers
  EXPECT_EQ(fm_->app(), nullptr);
  std::thread checker([&] { analytics_.CompleteDependencyCheck(engine::DependencyStatus::Available); });
  // The answer comes from another thread; joining it first means the file and app() are read only
  // after the answer is complete.
  checker.join();
  EXPECT_EQ(fm_->app(), &analytics_);
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         R"({"event":"test","params":{}})",
                         R"({"event":"param_test_int","params":{"IntParam":111}})",
                         R"({"event":"param_test_float","params":{"FloatParam":2.22}})",
                         R"({"event":"param_test_string","params":{"StringParam":"TEXT"}})",
                         R"({"event":"param_test_array","params":{"character":"warrior","level":5}})",
                     }));
  fm_->LogEvent("stage_clear", "stage", 3);
  fm_->LogEvent("survival", "seconds", 61.5f);
  // The byte FF cannot occur in UTF-8, so it is written as the replacement character U+FFFD, whose
  // bytes are EF BF BD.
  fm_->LogEvent("hero", "name", std::string("bad \xff text"));
  std::vector<std::string> all = lines();
  // Five start-up lines and the three logged above.
  ASSERT_EQ(all.size(), 8u);
  EXPECT_EQ(all[5], R"({"event":"stage_clear","params":{"stage":3}})");
  EXPECT_EQ(all[6], R"({"event":"survival","params":{"seconds":61.5}})");
  EXPECT_EQ(all[7], "{\"event\":\"hero\",\"params\":{\"name\":\"bad \xEF\xBF\xBD text\"}}");
}

TEST_F(FirebaseManagerTest, AnyOtherStatusIsLoggedAsAnErrorAndSendsNothing) {
  engine::LogCapture log;
  analytics_.CompleteDependencyCheck(engine::DependencyStatus::UnavailableMissing);
  EXPECT_TRUE(log.contains("UnavailableMissing"));
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines().back().level, engine::LogLevel::Error);
  fm_->LogEvent("later");
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(fm_->app(), nullptr);
}

}  // namespace
