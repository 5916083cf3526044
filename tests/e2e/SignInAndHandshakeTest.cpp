#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "net/MainThreadExecutor.h"
#include "net/NetworkManager.h"
#include "net/PacketHandler.h"
#include "net/PacketManager.h"
#include "net/ServerSession.h"
#include "net/messages/AllMessages.h"
#include "tests/e2e/LocalServerProcess.h"
#include "tests/net/support/RecordingUi.h"

namespace {

using namespace std::chrono_literals;

class GuestIds : public GuestIdStore {
 public:
  std::string uuid() override { return "5b4f2c5e-8a3d-4e6f-9a1b-2c3d4e5f6a7b"; }
  void ResetUUID() override {}
};

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEnabled(false);
    logPath = (std::filesystem::temp_directory_path() /
               ("localserver-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl"))
                  .string();
    handler.hooks().OnSocketThread<S_InitializeDatas>(
        [this](DummyClient::ServerSession*, const std::shared_ptr<S_InitializeDatas>&) { ++initialParts; });
    // The second half comes last: once it is here, the server has logged every frame.
    handler.hooks().OnSocketThread<S_InitializeDatas2>(
        [this](DummyClient::ServerSession*, const std::shared_ptr<S_InitializeDatas2>&) {
          if (++initialParts >= 2) initialData = true;
        });
  }
  void TearDown() override {
    std::filesystem::remove(logPath);
    engine::Log::setEnabled(true);
  }
  // Drains the main-thread queue until done() or 10 s pass.
  template <class F>
  bool runUntil(F done) {
    for (int i = 0; i < 1000; ++i) {
      queue.Drain();
      if (done()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  // Short waits only where a test waits for a failure; a loaded machine needs the real ones
  // for an answer that does come.
  NetworkConfig configFor(const LocalServer& server, bool shortWaits = false) {
    NetworkConfig config;
    config.URL = server.api;
    config.gamePort = server.gamePort;
    config.serverKey = server.serverKey;
    config.probeUrl = server.api + "/probe.txt";
    config.probeText = "localserver probe";
    config.probeHost = "127.0.0.1";
    config.probeAddress = "127.0.0.1";
    if (shortWaits) {
      config.reconnectWaitMs = 1000;
      config.pingLimitSeconds = 1;
    }
    return config;
  }
  // Signs in and waits for the initial data; the session is then closed from our side.
  void signInThenLose(NetworkManager& network) {
    ASSERT_TRUE(network.GuestLoginProcess(guests.uuid()));
    ASSERT_TRUE(runUntil([&] { return initialData.load(); }));
    network.CurrentSession()->Disconnect();
    ui.shown.clear();
  }
  std::vector<std::string> names(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& line : readLog(logPath))
      if (line.value("dir", "") == dir) out.push_back(line.value("name", ""));
    return out;
  }
  static int count(const std::vector<std::string>& v, const char* name) {
    return static_cast<int>(std::count(v.begin(), v.end(), name));
  }

  std::string logPath;
  engine::MainThreadQueue queue;
  PacketHandler handler{MainThreadExecutor(queue)};
  PacketManager manager{handler};
  RecordingUi ui;
  GuestIds guests;
  std::atomic<bool> initialData{false};
  std::atomic<int> initialParts{0};
};

TEST_F(EndToEnd, SignInExchangeKeysReplaceTokenAndReceiveInitialData) {
  LocalServer server(logPath);
  ASSERT_FALSE(server.api.empty());
  ASSERT_EQ(server.serverKey.size(), 64u);
  NetworkConfig config;
  config.URL = server.api;
  config.gamePort = server.gamePort;
  config.serverKey = server.serverKey;
  NetworkManager network(config, manager, handler, MainThreadExecutor(queue), ui, guests);

  ASSERT_TRUE(network.GuestLoginProcess(guests.uuid()));
  std::string signInToken = network.MainToken().token;
  ASSERT_TRUE(runUntil([&] { return initialData.load(); }));
  EXPECT_NE(network.MainToken().token, signInToken);  // replaced by the accepted handshake
  EXPECT_EQ(network.CurrentSession()->State(), ServerCore::Session::EState::Establish);
  EXPECT_EQ(ui.shown, std::vector<std::string>{"guest warning"});

  std::vector<std::string> order;
  for (const auto& line : readLog(logPath))
    order.push_back(line.value("dir", "") + " " + line.value("name", ""));
  const std::vector<std::string> expected = {
      "out S_CryptoRSA",  "in C_CryptoAES",       "out S_Establish",       "in C_Establish",
      "out S_Establish2", "in C_InitializeDatas", "out S_InitializeDatas", "out S_InitializeDatas2"};
  EXPECT_EQ(order, expected);
  // The log holds secrets only as length and hash.
  std::ifstream raw(logPath);
  std::string all((std::istreambuf_iterator<char>(raw)), {});
  EXPECT_EQ(all.find(signInToken), std::string::npos);
  EXPECT_EQ(all.find(network.MainToken().token), std::string::npos);
}

TEST_F(EndToEnd, WrongFingerprintNeverSendsTheSealedKey) {
  LocalServer server(logPath);
  ASSERT_FALSE(server.api.empty());
  NetworkConfig config;
  config.URL = server.api;
  config.gamePort = server.gamePort;
  config.serverKey = std::string(64, 'a');
  NetworkManager network(config, manager, handler, MainThreadExecutor(queue), ui, guests);
  ASSERT_TRUE(network.GuestLoginProcess(guests.uuid()));
  ASSERT_TRUE(runUntil([&] { return ui.shown.size() >= 2; }));
  EXPECT_EQ(ui.shown, (std::vector<std::string>{"guest warning", "network error"}));
  EXPECT_EQ(network.CurrentSession()->State(), ServerCore::Session::EState::Closed);
  std::this_thread::sleep_for(100ms);
  for (const auto& line : readLog(logPath)) {
    EXPECT_NE(line.value("name", ""), "C_CryptoAES");
    EXPECT_NE(line.value("dir", ""), "in");
  }
}

}  // namespace

