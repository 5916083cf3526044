#include "net/IoThreadPool.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace ServerCore {

IoThreadPool::IoThreadPool(unsigned threads) : work_(context_.get_executor()) {
  threads = std::max(threads, MinThreads);
  for (unsigned i = 0; i < threads; ++i) {
    threads_.emplace_back([this] {
      // A completion that throws must not take the pool down with it.
      for (;;) {
        try {
          context_.run();
          return;
        } catch (const std::exception& e) {
          engine::log::error("network thread: ", e.what());
        }
      }
    });
  }
}

IoThreadPool::~IoThreadPool() { Stop(); }

void IoThreadPool::Stop() {
  work_.reset();
  context_.stop();
  for (auto& t : threads_) {
    if (!t.joinable()) continue;
    if (t.get_id() == std::this_thread::get_id()) {
      t.detach();  // stopped from one of its own completions
    } else {
      t.join();
    }
  }
  threads_.clear();
}

}  // namespace ServerCore
