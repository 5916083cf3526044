#pragma once
// The revive offer's countdown clock: while it runs it ticks once a second, and every tick
// is posted through the main-thread queue, so whatever the tick does runs on the main
// thread. Two kinds: a thread of its own on the system clock (normal runs: real seconds,
// whatever the frame rate or the stage's pause), and one on the engine's unscaled clock
// (`--fast` runs and tests: frame-exact, so a replay ticks on the same frames).
//
//   std::unique_ptr<IReviveTimer> timer = std::make_unique<ThreadReviveTimer>(eng.mainThread);
//   timer->start([this, serial] { onTick(serial); });   // main thread
//   timer->stop();                                       // main thread
//
// A tick posted just before a stop may still be drained after it: the owner tells its
// ticks apart (a serial per start) and ignores stale ones. Starting again restarts the
// second. Main thread only, apart from the ticking thread's posts.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/Lifetime.h"

namespace engine {
class Engine;
class MainThreadQueue;
}  // namespace engine

class IReviveTimer {
 public:
  virtual ~IReviveTimer() = default;
  virtual void start(std::function<void()> tick) = 0;
  virtual void stop() = 0;
  virtual bool running() const = 0;
};

// Real time on a thread of its own.
class ThreadReviveTimer final : public IReviveTimer {
 public:
  explicit ThreadReviveTimer(engine::MainThreadQueue& queue,
                             std::chrono::milliseconds interval = std::chrono::milliseconds(1000));
  ~ThreadReviveTimer() override;
  ThreadReviveTimer(const ThreadReviveTimer&) = delete;
  ThreadReviveTimer& operator=(const ThreadReviveTimer&) = delete;

  void start(std::function<void()> tick) override;
  // Wakes the thread and joins it; no tick is posted after it returns.
  void stop() override;
  bool running() const override { return thread_.joinable(); }

 private:
  void run(std::function<void()> tick);

  engine::MainThreadQueue& queue_;
  std::chrono::milliseconds interval_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

// The engine's unscaled seconds, counted in a frame hook of its scene.
class ClockReviveTimer final : public IReviveTimer {
 public:
  explicit ClockReviveTimer(engine::Engine& eng, double intervalSeconds = 1.0);
  ~ClockReviveTimer() override;
  ClockReviveTimer(const ClockReviveTimer&) = delete;
  ClockReviveTimer& operator=(const ClockReviveTimer&) = delete;

  void start(std::function<void()> tick) override;
  void stop() override;
  bool running() const override { return hook_ >= 0; }

 private:
  engine::Engine& eng_;
  engine::LifeToken scene_;
  double interval_;
  double elapsed_ = 0.0;
  std::function<void()> tick_;
  int hook_ = -1;
};
