#pragma once
// Work handed to the main thread from any thread.
//
//   queue.Post([=] { player.gold = gold; });   // any thread
//   queue.Drain();                             // main thread, once per frame
//
// Actions run in the order posted, outside the lock; actions posted while draining run in
// the same drain (up to a bound, so an action that reposts itself cannot hang the frame).
//
// A replayable run holds what other threads post until the frame loop lets it in, before a
// frame starts, so an answer that lands mid-frame is not run earlier in one run than another:
//
//   queue.holdOtherThreads(true);
//   ... before each frame, once nothing is owed:  queue.releaseHeld();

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

  void holdOtherThreads(bool hold);
  // What other threads posted since the last release joins the queue, in the order posted.
  void releaseHeld();

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::function<void()>> held_;
  bool holding_ = false;
};

}  // namespace engine
