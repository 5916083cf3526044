/*
 * Builds lobby requests and compares either the chosen fields or the whole frame with literal
 * bytes. A frame opens with its own length and its id, two bytes each, low byte first, and the
 * fields follow. Merge requests come back as an optional, which is tested before the frame is
 * taken.
 */
#include "net/LobbyRequests.h"

#include <gtest/gtest.h>

#include <tuple>
#include <variant>
#include <vector>

#include "support/WireTest.h"

namespace {

using U = UpgradeType;

// The first slot only becomes mainindex. With two slots, 0 in the second gives MA and another
// value MS, with index2 filled as -1. With three, two zeros give MAA, a zero beside a positive
// slot MSA in either order, and a -1 on either side MSS, even beside a zero.
TEST(LobbyRequestsTest, MergeVariantFollowsWhichSlotsHoldEquipmentOrMaterial) {
  struct Case {
    std::vector<int32_t> slots;
    U type;
    int32_t index1, index2;
  } cases[] = {
      {{30, 0}, U::MA, 0, -1},      {{30, 7}, U::MS, 7, -1},      {{0, 7}, U::MA, 7, -1},
      {{30, -2}, U::MS, -2, -1},    {{30, 5, 0}, U::MSA, 5, 0},   {{30, 0, 5}, U::MSA, 0, 5},
      {{30, 0, 0}, U::MAA, 0, 0},   {{30, 5, 6}, U::MSS, 5, 6},   {{30, 5, -1}, U::MSS, 5, -1},
      {{30, 0, -1}, U::MSS, 0, -1}, {{30, -1, 0}, U::MSS, -1, 0}, {{30, -1, 6}, U::MSS, -1, 6},
      {{0, 0, 0}, U::MAA, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.slots));
    auto r = MakeMergeRequest(c.slots);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(std::make_tuple(r->type, r->mainindex, r->index1, r->index2),
              std::make_tuple(static_cast<int32_t>(c.type), c.slots[0], c.index1, c.index2));
    EXPECT_EQ(FrameOf(*r).size(), 20u);
  }
}

TEST(LobbyRequestsTest, MergeOfAnotherSlotCountSendsNothing) {
  for (std::vector<int32_t> slots : {std::vector<int32_t>{}, {30}, {30, 1, 2, 3}}) {
    SCOPED_TRACE(slots.size());
    EXPECT_FALSE(MakeMergeRequest(slots).has_value());
  }
}

TEST(LobbyRequestsTest, FixedVariantsAndTheMergeFrame) {
  // 0x14 is 20: four header bytes and four 4-byte fields, in the order type, main index, index1,
  // index2.
  EXPECT_EQ(FrameOf(MakeUpgradeRequest(U::MSA, 9, 4, 0)),
            Hex("14 00 2D 00  02 00 00 00  09 00 00 00  04 00 00 00  00 00 00 00"));
  EXPECT_EQ(FrameOf(C_UpgradeAllEquip{}), Hex("04 00 2F 00"));
}

TEST(LobbyRequestsTest, QuestClaimsGoToTheirTabsMessageAndAchievementsShareOne) {
  struct Case {
    EQuestType type;
    Bytes one, all;
  } cases[] = {
      {EQuestType::Daily, Hex("0C 00 5A 00 01 00 00 00 0C 00 00 00"), Hex("08 00 5E 00 01 00 00 00")},
      {EQuestType::Weekly, Hex("0C 00 5A 00 02 00 00 00 0C 00 00 00"), Hex("08 00 5E 00 02 00 00 00")},
      {EQuestType::Achievements, Hex("0C 00 60 00 01 00 00 00 0C 00 00 00"),
       Hex("0C 00 60 00 02 00 00 00 FF FF FF FF")},
  };
  // The message class depends on the tab, so the builders return a variant and the frame is taken
  // from whichever alternative it holds.
  auto frame = [](const auto& v) { return std::visit([](const auto& m) { return FrameOf(m); }, v); };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_EQ(frame(MakeQuestComplete(c.type, 12)), c.one);
    EXPECT_EQ(frame(MakeQuestRewardAll(c.type)), c.all);
  }
}

TEST(LobbyRequestsTest, ChallengeRequestsCarryStageAndWireDifficultyInSixteenBits) {
  EXPECT_EQ(FrameOf(MakeChallengeRequest<C_PlayChallenge>(5, 1)), Hex("08 00 3A 00 05 00 01 00"));
  EXPECT_EQ(FrameOf(MakeChallengeRequest<C_RemoveCoolTimeChallenge>(3, 2)), Hex("08 00 40 00 03 00 02 00"));
  // Monsters before bosses in the call, bosses first on the wire.
  EXPECT_EQ(FrameOf(MakeChallengeResult<C_ClearChallenge>(5, 1, 40, 2)),
            Hex("10 00 3C 00 05 00 01 00 02 00 00 00 28 00 00 00"));
  // Zero counts are still written, so the frame stays sixteen bytes long.
  EXPECT_EQ(FrameOf(MakeChallengeResult<C_FailChallenge>(5, 0, 0, 0)),
            Hex("10 00 3E 00 05 00 00 00 00 00 00 00 00 00 00 00"));
}

}  // namespace
