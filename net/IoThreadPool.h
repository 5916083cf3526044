#pragma once
// The threads that run every connect, receive and send completion.
//
//   IoThreadPool pool(3);                 // at least three: sign-in and reconnect block one
//   Connector::Connect(pool.context(), endPoint, factory);
//   pool.Stop();                          // or the destructor: closes nothing, joins all
//
// Sessions keep themselves alive through their pending operations; stop the pool only after
// disconnecting them, or their last completions are dropped with the context.

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <thread>
#include <vector>

namespace ServerCore {

class IoThreadPool {
 public:
  static constexpr unsigned MinThreads = 3;

  explicit IoThreadPool(unsigned threads = MinThreads);
  ~IoThreadPool();
  IoThreadPool(const IoThreadPool&) = delete;
  IoThreadPool& operator=(const IoThreadPool&) = delete;

  asio::io_context& context() { return context_; }
  void Stop();

 private:
  asio::io_context context_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::vector<std::thread> threads_;
};

}  // namespace ServerCore
