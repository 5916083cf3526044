/*
 * Routes failed asserts to a replaceable handler and remembers the main thread; both are atomics,
 * so any thread may use them.
 */
#include "engine/core/Assert.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::atomic<AssertHandler> g_handler{nullptr};
std::atomic<std::thread::id> g_mainThread{};

}  // namespace

void SetAssertHandler(AssertHandler handler) { g_handler = handler; }

void AssertFailed(const char* expression, const char* file, int line) {
  if (AssertHandler h = g_handler.load()) {
    h(expression, file, line);
    // A handler that returns lets the caller carry on past the failed assert.
    return;
  }
  log::error("assertion failed: ", expression, " at ", file, ":", line);
  std::abort();
}

void MarkMainThread() { g_mainThread = std::this_thread::get_id(); }

bool IsMainThread() {
  std::thread::id main = g_mainThread.load();
  // Until a thread is marked, every thread passes.
  return main == std::thread::id() || main == std::this_thread::get_id();
}

}  // namespace engine
