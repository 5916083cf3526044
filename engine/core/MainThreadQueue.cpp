#include "engine/core/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(action));
}

size_t MainThreadQueue::Drain() {
  size_t ran = 0;
  std::vector<std::function<void()>> batch;
  for (;;) {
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
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace engine
