/*
 * Checks two answers that carry largely the same totals in different orders, along with three
 * requests that have no body. Each answer is built value by value with its offsets noted, read
 * into a message and compared through one shared helper, so a reader that used the other answer's
 * order fails. Both are then written back and must match byte for byte. The heal drop has a
 * different member name in each message, so the helper leaves it to the tests.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "net/messages/DnaMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

// Each reward list holds the shared reward record under its message's own name.
static_assert(std::is_same_v<S_UnlcokDna::Reward, Reward>);

TEST(DnaMessages, RequestsAreBareFrames) {
  // 04 00 is the length of the whole frame, header included; the next two bytes are the id, low
  // byte first.
  const FrameRow rows[] = {
      Frame<C_UnlcokNormalDna>("04 00 33 00"),
      Frame<C_UnlcokSpecialDna>("04 00 34 00"),
      Frame<C_CheckDna>("04 00 36 00"),
  };
  for (const FrameRow& row : rows) CheckFrame(row);
}

// The two answers carry the same values in different orders; every value below is distinct,
// so a field read from another one's place shows.
template <class M>
void ExpectSharedValues(const M& m) {
  EXPECT_EQ(m.NormalValue, 12);
  // The integer 3 here and the 3.0f of immortal look alike but differ on the wire, 03 00 00 00
  // against 00 00 40 40, so mixing them up still shows.
  EXPECT_EQ(m.SpecialValue, 3);
  // Each float is a sum of powers of two, so it is held exactly and needs no tolerance.
  EXPECT_EQ(m.atk, 100.0f);
  EXPECT_EQ(m.hp, 2000.0f);
  EXPECT_EQ(m.def, 5.0f);
  EXPECT_EQ(m.meatHeal, 0.25f);
  EXPECT_EQ(m.skillPlus, 1.0f);
  EXPECT_EQ(m.skillEefresh, 2.0f);
  EXPECT_EQ(m.moveSpeed, 0.5f);
  EXPECT_EQ(m.meatHealPercent, 0.125f);
  EXPECT_EQ(m.eyesightPercent, 0.75f);
  EXPECT_EQ(m.immortal, 3.0f);
  EXPECT_EQ(m.levelUpHeal, 0.0625f);
  EXPECT_EQ(m.critical, 0.375f);
  EXPECT_EQ(m.multiplyN, 4.0f);
  EXPECT_EQ(m.multiplyM, 6.0f);
  EXPECT_EQ(m.statsUp, 1.5f);
  EXPECT_EQ(m.bulletSize, 0.625f);
  EXPECT_EQ(m.bulletSpeed, 0.875f);
  EXPECT_EQ(m.dropEquip, 7.0f);
  EXPECT_EQ(m.dropGold, 9.0f);
  EXPECT_EQ(m.dropScroll, 10.0f);
}

TEST(DnaMessages, TotalsAreReadFieldByField) {
  // Two integers and 21 floats make 8 + 84 = 92 bytes. The four drop values sit together at the
  // end, from offset 76.
  const Bytes body = Le32(12)          //  0 NormalValue
                     + Le32(3)         //  4 SpecialValue
                     + Float(100)      //  8 atk
                     + Float(2000)     // 12 hp
                     + Float(5)        // 16 def
                     + Float(0.25f)    // 20 meatHeal
                     + Float(1)        // 24 skillPlus
                     + Float(2)        // 28 skillEefresh
                     + Float(0.5f)     // 32 moveSpeed
                     + Float(0.125f)   // 36 meatHealPercent
                     + Float(0.75f)    // 40 eyesightPercent
                     + Float(3)        // 44 immortal
                     + Float(0.0625f)  // 48 levelUpHeal
                     + Float(0.375f)   // 52 critical
                     + Float(4)        // 56 multiplyN
                     + Float(6)        // 60 multiplyM
                     + Float(1.5f)     // 64 statsUp
                     + Float(0.625f)   // 68 bulletSize
                     + Float(0.875f)   // 72 bulletSpeed
                     + Float(7)        // 76 dropEquip
                     + Float(8)        // 80 dropHeal
                     + Float(9)        // 84 dropGold
                     + Float(10);      // 88 dropScroll
  // Guards the hand-written body itself, so that a missing row is not mistaken for an error in the
  // reader.
  ASSERT_EQ(body.size(), 92u);

  auto m = ReadBody<S_CheckDna>(body);
  ASSERT_TRUE(m);
  ExpectSharedValues(*m);
  EXPECT_EQ(m->dropHeal, 8.0f);
  EXPECT_EQ(BodyOf(*m), body);
}

TEST(DnaMessages, UnlockAnswerInterleavesTheDropValues) {
  // From offset 40 the drop values alternate with eyesightPercent, immortal and levelUpHeal. From
  // critical on, the stats run as in S_CheckDna but 16 bytes later: 68 here and 52 there. Read in
  // the other order, eyesightPercent would come out as 7 instead of 0.75.
  const Bytes body = Le32(12)          //  0 NormalValue
                     + Le32(3)         //  4 SpecialValue
                     + Float(100)      //  8 atk
                     + Float(2000)     // 12 hp
                     + Float(5)        // 16 def
                     + Float(0.25f)    // 20 meatHeal
                     + Float(1)        // 24 skillPlus
                     + Float(2)        // 28 skillEefresh
                     + Float(0.5f)     // 32 moveSpeed
                     + Float(0.125f)   // 36 meatHealPercent
                     + Float(7)        // 40 dropEquip
                     + Float(0.75f)    // 44 eyesightPercent
                     + Float(8)        // 48 dropHealItem
                     + Float(3)        // 52 immortal
                     + Float(9)        // 56 dropGold
                     + Float(0.0625f)  // 60 levelUpHeal
                     + Float(10)       // 64 dropScroll
                     + Float(0.375f)   // 68 critical
                     + Float(4)        // 72 multiplyN
                     + Float(6)        // 76 multiplyM
                     + Float(1.5f)     // 80 statsUp
                     + Float(0.625f)   // 84 bulletSize
                     + Float(0.875f)   // 88 bulletSpeed
                     + Le32(101)       // 92 code
                     + Le16(2)         // 96 rewards: the shortfall in gems and gold
                     + Le32(0) + Le32(50) + Le32(0) + Le32(0) + Le32(1) + Le32(3000) + Le32(0) + Le32(0);
  // 8 + 21 * 4 + 4 + 2 = 98 up to and including the reward count, then two records of 16 bytes.
  ASSERT_EQ(body.size(), 98u + 32u);

  auto m = ReadBody<S_UnlcokDna>(body);
  ASSERT_TRUE(m);
  ExpectSharedValues(*m);
  EXPECT_EQ(m->dropHealItem, 8.0f);
  EXPECT_EQ(m->code, 101);
  EXPECT_EQ(m->rewards, (std::vector<Reward>{{0, 50, 0, 0}, {1, 3000, 0, 0}}));
  EXPECT_EQ(BodyOf(*m), body);
}

TEST(DnaMessages, BodySizesAndOffsets) {
  // eyesightPercent has a row for each answer, at 40 and at 44, because dropEquip comes before it
  // in one of them. The size 98 includes the 2-byte count of an empty reward list.
  const LayoutRow rows[] = {
      At<S_CheckDna>(
          92, "eyesightPercent", 40, Float(1.5f), [](auto& m) { return m.eyesightPercent; }, 1.5f),
      At<S_CheckDna>(
          92, "dropScroll", 88, Float(1.5f), [](auto& m) { return m.dropScroll; }, 1.5f),
      At<S_UnlcokDna>(
          98, "eyesightPercent", 44, Float(1.5f), [](auto& m) { return m.eyesightPercent; }, 1.5f),
      At<S_UnlcokDna>(
          98, "dropHealItem", 48, Float(1.5f), [](auto& m) { return m.dropHealItem; }, 1.5f),
      At<S_UnlcokDna>(
          98, "code", 92, Le32(101), [](auto& m) { return m.code; }, 101),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

}  // namespace
