#pragma once
// Work handed to the main thread from any thread.
//
//   queue.Post([=] { player.gold = gold; });   // any thread
//   queue.Drain();                             // main thread, once per frame
//
// Actions run in the order posted, outside the lock; actions posted while draining run in
// the same drain (up to a bound, so an action that reposts itself cannot hang the frame).

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  void Post(std::function<void()> action);
  // Runs everything posted so far, and what those post; returns how many ran.
  size_t Drain();
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace engine
