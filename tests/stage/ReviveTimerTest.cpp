// The revive countdown's two clocks: both post their ticks through the main-thread queue and
// post nothing once stopped.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "stage/ReviveTimer.h"

namespace {

TEST(ReviveTimer, TheEngineClockTicksEveryUnscaledSecondThroughTheQueue) {
  engine::Engine eng({.resourcesRoot = ".", .seed = 1});
  ClockReviveTimer timer(eng);
  int ticks = 0;
  timer.start([&] { ++ticks; });
  EXPECT_TRUE(timer.running());
  eng.clock.timeScale = 0.0f;  // a paused stage: the countdown still runs
  eng.runFrames(59, 1.0f / 60);
  EXPECT_EQ(eng.mainThread.pending() + ticks, 0u);
  eng.runFrames(1, 1.0f / 60);
  EXPECT_EQ(ticks + eng.mainThread.pending(), 1u) << "the sixtieth frame ends the first second";
  eng.mainThread.Drain();
  EXPECT_EQ(ticks, 1) << "the tick runs when the queue is drained";
  eng.runFrames(120, 1.0f / 60);
  eng.mainThread.Drain();
  EXPECT_EQ(ticks, 3);

  timer.start([&] { ticks += 100; });  // a restart counts the second from its start
  eng.runFrames(30, 1.0f / 60);
  timer.stop();
  EXPECT_FALSE(timer.running());
  eng.runFrames(120, 1.0f / 60);
  eng.mainThread.Drain();
  EXPECT_EQ(ticks, 3) << "nothing after a stop";
}

TEST(ReviveTimer, TheThreadPostsUntilStoppedAndNothingAfter) {
  engine::MainThreadQueue queue;
  int ticks = 0;
  {
    ThreadReviveTimer timer(queue, std::chrono::milliseconds(2));
    timer.start([&] { ++ticks; });
    // Bounded wait for a few ticks; the test measures nothing.
    for (int k = 0; k < 5000 && queue.pending() < 3; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(queue.pending(), 3u);
    timer.stop();
    EXPECT_FALSE(timer.running());
    const size_t posted = queue.pending();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(queue.pending(), posted) << "no tick is posted once stop has returned";
    EXPECT_EQ(ticks, 0) << "ticks run only when the main thread drains them";
    queue.Drain();
    EXPECT_EQ(ticks, static_cast<int>(posted));
    timer.start([&] { ++ticks; });  // started again, then destroyed while running
  }
  queue.Drain();
  SUCCEED();
}

}  // namespace