namespace {

// The request path on a lost session: reconnect, the server takes the connection as the
// session's continuation (1004), the ping is answered, the request goes out on the new session.
// The server holds back its answer, which would otherwise set the reply flag again at once.
TEST_F(EndToEnd, RequestOnALostSessionReconnectsAndGoesOut) {
  LocalServer server(logPath, {"--knob", "drop=" + std::to_string(S_ServerCheck::ProtocolId)});
  NetworkManager network(configFor(server), manager, handler, MainThreadExecutor(queue), ui, guests);
  signInThenLose(network);
  auto lost = network.CurrentSession();
  EXPECT_TRUE(network.Send(C_ServerCheck{}));
  EXPECT_NE(network.CurrentSession(), lost);
  EXPECT_FALSE(handler.bIsPacketReceived());
  ASSERT_TRUE(runUntil([&] { return count(names("in"), "C_ServerCheck") == 1; }));
  auto in = names("in");
  EXPECT_EQ(count(in, "C_CryptoAES"), 2);
  EXPECT_EQ(count(in, "C_PING"), 1);
  bool continued = false;
  for (const auto& line : readLog(logPath))
    if (line.value("name", "") == "S_Establish2" && line["fields"].value("code", 0) == 1004) continued = true;
  EXPECT_TRUE(continued);
  EXPECT_TRUE(ui.shown.empty());
}

// The outcomes that drop the request: no continuation within the wait (maintenance) and no
// answer to the ping (network error).
TEST_F(EndToEnd, FailedReconnectsDropTheRequest) {
  struct Case {
    const char* knob;
    const char* shown;
  };
  for (Case c : {Case{"no-continue", "maintenance"}, Case{"no-pong", "network error"}}) {
    SCOPED_TRACE(c.knob);
    ui.shown.clear();
    initialData = false;
    initialParts = 0;
    {
      LocalServer server(logPath, {"--knob", c.knob});
      NetworkManager network(configFor(server, true), manager, handler, MainThreadExecutor(queue), ui,
                             guests);
      signInThenLose(network);
      EXPECT_FALSE(network.Send(C_ServerCheck{}));
      queue.Drain();
      EXPECT_EQ(ui.shown, std::vector<std::string>{c.shown});
      std::this_thread::sleep_for(100ms);
      EXPECT_EQ(count(names("in"), "C_ServerCheck"), 0);
    }
  }
}

}  // namespace

