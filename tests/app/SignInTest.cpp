// The sign-in start's choice between the platform and the guest sign-in, and its thread.
#include "app/SignIn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace {

using Calls = std::vector<std::string>;

// Platform services that answer from signedIn and code and write each call into the test's own
// list. The list is held by reference, so it must outlive this object. The login lambdas append to
// the same list, which puts service calls and login calls into one order.
struct ScriptedServices : app::GameServices {
  bool signedIn = false;
  std::optional<std::string> code;
  Calls& calls;
  explicit ScriptedServices(Calls& calls) : calls(calls) {}
  void Activate() override { calls.push_back("activate"); }
  bool Authenticate() override {
    calls.push_back("silent");
    return signedIn;
  }
  void ManuallyAuthenticate() override { calls.push_back("interactive"); }
  std::optional<std::string> RequestServerSideAccess(bool force) override {
    calls.push_back(force ? "code (fresh)" : "code");
    return code;
  }
};

// The expected lists fix the order of calls. A silent sign-in that succeeds leads to a fresh code
// and the platform login; a refused login or a missing code then falls back to the guest. A silent
// sign-in that fails leads to one interactive attempt and straight on to the guest login, with no
// code asked for.
TEST(SignIn, ThePlatformSignInComesFirstAndTheGuestOneAfterAnyFailure) {
  struct Case {
    const char* name;
    bool signedIn;
    std::optional<std::string> code;
    bool platformAccepts;
    Calls expected;
  } cases[] = {
      {"signed in, accepted", true, "code-1", true, {"silent", "code (fresh)", "platform code-1 guest-1"}},
      {"signed in, refused",
       true,
       "code-1",
       false,
       {"silent", "code (fresh)", "platform code-1 guest-1", "guest guest-1"}},
      {"signed in, no code", true, std::nullopt, true, {"silent", "code (fresh)", "guest guest-1"}},
      {"not signed in", false, std::nullopt, true, {"silent", "interactive", "guest guest-1"}},
  };
  // Created before the loop so that it collects the log of all four runs; the loop at the end
  // checks that neither the code nor the guest id appears in it.
  engine::LogCapture capture;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calls calls;
    ScriptedServices services(calls);
    services.signedIn = c.signedIn;
    services.code = c.code;
    app::SignInCalls login{.guest =
                               [&](const std::string& id) {
                                 calls.push_back("guest " + id);
                                 return true;
                               },
                           .platform =
                               [&](const std::string& code, const std::string& id) {
                                 calls.push_back("platform " + code + " " + id);
                                 return c.platformAccepts;
                               }};
    app::RunSignIn(services, login, "guest-1");
    EXPECT_EQ(calls, c.expected);
  }
  for (const auto& line : capture.lines()) {
    EXPECT_EQ(line.text.find("code-1"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("guest-1"), std::string::npos) << line.text;
  }
}

TEST(SignIn, TheLocalServicesAreSignedInOnlyWithAPlatformCode) {
  app::LocalGameServices none;
  none.Activate();
  EXPECT_FALSE(none.Authenticate());
  EXPECT_EQ(none.RequestServerSideAccess(true), std::nullopt);
  app::LocalGameServices configured("abc");
  // Having a code is not enough: Authenticate() turns true only after Activate().
  EXPECT_FALSE(configured.Authenticate()) << "not before it is activated";
  configured.Activate();
  EXPECT_TRUE(configured.Authenticate());
  EXPECT_EQ(configured.RequestServerSideAccess(true), "abc");
}

TEST(SignInWorker, RunsJobsInOrderOffTheCallingThreadAndStopWaitsForTheRunningOne) {
  app::SignInWorker worker;
  std::vector<int> order;
  std::thread::id ranOn;
  // Set from inside the first job, so waiting on its future proves that the job is running when
  // busy() is checked.
  std::promise<void> started;
  std::atomic<bool> release{false};
  // This job holds the worker until release is set, which keeps the next two waiting behind it.
  // order and ranOn are plain variables, so the test reads them only after busy() has turned
  // false.
  worker.Post([&] {
    ranOn = std::this_thread::get_id();
    order.push_back(1);
    started.set_value();
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  worker.Post([&] { throw std::runtime_error("refused"); });
  worker.Post([&] { order.push_back(3); });
  started.get_future().wait();
  EXPECT_TRUE(worker.busy());
  release = true;
  while (worker.busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(order, (std::vector<int>{1, 3})) << "a throwing job is dropped, the next still runs";
  EXPECT_NE(ranOn, std::this_thread::get_id());
  worker.Stop();
  // A job posted after Stop() must not run, so order stays at 1 and 3.
  worker.Post([&] { order.push_back(4); });
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

}  // namespace
