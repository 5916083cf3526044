#include "stage/ReviveTimer.h"

#include "engine/core/Engine.h"

ThreadReviveTimer::ThreadReviveTimer(engine::MainThreadQueue& queue, std::chrono::milliseconds interval)
    : queue_(queue), interval_(interval) {}

ThreadReviveTimer::~ThreadReviveTimer() { stop(); }

void ThreadReviveTimer::start(std::function<void()> tick) {
  stop();
  stopping_ = false;
  thread_ = std::thread([this, tick = std::move(tick)]() mutable { run(std::move(tick)); });
}

void ThreadReviveTimer::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ThreadReviveTimer::run(std::function<void()> tick) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Each second is counted from the start, so a slow wake-up does not push the later ticks.
  auto next = std::chrono::steady_clock::now() + interval_;
  while (!wake_.wait_until(lock, next, [this] { return stopping_; })) {
    queue_.Post(tick);
    next += interval_;
  }
}

ClockReviveTimer::ClockReviveTimer(engine::Engine& eng, double intervalSeconds)
    : eng_(eng), scene_(eng.scene.lifetime()), interval_(intervalSeconds > 0.0 ? intervalSeconds : 1.0) {}

ClockReviveTimer::~ClockReviveTimer() { stop(); }

void ClockReviveTimer::start(std::function<void()> tick) {
  stop();
  if (scene_.gone()) return;
  tick_ = std::move(tick);
  elapsed_ = 0.0;
  hook_ = eng_.scene.addHook(engine::FrameStage::Input, [this] {
    elapsed_ += eng_.clock.unscaledDeltaTime();
    // A float frame delta summed 60 times falls a hair short of or past 1: allow for it.
    while (elapsed_ >= interval_ - 1e-6) {
      elapsed_ -= interval_;
      eng_.mainThread.Post(tick_);
    }
  });
}

void ClockReviveTimer::stop() {
  if (hook_ < 0) return;
  if (scene_.alive()) eng_.scene.removeHook(hook_);
  hook_ = -1;
}
