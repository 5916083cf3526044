// The server's answer delay against two connections at once: one connection's delayed
// answer does not hold back another's request.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "net/MainThreadExecutor.h"
#include "net/NetworkManager.h"
#include "net/PacketHandler.h"
#include "net/PacketManager.h"
#include "net/messages/AllMessages.h"
#include "tests/e2e/LocalServerProcess.h"
#include "tests/net/support/RecordingUi.h"

namespace {

using namespace std::chrono_literals;

class FixedGuest : public GuestIdStore {
 public:
  explicit FixedGuest(std::string id) : id_(std::move(id)) {}
  std::string uuid() override { return id_; }
  void ResetUUID() override {}

 private:
  std::string id_;
};

// One client: its own queue, handlers and connection. Arrivals are stamped from one counter
// shared by both clients, on their socket threads.
struct Client {
  Client(const LocalServer& server, std::string id, std::atomic<int>& clock) : guest(std::move(id)) {
    handler.hooks().OnSocketThread<S_InitializeDatas2>(
        [this, &clock](DummyClient::ServerSession*, const std::shared_ptr<S_InitializeDatas2>&) {
          secondParts.fetch_add(1);
          lastSecondPartAt = clock.fetch_add(1);
        });
    handler.hooks().OnSocketThread<S_Currency>(
        [this, &clock](DummyClient::ServerSession*, const std::shared_ptr<S_Currency>&) {
          currencyAt = clock.fetch_add(1);
        });
    NetworkConfig config;
    config.URL = server.api;
    config.gamePort = server.gamePort;
    config.serverKey = server.serverKey;
    network = std::make_unique<NetworkManager>(config, manager, handler, MainThreadExecutor(queue), ui, guest);
  }
  engine::MainThreadQueue queue;
  PacketHandler handler{MainThreadExecutor(queue)};
  PacketManager manager{handler};
  RecordingUi ui;
  FixedGuest guest;
  std::unique_ptr<NetworkManager> network;
  std::atomic<int> secondParts{0};
  std::atomic<int> lastSecondPartAt{-1};
  std::atomic<int> currencyAt{-1};
};

template <class F>
bool waitFor(F done, Client& a, Client& b) {
  for (int i = 0; i < 3000; ++i) {  // 30 s at the most, on a loaded machine
    a.queue.Drain();
    b.queue.Drain();
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

int received(const std::string& logPath, const char* name) {
  int n = 0;
  for (const auto& line : readLog(logPath))
    if (line.value("dir", "") == "in" && line.value("name", "") == name) ++n;
  return n;
}

TEST(AnswerDelay, AnotherConnectionsRequestIsAnsweredWhileOneAnswerWaits) {
  engine::Log::setEnabled(false);
  const std::string logPath =
      (std::filesystem::temp_directory_path() / ("localserver-delay-" + std::to_string(getpid()) + ".jsonl")).string();
  {
    // Every answer waits 0.8 s: the initial data's two parts take 1.6 s on their connection.
    LocalServer server(logPath, {"--knob", "delay-ms=800"});
    ASSERT_FALSE(server.api.empty());
    std::atomic<int> clock{0};
    Client a(server, "5b4f2c5e-8a3d-4e6f-9a1b-2c3d4e5f6a71", clock);
    Client b(server, "5b4f2c5e-8a3d-4e6f-9a1b-2c3d4e5f6a72", clock);
    ASSERT_TRUE(a.network->GuestLoginProcess(a.guest.uuid()));
    ASSERT_TRUE(b.network->GuestLoginProcess(b.guest.uuid()));
    ASSERT_TRUE(waitFor([&] { return a.secondParts == 1 && b.secondParts == 1; }, a, b));

    // A asks for the initial data again; once the server has read it, B asks for its currency.
    EXPECT_TRUE(a.network->Send(C_InitializeDatas{}));
    ASSERT_TRUE(waitFor([&] { return received(logPath, "C_InitializeDatas") == 3; }, a, b));
    EXPECT_TRUE(b.network->Send(C_Currency{}));
    ASSERT_TRUE(waitFor([&] { return a.secondParts == 2 && b.currencyAt >= 0; }, a, b));
    // B's answer waits its own 0.8 s only, not also behind A's two parts.
    EXPECT_LT(b.currencyAt.load(), a.lastSecondPartAt.load());
  }
  std::filesystem::remove(logPath);
  engine::Log::setEnabled(true);
}

}  // namespace
