#include "net/MainThreadExecutor.h"

#include <exception>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

MainThreadExecutor MainThreadExecutor::OfCurrentEngine() {
  return MainThreadExecutor(engine::Engine::current().mainThread);
}

void MainThreadExecutor::ExecuteOnMainThread(std::function<void()> action) const {
  if (!action) return;
  // A failing answer must not stop the frame, nor the answers queued behind it.
  queue_->Post([action = std::move(action)] {
    try {
      action();
    } catch (const std::exception& e) {
      engine::log::error("main-thread action failed: ", e.what());
    } catch (...) {
      engine::log::error("main-thread action failed");
    }
  });
}
