#include "engine/core/MainThreadQueue.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> action) {
  const bool other = !IsMainThread();
  std::lock_guard lock(mutex_);
  (holding_ && other ? held_ : queue_).push_back(std::move(action));
}

void MainThreadQueue::holdOtherThreads(bool hold) {
  {
    std::lock_guard lock(mutex_);
    holding_ = hold;
  }
  if (!hold) releaseHeld();
}

void MainThreadQueue::releaseHeld() {
  std::lock_guard lock(mutex_);
  for (auto& action : held_) queue_.push_back(std::move(action));
  held_.clear();
}

size_t MainThreadQueue::Drain() {
  size_t ran = 0;
  std::vector<std::function<void()>> batch;
  // Late posts run in this drain, but an action that keeps posting itself must not hold
  // the frame forever: past this many rounds the rest waits for the next drain.
  constexpr int kMaxRounds = 1000;
  for (int round = 0; round < kMaxRounds; ++round) {
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return ran;
      batch.swap(queue_);
    }
    for (auto& action : batch) {
      action();
      ++ran;
    }
    batch.clear();
  }
  log::warning("main-thread actions keep posting more; the rest runs next frame");
  return ran;
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace engine
