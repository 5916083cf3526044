/*
 * Checks the purchase request and its answer, the one body here with records nested inside
 * records. A product carries a string and a reward list of its own, so its length varies and a
 * reader can find the next field only by consuming each part in turn. The answer is read, checked
 * and written back, and the table then pins offsets for a body with both outer lists empty.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "net/messages/ShopMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

// Each reward list holds the shared reward record under its message's own name.
static_assert(std::is_same_v<S_BuyProduct::Reward, Reward>);
// The list inside a product uses the same record as the list of the whole answer, so both can be
// compared with std::vector<Reward>.
static_assert(std::is_same_v<S_BuyProduct::Product::Reward, Reward>);

// A string is sent as a 16-bit byte count and its characters, with no terminator: "-1" becomes 02
// 00 2D 31. The frame is then 4 + 4 + 4 = 12 bytes, the 0C 00 at the front.
TEST(ShopMessages, BuyRequestForProductFiveIsAsHandWritten) {
  C_BuyProduct buy;
  buy.pdcode = 5;
  buy.pdtoken = "-1";
  EXPECT_EQ(FrameOf(buy), Hex("0C 00 48 00  05 00 00 00  02 00 2D 31"));
}

TEST(ShopMessages, PurchaseAnswerIsReadFieldByField) {
  const Bytes body =
      Hex("05 00 00 00"                                                // pdkey
          " 01 00 00 00"                                               // denyCode
          " 01 00  02 00 00 00 01 00 00 00 E9 03 00 00 03 00 00 00"    // rewards: ITEM 1001 x1 grade 3
          " 01 00"                                                     // one product
          "   05 00 00 00"                                             //   keyId
          "   04 00 00 00"                                             //   PdType BOX
          "   05 00 62 6F 78 5F 31"                                    //   marketPdId "box_1"
          "   03 00 00 00"                                             //   costType GOLD
          "   00 00 96 43"                                             //   costValue 300
          "   01 00  00 00 00 00 0A 00 00 00 00 00 00 00 00 00 00 00"  // rewards: GEM x10
          "   00 00 80 BF"                                             //   discount -1
          "   00 00 00 3F"                                             //   value 0.5
          "   01"                                                      //   soldout
          " 09 00 00 00  1D 00 00 00"                                  // completeepic, completeSepic
          " B0 04 00 00  32 00 00 00"                                  // gold 1200, gem 50
          " 01 00 00 00  02 00 00 00  03 00 00 00");                   // the three keys

  auto m = ReadBody<S_BuyProduct>(body);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->pdkey, 5);
  EXPECT_EQ(m->denyCode, 1);
  EXPECT_EQ(m->rewards, (std::vector<Reward>{{2, 1, 1001, 3}}));
  // Must hold before products[0] is bound to a reference below.
  ASSERT_EQ(m->products.size(), 1u);
  const S_BuyProduct::Product& p = m->products[0];
  EXPECT_EQ(p.keyId, 5);
  EXPECT_EQ(p.PdType, int32_t(EPDType::BOX));
  EXPECT_EQ(p.marketPdId, "box_1");
  EXPECT_EQ(p.costType, int32_t(ECostType::GOLD));
  // Exact float comparison is fine here, as 300, -1 and 0.5 have exact binary forms.
  EXPECT_EQ(p.costValue, 300.0f);
  EXPECT_EQ(p.rewards, (std::vector<Reward>{{0, 10, 0, 0}}));
  EXPECT_EQ(p.discount, -1.0f);
  EXPECT_EQ(p.value, 0.5f);
  EXPECT_TRUE(p.soldout);
  EXPECT_EQ(m->completeepic, 9);
  EXPECT_EQ(m->completeSepic, 29);
  EXPECT_EQ(m->gold, 1200);
  EXPECT_EQ(m->gem, 50);
  EXPECT_EQ(m->commonkey, 1);
  EXPECT_EQ(m->premiumkey, 2);
  EXPECT_EQ(m->platinumkey, 3);
  // This also covers the writer's string length and nested counts. The product alone takes 50
  // bytes, so completeepic is at 12 + 16 + 50 = 78 here, against 12 in the table below.
  EXPECT_EQ(BodyOf(*m), body);
}

// Two int32 fields and two empty list counts come before completeepic, 4 + 4 + 2 + 2 = 12; seven
// int32 fields from there end the body at 40.
TEST(ShopMessages, BodySizesAndOffsets) {
  const LayoutRow rows[] = {
      At<S_BuyProduct>(
          40, "denyCode", 4, Le32(101), [](auto& m) { return m.denyCode; }, 101),
      At<S_BuyProduct>(
          40, "completeepic", 12, Le32(0x0A0B0C0D), [](auto& m) { return m.completeepic; }, 0x0A0B0C0D),
      At<S_BuyProduct>(
          40, "platinumkey", 36, Le32(0x0A0B0C0D), [](auto& m) { return m.platinumkey; }, 0x0A0B0C0D),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

}  // namespace