namespace {

// HTTPS: the client trusts localserver's certificate only through the CA file; without it
// the chain does not verify and sign-in fails, with the guest id kept.
TEST_F(EndToEnd, HttpsSignInVerifiesTheCertificate) {
  std::string certPath = logPath + ".pem";
  LocalServer server(logPath, {"--https", "--cert", certPath});
  ASSERT_EQ(server.api.rfind("https://127.0.0.1:", 0), 0u) << server.api;
  for (bool trusted : {false, true}) {
    SCOPED_TRACE(trusted ? "trusted" : "not trusted");
    NetworkConfig config = configFor(server);
    if (trusted) config.caFile = certPath;
    NetworkManager network(config, manager, handler, MainThreadExecutor(queue), ui, guests);
    EXPECT_EQ(network.LoinServerCheck(), trusted);
    EXPECT_EQ(network.GuestLoinToken(guests.uuid()) == NetworkManager::SignInResult::Ok, trusted);
  }
  std::filesystem::remove(certPath);
}

}  // namespace

namespace {

// A client frame the server's readers refuse is logged and closes that connection; the
// server goes on serving others.
TEST_F(EndToEnd, ServerClosesOnARefusedClientFrame) {
  LocalServer server(logPath);
  asio::io_context context;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    asio::ip::tcp::socket socket(context);
    socket.connect({asio::ip::address_v4::loopback(), static_cast<uint16_t>(server.gamePort)});
    uint8_t header[4];
    asio::read(socket, asio::buffer(header));
    ASSERT_EQ(header[2], S_CryptoRSA::ProtocolId);
    std::vector<uint8_t> offer(static_cast<size_t>(header[0] | (header[1] << 8)) - 4);
    asio::read(socket, asio::buffer(offer));
    // The right id, but a body that is no sealed key.
    const uint8_t junk[] = {12, 0, C_CryptoAES::ProtocolId, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    asio::write(socket, asio::buffer(junk));
    std::error_code error;
    uint8_t byte;
    socket.read_some(asio::buffer(&byte, 1), error);
    EXPECT_EQ(error, asio::error::eof);
  }
  int refused = 0;
  for (const auto& line : readLog(logPath)) refused += line.contains("refused") ? 1 : 0;
  EXPECT_EQ(refused, 2);
}

}  // namespace

namespace {

// The build check goes out after a full period of real time in the lobby; leaving the lobby
// forgets the time waited, and outside the lobby nothing is sent.
TEST_F(EndToEnd, ServerCheckAfterAFullPeriodInTheLobby) {
  LocalServer server(logPath);
  NetworkManager network(configFor(server), manager, handler, MainThreadExecutor(queue), ui, guests);
  ASSERT_TRUE(network.GuestLoginProcess(guests.uuid()));
  ASSERT_TRUE(runUntil([&] { return initialData.load(); }));
  ui.inLobby = true;
  network.StartServerChecker();
  network.Update(59);
  network.EndServerChecker();
  network.StartServerChecker();
  network.Update(59);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(count(names("in"), "C_ServerCheck"), 0);
  network.Update(1);
  ASSERT_TRUE(runUntil([&] { return count(names("out"), "S_ServerCheck") == 1; }));
  ui.inLobby = false;
  network.Update(60);
  std::this_thread::sleep_for(100ms);
  queue.Drain();
  EXPECT_EQ(count(names("in"), "C_ServerCheck"), 1);
  EXPECT_EQ(ui.shown, std::vector<std::string>{"guest warning"});  // the build is current
}

}  // namespace

namespace {

// A stage played through the server against a seeded account file: the clear's fields reach
// the log, the rewards reach the file, and a restarted server starts from that file.
TEST_F(EndToEnd, StageClearIsSavedToTheAccountFile) {
  std::string accountPath = logPath + ".account.json";
  std::ofstream(accountPath) << R"({"gold": 10, "unlockStage": 1, "energy": 30})";
  {
    LocalServer server(logPath, {"--account", accountPath});
    NetworkManager network(configFor(server), manager, handler, MainThreadExecutor(queue), ui, guests);
    ASSERT_TRUE(network.GuestLoginProcess(guests.uuid()));
    ASSERT_TRUE(runUntil([&] { return initialData.load(); }));
    C_PlayStage play;
    play.stageValue = 1;
    EXPECT_TRUE(network.Send(play));
    ASSERT_TRUE(runUntil([&] { return count(names("out"), "S_PlayStage") == 1; }));
    C_ClearStage clear;
    clear.stageValue = 1;
    clear.dropGold = 40;
    clear.recordtime = 75;
    EXPECT_TRUE(network.Send(clear));
    ASSERT_TRUE(runUntil([&] { return count(names("out"), "S_ClearStage") == 1; }));
    for (const auto& line : readLog(logPath)) {
      if (line.value("name", "") == "C_ClearStage")
        EXPECT_EQ(line["fields"], nlohmann::json({1, 0, 40, 0, 0, 75, 0, 0}));
    }
  }
  std::ifstream in(accountPath);
  auto saved = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved["gold"], 10 + 40 + 100);
  EXPECT_EQ(saved["unlockStage"], 2);
  EXPECT_EQ(saved["playingStage"], 0);
  EXPECT_FALSE(std::filesystem::exists(accountPath + ".tmp"));

