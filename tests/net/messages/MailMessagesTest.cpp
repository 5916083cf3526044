/*
 * Checks the mail messages: frames of the list and claim requests, and the answers read from
 * hand-made bodies. A mail is variable in length, with two texts and a reward list inside it, so
 * the tests cover a filled mail followed by a bare one, and then the exact smallest size of one.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "net/messages/MailMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

// Each reward list holds the shared reward record under its message's own name.
static_assert(std::is_same_v<S_MailList::Mail::Reward, Reward>);
static_assert(std::is_same_v<S_GetMailReward::Reward, Reward>);

TEST(MailMessages, RequestsAreAsHandWritten) {
  const FrameRow rows[] = {
      Frame<C_MailList>("04 00 56 00"),
      Frame<C_GetMailReward>([](auto& m) { m.mailId = 7; }, "08 00 58 00  07 00 00 00"),
  };
  for (const FrameRow& row : rows) CheckFrame(row);
}

TEST(MailMessages, MailListIsReadFieldByField) {
  // The second mail can be read only if the first was consumed to its last byte. The two mails
  // have opposite isRead and isGet values, so swapped flags fail in both.
  const Bytes body = Le16(2)                                              // two mails
                     + Le32(41) + Str("Hi") + Str("[EN]Gift\n[KR]x")      // mailId, mailtitle, mailtext
                     + Le64(1767225600)                                   // sendTime 2026-01-01
                     + Le64(0x0102030405060708)                           // deleteTime
                     + Hex("00 01")                                       // isRead, isGet
                     + Le16(1) + Le32(1) + Le32(500) + Le32(0) + Le32(0)  // rewards: 500 gold
                     + Le32(42) + Le16(0) + Le16(0)                       // second mail, no texts
                     + Le64(-1) + Le64(7) + Hex("01 00") + Le16(0);

  auto m = ReadBody<S_MailList>(body);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->mails.size(), 2u);
  const S_MailList::Mail& gift = m->mails[0];
  EXPECT_EQ(gift.mailId, 41);
  EXPECT_EQ(gift.mailtitle, "Hi");
  EXPECT_EQ(gift.mailtext, "[EN]Gift\n[KR]x");
  EXPECT_EQ(gift.sendTime, 1767225600);
  EXPECT_EQ(gift.deleteTime, 0x0102030405060708);
  EXPECT_FALSE(gift.isRead);
  EXPECT_TRUE(gift.isGet);
  EXPECT_EQ(gift.rewards, (std::vector<Reward>{{1, 500, 0, 0}}));
  const S_MailList::Mail& plain = m->mails[1];
  EXPECT_EQ(plain.mailId, 42);
  EXPECT_EQ(plain.mailtitle, "");
  // A time of -1 shows that the 64-bit times are signed.
  EXPECT_EQ(plain.sendTime, -1);
  EXPECT_EQ(plain.deleteTime, 7);
  EXPECT_TRUE(plain.isRead);
  EXPECT_FALSE(plain.isGet);
  EXPECT_TRUE(plain.rewards.empty());
  EXPECT_EQ(BodyOf(*m), body);
}

TEST(MailMessages, ClaimAnswerIsReadFieldByField) {
  // The rewards come first, so mailId has no fixed place: it is at 2 + 16 = 18 here, but at 2 when
  // the list is empty.
  const Bytes body = Le16(1) + Le32(3) + Le32(2) + Le32(1) + Le32(0)  // rewards: two keys of kind 1
                     + Le32(7) + Hex("01 00");                        // mailId, isRead, isGet
  auto m = ReadBody<S_GetMailReward>(body);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->rewards, (std::vector<Reward>{{3, 2, 1, 0}}));
  EXPECT_EQ(m->mailId, 7);
  EXPECT_TRUE(m->isRead);
  EXPECT_FALSE(m->isGet);
}

TEST(MailMessages, BodySizesAndOffsets) {
  // The mails row has an empty mark and only checks that a bare zero count reads as no mails. The
  // isGet row also requires isRead to stay false, so the two flags cannot share a byte.
  const LayoutRow rows[] = {
      At<S_MailList>(
          2, "mails", 0, {}, [](auto& m) { return m.mails.size(); }, 0u),
      At<S_GetMailReward>(
          8, "mailId", 2, Le32(0x0A0B0C0D), [](auto& m) { return m.mailId; }, 0x0A0B0C0D),
      At<S_GetMailReward>(
          8, "isGet", 7, Hex("01"), [](auto& m) { return m.isGet && !m.isRead; }, true),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

TEST(MailMessages, AMailWithoutTextsOrRewardsTakes28Bytes) {
  // The 28 bytes are the id (4), two empty texts (2 + 2), two times (8 + 8), two flags and an
  // empty reward list (2).
  Bytes oneMail = Le16(1) + Bytes(28, 0);
  oneMail[2 + 24] = 1;  // isRead, after the id, two empty texts and two times
  auto m = ReadBody<S_MailList>(oneMail);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->mails.size(), 1u);
  EXPECT_TRUE(m->mails[0].isRead);
  EXPECT_FALSE(m->mails[0].isGet);
  // One byte less than the minimum for the announced mail must make the whole read fail, not
  // return a partly filled list.
  EXPECT_FALSE(ReadBody<S_MailList>(Le16(1) + Bytes(27, 0)));
}

}  // namespace
