#include <gtest/gtest.h>

#include <type_traits>

#include "net/messages/MergeMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

// Each reward list holds the shared reward record under its message's own name.
static_assert(std::is_same_v<S_UpgradeOneEquip::Reward, Reward>);
static_assert(std::is_same_v<S_UpgradeAllEquip::Reward, Reward>);

TEST(MergeMessages, RequestsAreAsHandWritten) {
  const FrameRow rows[] = {
      // Main item 17 with equipment 18 and a material stack in the first slot.
      Frame<C_UpgradeOneEquip>(
          [](auto& m) {
            m.type = int32_t(UpgradeType::MSA);
            m.mainindex = 17;
            m.index1 = 0;
            m.index2 = 18;
          },
          "14 00 2D 00  02 00 00 00  11 00 00 00  00 00 00 00  12 00 00 00"),
      // One material slot only: index2 is -1.
      Frame<C_UpgradeOneEquip>(
          [](auto& m) {
            m.type = int32_t(UpgradeType::MA);
            m.mainindex = 17;
            m.index2 = -1;
          },
          "14 00 2D 00  04 00 00 00  11 00 00 00  00 00 00 00  FF FF FF FF"),
      Frame<C_UpgradeAllEquip>("04 00 2F 00"),
  };
  for (const FrameRow& row : rows) CheckFrame(row);
}

template <class M>
void ExpectMergeAnswer() {
  const Bytes body = Le32(1)                                      // code: success
                     + Le16(2)                                    // two items made
                     + Le32(2) + Le32(1) + Le32(1001) + Le32(4)   //   ITEM 1001 grade 4
                     + Le32(2) + Le32(1) + Le32(2002) + Le32(7);  //   ITEM 2002 grade 7
  auto m = ReadBody<M>(body);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->code, 1);
  EXPECT_EQ(m->rewards, (std::vector<Reward>{{2, 1, 1001, 4}, {2, 1, 2002, 7}}));
}

TEST(MergeMessages, AnswersAreTheCodeThenTheItemsMade) {
  ExpectMergeAnswer<S_UpgradeOneEquip>();
  ExpectMergeAnswer<S_UpgradeAllEquip>();
}

TEST(MergeMessages, BodySizesAndOffsets) {
  const LayoutRow rows[] = {
      At<S_UpgradeOneEquip>(
          6, "code", 0, Le32(2), [](auto& m) { return m.code; }, 2),
      At<S_UpgradeAllEquip>(
          6, "code", 0, Le32(2), [](auto& m) { return m.code; }, 2),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

}  // namespace
