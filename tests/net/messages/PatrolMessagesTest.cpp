/*
 * Pins the byte layout of the patrol packets against hand-written hex. Requests are encoded into
 * whole frames and compared with the expected bytes; answers go the other way, from a raw body
 * through ReadBody into a struct whose fields are then checked. A last table gives body lengths
 * and the offsets of chosen fields. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "net/messages/PatrolMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

// A frame opens with its total length and the message id, both 16-bit little-endian, and the
// length counts those four bytes: 08 00 is 4 + 4 bytes of body, 1D 00 is id 29. The untouched
// requests pin the default type as 0.
TEST(PatrolMessages, RequestsAreAsHandWritten) {
  C_Patrol normal;
  C_Patrol quick;
  quick.type = int32_t(EPatrolExpectType::Quick);
  C_PatrolReward claim;
  C_PatrolReward byEnergy;
  byEnergy.type = int32_t(EPatrolRewardType::QuickEnergy);
  const struct {
    const IPacket& message;
    const char* frame;
  } cases[] = {
      {normal, "08 00 1D 00  00 00 00 00"},
      {quick, "08 00 1D 00  01 00 00 00"},
      {claim, "08 00 1F 00  00 00 00 00"},
      {byEnergy, "08 00 1F 00  02 00 00 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ProtocolName(c.message.Protocol()));
    EXPECT_EQ(FrameOf(c.message), Hex(c.frame));
  }
}

TEST(PatrolMessages, ExpectationIsReadFieldByField) {
  const Bytes body =
      Hex("01 00 00 00"               // type Quick
          " 10 0E 00 00"              // patrolTime 3600
          " 2C 01 00 00"              // exp 300
          " E8 03 00 00"              // gold 1000
          " 3C 00 00 00"              // hourExp 60
          " C8 00 00 00"              // hourGold 200
          " 02 00 00 00"              // randomScroll
          " 03 00 00 00"              // randomEqipment
          " 80 70 00 00 01 00 00 00"  // RemainFullTime 0x100007080
          " 3C 00 00 00 00 00 00 00"  // RemainOneTime 60
          " 04 00 00 00"              // adremain
          " FF FF FF FF");            // energyremain -1
  // Guards the hand-typed hex itself: ten 4-byte and two 8-byte fields make 56, with no padding.
  ASSERT_EQ(body.size(), 56u);
  auto m = ReadBody<S_Patrol>(body);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, int32_t(EPatrolExpectType::Quick));
  EXPECT_EQ(m->patrolTime, 3600);
  EXPECT_EQ(m->exp, 300);
  EXPECT_EQ(m->gold, 1000);
  EXPECT_EQ(m->hourExp, 60);
  EXPECT_EQ(m->hourGold, 200);
  EXPECT_EQ(m->randomScroll, 2);
  EXPECT_EQ(m->randomEqipment, 3);
  // Needs more than 32 bits, so a four-byte read would give 0x7080 and fail here.
  EXPECT_EQ(m->RemainFullTime, 0x100007080);
  EXPECT_EQ(m->RemainOneTime, 60);
  EXPECT_EQ(m->adremain, 4);
  EXPECT_EQ(m->energyremain, -1);
  // Writing the struct back must give the same bytes, which holds the writer to the reader's field
  // order.
  EXPECT_EQ(BodyOf(*m), body);
}

TEST(PatrolMessages, ClaimAnswerKeepsItsRewardsInOrder) {
  const Bytes body =
      Hex("01 00 00 00"                                           // type QuickAd
          " 02 00"                                                // two rewards
          "   01 00 00 00 F4 01 00 00 00 00 00 00 00 00 00 00"    //   GOLD x500
          "   02 00 00 00 01 00 00 00 B9 0B 00 00 03 00 00 00");  //   ITEM 3001 x1 grade 3
  auto m = ReadBody<S_PatrolReward>(body);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, int32_t(EPatrolRewardType::QuickAd));
  EXPECT_EQ(m->rewards, (std::vector<S_PatrolReward::Reward>{{1, 500, 0, 0}, {2, 1, 3001, 3}}));
}

// The shortest claim answer is 6 bytes: a 4-byte type and a 16-bit reward count of zero.
TEST(PatrolMessages, BodySizesAndOffsets) {
  const LayoutRow rows[] = {
      At<S_Patrol>(
          56, "randomEqipment", 28, Le32(0x0A0B0C0D), [](auto& m) { return m.randomEqipment; }, 0x0A0B0C0D),
      At<S_Patrol>(
          56, "RemainOneTime", 40, Le64(0x0102030405060708), [](auto& m) { return m.RemainOneTime; },
          int64_t(0x0102030405060708)),
      At<S_Patrol>(
          56, "energyremain", 52, Le32(0x0A0B0C0D), [](auto& m) { return m.energyremain; }, 0x0A0B0C0D),
      At<S_PatrolReward>(
          6, "type", 0, Le32(0x0A0B0C0D), [](auto& m) { return m.type; }, 0x0A0B0C0D),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

}  // namespace
