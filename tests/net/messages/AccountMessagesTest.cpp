/*
 * Pins the byte layout of account messages: requests are compared with frames written out by hand,
 * and answers are parsed from hand-built bodies. A frame starts with its total length and its id,
 * two bytes each with the low byte first; the body is what follows. The last test works down a
 * table of rows, each tying one field to its offset and to the body size with empty strings and
 * lists.
 */
#include <gtest/gtest.h>

#include "net/messages/AccountMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

TEST(AccountMessages, RequestsAreAsHandWritten) {
  C_EditNickname latin;
  latin.nickname = "Kim";
  C_EditNickname hangul;
  hangul.nickname = "\xEA\xB9\x80";  // one character, three bytes
  C_BuyEnergy check;
  C_BuyEnergy gem;
  gem.type = int32_t(EEnergyPurchaseType::Gem);
  const struct {
    // Some rows bind this reference to a temporary. Braced initialisation of an aggregate keeps it
    // alive as long as the array; giving the struct a constructor would leave the reference
    // dangling.
    const IPacket& message;
    const char* frame;
  } cases[] = {
      {latin, "09 00 08 00  03 00 4B 69 6D"},   {hangul, "09 00 08 00  03 00 EA B9 80"},
      {C_EditNickname{}, "06 00 08 00  00 00"}, {C_CurrentEnergy{}, "04 00 0A 00"},
      {check, "08 00 0C 00  00 00 00 00"},      {gem, "08 00 0C 00  02 00 00 00"},
      {C_CurrentLevelExp{}, "04 00 0E 00"},     {C_Currency{}, "04 00 4E 00"},
      {C_ResettingCurrency{}, "04 00 54 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ProtocolName(c.message.Protocol()));
    EXPECT_EQ(FrameOf(c.message), Hex(c.frame));
  }
}

TEST(AccountMessages, NicknameAnswerReadsPastTheName) {
  // The name is a 2-byte length of 3 and then its bytes, so the fields behind it shift with the
  // name. A reader that assumed a fixed width would miss the gem count, 0x64 or 100.
  auto m = ReadBody<S_EditNickname>(Hex("01  03 00 4B 69 6D  01  64 00 00 00"));
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->isEdit);
  EXPECT_EQ(m->nickname, "Kim");
  EXPECT_TRUE(m->freeEditnickname);
  EXPECT_EQ(m->CurrencyGem, 100);
}

TEST(AccountMessages, CurrencySnapshotIsReadFieldByField) {
  const Bytes body =
      Hex("1E 00 00 00"               // energyAmount 30
          " 08 07 06 05 04 03 02 01"  // RemainFullTime
          " 2C 01 00 00 00 00 00 00"  // RemainOneTime 300
          " 40 42 0F 00"              // gold 1000000
          " 7B 00 00 00"              // gem 123
          " 01 00 00 00"              // commonkey
          " 02 00 00 00"              // premiumkey
          " 03 00 00 00"              // platinumkey
          " 09 00 00 00"              // gene
          " 05 00 00 00");            // revivalcoin
  // 4 + 2 * 8 + 7 * 4 = 48, with no padding: the 8-byte RemainFullTime starts at offset 4, where
  // an aligned struct would not put it.
  ASSERT_EQ(body.size(), 48u);
  auto m = ReadBody<S_Currency>(body);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->energyAmount, 30);
  EXPECT_EQ(m->RemainFullTime, 0x0102030405060708);
  EXPECT_EQ(m->RemainOneTime, 300);
  EXPECT_EQ(m->gold, 1000000);
  EXPECT_EQ(m->gem, 123);
  EXPECT_EQ(m->commonkey, 1);
  EXPECT_EQ(m->premiumkey, 2);
  EXPECT_EQ(m->platinumkey, 3);
  EXPECT_EQ(m->gene, 9);
  EXPECT_EQ(m->revivalcoin, 5);
  EXPECT_EQ(BodyOf(*m), body);
}

TEST(AccountMessages, LevelUpAnnouncementKeepsItsRewards) {
  // Level and percent take 8 bytes and the list count 2, then comes one reward of four 4-byte
  // integers.
  auto m =
      ReadBody<S_LevelUpReward>(Hex("03 00 00 00  00 00 00 00  01 00"
                                    "  09 00 00 00 05 00 00 00 00 00 00 00 00 00 00 00"));  // ENERGY x5
  ASSERT_TRUE(m);
  EXPECT_EQ(m->level, 3);
  EXPECT_EQ(m->percent, 0.0f);
  EXPECT_EQ(m->rewards, (std::vector<S_LevelUpReward::Reward>{{9, 5, 0, 0}}));
}

TEST(AccountMessages, BodySizesAndOffsets) {
  // The four bytes all differ, so a swapped byte order or a read at a shifted offset gives another
  // number.
  const int32_t mark = 0x0A0B0C0D;
  const int64_t wide = 0x0102030405060708;
  // An empty name or list still takes its 2-byte length: S_EditNickname is 1 + 2 + 1 + 4 = 8,
  // which puts freeEditnickname at 3 and CurrencyGem at 4.
  const LayoutRow rows[] = {
      At<S_EditNickname>(
          8, "isEdit", 0, Hex("01"), [](auto& m) { return m.isEdit; }, true),
      At<S_EditNickname>(
          8, "freeEditnickname", 3, Hex("01"), [](auto& m) { return m.freeEditnickname; }, true),
      At<S_EditNickname>(
          8, "CurrencyGem", 4, Le32(mark), [](auto& m) { return m.CurrencyGem; }, mark),
      At<S_CurrentEnergy>(
          20, "RemainFullTime", 4, Le64(wide), [](auto& m) { return m.RemainFullTime; }, wide),
      At<S_CurrentEnergy>(
          20, "RemainOneTime", 12, Le64(wide), [](auto& m) { return m.RemainOneTime; }, wide),
      At<S_BuyEnergy>(
          20, "energyAmount", 4, Le32(mark), [](auto& m) { return m.energyAmount; }, mark),
      At<S_BuyEnergy>(
          20, "amount", 8, Le32(mark), [](auto& m) { return m.amount; }, mark),
      At<S_BuyEnergy>(
          20, "buycount", 16, Le32(mark), [](auto& m) { return m.buycount; }, mark),
      At<S_CurrentLevelExp>(
          8, "percent", 4, Float(50.0f), [](auto& m) { return m.percent; }, 50.0f),
      At<S_LevelUpReward>(
          10, "percent", 4, Float(1.5f), [](auto& m) { return m.percent; }, 1.5f),
      At<S_Currency>(
          48, "RemainOneTime", 12, Le64(wide), [](auto& m) { return m.RemainOneTime; }, wide),
      At<S_Currency>(
          48, "gold", 20, Le32(mark), [](auto& m) { return m.gold; }, mark),
      At<S_Currency>(
          48, "revivalcoin", 44, Le32(mark), [](auto& m) { return m.revivalcoin; }, mark),
      At<S_ResettingCurrency>(
          1, "isReset", 0, Hex("01"), [](auto& m) { return m.isReset; }, true),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

}  // namespace
