/*
 * Runs a pool of effect objects inside a real engine whose templates are written to a temporary
 * folder, and checks who holds which object over time. The tests take objects with GetPrefab, let
 * time pass with run, and read the active flag and the idle and out counts for a name. A delay
 * above zero makes the pool take the object back by itself, while zero leaves that to Return.
 * Destroyed objects go at the end of a frame, so a test that destroys something runs frames before
 * it looks at the result.
 */
#include "skills/EffectPool.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/particles/ParticleSystem.h"

namespace {

// An engine over a folder holding one effect template, "fx/spark".
class EffectPoolTest : public ::testing::Test {
 protected:
  static std::filesystem::path makeFolder() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable local
    // string and not a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "effect-pool-XXXXXX").string();
    std::filesystem::path root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "fx");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the engine opens it.
    std::ofstream(root / "fx" / "spark.json") << R"({"name": "spark", "active": true, "components": [], "children": []})";
    // The fixed seed lets two separate instances be compared particle by particle. The burst of 4
    // at time 0 puts particles there from the start.
    std::ofstream(root / "fx" / "glow.json") << R"({"name": "glow", "components": [
        {"type": "ParticleSystem", "rateOverTime": 30, "startLifetime": 0.4, "startSpeed": 1,
         "bursts": [{"time": 0, "count": 4}], "shape": "sphere", "seed": 5},
        {"type": "ParticleSystemRenderer"}]})";
    return root;
  }

  // root_ is declared before eng_, so the folder exists when the engine receives its path. The
  // particle components are registered before a test can ask for "glow", whose template names
  // them.
  EffectPoolTest() : root_(makeFolder()), eng_({.resourcesRoot = root_}) {
    engine::registerParticleComponents(eng_.scene.registry());
    pool_ = eng_.scene.CreateObject("app")->AddComponent<EffectPool>();
  }
  ~EffectPoolTest() override {
    // The error_code overload reports failure without throwing, which matters because an exception
    // leaving a destructor ends the process.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Adding 0.5 before the cast rounds to the nearest frame: 0.5 s gives 30 frames, 0.1 s gives 6,
  // and 1.0f / 60 gives 1.
  void run(float seconds) { eng_.runFrames(static_cast<int>(seconds * 60.0f + 0.5f), 1.0f / 60.0f); }

  std::filesystem::path root_;
  engine::Engine eng_;
  // The scene owns the component, so this pointer dangles once a test has destroyed the object
  // that carries it.
  EffectPool* pool_ = nullptr;
};

TEST_F(EffectPoolTest, IsFoundThroughItsScene) { EXPECT_EQ(EffectPool::of(eng_.scene), pool_); }

// On one time line, a is taken at 0 and due at 1.0, and b is taken at 0.5 and due at 1.5. The
// checks fall at 1.1, where a alone is back, and at 1.6, where both are.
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
  // Which of the two waiting objects comes out is left open; what counts is that no third one is
  // made, so one remains idle.
  EXPECT_TRUE(c == a || c == b);
  EXPECT_TRUE(c->activeSelf());
  EXPECT_EQ(pool_->idleCount("spark"), 1u);
}

// A failed request still leaves an entry under its name, yet the failure is not remembered in a
// way that silences the second message.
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
  // Both refusals are logged, and the idle count stays at 1: an object listed twice could be
  // handed to two users at once.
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
  // Adds 0.3 scaled seconds to the 0.75 so far, which makes 1.05 and passes the delay of 1.
  run(0.6f);
  EXPECT_FALSE(a->activeSelf());
}

// The one-second delay belongs to the first loan, not to the object. The same address is out again
// when that second passes, so a timer that compared pointers alone would take it from its new
// holder.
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
  // Lets the destruction take effect, so the pool's idle entry now refers to an object that is
  // gone and has to be dropped instead of handed out.
  run(0.1f);
  engine::GameObject* b = pool_->GetPrefab("spark", 0.0f);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_EQ(pool_->idleCount("spark"), 0u);
}

TEST_F(EffectPoolTest, ObjectsDestroyedWhileOutNeverConfuseThoseMadeAfterThem) {
  // Enough of them to pass several sweeps of the loans of gone objects; the memory of each is
  // reused by the objects made after it, so a stale loan at the same address must not count.
  for (int round = 0; round < 700; ++round) {
    engine::GameObject* a = pool_->GetPrefab("spark", 0.0f);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(pool_->outCount("spark"), 1u) << round;
    // Rounds 0, 7, 14 up to 693 give the object back, 100 of the 700; the other 600 destroy it
    // while it is out. The last round, 699, leaves remainder 6 and so destroys, which is why
    // nothing is out after the loop.
    if (round % 7 == 0) {
      ASSERT_TRUE(pool_->Return("spark", a)) << round;
      continue;  // taken again next round
    }
    eng_.scene.Destroy(a);
    run(1.0f / 60);  // freed at the end of the frame
  }
  EXPECT_EQ(pool_->outCount("spark"), 0u);
  engine::GameObject* b = pool_->GetPrefab("spark", 0.0f);
  EXPECT_EQ(pool_->outCount("spark"), 1u);
  const size_t waiting = pool_->idleCount("spark");  // some may have been made ahead
  engine::LogCapture log;
  EXPECT_TRUE(pool_->Return("spark", b));
  EXPECT_FALSE(pool_->Return("spark", b)) << "once only";
  EXPECT_EQ(log.count(engine::LogItem::PoolDoubleReturn), 1);
  EXPECT_EQ(pool_->idleCount("spark"), waiting + 1);
}

