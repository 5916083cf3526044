/*
 * Checks how a client session reacts to the handshake, pong and server-check messages, through
 * hooks that report to a recording link. The simpler tests pass a message body straight to the
 * packet manager on the test thread, then drain the queue to run what was posted for the main
 * thread. The socket tests play the server on loopback: offer an RSA key, recover the client's AES
 * key from its reply, then continue under AES. The link's pin and token must be set before the
 * message that makes the hooks read them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "net/Base64.h"
#include "net/ConnectionHooks.h"
#include "net/Connector.h"
#include "net/CryptoRSA.h"
#include "net/IoThreadPool.h"
#include "net/MainThreadExecutor.h"
#include "net/PacketHandler.h"
#include "net/PacketManager.h"
#include "net/ServerSession.h"
#include "net/messages/AllMessages.h"
#include "net/wire/FrameCutter.h"
#include "tests/net/support/ScriptedPeer.h"
#include "tests/net/support/TestRsaKey.h"

namespace {

using namespace ServerCore;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using DummyClient::ServerSession;

class RecordingLink : public ConnectionLink {
 public:
  std::string ServerKeyPin() const override { return pin; }
  std::string SessionToken() const override {
    // The token is read and replaced from pool threads while a test looks at it, so both accessors
    // take the lock.
    std::lock_guard hold(lock);
    return token;
  }
  void ReplaceSessionToken(const std::string& t) override {
    std::lock_guard hold(lock);
    token = t;
  }
  int16_t Platform() const override { return 0; }
  void ReconnectAccepted() override { ++reconnects; }
  void PongReceived() override { ++pongs; }
  void PostNetworkError() override { ++networkErrors; }
  void GetInitializeData() override { ++initialData; }
  void ShowUpdate() override { ++updates; }
  void ServerCheckAnswered(bool build) override { builds.push_back(build); }

  std::string pin;
  mutable std::mutex lock;
  std::string token = "signin-token";
  // Atomic because the socket tests read these on the test thread while pool threads serve the
  // connection.
  std::atomic<int> reconnects{0}, pongs{0}, networkErrors{0};
  int initialData = 0, updates = 0;
  std::vector<bool> builds;
};

class ConnectionHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log switch is static and outlives the fixture, so TearDown turns it back on for later
    // tests.
    engine::Log::setEnabled(false);
    InstallConnectionHooks(handler.hooks(), link);
  }
  void TearDown() override {
    // Close the session and stop the pool while the link, queue and handler still exist, so no
    // pool thread calls into a destroyed member.
    session->Disconnect();
    pool.Stop();
    engine::Log::setEnabled(true);
  }
  // Serialises the message, strips the frame header and dispatches the body with no socket or
  // encryption. Hooks run before it returns, except for work posted to the queue.
  template <class T>
  void deliver(const T& message) {
    SendSegment frame = message.Write();
    manager.OnRecvPacket(session.get(), FrameBody(frame.bytes()), T::ProtocolId);
  }

  // Declaration order matters: the handler is built on the queue, the manager on the handler, and
  // the session on the pool and manager. Destruction runs the other way.
  RecordingLink link;
  engine::MainThreadQueue queue;
  PacketHandler handler{MainThreadExecutor(queue)};
  PacketManager manager{handler};
  IoThreadPool pool{3};
  std::shared_ptr<ServerSession> session = std::make_shared<ServerSession>(pool.context(), manager);
};

TEST_F(ConnectionHooksTest, Establish2Outcomes) {
  struct Case {
    const char* name;
    bool isa;
    int32_t code;
    Session::EState state;
    bool tokenReplaced;
    int reconnects, initialData, updates;
  };
  // The flag decides before the code does: 1004 counts a reconnect when accepted, but with a
  // refusal it only closes the session.
  const Case cases[] = {
      {"first acceptance", true, 0, Session::EState::Establish, true, 0, 1, 0},
      {"reconnect accepted", true, 1004, Session::EState::Establish, true, 1, 1, 0},
      {"accepted, other code", true, 7, Session::EState::Establish, true, 0, 1, 0},
      {"version out of date", false, -2, Session::EState::Closed, false, 0, 0, 1},
      {"refused, other code", false, 1004, Session::EState::Closed, false, 0, 0, 0},
      {"refused, no code", false, 0, Session::EState::Closed, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused case leaves its session closed for good, so each case needs a new one.
    session = std::make_shared<ServerSession>(pool.context(), manager);
    link.token = "old";
    link.reconnects = 0;
    link.initialData = link.updates = 0;
    S_Establish2 answer;
    answer.isa = c.isa;
    answer.code = c.code;
    answer.token = "new-token";
    deliver(answer);
    EXPECT_EQ(session->State(), c.state);
    EXPECT_EQ(link.token, c.tokenReplaced ? "new-token" : "old");
    EXPECT_EQ(link.reconnects, c.reconnects);
    queue.Drain();
    EXPECT_EQ(link.initialData, c.initialData);
    EXPECT_EQ(link.updates, c.updates);
    EXPECT_FALSE(handler.bIsPacketReceived() == false);  // the handshake leaves the reply flag alone
  }
}

TEST_F(ConnectionHooksTest, PongMarksAliveAndClosedStaysClosed) {
  deliver(S_PONG{});
  EXPECT_EQ(link.pongs, 1);
  EXPECT_EQ(session->State(), Session::EState::Establish);
  session->Disconnect();
  deliver(S_PONG{});
  EXPECT_EQ(session->State(), Session::EState::Closed);
  S_Establish2 late;
  late.isa = true;
  late.token = "late";
  deliver(late);
  EXPECT_EQ(session->State(), Session::EState::Closed);
  EXPECT_EQ(link.token, "signin-token");
}

TEST_F(ConnectionHooksTest, ServerCheckReachesTheMainThread) {
  // The first message keeps its default build value, which the last check expects to be false; the
  // pair also shows that order survives the queue.
  S_ServerCheck stale, current;
  current.build = true;
  deliver(stale);
  deliver(current);
  EXPECT_TRUE(link.builds.empty());
  queue.Drain();
  EXPECT_EQ(link.builds, (std::vector<bool>{false, true}));
}

// The server side of a real handshake on loopback, driven by the test with its own key.
class HandshakeTest : public ConnectionHooksTest {
 protected:
  void connect() {
    Connector::Connect(pool.context(), peer.EndPoint(), [this] { return session; });
    peer.Accept();
  }
  Bytes readFrame() {
    // The first two bytes hold the whole frame's size, low byte first and counting themselves. For
    // 132 they are 132 and 0, leaving 130 bytes to read.
    Bytes head = peer.Read(2);
    Bytes rest = peer.Read(static_cast<size_t>(head[0] | (head[1] << 8)) - 2);
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
  }
  template <class T>
  void sendSealed(const T& message, const CryptoAES& aes) {
    SendSegment sealed = EncryptPacket2(message.Write().bytes(), aes);
    peer.Write(sealed.bytes());
  }

  TestRsaKey serverKey{1024};
  ScriptedPeer peer;
};

TEST_F(HandshakeTest, FullExchangeSealsBothWays) {
  link.pin = Sha256Hex(serverKey.PublicDer());
  connect();
  S_CryptoRSA offer;
  offer.key = serverKey.Xml();
  peer.Write(offer.Write().bytes());

  Bytes sealedKey = readFrame();
  // A 4-byte header plus one 128-byte RSA block, the size a 1024-bit key gives.
  ASSERT_EQ(sealedKey.size(), 132u);
  ASSERT_EQ(FrameId(sealedKey), C_CryptoAES::ProtocolId);
  auto plain = serverKey.Decrypt(FrameBody(sealedKey));
  ASSERT_TRUE(plain);
  C_CryptoAES keys;
  ASSERT_TRUE(keys.Read(*plain));
  CryptoAES aes;
  ASSERT_TRUE(aes.SetKey(*Base64Decode(keys.key), *Base64Decode(keys.iv)));

  sendSealed(S_Establish{}, aes);
  Bytes present = readFrame();
  ASSERT_EQ(FrameId(present), C_Establish::ProtocolId);
  auto body = aes.Decrypt(FrameBody(present));
  ASSERT_TRUE(body);
  // Padding is already removed: 7 bytes besides the text, 12 of token and 5 of version make 24.
  EXPECT_EQ(body->size(), 7 + std::string("signin-token").size() + 5);
  C_Establish request;
  ASSERT_TRUE(request.Read(*body));
  EXPECT_TRUE(request.isa);
  EXPECT_EQ(request.token, "signin-token");
  EXPECT_EQ(request.version, "1.2.1");
  EXPECT_EQ(request.plaform, 0);

  S_Establish2 accept;
  accept.isa = true;
  accept.code = 1004;
  accept.token = "fresh";
  sendSealed(accept, aes);
  // The answer is handled on a pool thread, so poll for up to 2.5 seconds. The state and token
  // checks below need both to be set before the reconnect is counted.
  for (int i = 0; i < 500 && link.reconnects == 0; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(link.reconnects, 1);
  EXPECT_EQ(session->State(), Session::EState::Establish);
  EXPECT_EQ(link.SessionToken(), "fresh");
  EXPECT_EQ(link.networkErrors, 0);
}

// A wrong or missing pin: the session closes and not one byte of the key exchange leaves.
TEST_F(HandshakeTest, UnpinnedServerKeyGetsNothing) {
  TestRsaKey other(1024);
  for (std::string pin : {std::string(), Sha256Hex(other.PublicDer())}) {
    SCOPED_TRACE(pin.empty() ? "no pin" : "other key's pin");
    session = std::make_shared<ServerSession>(pool.context(), manager);
    ScriptedPeer server;
    link.pin = pin;
    link.networkErrors = 0;
    Connector::Connect(pool.context(), server.EndPoint(), [this] { return session; });
    server.Accept();
    S_CryptoRSA offer;
    offer.key = serverKey.Xml();
    server.Write(offer.Write().bytes());
    // Reading to the end returns only once the client has closed, so an empty result covers the
    // whole connection.
    EXPECT_TRUE(server.ReadToEnd().empty());
    EXPECT_EQ(session->State(), Session::EState::Closed);
    EXPECT_EQ(session->Crypto(), nullptr);
    EXPECT_EQ(link.networkErrors, 1);
  }
}

}  // namespace
