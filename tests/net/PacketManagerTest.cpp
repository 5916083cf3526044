/*
 * Feeds message bodies to a PacketManager and observes how the handler divides the work between
 * the receiving thread and the main thread. Hooks on both sides note the reply flag and the queue
 * length at the moment they run, which reveals the order of setting the flag, doing the
 * socket-thread work and posting. Most dispatches go through a short-lived thread that is joined
 * before anything is checked, and the test drains the queue itself. The expected outcome for each
 * server message is held in a table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "net/MainThreadExecutor.h"
#include "net/MessageSamples.h"
#include "net/PacketHandler.h"
#include "net/PacketManager.h"
#include "net/messages/AllMessages.h"
#include "tests/net/support/ProtocolOracle.h"
#include "tests/net/support/WireTest.h"

namespace {

using Flag = ReplyFlagSetter;

// A registry whose hooks record every call; frames are dispatched from a thread of their own,
// as a socket completion would, and the main thread drains by hand.
class PacketManagerTest : public ::testing::Test {
 protected:
  // One hook call. The flag and queue length are captured inside the hook because both may have
  // changed by the time the test looks.
  struct Seen {
    uint16_t id = 0;
    bool flag = false;   // the reply flag when the hook ran
    size_t pending = 0;  // actions queued when the hook ran
  };

  void SetUp() override {
    engine::Log::setEnabled(false);  // captures still see every line
    ForEachMessage(ServerMessages{}, [this](auto type) {
      using T = typename decltype(type)::type;
      handler.hooks().OnSocketThread<T>([this](DummyClient::ServerSession*, const std::shared_ptr<T>& m) {
        // With pending at 0 here and 1 after the receive, the action must have been queued after
        // this hook ran.
        socketThread.push_back({m->Protocol(), flag(), queue.pending()});
      });
      handler.hooks().OnMainThread<T>([this](const std::shared_ptr<T>& m) {
        mainThread.push_back({m->Protocol(), flag(), queue.pending()});
      });
    });
  }

  // The log switch outlives the fixture, so it is turned back on for the tests that follow.
  void TearDown() override { engine::Log::setEnabled(true); }

  bool flag() { return handler.bIsPacketReceived().load(); }

  // Returns only after the dispatch has finished. Without a callback the message goes to its
  // registered handler.
  void receiveOnSocketThread(uint16_t id, const Bytes& body,
                             const PacketManager::HandlerFunc& callback = {}) {
    std::thread socket([&] {
      // The block is as long as the body, so a read past the end leaves the allocation, where a
      // memory checker can notice it. An empty body still gets one byte, but the span passed on
      // has length zero.
      auto exact = std::make_unique<uint8_t[]>(body.size() ? body.size() : 1);
      std::copy(body.begin(), body.end(), exact.get());
      manager.OnRecvPacket(nullptr, std::span<const uint8_t>(exact.get(), body.size()), id, callback);
    });
    // The join orders the hook's writes before the test's reads, which is why the recording
    // vectors need no lock.
    socket.join();
  }

  // Leaves the queue alone, so a test that loops over posting messages has to drain it between
  // rounds.
  void reset() {
    handler.bIsPacketReceived() = false;
    socketThread.clear();
    mainThread.clear();
  }

  // The order of these members matters: the executor is built on the queue and the manager on the
  // handler, and destruction runs the other way round.
  engine::MainThreadQueue queue;
  PacketHandler handler{MainThreadExecutor(queue)};
  PacketManager manager{handler};
  std::vector<Seen> socketThread;
  std::vector<Seen> mainThread;
};

template <class T>
Bytes SampleBody() {
  return BodyOf(SampleMessage<T>());
}

std::vector<uint16_t> ServerIds() { return OracleIds('S'); }

bool IsOracleServerId(uint16_t id) {
  const std::vector<uint16_t> ids = ServerIds();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST_F(PacketManagerTest, ExactlyTheFiftyTwoServerIdsHaveAFactoryAndAHandler) {
  std::vector<uint16_t> expected = ServerIds();
  ASSERT_EQ(expected.size(), 52u);
  EXPECT_EQ(manager.RegisteredIds(), expected);
  // Going up to 200 also covers client ids and numbers beyond the last server id, 103.
  for (uint16_t id = 0; id <= 200; ++id) {
    EXPECT_EQ(manager.HasFactory(id), IsOracleServerId(id)) << id;
    EXPECT_EQ(manager.HasHandler(id), IsOracleServerId(id)) << id;
  }
  // Each factory builds the class of its own id.
  ForEachMessage(ServerMessages{}, [this](auto type) {
    using T = typename decltype(type)::type;
    // The factory returns a base pointer, so the cast exposes a class registered under the wrong
    // id. A sample that could not be read would give null and fail here too.
    PacketPtr made = manager.MakePacket(nullptr, SampleBody<T>(), T::ProtocolId);
    EXPECT_NE(std::dynamic_pointer_cast<T>(made), nullptr) << ProtocolName(T::ProtocolId);
  });
}

TEST_F(PacketManagerTest, FramesOfIdsOutsideTheServerTableAreDroppedWithoutEffect) {
  const Bytes body = Hex("01 00 00 00 02 00 61 62");
  // 0, 1, 4 and 6 are gaps among the server ids, 104 is the first id past the named ones, and
  // 65535 is the largest an id can hold.
  for (uint16_t id : {uint16_t(4), uint16_t(104), uint16_t(0), uint16_t(1), uint16_t(6), uint16_t(65535)}) {
    SCOPED_TRACE(id);
    reset();
    engine::LogCapture log;
    bool called = false;
    receiveOnSocketThread(id, body);
    // The id is looked up before the callback is considered, so passing one does not rescue an
    // unknown message.
    receiveOnSocketThread(id, body, [&](auto*, const PacketPtr&) { called = true; });
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(called);
    EXPECT_FALSE(flag());
    EXPECT_TRUE(socketThread.empty());
    EXPECT_EQ(queue.pending(), 0u);
  }
}

TEST_F(PacketManagerTest, AShortBodyIsLoggedWithWhereTheReadStoppedAndDropped) {
  reset();
  engine::LogCapture log;
  // S_Establish2 is isa (1 byte), code (4), token: three bytes end inside code.
  receiveOnSocketThread(uint16_t(Protocols::S_Establish2), Hex("01 EA 03"));
  // The reported position is where the failing field starts, not where the body ends: isa uses
  // byte 0, and code needs bytes 1 to 4 but finds only two of them.
  EXPECT_TRUE(log.contains("S_Establish2: body of 3 bytes refused, read stopped at byte 1")) << [&] {
    // gtest evaluates the streamed text only on failure, so the log lines are not joined in a
    // passing run.
    std::string all;
    for (auto& line : log.lines()) all += line.text + "\n";
    return all;
  }();
  EXPECT_TRUE(socketThread.empty());
  EXPECT_EQ(queue.pending(), 0u);
  EXPECT_FALSE(flag());
}

TEST_F(PacketManagerTest, ACallbackGetsTheMessageInsteadOfItsHandler) {
  reset();
  std::shared_ptr<S_Establish2> got;
  // The bytes are isa 01, code EC 03 00 00 (0x3EC, which is 1004), a two-byte length of 2, then
  // the characters t and k.
  receiveOnSocketThread(uint16_t(Protocols::S_Establish2), Hex("01 EC 03 00 00 02 00 74 6B"),
                        [&](auto*, const PacketPtr& m) { got = std::dynamic_pointer_cast<S_Establish2>(m); });
  ASSERT_NE(got, nullptr);
  EXPECT_TRUE(got->isa);
  EXPECT_EQ(got->code, 1004);
  EXPECT_EQ(got->token, "tk");
  // A callback replaces the whole handler path: the socket-thread hook is skipped and nothing is
  // posted.
  EXPECT_TRUE(socketThread.empty());
  EXPECT_EQ(queue.pending(), 0u);
}

// Who sets the reply flag, and whether the rest is posted, for every server message.
struct Timing {
  uint16_t id;
  // SocketThread means the flag is already set when the receive returns, MainThread that it
  // becomes set during the drain, and Never that it is still clear afterwards.
  Flag flag;
  // Describes the sample body only. A handler may decide by the message's contents, as the
  // handshake answer does.
  bool posts;
  // The socket thread's trace line: "" the handler's own name, nullptr none.
  const char* trace = "";
};

// Rows must stay in ascending id order with one per server message, because the test compares the
// id column with the oracle's list. Row 15, for example, expects a clear flag and one queued
// action after the receive, then a set flag after the drain.
const Timing kTimings[] = {
    {2, Flag::Never, false},
    {3, Flag::Never, false},
    {5, Flag::Never, false},
    {7, Flag::Never, true},  // accepted (the sample's isa)
    {9, Flag::SocketThread, true},
    {11, Flag::SocketThread, true},
    {13, Flag::SocketThread, true},
    {15, Flag::MainThread, true},
    {16, Flag::SocketThread, true},
    {18, Flag::SocketThread, true},
    {20, Flag::SocketThread, true},
    {22, Flag::SocketThread, true},
    {24, Flag::SocketThread, true},
    {26, Flag::SocketThread, true},
    {28, Flag::SocketThread, true},
    {30, Flag::SocketThread, true},
    {32, Flag::SocketThread, true},
    {34, Flag::SocketThread, true, nullptr},
    {36, Flag::SocketThread, true, nullptr},
    {38, Flag::SocketThread, false},
    {40, Flag::SocketThread, false},
    {42, Flag::SocketThread, true},
    {44, Flag::Never, true},
    {46, Flag::Never, false},
    {48, Flag::Never, false, nullptr},
    {50, Flag::SocketThread, true},
    {53, Flag::SocketThread, false},
    {55, Flag::SocketThread, true},
    {57, Flag::SocketThread, true},
    {59, Flag::SocketThread, true},
    {61, Flag::SocketThread, true},
    {63, Flag::SocketThread, false},
    {65, Flag::SocketThread, true},
    {67, Flag::SocketThread, true},
    {69, Flag::SocketThread, true},
    {71, Flag::SocketThread, true},
    {73, Flag::SocketThread, false, "Buy Product"},
    {75, Flag::SocketThread, false, nullptr},
    {77, Flag::SocketThread, true, nullptr},
    {79, Flag::MainThread, true, nullptr},
    {81, Flag::MainThread, true},
    {83, Flag::MainThread, true},
    {85, Flag::Never, false},
    {87, Flag::SocketThread, true},
    {89, Flag::SocketThread, true},
    {91, Flag::SocketThread, true, nullptr},
    {93, Flag::SocketThread, true, nullptr},
    {95, Flag::SocketThread, true, nullptr},
    {97, Flag::SocketThread, true, nullptr},
    {99, Flag::SocketThread, true, nullptr},
    {101, Flag::SocketThread, true, nullptr},
    {103, Flag::SocketThread, false},
};

TEST_F(PacketManagerTest, ReplyFlagAndPostingFollowTheTableForEveryServerMessage) {
  std::vector<uint16_t> tableIds;
  for (const Timing& row : kTimings) tableIds.push_back(row.id);
  // Stops the test at once if a row is missing, repeated or out of order, before the lookups below
  // rely on the ids.
  ASSERT_EQ(tableIds, ServerIds());

  // Rows are picked by id at run time while samples are made by type at compile time, so the
  // bodies are gathered by id first.
  std::map<uint16_t, Bytes> bodies;
  ForEachMessage(ServerMessages{}, [&](auto type) {
    using T = typename decltype(type)::type;
    bodies[T::ProtocolId] = SampleBody<T>();
  });

  for (const Timing& row : kTimings) {
    const std::string name = OracleProtocolNames().at(row.id);
    SCOPED_TRACE(name);
    reset();
    engine::LogCapture log;
    receiveOnSocketThread(row.id, bodies.at(row.id));

    // Socket thread: the flag is set (or not) before the socket-thread work, which runs
    // before the action is queued.
    EXPECT_EQ(flag(), row.flag == Flag::SocketThread);
    // Fatal on a mismatch, since the next lines index the first element.
    ASSERT_EQ(socketThread.size(), 1u);
    EXPECT_EQ(socketThread[0].id, row.id);
    EXPECT_EQ(socketThread[0].flag, row.flag == Flag::SocketThread);
    EXPECT_EQ(socketThread[0].pending, 0u);
    EXPECT_EQ(queue.pending(), row.posts ? 1u : 0u);
    // A null trace expects silence, an empty one the message name followed by "Handler", and other
    // text exactly itself, as "Buy Product" for id 73. This is checked before the drain, so lines
    // logged by the posted action are not counted.
    if (!row.trace) {
      EXPECT_TRUE(log.lines().empty());
    } else {
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.lines()[0].text, *row.trace ? std::string(row.trace) : name + "Handler");
    }
    EXPECT_TRUE(mainThread.empty());

    // The test thread plays the main thread here. Draining also empties the queue, so the next row
    // starts from zero pending actions.
    queue.Drain();
    EXPECT_EQ(flag(), row.flag != Flag::Never);
    ASSERT_EQ(mainThread.size(), row.posts ? 1u : 0u);
    if (row.posts) {
      EXPECT_EQ(mainThread[0].id, row.id);
      // A main-thread setter sets it as the action's first step, before the effects.
      EXPECT_EQ(mainThread[0].flag, row.flag != Flag::Never);
    }
  }
}

TEST_F(PacketManagerTest, TheHandshakeAnswerPostsOnlyWhenAcceptedOrRefusedForTheVersion) {
  struct Case {
    bool isa;
    int32_t code;
    bool posts;
  };
  // An accepted answer posts whatever its code is, while a refused one posts only for code -2.
  // Code 1004 appears with both values of isa to show that it decides nothing by itself.
  const Case cases[] = {
      {true, 0, true}, {true, 1004, true}, {false, -2, true}, {false, 0, false}, {false, 1004, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "isa " << c.isa << " code " << c.code);
    reset();
    S_Establish2 answer;
    answer.isa = c.isa;
    answer.code = c.code;
    answer.token = "t";
    receiveOnSocketThread(answer.Protocol(), BodyOf(answer));
    // The socket-thread hook runs for each answer, including those that post nothing.
    EXPECT_EQ(socketThread.size(), 1u);
    EXPECT_EQ(queue.pending(), c.posts ? 1u : 0u);
    queue.Drain();
    EXPECT_FALSE(flag());
  }
}

TEST_F(PacketManagerTest, ATraceTextReplacesTheHandlersOwnName) {
  handler.hooks().TraceWith<S_Establish2>(
      [](const S_Establish2& m) { return "code " + std::to_string(m.code); });
  engine::LogCapture log;
  S_Establish2 answer;
  answer.code = 77;
  receiveOnSocketThread(answer.Protocol(), BodyOf(answer));
  EXPECT_TRUE(log.contains("code 77"));
  // The custom text stands in place of the default line and is not added to it.
  EXPECT_FALSE(log.contains("S_Establish2Handler"));
}

TEST_F(PacketManagerTest, AnActionStillQueuedWhenTheRegistryAndHandlerAreGoneRunsSafely) {
  engine::MainThreadQueue ownQueue;
  // Hooks and other handler state live in a shared object, which lets a queued action keep them
  // alive after the handler is destroyed.
  std::shared_ptr<PacketHandlerState> state = std::make_shared<PacketHandlerState>();
  int applied = 0;
  state->hooks.OnMainThread<S_ServerCheck>([&](const std::shared_ptr<S_ServerCheck>&) { ++applied; });
  {
    // The inner scope destroys the registry and then the handler while the action is still waiting
    // in ownQueue, which is declared outside and outlives both.
    PacketHandler shortLived(MainThreadExecutor(ownQueue), state);
    PacketManager registry(shortLived);
    registry.OnRecvPacket(nullptr, SampleBody<S_ServerCheck>(), S_ServerCheck::ProtocolId);
  }
  state.reset();  // the queued action holds the last reference
  ownQueue.Drain();
  EXPECT_EQ(applied, 1);
}

}  // namespace
