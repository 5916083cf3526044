#pragma once
// Hands work from any thread to the main thread, through the engine's action queue.
//
//   auto executor = MainThreadExecutor::OfCurrentEngine(); // main thread, at start-up
//   executor.ExecuteOnMainThread([msg] { apply(msg); }); // any thread
//   // the engine's MainThreadDrain component runs it in frame step 3, in posting order
//
// An action that throws is logged and dropped; the actions after it still run. The queue
// (and so its engine) must outlive every thread that posts through the executor.

#include <functional>

#include "engine/core/MainThreadQueue.h"

class MainThreadExecutor {
 public:
  explicit MainThreadExecutor(engine::MainThreadQueue& queue) : queue_(&queue) {}
  // The queue of Engine::current(); main thread only, since that is where engines live.
  static MainThreadExecutor OfCurrentEngine();

  void ExecuteOnMainThread(std::function<void()> action) const;

 private:
  engine::MainThreadQueue* queue_;
};
