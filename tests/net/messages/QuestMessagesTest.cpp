/*
 * Checks the quest and achievement packets in both directions. Requests are filled in by a lambda
 * and compared with a literal frame, while answers are assembled from little-endian pieces, read
 * into structs and checked field by field. Most of the care goes into lists: each is a 16-bit
 * count followed by packed records, so whatever comes after a list moves with the number of its
 * records. The closing table therefore states offsets for bodies whose lists are empty.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "net/messages/QuestMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

// Each reward list holds the shared reward record under its message's own name.
static_assert(std::is_same_v<S_GetQuestTrophy::Reward, Reward>);
// The tests below rely on these aliases too: a message's list can be compared with
// std::vector<Reward> only if the element types are the same.
static_assert(std::is_same_v<S_QuestRewardGet::Reward, Reward>);
static_assert(std::is_same_v<S_QuestAllRewardGet::Reward, Reward>);
static_assert(std::is_same_v<S_AchieveRewardGet::Reward, Reward>);

// The first two bytes are the frame length with its 4-byte header included, the next two the id:
// 0C 00 5A 00 is 12 bytes for id 90, with two int32 fields behind it. A request without fields is
// the bare header, 04 00.
TEST(QuestMessages, RequestsAreAsHandWritten) {
  const FrameRow rows[] = {
      Frame<C_GetQuestTrophy>(
          [](auto& m) {
            m.type = int32_t(EQuestType::Daily);
            m.qId = 12;
          },
          "0C 00 5A 00  01 00 00 00  0C 00 00 00"),
      Frame<C_QuestRewardGet>(
          [](auto& m) {
            m.type = int32_t(EQuestType::Weekly);
            m.targetTrophy = 60;
          },
          "0C 00 5C 00  02 00 00 00  3C 00 00 00"),
      Frame<C_QuestAllRewardGet>([](auto& m) { m.type = 1; }, "08 00 5E 00  01 00 00 00"),
      // Claim all achievements.
      Frame<C_AchieveRewardGet>(
          [](auto& m) {
            m.type = 2;
            m.aId = -1;
          },
          "0C 00 60 00  02 00 00 00  FF FF FF FF"),
      Frame<C_QuestAndAchieveChange>("04 00 62 00"),
  };
  for (const FrameRow& row : rows) CheckFrame(row);
}

// The one-byte flag at 12 puts the reward count at 13 and the first reward at 15. Fields are
// packed, so a reader that aligned them to four bytes would look for the list at 16 and fail.
TEST(QuestMessages, TrophyAnswerHasItsRewardsAtAnOddOffset) {
  const Bytes body = Le32(2) + Le32(35) + Le32(12)                        // type, CurrencyTrophy, qId
                     + Hex("01")                                          // qHasReward at 12
                     + Le16(1) + Le32(6) + Le32(10) + Le32(0) + Le32(0);  // 10 trophies, from 13
  auto m = ReadBody<S_GetQuestTrophy>(body);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, 2);
  EXPECT_EQ(m->CurrencyTrophy, 35);
  EXPECT_EQ(m->qId, 12);
  EXPECT_TRUE(m->qHasReward);
  EXPECT_EQ(m->rewards, (std::vector<Reward>{{6, 10, 0, 0}}));
}

TEST(QuestMessages, BoxAnswerIsReadFieldByField) {
  const Bytes body = Le32(1)                                                  // type
                     + Le16(2) + Le32(20) + Hex("01") + Le32(40) + Hex("00")  // boxes
                     + Le16(1) + Le32(0) + Le32(30) + Le32(0) + Le32(0);      // 30 gems
  // The 8 is the type plus two list counts of 2 bytes each; then come two 5-byte boxes and one
  // 16-byte reward. Checking the sum first tells a mistake in the test data from a mistake in the
  // reader.
  ASSERT_EQ(body.size(), 8u + 10u + 16u);
  auto m = ReadBody<S_QuestRewardGet>(body);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, 1);
  // Stops the test on a wrong count, since the indexing below would otherwise run past the end of
  // the vector.
  ASSERT_EQ(m->rewardBoxs.size(), 2u);
  EXPECT_EQ(m->rewardBoxs[0].trophy, 20);
  EXPECT_TRUE(m->rewardBoxs[0].isGet);
  EXPECT_EQ(m->rewardBoxs[1].trophy, 40);
  EXPECT_FALSE(m->rewardBoxs[1].isGet);
  EXPECT_EQ(m->rewards, (std::vector<Reward>{{0, 30, 0, 0}}));
}

TEST(QuestMessages, ClaimAllAnswerIsReadFieldByField) {
  const Bytes body = Le32(2) + Le32(70)                                              // type, CurrencyTrophy
                     + Le16(1) + Le32(5) + Le32(3) + Le32(4) + Le32(10) + Hex("01")  // one quest unit
                     + Le16(1) + Le32(60) + Hex("01")                                // one box
                     + Le16(1) + Le32(1) + Le32(900) + Le32(0) + Le32(0);            // 900 gold
  // Two int32 fields and three list counts make 14; a quest unit is four int32 and a flag, 17
  // bytes, a box is 5 and a reward 16.
  ASSERT_EQ(body.size(), 14u + 17u + 5u + 16u);
  auto m = ReadBody<S_QuestAllRewardGet>(body);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, 2);
  EXPECT_EQ(m->CurrencyTrophy, 70);
  ASSERT_EQ(m->questUnits.size(), 1u);
  const auto& unit = m->questUnits[0];
  EXPECT_EQ(unit.qId, 5);
  EXPECT_EQ(unit.qValue, 3);
  EXPECT_EQ(unit.qGoalValue, 4);
  EXPECT_EQ(unit.qtrophy, 10);
  EXPECT_TRUE(unit.isGet);
  ASSERT_EQ(m->rewardBoxs.size(), 1u);
  EXPECT_EQ(m->rewardBoxs[0].trophy, 60);
  EXPECT_TRUE(m->rewardBoxs[0].isGet);
  EXPECT_EQ(m->rewards, (std::vector<Reward>{{1, 900, 0, 0}}));
  // The round trip passes through all three lists, so the writer has to produce the counts as well
  // as the records.
  EXPECT_EQ(BodyOf(*m), body);
}

TEST(QuestMessages, AchievementAnswerEndsWithTheGemTotal) {
  const Bytes body = Le32(1)                                                           // type: one claim
                     + Le16(1) + Le32(8) + Le32(50) + Le32(40) + Le32(25) + Hex("00")  // one unit
                     + Le16(1) + Le32(0) + Le32(25) + Le32(0) + Le32(0)                // 25 gems
                     + Le32(1234);                                                     // CurrencyGem
  // The 12 includes CurrencyGem, which follows both lists: it sits at offset 8 when they are
  // empty, but at 4 + 2 + 17 + 2 + 16 = 41 in this body.
  ASSERT_EQ(body.size(), 12u + 17u + 16u);
  auto m = ReadBody<S_AchieveRewardGet>(body);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, 1);
  ASSERT_EQ(m->achieveUnits.size(), 1u);
  const auto& unit = m->achieveUnits[0];
  EXPECT_EQ(unit.aId, 8);
  EXPECT_EQ(unit.aValue, 50);
  EXPECT_EQ(unit.aGoalValue, 40);
  EXPECT_EQ(unit.aGem, 25);
  // The value 50 is past the goal of 40 and the flag is still false, so isGet has to come from the
  // wire and not from comparing the two.
  EXPECT_FALSE(unit.isGet);
  EXPECT_EQ(m->rewards, (std::vector<Reward>{{0, 25, 0, 0}}));
  EXPECT_EQ(m->CurrencyGem, 1234);
}

TEST(QuestMessages, ProgressAnswerCarriesTypedUnits) {
  const Bytes body = Le16(1) + Le32(3) + Le32(8) + Le32(50) + Le32(40) + Le32(25) + Hex("01");
  // A unit here starts with its own type, which makes it 21 bytes instead of the 17 in the
  // claim-all answer.
  ASSERT_EQ(body.size(), 2u + 21u);
  auto m = ReadBody<S_QuestAndAchieveChange>(body);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->questUnits.size(), 1u);
  const auto& unit = m->questUnits[0];
  EXPECT_EQ(unit.type, int32_t(EQuestType::Achievements));
  EXPECT_EQ(unit.qId, 8);
  EXPECT_EQ(unit.qValue, 50);
  EXPECT_EQ(unit.qGoalValue, 40);
  EXPECT_EQ(unit.qReward, 25);
  EXPECT_TRUE(unit.isGet);
}

// Sizes are for bodies with empty lists, each list adding only its 2-byte count. The questUnits
// row has no bytes to place and expects a list of size 0.
TEST(QuestMessages, BodySizesAndOffsets) {
  const Bytes mark = Le32(0x0A0B0C0D);
  const int32_t v = 0x0A0B0C0D;
  const LayoutRow rows[] = {
      At<S_GetQuestTrophy>(
          15, "qId", 8, mark, [](auto& m) { return m.qId; }, v),
      At<S_GetQuestTrophy>(
          15, "qHasReward", 12, Hex("01"), [](auto& m) { return m.qHasReward; }, true),
      At<S_QuestRewardGet>(
          8, "type", 0, mark, [](auto& m) { return m.type; }, v),
      At<S_QuestAllRewardGet>(
          14, "CurrencyTrophy", 4, mark, [](auto& m) { return m.CurrencyTrophy; }, v),
      At<S_AchieveRewardGet>(
          12, "CurrencyGem", 8, mark, [](auto& m) { return m.CurrencyGem; }, v),
      At<S_QuestAndAchieveChange>(
          2, "questUnits", 0, {}, [](auto& m) { return m.questUnits.size(); }, 0u),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

}  // namespace
