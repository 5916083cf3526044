// The main-thread queue's hold for replayable runs: what other threads post waits for the
// frame loop's release, in order; the main thread's own posts are never held.
#include "engine/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"

namespace {

TEST(MainThreadQueueHold, OtherThreadsPostsWaitForTheReleaseInTheOrderPosted) {
  engine::Engine eng;  // this thread is the main thread
  engine::MainThreadQueue& queue = eng.mainThread;
  std::vector<std::string> ran;
  queue.holdOtherThreads(true);
  std::thread other([&] {
    queue.Post([&] { ran.push_back("answer 1"); });
    queue.Post([&] { ran.push_back("answer 2"); });
  });
  other.join();
  queue.Post([&] { ran.push_back("main"); });
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_EQ(ran, (std::vector<std::string>{"main"}));
  queue.releaseHeld();
  EXPECT_EQ(queue.Drain(), 2u);
  EXPECT_EQ(ran, (std::vector<std::string>{"main", "answer 1", "answer 2"}));

  std::thread late([&] { queue.Post([&] { ran.push_back("late"); }); });
  late.join();
  queue.holdOtherThreads(false);  // ending the hold lets in what it held
  EXPECT_EQ(queue.Drain(), 1u);
  std::thread free([&] { queue.Post([&] { ran.push_back("free"); }); });
  free.join();
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_EQ(ran.back(), "free");
}

}  // namespace
