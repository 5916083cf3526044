/*
 * Checks the revive request for the four listed kinds and the long answer that reports limits,
 * prices and balances. The request is compared as a whole frame; the answer is built from
 * little-endian pieces, read, checked by field and written back. Two one-byte flags in the answer
 * push later fields off four-byte boundaries, which the offset table pins.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "net/messages/RevivalMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

// Each reward list holds the shared reward record under its message's own name.
static_assert(std::is_same_v<S_DoRevival::Reward, Reward>);

// The wire field is a plain int32, so the enum needs the explicit cast; its numeric values are
// therefore part of the protocol, 1 to 4 in the table below.
C_DoRevival revival(ERevivalType type) {
  C_DoRevival m;
  m.type = static_cast<int32_t>(type);
  return m;
}

TEST(RevivalMessages, RequestCarriesTheKindOfRevive) {
  struct Case {
    ERevivalType type;
    const char* hex;
  };
  const Case cases[] = {
      {ERevivalType::StageAd, "08 00 11 00  01 00 00 00"},
      {ERevivalType::StageCurrency, "08 00 11 00  02 00 00 00"},
      {ERevivalType::ChallengeAd, "08 00 11 00  03 00 00 00"},
      {ERevivalType::ChallengeCurrency, "08 00 11 00  04 00 00 00"},
  };
  for (const Case& c : cases) {
    // All cases share one assertion, so the trace shows which frame failed.
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(FrameOf(revival(c.type)), Hex(c.hex));
  }
}

TEST(RevivalMessages, ShortageAnswerIsReadFieldByField) {
  // No two numbers before the reward list are equal and the two flags differ, so swapping any two
  // fields of the same width breaks a check below.
  const Bytes body = Le32(4)                                              // type ChallengeCurrency
                     + Hex("01")                                          // CanRevival
                     + Le32(3) + Le32(2) + Le32(1)                        // max, remain, count
                     + Hex("00")                                          // isUseAd
                     + Le32(6) + Le32(7) + Le32(80)                       // remainAd, coin and gem prices
                     + Le32(1234) + Le32(9)                               // gem and coin balances
                     + Le32(101)                                          // code
                     + Le16(1) + Le32(1) + Le32(30) + Le32(0) + Le32(0);  // 30 gold short
  auto m = ReadBody<S_DoRevival>(body);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, int32_t(ERevivalType::ChallengeCurrency));
  EXPECT_TRUE(m->CanRevival);
  EXPECT_EQ(m->maxRevival, 3);
  EXPECT_EQ(m->remainRevival, 2);
  EXPECT_EQ(m->countRevival, 1);
  EXPECT_FALSE(m->isUseAd);
  EXPECT_EQ(m->remainAd, 6);
  EXPECT_EQ(m->costRevivalCoin, 7);
  EXPECT_EQ(m->costGem, 80);
  EXPECT_EQ(m->CurrencyGem, 1234);
  EXPECT_EQ(m->CurrencyRevivalCoin, 9);
  EXPECT_EQ(m->code, 101);
  EXPECT_EQ(m->rewards, (std::vector<Reward>{{1, 30, 0, 0}}));
  // Compares the writer with the literal bytes, not just with the reader.
  EXPECT_EQ(BodyOf(*m), body);
}

// The 44 bytes are nine int32 fields after the type, two flags and a 2-byte list count. isUseAd
// lies at 4 + 1 + 12 = 17, and CurrencyGem at 18 + 12 = 30.
TEST(RevivalMessages, BodySizesAndOffsets) {
  const int32_t mark = 0x0A0B0C0D;
  const LayoutRow rows[] = {
      At<S_DoRevival>(
          44, "isUseAd", 17, Hex("01"), [](auto& m) { return m.isUseAd; }, true),
      At<S_DoRevival>(
          44, "CurrencyGem", 30, Le32(mark), [](auto& m) { return m.CurrencyGem; }, mark),
      At<S_DoRevival>(
          44, "code", 38, Le32(mark), [](auto& m) { return m.code; }, mark),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

}  // namespace
