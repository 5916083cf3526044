/*
 * Drives NetworkManager's web sign-in against an HTTP server on loopback and checks what goes out,
 * what ends up in MainToken and which popups are shown. The server thread records a request and
 * replies from a per-path list that the test filled beforehand. Popups arrive by way of the
 * main-thread queue, so a test calls queue.Drain() before it looks at ui.shown. The game port is a
 * closed one, so even a successful sign-in ends in a failed connect, which can add popups after
 * the first. A few tests cover sessions, settings and URL rules instead.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "net/MainThreadExecutor.h"
#include "net/NetworkManager.h"
#include "net/PacketHandler.h"
#include "net/PacketManager.h"
#include "net/ServerSession.h"
#include "net/messages/AllMessages.h"
#include "tests/net/support/RecordingUi.h"
#include "tests/net/support/ScriptedPeer.h"

namespace {

struct Seen {
  std::string path, body, apiKey, contentType, contentLength;
  bool hasApiKey = false;
};

class FakeGuestIds : public GuestIdStore {
 public:
  std::string uuid() override {
    // The id is made on demand: after a reset the next call adopts next, so tests can tell a
    // renewed id from the first one. A second reset would yield the same value again.
    if (id.empty()) id = next;
    return id;
  }
  void ResetUUID() override {
    ++resets;
    id.clear();
  }
  std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
  std::string next = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
  int resets = 0;
};

// A web API on loopback whose answers the test sets path by path, in turn.
class WebSignInTest : public ::testing::Test {
 protected:
  struct Answer {
    int status = 200;
    std::string body;
  };

  void SetUp() override {
    engine::Log::setEnabled(false);
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard hold(lock);
      Seen s{req.path,
             req.body,
             req.get_header_value("API_KEY"),
             req.get_header_value("Content-Type"),
             req.get_header_value("Content-Length"),
             req.has_header("API_KEY")};
      seen.push_back(s);
      auto& queue = answers[req.path];
      // An unscripted path answers 500 with an empty body. Otherwise the front answer is used, and
      // dropped only while another follows, so the last one repeats: {404, 200} gives 404, 200,
      // 200 and so on.
      Answer a = queue.empty() ? Answer{500, ""} : queue.front();
      if (queue.size() > 1) queue.erase(queue.begin());
      res.status = a.status;
      res.set_content(a.body, "application/json");
    };
    server.Post("/", handle);
    server.Post("/api/v0/auth/guest", handle);
    server.Post("/api/v0/auth/google", handle);
    port = server.bind_to_any_port("127.0.0.1");
    // Serving blocks, so it gets its own thread. The loop below waits until the server runs, so
    // that no test sends a request, and TearDown does not call stop(), too early.
    listener = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    config.URL = "http://127.0.0.1:" + std::to_string(port);
    config.gamePort = closedPort();
    answers["/"] = {{200, R"({"status":"ok"})"}};
  }
  void TearDown() override {
    network.reset();
    server.stop();
    listener.join();
    engine::Log::setEnabled(true);
  }
  // The peer is destroyed on return, after its port number has been copied out, which leaves a
  // port that nothing listens on.
  static int closedPort() {
    ScriptedPeer gone;
    return gone.EndPoint().port();
  }
  // Builds the manager on first use, so a test sets config first. After network.reset() the next
  // call builds another from the current config.
  NetworkManager& net() {
    if (!network)
      network =
          std::make_unique<NetworkManager>(config, manager, handler, MainThreadExecutor(queue), ui, guests);
    return *network;
  }
  // The token is pasted in unescaped, so it must hold no quotes or backslashes. The extra member
  // shows that unknown members don't spoil a reply.
  std::string tokenReply(const std::string& token) {
    return R"({"id":42,"token":")" + token + R"(","server":"127.0.0.1","extra":1})";
  }
  std::vector<Seen> requests() {
    std::lock_guard hold(lock);
    return seen;
  }

  httplib::Server server;
  std::thread listener;
  int port = 0;
  std::mutex lock;
  std::vector<Seen> seen;
  std::map<std::string, std::vector<Answer>> answers;

  NetworkConfig config;
  engine::MainThreadQueue queue;
  PacketHandler handler{MainThreadExecutor(queue)};
  PacketManager manager{handler};
  RecordingUi ui;
  FakeGuestIds guests;
  std::unique_ptr<NetworkManager> network;
};

// The bytes on the wire, read by a raw socket: the web framework of the other tests would
// hide a header sent with an empty value.
TEST_F(WebSignInTest, ExactBodiesAndHeaders) {
  ScriptedPeer raw;
  config.URL = "http://127.0.0.1:" + std::to_string(raw.EndPoint().port());
  std::vector<std::string> got;
  // Serves three connections in turn, one request each. The list got is written here and read by
  // the test only after serve.join(), so it needs no lock.
  std::thread serve([&] {
    const std::string replies[] = {R"({"status":"ok"})", tokenReply("t1"), tokenReply("t2")};
    for (const std::string& reply : replies) {
      raw.Accept();
      // Reading one byte at a time stops exactly at the blank line, so no body byte is consumed
      // before its length is known.
      std::string request;
      while (request.find("\r\n\r\n") == std::string::npos) request += static_cast<char>(raw.Read(1)[0]);
      size_t at = request.find("Content-Length: ");
      // 16 is the length of "Content-Length: " with its space; a request without that header
      // counts as having no body.
      size_t length = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
      auto body = raw.Read(length);
      request.append(body.begin(), body.end());
      got.push_back(request);
      std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                           std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply;
      raw.Write(std::span(reinterpret_cast<const uint8_t*>(answer.data()), answer.size()));
      // Closing matches the Connection: close header and makes the client open a new connection
      // for its next request, which the next Accept() takes.
      raw.Close();
    }
  });
  ASSERT_TRUE(net().LoinServerCheck());
  ASSERT_EQ(net().GuestLoinToken(guests.uuid()), NetworkManager::SignInResult::Ok);
  EXPECT_EQ(net().MainToken().token, "t1");
  EXPECT_EQ(net().MainToken().id, 42);
  EXPECT_EQ(net().MainToken().server, "127.0.0.1");
  ASSERT_EQ(net().GuestToGoogleLoinToken("code-123", guests.uuid()), NetworkManager::SignInResult::Ok);
  EXPECT_EQ(net().MainToken().token, "t2");
  serve.join();
  ASSERT_EQ(got.size(), 3u);
  const std::string bodies[] = {
      "{}", R"({"guestId":"0f8fad5b-d9cb-469f-a165-70867728950e"})",
      R"({"googleToken":"code-123","guestId":"0f8fad5b-d9cb-469f-a165-70867728950e"})"};
  const char* paths[] = {"/", "/api/v0/auth/guest", "/api/v0/auth/google"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(paths[i]);
    const std::string& r = got[i];
    EXPECT_EQ(r.rfind(std::string("POST ") + paths[i] + " HTTP/1.1\r\n", 0), 0u) << r;
    EXPECT_NE(r.find("\r\nAPI_KEY:\r\n"), std::string::npos) << r;  // sent even when empty
    EXPECT_NE(r.find("\r\nContent-Type: application/json\r\n"), std::string::npos);
    EXPECT_NE(r.find("\r\nContent-Length: " + std::to_string(bodies[i].size()) + "\r\n"), std::string::npos);
    EXPECT_EQ(r.substr(r.find("\r\n\r\n") + 4), bodies[i]);
  }
}

TEST_F(WebSignInTest, ApiKeyHeaderCarriesTheConfiguredKey) {
  config.apiKey = "k-9";
  ASSERT_TRUE(net().LoinServerCheck());
  EXPECT_EQ(requests().at(0).apiKey, "k-9");
}

TEST_F(WebSignInTest, OpenCheckAnswers) {
  struct Case {
    Answer answer;
    bool open;
  };
  // Open needs status 200 and a text status equal to ok in any letter case: oK passes, okay fails,
  // and a 503 fails even with an ok body.
  const Case cases[] = {
      {{200, R"({"status":"ok"})"}, true},       {{200, R"({"status":"OK"})"}, true},
      {{200, R"({"status":"oK","x":2})"}, true}, {{200, R"({"status":"okay"})"}, false},
      {{200, R"({"status":"closed"})"}, false},  {{200, R"({"other":"ok"})"}, false},
      {{200, R"({"status":1})"}, false},         {{200, "not json"}, false},
      {{503, R"({"status":"ok"})"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.body + " " + std::to_string(c.answer.status));
    answers["/"] = {c.answer};
    EXPECT_EQ(net().LoinServerCheck(), c.open);
  }
}

// The guest id is replaced only when the web API refuses it; failing to reach it keeps it.
TEST_F(WebSignInTest, GuestFlowOutcomes) {
  struct Case {
    const char* name;
    std::vector<Answer> guest;
    bool ok;
    int resets;
    std::string shown;
    std::string finalId;
  };
  const std::string first = "0f8fad5b-d9cb-469f-a165-70867728950e",
                    second = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
  // In the second case the 404 clears the first id, uuid() then adopts the second and the retry
  // gets the 200, so resets is 1. In the third, the 403 for the new id ends the flow: resets stays
  // 1 and the second id is kept. Neither a 500 nor a reply whose id is text counts as a refusal.
  const Case cases[] = {
      {"accepted", {{200, tokenReply("a")}}, true, 0, "guest warning", first},
      {"refused, then accepted", {{404, ""}, {200, tokenReply("b")}}, true, 1, "guest warning", second},
      {"refused twice", {{403, ""}, {403, ""}}, false, 1, "maintenance", second},
      {"server error", {{500, ""}}, false, 0, "maintenance", first},
      {"unreadable reply", {{200, "{\"id\":\"x\"}"}}, false, 0, "maintenance", first},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old manager goes before the drain, so whatever it left queued is used up, and any popup
    // from it is cleared, before the next case starts.
    network.reset();
    queue.Drain();  // what the last case's failed game connect posted
    guests = FakeGuestIds{};
    ui.shown.clear();
    answers["/api/v0/auth/guest"] = c.guest;
    EXPECT_EQ(net().GuestLoginProcess(guests.uuid()), c.ok);
    queue.Drain();
    EXPECT_EQ(guests.resets, c.resets);
    EXPECT_EQ(guests.id, c.finalId);
    ASSERT_FALSE(ui.shown.empty());
    // Only the first popup is compared, since the failed game connect can add others after an
    // accepted sign-in.
    EXPECT_EQ(ui.shown.front(), c.shown);
  }
}

TEST_F(WebSignInTest, ServiceClosedOrUnreachableShowsMaintenanceAndKeepsTheId) {
  answers["/"] = {{200, R"({"status":"closed"})"}};
  EXPECT_FALSE(net().GuestLoginProcess(guests.uuid()));
  queue.Drain();
  EXPECT_EQ(ui.shown, std::vector<std::string>{"maintenance"});
  network.reset();
  ui.shown.clear();
  config.URL = "http://127.0.0.1:" + std::to_string(closedPort());
  EXPECT_FALSE(net().GuestLoginProcess(guests.uuid()));
  queue.Drain();
  EXPECT_EQ(ui.shown, std::vector<std::string>{"maintenance"});
  EXPECT_EQ(guests.resets, 0);
}

TEST_F(WebSignInTest, PlatformFlowShowsNoPopupEitherWay) {
  answers["/api/v0/auth/google"] = {{401, ""}};
  EXPECT_FALSE(net().GoogleLoginProcess("code", guests.uuid()));
  queue.Drain();
  EXPECT_TRUE(ui.shown.empty());
  answers["/api/v0/auth/google"] = {{200, tokenReply("g")}};
  EXPECT_TRUE(net().GoogleLoginProcess("code", guests.uuid()));
  queue.Drain();
  // No guest warning; the connect to the closed game port then fails.
  for (const auto& s : ui.shown) EXPECT_NE(s, "guest warning");
}

TEST_F(WebSignInTest, SecretsNeverReachTheLog) {
  engine::LogCapture capture;
  // The 404 forces a renewal, so both guest ids pass through the flow before the token arrives.
  answers["/api/v0/auth/guest"] = {{404, ""}, {200, tokenReply("secret-token-77")}};
  answers["/api/v0/auth/google"] = {{500, ""}};
  net().GoogleLoginProcess("access-code-55", guests.uuid());
  net().GuestLoginProcess(guests.uuid());
  queue.Drain();
  // The last two are the leading groups of the guest ids, so even a shortened id in the log is
  // caught.
  for (const char* secret : {"secret-token-77", "access-code-55", "0f8fad5b", "7c9e6679"}) {
    SCOPED_TRACE(secret);
    EXPECT_FALSE(capture.contains(secret));
  }
}

TEST(WebClientTest, PlainHttpOnlyForLoopback) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The host must match in full: 127.0.0.1.example.org merely begins like a loopback address.
  // https still needs a host, and ftp is refused even for loopback.
  for (Case c : {Case{"https://api.example.org", true}, Case{"http://127.0.0.1:8080", true},
                 Case{"http://localhost/x", true}, Case{"http://[::1]:9/", true},
                 Case{"http://api.example.org", false}, Case{"http://127.0.0.1.example.org/", false},
                 Case{"ftp://127.0.0.1", false}, Case{"https://", false}}) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(WebClient::AllowedForApi(c.url), c.allowed);
  }
}

}  // namespace

namespace {

// A new connect closes the session it replaces, so two connections never receive at once.
TEST_F(WebSignInTest, ConnectClosesThePreviousSession) {
  net().DoConnected("127.0.0.1");
  // This handle to the old session lets the test read its state after the second connect has
  // replaced it.
  auto first = net().CurrentSession();
  net().DoConnected("127.0.0.1");
  auto second = net().CurrentSession();
  EXPECT_NE(first, second);
  EXPECT_EQ(first->State(), ServerCore::Session::EState::Closed);
}

}  // namespace

namespace {

TEST_F(WebSignInTest, CheckStatusLeavesForSignInOnlyForADeadSession) {
  net().CheckStatus();  // an Idle session on a machine with a network: nothing
  queue.Drain();
  // Set aside and checked only for the absence of maintenance, since a machine without a network
  // may show something else here.
  std::vector<std::string> idle = ui.shown;
  net().CurrentSession()->Disconnect();
  ui.shown.clear();
  net().CheckStatus();
  queue.Drain();
  EXPECT_EQ(ui.shown, (std::vector<std::string>{"sign-in mode", "maintenance"}));
  for (const auto& s : idle) EXPECT_NE(s, "maintenance");
}

TEST(NetworkConfigTest, SettingsOverrideDefaultsAndSkipWrongTypes) {
  // This test has no fixture, so it silences and restores the log itself.
  engine::Log::setEnabled(false);
  NetworkConfig config;
  ApplyNetworkSettings(
      config,
      nlohmann::json::parse(
          R"({"URL":"https://api.example.org","gamePort":9000,"apiKey":7,"caFile":"ca.pem","other":1})"));
  EXPECT_EQ(config.URL, "https://api.example.org");
  EXPECT_EQ(config.gamePort, 9000);
  EXPECT_EQ(config.apiKey, "");  // a number is not a key: the default stays
  EXPECT_EQ(config.caFile, "ca.pem");
  EXPECT_EQ(config.probeText, NetworkConfig{}.probeText);
  engine::Log::setEnabled(true);
}

}  // namespace

namespace {

// An accepted handshake's main-thread action still queued when the manager goes must not
// reach it.
TEST_F(WebSignInTest, QueuedHandshakeActionOutlivesTheManager) {
  S_Establish2 accepted;
  accepted.isa = true;
  ServerCore::SendSegment frame = accepted.Write();
  // The id is passed separately, so the 4-byte frame header is cut off and only the body goes in.
  manager.OnRecvPacket(net().CurrentSession().get(), frame.bytes().subspan(4), S_Establish2::ProtocolId);
  EXPECT_EQ(queue.pending(), 1u);
  network.reset();
  // The action still runs and counts as drained; with the manager gone it must simply show
  // nothing.
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_TRUE(ui.shown.empty());
}

}  // namespace
