#include "skills/EffectPool.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

// An engine over a folder holding one effect template, "fx/spark".
class EffectPoolTest : public ::testing::Test {
 protected:
  static std::filesystem::path makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "effect-pool-XXXXXX").string();
    std::filesystem::path root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "fx");
    std::ofstream(root / "fx" / "spark.json") << R"({"name": "spark", "active": true, "components": [], "children": []})";
    return root;
  }

  EffectPoolTest() : root_(makeFolder()), eng_({.resourcesRoot = root_}) {
    pool_ = eng_.scene.CreateObject("app")->AddComponent<EffectPool>();
  }
  ~EffectPoolTest() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  void run(float seconds) { eng_.runFrames(static_cast<int>(seconds * 60.0f + 0.5f), 1.0f / 60.0f); }

  std::filesystem::path root_;
  engine::Engine eng_;
  EffectPool* pool_ = nullptr;
};

TEST_F(EffectPoolTest, IsFoundThroughItsScene) { EXPECT_EQ(EffectPool::of(eng_.scene), pool_); }

TEST_F(EffectPoolTest, TwoHitsWithinASecondUseTwoObjectsAndAThirdReusesOne) {
  engine::GameObject* a = pool_->GetPrefab("spark", 1.0f);
  run(0.5f);
  engine::GameObject* b = pool_->GetPrefab("spark", 1.0f);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(pool_->outCount("spark"), 2u);

  run(0.6f);  // a's second is over, b's is not
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
  run(0.5f);
  EXPECT_EQ(pool_->idleCount("spark"), 2u);
  EXPECT_EQ(pool_->outCount("spark"), 0u);

  engine::GameObject* c = pool_->GetPrefab("spark", 1.0f);
  EXPECT_TRUE(c == a || c == b);
  EXPECT_TRUE(c->activeSelf());
  EXPECT_EQ(pool_->idleCount("spark"), 1u);
}

TEST_F(EffectPoolTest, AMissingTemplateIsLoggedAtEveryRequestAndGivesNone) {
  engine::LogCapture log;
  EXPECT_EQ(pool_->GetPrefab("nothing", 1.0f), nullptr);
  EXPECT_EQ(pool_->GetPrefab("nothing", 0.0f), nullptr);
  EXPECT_EQ(log.count("Not Found Prefab:nothing"), 2);
  EXPECT_TRUE(pool_->hasPool("nothing"));
  EXPECT_EQ(pool_->outCount("nothing"), 0u);
}

TEST_F(EffectPoolTest, GivingBackWhatIsNotOutIsLoggedAndIgnored) {
  engine::GameObject* a = pool_->GetPrefab("spark", 0.0f);
  engine::GameObject* stranger = eng_.scene.CreateObject("stranger");
  engine::LogCapture log;
  EXPECT_TRUE(pool_->Return("spark", a));
  EXPECT_FALSE(pool_->Return("spark", a));         // twice
  EXPECT_FALSE(pool_->Return("spark", stranger));  // never taken
  EXPECT_EQ(log.count(engine::LogItem::PoolDoubleReturn), 2);
  EXPECT_EQ(pool_->idleCount("spark"), 1u);
}

TEST_F(EffectPoolTest, WithoutADelayAnObjectStaysOutUntilGivenBack) {
  engine::GameObject* a = pool_->GetPrefab("spark", 0.0f);
  run(30.0f);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(pool_->outCount("spark"), 1u);
  pool_->Return("spark", a);
  EXPECT_FALSE(a->activeSelf());
}

TEST_F(EffectPoolTest, TheTimedReturnWaitsOnTheScaledClock) {
  engine::GameObject* a = pool_->GetPrefab("spark", 1.0f);
  eng_.clock.timeScale = 0.0f;
  run(5.0f);
  EXPECT_TRUE(a->activeSelf()) << "no return while the time scale is 0";
  eng_.clock.timeScale = 0.5f;
  run(1.5f);  // 0.75 scaled seconds
  EXPECT_TRUE(a->activeSelf());
  run(0.6f);
  EXPECT_FALSE(a->activeSelf());
}

TEST_F(EffectPoolTest, ATimedReturnNeverTakesAnObjectFromItsNextUser) {
  engine::GameObject* a = pool_->GetPrefab("spark", 1.0f);
  ASSERT_TRUE(pool_->Return("spark", a));           // given back early by hand
  engine::GameObject* again = pool_->GetPrefab("spark", 0.0f);  // out to someone else
  ASSERT_EQ(again, a);
  engine::LogCapture log;
  run(2.0f);
  EXPECT_TRUE(again->activeSelf());
  EXPECT_EQ(pool_->outCount("spark"), 1u);
  EXPECT_EQ(log.count(engine::LogItem::PoolDoubleReturn), 0);
}

TEST_F(EffectPoolTest, AnObjectDestroyedWhileWaitingIsNotHandedOut) {
  engine::GameObject* a = pool_->GetPrefab("spark", 0.0f);
  pool_->Return("spark", a);
  eng_.scene.Destroy(a);
  run(0.1f);
  engine::GameObject* b = pool_->GetPrefab("spark", 0.0f);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_EQ(pool_->idleCount("spark"), 0u);
}

TEST_F(EffectPoolTest, TheApplicationObjectsReturnGivesBackByNameWithOrWithoutTheFolder) {
  engine::GameObject* a = pool_->GetPrefab("spark", 0.0f);
  engine::GameObject* b = pool_->GetPrefab("spark", 0.0f);
  IEffectPool& sink = *pool_;
  sink.DestroyPrefab("spark", a);
  sink.DestroyPrefab("fx/spark", b);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(pool_->idleCount("spark"), 2u);
}

TEST_F(EffectPoolTest, APoolThatGoesTakesItsObjectsOutOrWaiting) {
  engine::Handle<engine::GameObject> out(pool_->GetPrefab("spark", 5.0f));
  engine::Handle<engine::GameObject> waiting(pool_->GetPrefab("spark", 0.0f));
  pool_->Return("spark", waiting.get());
  eng_.scene.Destroy(pool_->gameObject());
  run(0.1f);
  EXPECT_TRUE(out.gone());
  EXPECT_TRUE(waiting.gone());
  EXPECT_EQ(EffectPool::of(eng_.scene), nullptr);
}

}  // namespace
