// A few answers against bytes written out by hand from the message layouts: little-endian
// integers, one-byte bools, a list as a 16-bit count and its records; the frame starts with
// its 16-bit size (header included) and id.
#include <gtest/gtest.h>

#include <vector>

#include "localserver/Rules.h"

namespace {

std::vector<uint8_t> bytesOf(const auto& message) {
  auto frame = message.Write();
  auto span = frame.bytes();
  return {span.begin(), span.end()};
}

constexpr int64_t Now = 1'800'000'000;

TEST(AnswerBytesTest, CurrentEnergyPartWayThroughAnInterval) {
  localserver::Account account;
  account.energy = 27;
  account.energyCountedAt = Now - 100;
  localserver::Rules rules(account, [] { return Now; });
  std::vector<uint8_t> expected = {
      0x18, 0x00, 0x0B, 0x00,                          // 24 bytes, id 11
      0x1B, 0x00, 0x00, 0x00,                          // energy 27
      0x20, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // full in 800 s
      0xC8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // next point in 200 s
  };
  EXPECT_EQ(bytesOf(rules.CurrentEnergy()), expected);
}

TEST(AnswerBytesTest, ReviveShortOfGems) {
  localserver::Account account;
  account.unlockStage = 1;
  account.energyCountedAt = Now;
  account.gem = 20;
  localserver::Rules rules(account, [] { return Now; });
  C_PlayStage play;
  play.stageValue = 1;
  ASSERT_TRUE(rules.PlayStage(play).canPlay);
  C_DoRevival request;
  request.type = 2;
  auto answer = rules.DoRevival(request);
  ASSERT_TRUE(answer);
  std::vector<uint8_t> expected = {
      0x40, 0x00, 0x12, 0x00,                          // 64 bytes, id 18
      0x02, 0x00, 0x00, 0x00,                          // type StageCurrency
      0x00,                                            // not revived
      0x02, 0x00, 0x00, 0x00,                          // max 2
      0x02, 0x00, 0x00, 0x00,                          // 2 left
      0x00, 0x00, 0x00, 0x00,                          // none used
      0x00,                                            // ad not used
      0x01, 0x00, 0x00, 0x00,                          // 1 ad left
      0x01, 0x00, 0x00, 0x00,                          // 1 coin
      0x32, 0x00, 0x00, 0x00,                          // or 50 gems
      0x14, 0x00, 0x00, 0x00,                          // 20 gems held
      0x00, 0x00, 0x00, 0x00,                          // no coins
      0x65, 0x00, 0x00, 0x00,                          // code 101
      0x01, 0x00,                                      // one shortfall
      0x00, 0x00, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x00,  // 30 gems
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  };
  EXPECT_EQ(bytesOf(*answer), expected);
}

TEST(AnswerBytesTest, ClearOfTheFirstStage) {
  localserver::Account account;
  account.energyCountedAt = Now;
  localserver::Rules rules(account, [] { return Now; });
  C_PlayStage play;
  play.stageValue = 1;
  ASSERT_TRUE(rules.PlayStage(play).canPlay);
  C_ClearStage clear;
  clear.stageValue = 1;
  clear.dropGold = 5;
  clear.recordtime = 61;
  auto answer = rules.ClearStage(clear);
  ASSERT_TRUE(answer);
  std::vector<uint8_t> expected = {
      0x54, 0x00, 0x18, 0x00,                                                  // 84 bytes, id 24
      0x01, 0x00, 0x00, 0x00,                                                  // stage 1
      0x01, 0x00, 0x00, 0x00,                                                  // record in stage 1
      0x3D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          // of 61 s
      0x01, 0x00,                                                              // one claim state
      0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // stage 1, mission 1,
                                                                               // claimable
      0x03, 0x00,                                                              // three rewards
      0x01, 0x00, 0x00, 0x00, 0x69, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00,  // 105 gold
      0x08, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00,  // 50 experience
      0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x65, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00,  // weapon scroll
  };
  EXPECT_EQ(bytesOf(*answer), expected);
}

}  // namespace
