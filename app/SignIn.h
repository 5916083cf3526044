#pragma once
// The sign-in start, and the worker thread it runs on so the splash keeps drawing.
//
//   app::SignInWorker worker;
//   worker.Post([&, id = stored.uuid()] { app::RunSignIn(services, login, id); });
//   worker.Stop();   // waits for the running job; later jobs are dropped
//
// RunSignIn: a silent sign-in; when it fails, one interactive attempt whose result is
// ignored, then the guest sign-in. When it succeeds, a fresh server-side access code goes
// to the platform sign-in, and the guest sign-in follows if that fails. The code and the
// guest id never reach the log.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "app/GameServices.h"

namespace app {

// The two sign-ins of the network client (blocking; false when they fail).
struct SignInCalls {
  std::function<bool(const std::string& uuid)> guest;
  std::function<bool(const std::string& code, const std::string& uuid)> platform;
};

void RunSignIn(GameServices& services, const SignInCalls& calls, const std::string& uuid);

// One thread running posted jobs in order. A job that throws is logged and dropped.
class SignInWorker {
 public:
  SignInWorker();
  ~SignInWorker();  // Stop
  SignInWorker(const SignInWorker&) = delete;
  SignInWorker& operator=(const SignInWorker&) = delete;

  void Post(std::function<void()> job);
  // Waits for the running job, drops the rest; posts after this are dropped (logged).
  void Stop();
  bool busy() const;

 private:
  void run();

  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  bool running_ = false;
  std::thread thread_;
};

}  // namespace app
