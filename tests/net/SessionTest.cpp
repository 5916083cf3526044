#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "net/Connector.h"
#include "net/IoThreadPool.h"
#include "net/MainThreadExecutor.h"
#include "net/PacketHandler.h"
#include "net/PacketManager.h"
#include "net/ServerSession.h"
#include "net/Session.h"
#include "net/messages/AllMessages.h"
#include "tests/net/support/ScriptedPeer.h"

namespace {

using namespace ServerCore;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

SendSegment segmentOf(const Bytes& bytes) {
  SendSegment window = SendBufHelper::Open(bytes.size());
  std::copy(bytes.begin(), bytes.end(), window.data());
  return SendBufHelper::Close(bytes.size());
}

// Records what the session hands on; the test thread waits on it.
class RecordingSession : public PacketSession {
 public:
  using PacketSession::PacketSession;

  void OnConnected(const asio::ip::tcp::endpoint&) override {}

  bool WaitFrames(size_t n) {
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, 5s, [&] { return frames_.size() >= n; });
  }
  bool WaitDisconnected() {
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, 5s, [&] { return disconnects_ > 0; });
  }
  bool WaitSends(size_t n) {
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, 10s, [&] { return sends_.size() >= n; });
  }
  std::vector<Bytes> Frames() {
    std::lock_guard hold(lock_);
    return frames_;
  }
  std::vector<size_t> Sends() {
    std::lock_guard hold(lock_);
    return sends_;
  }
  int Disconnects() {
    std::lock_guard hold(lock_);
    return disconnects_;
  }
  std::atomic<bool> throwOnFrame{false};

 protected:
  bool OnRecvPacket(std::span<const uint8_t> frame) override {
    if (throwOnFrame) throw std::runtime_error("handler failed");
    std::lock_guard hold(lock_);
    frames_.emplace_back(frame.begin(), frame.end());
    changed_.notify_all();
    return true;
  }
  void OnSend(size_t n) override {
    std::lock_guard hold(lock_);
    sends_.push_back(n);
    changed_.notify_all();
  }
  void OnDisconnected(const asio::ip::tcp::endpoint&) override {
    std::lock_guard hold(lock_);
    ++disconnects_;
    changed_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Bytes> frames_;
  std::vector<size_t> sends_;
  int disconnects_ = 0;
};

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEnabled(false);
    connect(session);
  }
  void TearDown() override {
    session->Disconnect();
    pool.Stop();
    engine::Log::setEnabled(true);
  }

  template <class S>
  void connect(const std::shared_ptr<S>& s) {
    Connector::Connect(pool.context(), peer.EndPoint(), [s] { return s; });
    peer.Accept();
  }

  IoThreadPool pool{3};
  ScriptedPeer peer;
  std::shared_ptr<RecordingSession> session = std::make_shared<RecordingSession>(pool.context());
};

TEST_F(SessionTest, TwoFramesInOneSegmentAreBothHandedOnInOrder) {
  Bytes a = MakeFrame(10, 3, 0xA1), b = MakeFrame(11, 0);
  peer.Write(concat({a, b}));
  ASSERT_TRUE(session->WaitFrames(2));
  EXPECT_EQ(session->Frames(), (std::vector<Bytes>{a, b}));
  EXPECT_EQ(session->State(), Session::EState::Idle);
}

TEST_F(SessionTest, FrameSplitAcrossReceivesIsHandedOnOnceWhole) {
  // A whole frame first, so the split one starts in the middle of the buffer and must be
  // moved to the front before its rest arrives.
  Bytes first = MakeFrame(1, 5, 1), split = MakeFrame(2, 300, 2);
  for (size_t i = 0; i < split.size(); ++i) split[i + 0] = i < 4 ? split[i] : static_cast<uint8_t>(i);
  Bytes head = concat({first, Bytes(split.begin(), split.begin() + 1)});
  peer.Write(head);
  ASSERT_TRUE(session->WaitFrames(1));
  peer.Write(Bytes(split.begin() + 1, split.end() - 1));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(session->Frames().size(), 1u);  // one byte short: not yet
  peer.Write(Bytes(split.end() - 1, split.end()));
  ASSERT_TRUE(session->WaitFrames(2));
  EXPECT_EQ(session->Frames()[1], split);
}

TEST_F(SessionTest, LargestFrameIsAccepted) {
  Bytes big = MakeFrame(7, 65535 - 4, 0x5A);
  Bytes after = MakeFrame(8, 1, 0x11);
  peer.Write(big);
  ASSERT_TRUE(session->WaitFrames(1));
  peer.Write(after);
  ASSERT_TRUE(session->WaitFrames(2));
  EXPECT_EQ(session->Frames()[0], big);
  EXPECT_EQ(session->Frames()[1], after);
  EXPECT_EQ(session->Disconnects(), 0);
}

