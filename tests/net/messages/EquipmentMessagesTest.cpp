/*
 * Checks the byte format of the equipment messages in both directions. Requests are built in code
 * and compared with hand-written frames, while answers go the other way: a body is put together
 * from little-endian pieces, read into a message and compared field by field. Two templates carry
 * the checks for answers that share a shape, one for bodies made only of int32 fields and one for
 * a type followed by rewards. The list answer and the pure int32 answers are also written back and
 * must give the same bytes. The last test pins the smallest body sizes and single field offsets.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <type_traits>

#include "net/messages/EquipmentMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

// Each reward list holds the shared reward record under its message's own name.
static_assert(std::is_same_v<S_ResetExpected::Reward, Reward>);
// The reset answers are compared with a std::vector<Reward>, which depends on both nested names
// being that same type.
static_assert(std::is_same_v<S_ResetEquip::Reward, Reward>);

// A frame opens with its total size and its protocol id, two little-endian bytes each, and the
// size counts those four bytes too. A request without fields is therefore 04 00 plus the id, and
// one int32 makes it 08 00.
TEST(EquipmentMessages, RequestsAreAsHandWritten) {
  const FrameRow rows[] = {
      Frame<C_EquipList>("04 00 21 00"),
      Frame<C_WearEquip>("04 00 23 00"),
      Frame<C_LevelUpEquip>([](auto& m) { m.index = 9; }, "08 00 25 00  09 00 00 00"),
      Frame<C_LevelUpAllEquip>([](auto& m) { m.index = 300; }, "08 00 27 00  2C 01 00 00"),
      Frame<C_ResetExpected>(
          [](auto& m) {
            m.index = 9;
            m.type = 1;
          },
          "0C 00 29 00  09 00 00 00  01 00 00 00"),
      Frame<C_ResetEquip>(
          [](auto& m) {
            // 300 needs more than one byte (0x012C, sent as 2C 01 00 00), so a wrong byte order or
            // a one-byte field would show, which 9 alone could not prove for width.
            m.index = 300;
            m.type = 1;
          },
          "0C 00 2B 00  2C 01 00 00  01 00 00 00"),
      // Taking the armor off.
      Frame<C_TakeOnEquip>(
          [](auto& m) {
            // A negative index goes out in two's complement, so -1 fills all four bytes with FF.
            m.index = -1;
            m.part = 3;
          },
          "0C 00 31 00  FF FF FF FF  03 00 00 00"),
  };
  for (const FrameRow& row : rows) CheckFrame(row);
}

TEST(EquipmentMessages, EquipmentListIsReadFieldByField) {
  Bytes body = Le16(2)                                       // two items
               + Le32(17) + Le32(1001) + Le32(3) + Le32(12)  // index, itemcode, grade, level
               + Le32(18) + Le32(2005) + Le32(6) + Le32(1);
  // The 24 stacks after the list, each with its own value: 100, 101, ...
  using Stack = int32_t S_EquipList::*;
  // The order of this table is the wire order: row i is expected to hold 100 + i, so epicweapon,
  // at row 6, must read 106. A new stack needs its row at the matching place, and the two loops
  // over 24 and the size check must follow.
  const std::pair<const char*, Stack> stacks[] = {
      {"weaponscroll", &S_EquipList::weaponscroll}, {"necklacescroll", &S_EquipList::necklacescroll},
      {"glovesscroll", &S_EquipList::glovesscroll}, {"armorscroll", &S_EquipList::armorscroll},
      {"pantsscroll", &S_EquipList::pantsscroll},   {"shoesscroll", &S_EquipList::shoesscroll},
      {"epicweapon", &S_EquipList::epicweapon},     {"epicnecklace", &S_EquipList::epicnecklace},
      {"epicgloves", &S_EquipList::epicgloves},     {"epicarmor", &S_EquipList::epicarmor},
      {"epicpants", &S_EquipList::epicpants},       {"epicshoes", &S_EquipList::epicshoes},
      {"legendweapon", &S_EquipList::legendweapon}, {"legendnecklace", &S_EquipList::legendnecklace},
      {"legendgloves", &S_EquipList::legendgloves}, {"legendarmor", &S_EquipList::legendarmor},
      {"legendpants", &S_EquipList::legendpants},   {"legendshoes", &S_EquipList::legendshoes},
      {"mythicweapon", &S_EquipList::mythicweapon}, {"mythicnecklace", &S_EquipList::mythicnecklace},
      {"mythicgloves", &S_EquipList::mythicgloves}, {"mythicarmor", &S_EquipList::mythicarmor},
      {"mythicpants", &S_EquipList::mythicpants},   {"mythicshoes", &S_EquipList::mythicshoes},
  };
  for (int i = 0; i < 24; ++i) body = body + Le32(100 + i);
  // Guards the hand-built input itself: a 2-byte count, two items of 16 bytes and 24 stacks of 4
  // bytes give 130.
  ASSERT_EQ(body.size(), 2u + 32u + 96u);

  auto m = ReadBody<S_EquipList>(body);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->equipitems.size(), 2u);
  EXPECT_EQ(m->equipitems[0].index, 17);
  EXPECT_EQ(m->equipitems[0].itemcode, 1001);
  EXPECT_EQ(m->equipitems[0].grade, 3);
  EXPECT_EQ(m->equipitems[0].level, 12);
  EXPECT_EQ(m->equipitems[1].index, 18);
  EXPECT_EQ(m->equipitems[1].itemcode, 2005);
  EXPECT_EQ(m->equipitems[1].grade, 6);
  EXPECT_EQ(m->equipitems[1].level, 1);
  // The member pointer picks the field, and the name is printed on failure because the pointer
  // alone would not tell which stack was wrong.
  for (int i = 0; i < 24; ++i) EXPECT_EQ((*m).*stacks[i].second, 100 + i) << stacks[i].first;
  // Writing the message back must reproduce the input, which ties the writer to the same order as
  // the reader.
  EXPECT_EQ(BodyOf(*m), body);
}

// An answer made only of int32 fields, listed in wire order: each gets its own value, so a
// field read from a neighbour's place shows.
template <class M>
void ExpectIntsInWireOrder(std::initializer_list<int32_t M::*> fields) {
  // Several message types run through this template, so the trace names the one that failed.
  SCOPED_TRACE(ProtocolName(M::ProtocolId));
  Bytes body;
  // The body is sized from the list, so a message that reads more int32 fields than are listed
  // runs out of bytes and fails to read.
  for (size_t i = 0; i < fields.size(); ++i) body = body + Le32(int32_t(201 + i));
  auto m = ReadBody<M>(body);
  ASSERT_TRUE(m);
  int32_t want = 201;
  for (int32_t M::*field : fields) EXPECT_EQ((*m).*field, want++);
  EXPECT_EQ(BodyOf(*m), body);
}

TEST(EquipmentMessages, SlotLevelUpAndWearAnswersAreReadInWireOrder) {
  using W = S_WearEquip;
  ExpectIntsInWireOrder<W>({&W::weapon, &W::necklace, &W::gloves, &W::armor, &W::pants, &W::shoes});
  using L = S_LevelUpEquip;
  ExpectIntsInWireOrder<L>({&L::index, &L::level, &L::weaponscroll, &L::necklacescroll, &L::glovesscroll,
                            &L::armorscroll, &L::pantsscroll, &L::shoesscroll, &L::gold});
  using A = S_LevelUpAllEquip;
  ExpectIntsInWireOrder<A>({&A::index, &A::level, &A::weaponscroll, &A::necklacescroll, &A::glovesscroll,
                            &A::armorscroll, &A::pantsscroll, &A::shoesscroll, &A::gold});
  using T = S_TakeOnEquip;
  ExpectIntsInWireOrder<T>({&T::index, &T::part});
}

// A failed ASSERT leaves only this helper, not the test that called it, so the second message type
// is still checked when the first one fails.
template <class M>
void ExpectResetAnswer() {
  const Bytes body = Le32(1)                                                // type: grade reset
                     + Le16(1) + Le32(2) + Le32(1) + Le32(1001) + Le32(3);  // one item back
  auto m = ReadBody<M>(body);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, 1);
  EXPECT_EQ(m->rewards, (std::vector<Reward>{{2, 1, 1001, 3}}));
}

TEST(EquipmentMessages, ResetAnswersAreTheTypeThenTheRewards) {
  ExpectResetAnswer<S_ResetExpected>();
  ExpectResetAnswer<S_ResetEquip>();
}

TEST(EquipmentMessages, BodySizesAndOffsets) {
  // Four different bytes make a shifted or reversed read give another number, where a repeated
  // byte could hide it.
  const Bytes mark = Le32(0x0A0B0C0D);
  const int32_t v = 0x0A0B0C0D;
  // Offsets assume an empty item list, which still takes its 2-byte count. So weaponscroll starts
  // at 2, epicweapon six stacks later at 2 + 6 * 4 = 26, and mythicshoes, the last of 24, at 2 +
  // 23 * 4 = 94, ending the body at 98.
  const LayoutRow rows[] = {
      At<S_EquipList>(
          98, "weaponscroll", 2, mark, [](auto& m) { return m.weaponscroll; }, v),
      At<S_EquipList>(
          98, "epicweapon", 26, mark, [](auto& m) { return m.epicweapon; }, v),
      At<S_EquipList>(
          98, "mythicshoes", 94, mark, [](auto& m) { return m.mythicshoes; }, v),
      At<S_WearEquip>(
          24, "necklace", 4, mark, [](auto& m) { return m.necklace; }, v),
      At<S_WearEquip>(
          24, "shoes", 20, mark, [](auto& m) { return m.shoes; }, v),
      At<S_LevelUpEquip>(
          36, "level", 4, mark, [](auto& m) { return m.level; }, v),
      At<S_LevelUpEquip>(
          36, "gold", 32, mark, [](auto& m) { return m.gold; }, v),
      At<S_LevelUpAllEquip>(
          36, "weaponscroll", 8, mark, [](auto& m) { return m.weaponscroll; }, v),
      At<S_LevelUpAllEquip>(
          36, "gold", 32, mark, [](auto& m) { return m.gold; }, v),
      At<S_ResetExpected>(
          6, "type", 0, mark, [](auto& m) { return m.type; }, v),
      At<S_ResetEquip>(
          6, "type", 0, mark, [](auto& m) { return m.type; }, v),
      At<S_TakeOnEquip>(
          8, "part", 4, mark, [](auto& m) { return m.part; }, v),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

}  // namespace
