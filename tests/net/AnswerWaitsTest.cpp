// What a replayable run's frame waits for: the answer each request is owed, matched by id and
// connection, named steps, the bound that lets a run go on without a lost answer.
#include "net/AnswerWaits.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "net/wire/Protocols.h"

namespace {

using namespace std::chrono_literals;

uint16_t id(Protocols p) { return static_cast<uint16_t>(p); }

TEST(AnswerWaits, EachClientMessageIsAnsweredByTheProtocolsNextServerMessage) {
  struct Case {
    Protocols request;
    uint16_t answer;
  } cases[] = {
      {Protocols::C_PING, id(Protocols::S_PONG)},
      {Protocols::C_CryptoAES, id(Protocols::S_Establish)},
      {Protocols::C_Establish, id(Protocols::S_Establish2)},
      {Protocols::C_CurrentLevelExp, id(Protocols::S_CurrentLevelExp)},  // the unasked 16 comes after it
      {Protocols::C_UnlcokNormalDna, id(Protocols::S_UnlcokDna)},        // both DNA unlocks share one
      {Protocols::C_UnlcokSpecialDna, id(Protocols::S_UnlcokDna)},
      {Protocols::C_PlayStage, id(Protocols::S_PlayStage)},
      {Protocols::C_InitializeDatas, id(Protocols::S_InitializeDatas2)},  // its second part comes last
      {Protocols::C_Currency, id(Protocols::S_Currency)},
      {Protocols::C_UnlockShowStage, id(Protocols::S_UnlockShowStage)},
      {Protocols::S_PlayStage, 0},   // a server message answers nothing
      {Protocols::S_LevelUpReward, 0},
      {static_cast<Protocols>(999), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.request));
    EXPECT_EQ(AnswerTo(id(c.request)), c.answer);
  }
}

TEST(AnswerWaits, AnAnswerCountsOnlyForTheConnectionThatOwesIt) {
  AnswerWaits waits(1h);
  int first = 0, second = 0;
  waits.expectAnswerTo(&first, id(Protocols::C_PlayStage));
  waits.expectAnswerTo(&first, id(Protocols::C_PlayStage));
  waits.expectAnswerTo(&first, id(Protocols::S_LevelUpReward));  // owes nothing
  EXPECT_EQ(waits.pending(), 2u);
  waits.answered(&second, id(Protocols::S_PlayStage));  // another connection's
  waits.answered(&first, id(Protocols::S_LevelUpReward));  // unasked
  EXPECT_EQ(waits.pending(), 2u);
  waits.answered(&first, id(Protocols::S_PlayStage));
  EXPECT_EQ(waits.pending(), 1u);
  waits.expect(&second, id(Protocols::S_CryptoRSA));
  waits.dropAll(&first);  // its connection closed
  EXPECT_EQ(waits.pending(), 1u);
  waits.answered(&second, id(Protocols::S_CryptoRSA));
  EXPECT_EQ(waits.pending(), 0u);
  EXPECT_EQ(waits.waitUntilQueued(), 0u);
}

// The frame waits for an answer that another thread delivers; a follow-up expected before the
// first answer counts keeps the wait unbroken.
TEST(AnswerWaits, TheWaitEndsWhenTheLastOwedAnswerIsIn) {
  AnswerWaits waits(1h);
  int session = 0;
  waits.begin("the sign-in");
  waits.expect(&session, id(Protocols::S_CryptoRSA));
  std::thread socket([&] {
    waits.end("the sign-in");
    waits.expectAnswerTo(&session, id(Protocols::C_CryptoAES));
    waits.answered(&session, id(Protocols::S_CryptoRSA));
    waits.answered(&session, id(Protocols::S_Establish));
  });
  EXPECT_EQ(waits.waitUntilQueued(), 0u);
  EXPECT_EQ(waits.pending(), 0u);
  socket.join();
}

// A server that never answers costs the bound once, logged with the answer's name.
TEST(AnswerWaits, AnAnswerPastItsBoundIsLoggedAndDropped) {
  engine::LogCapture log;
  AnswerWaits waits(0ms);
  int session = 0;
  waits.expectAnswerTo(&session, id(Protocols::C_ClearStage));
  waits.begin("the sign-in");
  EXPECT_EQ(waits.waitUntilQueued(), 2u);
  EXPECT_EQ(waits.pending(), 0u);
  EXPECT_EQ(log.count("for S_ClearStage; the run goes on without it"), 1);
  EXPECT_EQ(log.count("for the sign-in; the run goes on without it"), 1);
  waits.answered(&session, id(Protocols::S_ClearStage));  // a late answer changes nothing
  EXPECT_EQ(waits.pending(), 0u);
}

}  // namespace
