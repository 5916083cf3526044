/*
 * One background thread takes jobs from a locked queue, and RunSignIn is the blocking job meant
 * for it. The loop runs each job with the lock released, so Post and busy don't wait for a slow
 * sign-in. Stop raises the flag, empties the queue and joins the thread.
 */
#include "app/SignIn.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"

namespace app {

void RunSignIn(GameServices& services, const SignInCalls& calls, const std::string& uuid) {
  if (!services.Authenticate()) {
    services.ManuallyAuthenticate();
    engine::log::info("sign-in: not signed in to the game services; as a guest");
    if (calls.guest) calls.guest(uuid);
    return;
  }
  std::optional<std::string> code = services.RequestServerSideAccess(true);
  // No code, no platform callback and a refused sign-in all fall through to the guest below.
  if (code && calls.platform && calls.platform(*code, uuid)) return;
  engine::log::info("sign-in: the platform sign-in did not go through; as a guest");
  if (calls.guest) calls.guest(uuid);
}

// thread_ is declared last, so the lock, queue and flags exist before run() starts.
SignInWorker::SignInWorker() : thread_([this] { run(); }) {}

SignInWorker::~SignInWorker() { Stop(); }

void SignInWorker::Post(std::function<void()> job) {
  {
    std::lock_guard hold(lock_);
    if (stopping_) {
      engine::log::warning("sign-in: the worker has stopped; the job is dropped");
      return;
    }
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
}

void SignInWorker::Stop() {
  {
    std::lock_guard hold(lock_);
    stopping_ = true;
    jobs_.clear();
  }
  changed_.notify_all();
  // A second Stop, such as the destructor's, finds nothing to join.
  if (thread_.joinable()) thread_.join();
}

bool SignInWorker::busy() const {
  std::lock_guard hold(lock_);
  return running_ || !jobs_.empty();
}

void SignInWorker::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock hold(lock_);
      changed_.wait(hold, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Set under the same lock as the pop, so busy() can't report idle between them.
      running_ = true;
    }
    try {
      job();
    } catch (const std::exception& e) {
      engine::log::error("sign-in: ", e.what());
    } catch (...) {
      engine::log::error("sign-in: an unknown failure");
    }
    std::lock_guard hold(lock_);
    running_ = false;
  }
}

}  // namespace app