// A size field below the header cannot be cut: the session closes after handing on the
// frames before it.
TEST_F(SessionTest, SizeFieldBelowHeaderCloses) {
  for (uint16_t size : {0, 2, 3}) {
    SCOPED_TRACE(size);
    auto s = std::make_shared<RecordingSession>(pool.context());
    ScriptedPeer other;
    Connector::Connect(pool.context(), other.EndPoint(), [s] { return s; });
    other.Accept();
    Bytes good = MakeFrame(5, 2);
    other.Write(concat({good, Bytes{static_cast<uint8_t>(size), 0, 9, 0}}));
    ASSERT_TRUE(s->WaitDisconnected());
    EXPECT_EQ(s->Frames(), std::vector<Bytes>{good});
    EXPECT_EQ(s->State(), Session::EState::Closed);
  }
}

TEST_F(SessionTest, ExceptionInReceiveClosesOnce) {
  session->throwOnFrame = true;
  peer.Write(MakeFrame(3, 1));
  ASSERT_TRUE(session->WaitDisconnected());
  EXPECT_EQ(session->State(), Session::EState::Closed);
  EXPECT_TRUE(peer.ReadToEnd().empty());  // the peer sees the close
  EXPECT_EQ(session->Disconnects(), 1);
}

// The peer does not read yet, so the first batch (more than the loopback's socket buffers
// hold) stays in flight while three more frames are sent; those leave as one write, in call
// order, after the first completes whole.
TEST_F(SessionTest, FramesSentDuringAnInFlightSendLeaveAsOneOrderedBatch) {
  constexpr int FirstFrames = 300;
  std::vector<SendSegment> first;
  size_t firstBytes = 0;
  for (int i = 0; i < FirstFrames; ++i) {
    first.push_back(segmentOf(MakeFrame(50, 65531, static_cast<uint8_t>(i))));
    firstBytes += 65535;
  }
  session->Send(first);
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(session->Sends().empty()) << "the first batch should still be in flight";
  Bytes a = MakeFrame(60, 1, 0xA), b = MakeFrame(61, 2, 0xB), c = MakeFrame(62, 3, 0xC);
  session->Send(segmentOf(a));
  session->Send(segmentOf(b));
  session->Send(segmentOf(c));
  Bytes got = peer.Read(firstBytes + a.size() + b.size() + c.size());
  ASSERT_TRUE(session->WaitSends(2));
  EXPECT_EQ(session->Sends(), (std::vector<size_t>{firstBytes, a.size() + b.size() + c.size()}));
  EXPECT_EQ(Bytes(got.end() - 18, got.end()), concat({a, b, c}));
  for (int i = 0; i < FirstFrames; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(got[i * 65535 + 4], static_cast<uint8_t>(i));
  }
}

// The peer resets while a send is in flight and a receive is pending: both complete with an
// error, on different threads, and any number of callers race to close; one close is told.
TEST_F(SessionTest, RacingErrorsGiveOneDisconnect) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    auto s = std::make_shared<RecordingSession>(pool.context());
    ScriptedPeer other;
    Connector::Connect(pool.context(), other.EndPoint(), [s] { return s; });
    other.Accept();
    other.ShrinkReceiveBuffer();
    std::vector<SendSegment> frames;
    for (int i = 0; i < 40; ++i) frames.push_back(segmentOf(MakeFrame(50, 65531)));
    s->Send(frames);
    std::vector<std::thread> closers;
    for (int i = 0; i < 3; ++i) closers.emplace_back([&] { s->Disconnect(); });
    other.Reset();
    for (auto& t : closers) t.join();
    ASSERT_TRUE(s->WaitDisconnected());
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(s->Disconnects(), 1);
  }
}

TEST_F(SessionTest, ClosedSessionSendsNothing) {
  session->Disconnect();
  ASSERT_TRUE(session->WaitDisconnected());
  session->Send(segmentOf(MakeFrame(9, 4)));
  EXPECT_TRUE(peer.ReadToEnd().empty());
  EXPECT_TRUE(session->Sends().empty());
  session->Disconnect();
  EXPECT_EQ(session->Disconnects(), 1);
}

TEST_F(SessionTest, PeerCloseDisconnects) {
  peer.Close();
  ASSERT_TRUE(session->WaitDisconnected());
  EXPECT_EQ(session->State(), Session::EState::Closed);
}

TEST(SessionState, EstablishOnlyFromIdleOrEstablish) {
  IoThreadPool pool(3);
  auto s = std::make_shared<RecordingSession>(pool.context());
  EXPECT_TRUE(s->SetEstablish());
  EXPECT_EQ(s->State(), Session::EState::Establish);
  EXPECT_TRUE(s->SetEstablish());
  s->Disconnect();
  EXPECT_FALSE(s->SetEstablish());
  EXPECT_EQ(s->State(), Session::EState::Closed);
}

