/*
 * Posts actions through a MainThreadExecutor, then runs single engine frames to see when and in
 * what order they execute. A component in the scene drains the engine's queue during a frame, so
 * posted work waits until frame() is called.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "net/MainThreadExecutor.h"

namespace {

// An engine whose frame drains the action queue, as the game's start-up sets it up.
class MainThreadExecutorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng.scene.CreateObject("MainThreadQueue")->AddComponent<engine::MainThreadDrain>();
  }
  void frame() { eng.runFrames(1, 0.25f); }
  int64_t frameNumber() const { return eng.clock.frameCount(); }

  // Declared before executor, whose initialiser asks for the current engine and so needs this one
  // constructed.
  engine::Engine eng;
  MainThreadExecutor executor = MainThreadExecutor::OfCurrentEngine();
};

TEST_F(MainThreadExecutorTest, ActionsFromSeveralThreadsAllRunInPostingOrderPerThread) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  std::vector<std::pair<int, int>> ran;  // (thread, sequence), touched on the main thread only
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i)
        executor.ExecuteOnMainThread([&ran, t, i] { ran.emplace_back(t, i); });
    });
  }
  // Joining first means all 2000 actions are queued before the frame, and ran is then touched by
  // one thread.
  for (auto& thread : threads) thread.join();
  EXPECT_TRUE(ran.empty()) << "actions run only when the main thread drains";

  frame();

  ASSERT_EQ(ran.size(), size_t(kThreads * kPerThread));
  // Threads may interleave freely, so only the order within each thread is checked, next[t] being
  // the sequence number due from thread t.
  std::vector<int> next(kThreads, 0);
  for (auto [t, i] : ran) {
    EXPECT_EQ(i, next[t]) << "thread " << t;
    next[t] = i + 1;
  }
}

TEST_F(MainThreadExecutorTest, AnActionPostedWhileDrainingRunsInTheSameFrameAfterItsPoster) {
  std::vector<std::pair<std::string, int64_t>> ran;  // (name, frame)
  executor.ExecuteOnMainThread([&] {
    ran.emplace_back("first", frameNumber());
    // This lands behind "second", which is already queued by the time the drain starts.
    executor.ExecuteOnMainThread([&] { ran.emplace_back("posted by first", frameNumber()); });
  });
  executor.ExecuteOnMainThread([&] { ran.emplace_back("second", frameNumber()); });

  frame();

  ASSERT_EQ(ran.size(), 3u);
  EXPECT_EQ(ran[0].first, "first");
  EXPECT_EQ(ran[1].first, "second");
  EXPECT_EQ(ran[2].first, "posted by first");
  EXPECT_EQ(ran[0].second, ran[2].second) << "same frame";
  EXPECT_EQ(eng.mainThread.pending(), 0u);
}

TEST_F(MainThreadExecutorTest, AFailingActionIsLoggedAndTheOthersStillRun) {
  engine::LogCapture log;
  int ran = 0;
  // Queued ahead of the counting action, so ran reaches 1 only if the drain carries on past the
  // exception.
  executor.ExecuteOnMainThread([] { throw std::runtime_error("bad answer"); });
  executor.ExecuteOnMainThread([&] { ++ran; });

  frame();

  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log.contains("bad answer"));
}

}  // namespace