  initialData = false;
  initialParts = 0;
  int32_t gold = -1;
  handler.hooks().OnSocketThread<S_InitializeDatas>(
      [&](DummyClient::ServerSession*, const std::shared_ptr<S_InitializeDatas>& data) {
        gold = data->gold;
        ++initialParts;
      });
  {
    LocalServer server(logPath, {"--account", accountPath});
    NetworkManager network(configFor(server), manager, handler, MainThreadExecutor(queue), ui, guests);
    ASSERT_TRUE(network.GuestLoginProcess(guests.uuid()));
    ASSERT_TRUE(runUntil([&] { return initialData.load(); }));
  }
  EXPECT_EQ(gold, 150);
  std::filesystem::remove(accountPath);
}

}  // namespace

namespace {

// Every request the client can send after sign-in, each with its fields at their defaults,
// gets its answer or a logged refusal naming why; none is left unanswered without a word.
TEST_F(EndToEnd, EveryRequestIsAnsweredOrRefusedByName) {
  LocalServer server(logPath);
  NetworkManager network(configFor(server), manager, handler, MainThreadExecutor(queue), ui, guests);
  ASSERT_TRUE(network.GuestLoginProcess(guests.uuid()));
  ASSERT_TRUE(runUntil([&] { return initialData.load(); }));
  std::vector<std::string> sent;
  ForEachMessage(ClientMessages{}, [&](auto type) {
    using T = typename decltype(type)::type;
    // The handshake's own frames, and the second initial-data request the client never sends.
    if constexpr (!std::is_same_v<T, C_CryptoAES> && !std::is_same_v<T, C_Establish> &&
                  !std::is_same_v<T, C_InitializeDatas2>) {
      EXPECT_TRUE(network.Send(T{}));
      sent.push_back(ProtocolName(T::ProtocolId));
    }
  });
  // The last request is answered last: the log then holds every request.
  ASSERT_TRUE(runUntil([&] {
    return count(names("out"), "S_UnlockShowStage") + count(names("in"), "C_UnlockShowStage") >= 2;
  }));
  std::map<std::string, int> answered, refused;
  for (const auto& line : readLog(logPath)) {
    std::string name = line.value("name", "");
    EXPECT_FALSE(line.contains("answered")) << name << " was left unanswered";
    if (line.value("dir", "") == "out") ++answered[name];
    if (line.contains("ignored")) ++refused[name];
  }
  for (const std::string& name : sent) {
    SCOPED_TRACE(name);
    std::string answer = "S_" + name.substr(2);
    if (name == "C_UnlcokNormalDna" || name == "C_UnlcokSpecialDna") answer = "S_UnlcokDna";
    if (name == "C_PING") answer = "S_PONG";
    EXPECT_TRUE(answered[answer] > 0 || refused[name] > 0);
  }
  // Defaults name nothing the fresh account has: these are refused, and say so.
  for (const char* name : {"C_TakeOnEquip", "C_LevelUpEquip", "C_ClearStage", "C_GetMailReward",
                           "C_BuyProduct", "C_ClearChallenge", "C_StageRewardGet"}) {
    EXPECT_EQ(refused[name], 1) << name;
  }
  EXPECT_EQ(network.CurrentSession()->State(), ServerCore::Session::EState::Establish);
}

// A merge, a mail claim and a shop purchase against a seeded account: the answers carry what
// the rules give and the account file keeps it.
TEST_F(EndToEnd, MergeMailClaimAndPurchaseAreSavedToTheAccount) {
  std::string accountPath = logPath + ".account.json";
  std::ofstream(accountPath) << R"({"gold": 100, "gem": 200,
    "equips": [{"index": 1, "itemcode": 10001, "grade": 1, "part": 0},
               {"index": 2, "itemcode": 10001, "grade": 1, "part": 0}],
    "mails": [{"mailId": 7, "title": "t", "text": "x", "rewards": [{"type": 1, "count": 900}]}]})";
  std::atomic<int> merges{0}, mails{0}, purchases{0};
  S_UpgradeOneEquip merge;
  S_GetMailReward mail;
  S_BuyProduct purchase;
  handler.hooks().OnSocketThread<S_UpgradeOneEquip>(
      [&](DummyClient::ServerSession*, const std::shared_ptr<S_UpgradeOneEquip>& m) {
        merge = *m;
        ++merges;
      });
  handler.hooks().OnSocketThread<S_GetMailReward>(
      [&](DummyClient::ServerSession*, const std::shared_ptr<S_GetMailReward>& m) {
        mail = *m;
        ++mails;
      });
  handler.hooks().OnSocketThread<S_BuyProduct>(
      [&](DummyClient::ServerSession*, const std::shared_ptr<S_BuyProduct>& m) {
        purchase = *m;
        ++purchases;
      });
  {
    LocalServer server(logPath, {"--account", accountPath});
    NetworkManager network(configFor(server), manager, handler, MainThreadExecutor(queue), ui, guests);
    ASSERT_TRUE(network.GuestLoginProcess(guests.uuid()));
    ASSERT_TRUE(runUntil([&] { return initialData.load(); }));
    C_UpgradeOneEquip upgrade;
    upgrade.type = static_cast<int32_t>(UpgradeType::MS);
    upgrade.mainindex = 1;
    upgrade.index1 = 2;
    upgrade.index2 = -1;
    EXPECT_TRUE(network.Send(upgrade));
    C_GetMailReward claim;
    claim.mailId = 7;
    EXPECT_TRUE(network.Send(claim));
    C_BuyProduct buy;
    buy.pdcode = 3;  // gold for 50 gems
    buy.pdtoken = "-1";
    EXPECT_TRUE(network.Send(buy));
    ASSERT_TRUE(runUntil([&] { return merges == 1 && mails == 1 && purchases == 1; }));
  }
  EXPECT_EQ(merge.code, 1);
  EXPECT_EQ(merge.rewards, (std::vector<Reward>{{2, 1, 10001, 2}}));
  EXPECT_EQ(mail.mailId, 7);
  EXPECT_TRUE(mail.isRead);
  EXPECT_EQ(mail.rewards, (std::vector<Reward>{{1, 900, 0, 0}}));
  EXPECT_EQ(purchase.denyCode, 1);
  EXPECT_EQ(purchase.gem, 150);
  EXPECT_EQ(purchase.gold, 100 + 900 + 5000);

  std::ifstream in(accountPath);
  auto saved = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved["gold"], 6000);
  EXPECT_EQ(saved["gem"], 150);
  ASSERT_EQ(saved["equips"].size(), 1u);
  EXPECT_EQ(saved["equips"][0]["grade"], 2);
  EXPECT_EQ(saved["mails"][0]["isRead"], true);
  std::filesystem::remove(accountPath);
}