// Frames sent before the connect completes wait and leave once it does.
TEST(SessionStart, FramesSentBeforeConnectLeaveAfterIt) {
  engine::Log::setEnabled(false);
  IoThreadPool pool(3);
  ScriptedPeer peer;
  auto s = std::make_shared<RecordingSession>(pool.context());
  Bytes early = MakeFrame(12, 6, 0x66);
  s->Send(segmentOf(early));
  Connector::Connect(pool.context(), peer.EndPoint(), [s] { return s; });
  peer.Accept();
  EXPECT_EQ(peer.Read(early.size()), early);
  s->Disconnect();
  engine::Log::setEnabled(true);
}

TEST(ConnectorTest, FailedConnectIsLoggedAndTold) {
  engine::LogCapture capture;
  engine::Log::setEnabled(false);
  IoThreadPool pool(3);
  asio::ip::tcp::endpoint closed;
  {
    ScriptedPeer gone;
    closed = gone.EndPoint();
  }
  std::promise<void> failed;
  bool made = false;
  Connector::Connect(
      pool.context(), closed,
      [&]() -> std::shared_ptr<Session> {
        made = true;
        return nullptr;
      },
      1, [&] { failed.set_value(); });
  ASSERT_EQ(failed.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(made);
  EXPECT_TRUE(capture.contains("OnConnectCompleted Fail"));
  engine::Log::setEnabled(true);
}

// The client's session: what the registry refuses closes, unknown ids do not, and once
// reading is encrypted a body that does not decrypt closes.
class ServerSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEnabled(false);
    handler.hooks().OnSocketThread<S_PONG>(
        [this](DummyClient::ServerSession*, const std::shared_ptr<S_PONG>& m) {
          pongs.push_back(m->heartbit);
        });
  }
  void TearDown() override {
    session->Disconnect();
    pool.Stop();
    engine::Log::setEnabled(true);
  }
  void start() {
    Connector::Connect(pool.context(), peer.EndPoint(), [this] { return session; });
    peer.Accept();
  }
  bool waitClosed() {
    for (int i = 0; i < 500 && session->State() != Session::EState::Closed; ++i)
      std::this_thread::sleep_for(10ms);
    return session->State() == Session::EState::Closed;
  }

  engine::MainThreadQueue queue;
  PacketHandler handler{MainThreadExecutor(queue)};
  PacketManager manager{handler};
  IoThreadPool pool{3};
  ScriptedPeer peer;
  std::shared_ptr<DummyClient::ServerSession> session =
      std::make_shared<DummyClient::ServerSession>(pool.context(), manager);
  std::vector<int32_t> pongs;  // written on the strand, read after the session closed
};

TEST_F(ServerSessionTest, UnknownIdsAreDroppedRefusedBodiesClose) {
  start();
  S_PONG pong;
  pong.heartbit = 77;
  SendSegment written = pong.Write();
  Bytes pongFrame(written.bytes().begin(), written.bytes().end());
  // Unknown id, then a good answer, then the known id with a body one byte short.
  peer.Write(concat({MakeFrame(199, 3), pongFrame, MakeFrame(S_PONG::ProtocolId, 3), pongFrame}));
  ASSERT_TRUE(waitClosed());
  EXPECT_EQ(pongs, std::vector<int32_t>{77});
}

TEST_F(ServerSessionTest, UndecryptableBodyCloses) {
  CryptoAES* aes = session->CreateCrypto();
  ASSERT_TRUE(aes && aes->KeyCreate());
  EXPECT_EQ(session->CreateCrypto(), nullptr);  // one cipher per session
  session->SetCryptoRead();
  start();
  S_PONG pong;
  pong.heartbit = 5;
  SendSegment sealed = EncryptPacket2(pong.Write().bytes(), *aes);
  Bytes good(sealed.bytes().begin(), sealed.bytes().end());
  // The last block replaced by one that opens to sixteen zero bytes, whose padding never
  // checks (a flipped bit would open to a random block, valid now and then).
  std::vector<uint8_t> zeros = aes->Encrypt(Bytes(16, 0));
  Bytes bad = good;
  std::copy(zeros.begin(), zeros.begin() + 16, bad.end() - 16);
  peer.Write(concat({good, bad, good}));
  ASSERT_TRUE(waitClosed());
  EXPECT_EQ(pongs, std::vector<int32_t>{5});
}

TEST_F(ServerSessionTest, SendSealsOnceWriteEncryptionIsOn) {
  CryptoAES* aes = session->CreateCrypto();
  ASSERT_TRUE(aes && aes->KeyCreate());
  start();
  session->Send(C_ServerCheck{}.Write());
  EXPECT_EQ(peer.Read(4), (Bytes{4, 0, C_ServerCheck::ProtocolId, 0}));
  session->SetCryptoWrite();
  session->Send(C_ServerCheck{}.Write());
  Bytes sealed = peer.Read(20);
  EXPECT_EQ(sealed[0], 20);
  EXPECT_EQ(sealed[2], C_ServerCheck::ProtocolId);
  auto plain = aes->Decrypt(std::span(sealed).subspan(4));
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->empty());
}

}  // namespace