TEST_F(EffectPoolTest, ARunDryPoolMakesAheadAndOneMadeAheadGoesOutAsIfMadeThen) {
  std::vector<engine::GameObject*> out;
  size_t mostWaiting = 0;
  for (int k = 0; k < 40; ++k) {  // a crowd of hits growing frame by frame
    out.push_back(pool_->GetPrefab("glow", 0.0f));
    ASSERT_NE(out.back(), nullptr);
    mostWaiting = std::max(mostWaiting, pool_->idleCount("glow"));
    // The division is on integers: with 3 out nothing may wait, with 4 out one may, and with 40
    // out up to ten.
    EXPECT_LE(pool_->idleCount("glow"), out.size() / 4) << "at most a quarter of those out, " << k;
    run(1.0f / 60);
  }
  EXPECT_GT(mostWaiting, 0u) << "made ahead once dry with many out";
  // A burst within one frame makes one run ahead at most.
  const size_t before = out.size() + pool_->idleCount("glow");
  for (int k = 0; k < 40; ++k) out.push_back(pool_->GetPrefab("glow", 0.0f));
  // Out plus idle is the number of objects in existence. Taking 40 more may add 40, plus one run
  // ahead of at most a quarter of the 80 then out, which is 20.
  EXPECT_LE(out.size() + pool_->idleCount("glow"), before + 40 + out.size() / 4);
  while (pool_->idleCount("glow") > 0) out.push_back(pool_->GetPrefab("glow", 0.0f));
  // The idle list has just been drained, so each of these requests meets a dry pool in a frame
  // that has already had its run.
  for (int k = 0; k < 5; ++k) out.push_back(pool_->GetPrefab("glow", 0.0f));
  EXPECT_EQ(pool_->idleCount("glow"), 0u) << "no second run in the frame";
  run(1.0f / 60);
  out.push_back(pool_->GetPrefab("glow", 0.0f));
  ASSERT_GT(pool_->idleCount("glow"), 0u) << "a run again in the next frame";
  engine::GameObject* later = eng_.scene.CreateObject("later");  // made after those waiting
  // Six frames pass for the waiting objects. Their particles must not have advanced, or the
  // comparison with a fresh instance below would fail.
  run(0.1f);

  engine::GameObject* ahead = pool_->GetPrefab("glow", 0.0f);
  // The reference instance comes straight from the template, right after the pooled one goes out.
  // The roots must then end with later, ahead, made.
  engine::GameObject* made = eng_.resources.load<engine::Template>("fx/glow")->Instantiate(eng_.scene);
  const auto& roots = eng_.scene.roots();
  EXPECT_EQ(roots[roots.size() - 2].get(), ahead)
      << "moved last among the roots, where it would have been made";
  EXPECT_EQ(roots[roots.size() - 3].get(), later);
  const auto* a = ahead->GetComponent<engine::ParticleSystem>();
  const auto* b = made->GetComponent<engine::ParticleSystem>();
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    for (int i = 0; i < a->particleCount(); ++i)
      EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
    run(1.0f / 60);
  }
  // Guards the loop above, which would also pass if both systems stayed empty.
  EXPECT_GT(a->particleCount(), 0);

  // Out once already, it stays where it is when it goes out again.
  ASSERT_TRUE(pool_->Return("glow", ahead));
  // With this root made last, an object moved to the end again would show up as the last root.
  eng_.scene.CreateObject("after");
  EXPECT_EQ(pool_->GetPrefab("glow", 0.0f), ahead);
  EXPECT_NE(roots.back().get(), ahead);
}

TEST_F(EffectPoolTest, TheApplicationObjectsReturnGivesBackByNameWithOrWithoutTheFolder) {
  engine::GameObject* a = pool_->GetPrefab("spark", 0.0f);
  engine::GameObject* b = pool_->GetPrefab("spark", 0.0f);
  IEffectPool& sink = *pool_;
  sink.DestroyPrefab("spark", a);
  // The name with its folder has to reach the same pool as the bare name, and despite its name the
  // call gives the object back: both end up idle.
  sink.DestroyPrefab("fx/spark", b);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(pool_->idleCount("spark"), 2u);
}

TEST_F(EffectPoolTest, APoolThatGoesTakesItsObjectsOutOrWaiting) {
  // Handles are used because the objects are freed below, and a handle can still be asked whether
  // its object is gone.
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