// A nickname that is not UTF-8 is refused with the name unchanged; the log and the account
// file take it without losing the connection or the account.
TEST_F(EndToEnd, NicknameThatIsNotUtf8IsRefusedAndTheSessionGoesOn) {
  std::string accountPath = logPath + ".account.json";
  std::atomic<int> edits{0};
  S_EditNickname edit;
  handler.hooks().OnSocketThread<S_EditNickname>(
      [&](DummyClient::ServerSession*, const std::shared_ptr<S_EditNickname>& m) {
        edit = *m;
        ++edits;
      });
  {
    LocalServer server(logPath, {"--account", accountPath});
    NetworkManager network(configFor(server), manager, handler, MainThreadExecutor(queue), ui, guests);
    ASSERT_TRUE(network.GuestLoginProcess(guests.uuid()));
    ASSERT_TRUE(runUntil([&] { return initialData.load(); }));
    C_EditNickname bad;
    bad.nickname = "Run\xC3";
    EXPECT_TRUE(network.Send(bad));
    ASSERT_TRUE(runUntil([&] { return edits == 1; }));
    EXPECT_FALSE(edit.isEdit);
    EXPECT_EQ(edit.nickname, "Player");
    C_EditNickname good;
    good.nickname = "Runner";
    EXPECT_TRUE(network.Send(good));
    ASSERT_TRUE(runUntil([&] { return edits == 2; }));
    EXPECT_TRUE(edit.isEdit);
    EXPECT_EQ(network.CurrentSession()->State(), ServerCore::Session::EState::Establish);
  }
  std::ifstream in(accountPath);
  auto saved = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved["nickname"], "Runner");
  std::filesystem::remove(accountPath);
}

}  // namespace
