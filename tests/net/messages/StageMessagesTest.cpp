/*
 * Checks the stage packets: starting, clearing, failing, claiming and unlocking. Small builders
 * fill the requests, whose frames are compared with literal hex; answers are put together from
 * little-endian pieces and read back into structs. Times are 64-bit and fields are packed, so
 * several values are made too large for 32 bits and several offsets are not aligned. The last
 * table pins those offsets for bodies with empty lists.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "net/messages/StageMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

// Each reward list holds the shared reward record under its message's own name.
static_assert(std::is_same_v<S_ClearStage::Reward, Reward>);
static_assert(std::is_same_v<S_FailStage::Reward, Reward>);
static_assert(std::is_same_v<S_StageRewardGet::Reward, Reward>);

// Holds the encoded frame by value, so the packets can be temporaries that are gone once the table
// has been built.
struct FrameCase {
  const char* name;
  Bytes frame;
  const char* hex;
};

C_PlayStage playStage(int32_t stage) {
  C_PlayStage m;
  m.stageValue = stage;
  return m;
}

// Neighbouring fields get different values, so an exchange of two shows in the frame. The time
// follows five int32 fields at body offset 20; aligning it to eight bytes would move it to 24 and
// change the frame length.
C_ClearStage clearStage() {
  C_ClearStage m;
  m.stageValue = 7;
  m.skillboxGold = 120;
  m.dropGold = 345;
  m.dropEquip = 2;
  m.dropScroll = 4;
  m.recordtime = 59;
  m.killboss = 1;
  m.killmob = 88;
  return m;
}

// Stage -1 as the return-home popup sends it; every other field has its own value, and the
// record time needs all eight bytes.
C_FailStage failStage() {
  C_FailStage m;
  m.stageValue = -1;
  m.skillboxGold = 0x10;
  m.dropGold = 0x20;
  m.dropEquip = 0x30;
  m.dropScroll = 0x40;
  m.recordtime = 0x0000000100000002;
  m.killboss = 0x50;
  m.killmob = 3;
  return m;
}

C_StageRewardGet rewardGet(int32_t stage, int32_t level) {
  C_StageRewardGet m;
  m.stage = stage;
  m.level = level;
  return m;
}

C_UnlockShowStage unlockShow(int32_t stage) {
  C_UnlockShowStage m;
  m.unlockShowStage = stage;
  return m;
}

// The leading length includes the 4-byte header: the clear and fail requests carry seven int32 and
// one int64, 36 bytes, which gives 40 or 28 00. The second pair of bytes is the id, 17 00 being
// 23.
TEST(StageMessages, RequestsAreAsHandWritten) {
  const FrameCase cases[] = {
      {"C_UnlockStage", FrameOf(C_UnlockStage{}), "04 00 13 00"},
      {"C_PlayStage(3)", FrameOf(playStage(3)), "08 00 15 00  03 00 00 00"},
      {"C_ClearStage", FrameOf(clearStage()),
       "28 00 17 00  07 00 00 00  78 00 00 00  59 01 00 00  02 00 00 00  04 00 00 00"
       "  3B 00 00 00 00 00 00 00  01 00 00 00  58 00 00 00"},
      {"C_FailStage", FrameOf(failStage()),
       "28 00 19 00  FF FF FF FF  10 00 00 00  20 00 00 00  30 00 00 00  40 00 00 00"
       "  02 00 00 00 01 00 00 00  50 00 00 00  03 00 00 00"},
      {"C_StageRewardGet(4, 2)", FrameOf(rewardGet(4, 2)), "0C 00 1B 00  04 00 00 00  02 00 00 00"},
      {"C_UnlockShowStage(12)", FrameOf(unlockShow(12)), "08 00 66 00  0C 00 00 00"},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.frame, Hex(c.hex));
  }
}

TEST(StageMessages, StageStartIsReadFieldByField) {
  Bytes stats;
  // Gives the stats the values 1.5, 2.5 up to 17.5, each different and exact in binary, so a stat
  // read from a neighbour's place cannot match.
  for (int k = 1; k <= 17; ++k) stats = stats + Float(k + 0.5f);
  const Bytes body = Hex("01") + Le32(27) + Le64(3600) + Le64(0x0000000100000000 + 300) +  //
                     Le32(3) + Le32(2) + Le32(1) + Hex("01") + Le32(4) + Le32(5) + Le32(60) + Le16(2) +
                     (Le32(11) + Le32(1001) + Le32(3) + Le32(7)) +   //
                     (Le32(12) + Le32(2005) + Le32(5) + Le32(20)) +  //
                     stats + Le32(900) + Le32(450) + Float(0.25f) + Le32(6) + Float(0.125f) + Le32(8) +
                     Float(0.375f) + Float(0.0625f);
  // The fixed part is 148 bytes, including the 2-byte equipment count, and each of the two
  // equipment records adds 16. The stats thus start at 48 + 32 = 80 here, not at 48 as in the
  // offset table.
  ASSERT_EQ(body.size(), 148u + 2 * 16);

  auto m = ReadBody<S_PlayStage>(body);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->canPlay);
  EXPECT_EQ(m->energyAmount, 27);
  EXPECT_EQ(m->RemainFullTime, 3600);
  EXPECT_EQ(m->RemainOneTime, 0x0000000100000000 + 300);
  EXPECT_EQ(m->maxRevival, 3);
  EXPECT_EQ(m->remainRevival, 2);
  EXPECT_EQ(m->countRevival, 1);
  EXPECT_TRUE(m->isUseAd);
  EXPECT_EQ(m->remainAd, 4);
  EXPECT_EQ(m->costRevivalCoin, 5);
  EXPECT_EQ(m->costGem, 60);
  EXPECT_EQ(m->equipTakeOns, (std::vector<S_PlayStage::EquipTakeOn>{{11, 1001, 3, 7}, {12, 2005, 5, 20}}));
  // The order of this array is the wire order being tested: entry k - 1 must hold k + 0.5. A new
  // stat needs an entry at its wire position and a higher bound in both loops, the one that builds
  // the bytes and the one that checks them.
  const float S_PlayStage::*statFields[] = {
      &S_PlayStage::atk,
      &S_PlayStage::hp,
      &S_PlayStage::def,
      &S_PlayStage::meatHeal,
      &S_PlayStage::skillPlus,
      &S_PlayStage::skillEefresh,
      &S_PlayStage::moveSpeed,
      &S_PlayStage::meatHealPercent,
      &S_PlayStage::eyesightPercent,
      &S_PlayStage::immortal,
      &S_PlayStage::levelUpHeal,
      &S_PlayStage::critical,
      &S_PlayStage::multiplyN,
      &S_PlayStage::multiplyM,
      &S_PlayStage::statsUp,
      &S_PlayStage::bulletSize,
      &S_PlayStage::bulletSpeed,
  };
  // The streamed number names the stat that failed, since all share this line.
  for (int k = 1; k <= 17; ++k) EXPECT_EQ((*m).*statFields[k - 1], k + 0.5f) << "stat " << k;
  EXPECT_EQ(m->skillboxMaxGold, 900);
  EXPECT_EQ(m->dropGoldMax, 450);
  EXPECT_EQ(m->dropGoldRate, 0.25f);
  EXPECT_EQ(m->dropEquipMax, 6);
  EXPECT_EQ(m->dropEquipRate, 0.125f);
  EXPECT_EQ(m->dropScrollMax, 8);
  EXPECT_EQ(m->dropScrollRate, 0.375f);
  EXPECT_EQ(m->dropHealRate, 0.0625f);
  // Covers the writer for the whole body, including the equipment list between the fixed fields.
  EXPECT_EQ(BodyOf(*m), body);
}

// Both lists hold one record, but a state is 12 bytes and a reward 16. Read in the wrong order,
// the first reward would be 4, 2, 1 and 65537, the last made of the next list's count and the
// first half of its first value.
TEST(StageMessages, ResultAndClaimAnswersKeepStatesBeforeRewards) {
  const Bytes states = Le16(1) + Le32(4) + Le32(2) + Le32(1);
  const Bytes rewards = Le16(1) + Le32(1) + Le32(250) + Le32(0) + Le32(0);

  auto clear = ReadBody<S_ClearStage>(Le32(5) + Le32(4) + Le64(0x0000000100000000 + 61) + states + rewards);
  ASSERT_TRUE(clear);
  EXPECT_EQ(clear->stageValue, 5);
  EXPECT_EQ(clear->recordstage, 4);
  EXPECT_EQ(clear->recordtime, 0x0000000100000000 + 61);
  EXPECT_EQ(clear->stageRewardInfos, (std::vector<StageRewardInfo>{{4, 2, 1}}));
  EXPECT_EQ(clear->rewards, (std::vector<Reward>{{1, 250, 0, 0}}));

  // The same list bytes follow a different head; stage -1 also shows that the field is read as
  // signed.
  auto fail = ReadBody<S_FailStage>(Le32(-1) + Le32(9) + Le64(42) + states + rewards);
  ASSERT_TRUE(fail);
  EXPECT_EQ(fail->stageValue, -1);
  EXPECT_EQ(fail->recordstage, 9);
  EXPECT_EQ(fail->recordtime, 42);
  EXPECT_EQ(fail->stageRewardInfos, (std::vector<StageRewardInfo>{{4, 2, 1}}));
  EXPECT_EQ(fail->rewards, (std::vector<Reward>{{1, 250, 0, 0}}));

  // The claim answer has no fields before its lists, so the body begins with a count.
  auto claim = ReadBody<S_StageRewardGet>(states + rewards);
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->stageRewardInfos, (std::vector<StageRewardInfo>{{4, 2, 1}}));
  EXPECT_EQ(claim->rewards, (std::vector<Reward>{{1, 250, 0, 0}}));
}

// RemainOneTime starts at 1 + 4 + 8 = 13 because nothing is padded after the leading flag. The 17
// stats fill 48 to 116, where skillboxMaxGold begins. The rewards row places a zero count, as any
// other count would call for records behind it.
TEST(StageMessages, BodySizesAndOffsets) {
  const int32_t mark = 0x0A0B0C0D;
  const int64_t wide = 0x0102030405060708;
  const LayoutRow rows[] = {
      At<S_UnlockStage>(
          4, "stageValue", 0, Le32(mark), [](auto& m) { return m.stageValue; }, mark),
      At<S_PlayStage>(
          148, "RemainOneTime", 13, Le64(wide), [](auto& m) { return m.RemainOneTime; }, wide),
      At<S_PlayStage>(
          148, "costGem", 42, Le32(mark), [](auto& m) { return m.costGem; }, mark),
      At<S_PlayStage>(
          148, "atk", 48, Float(1.5f), [](auto& m) { return m.atk; }, 1.5f),
      At<S_PlayStage>(
          148, "skillboxMaxGold", 116, Le32(mark), [](auto& m) { return m.skillboxMaxGold; }, mark),
      At<S_PlayStage>(
          148, "dropHealRate", 144, Float(1.5f), [](auto& m) { return m.dropHealRate; }, 1.5f),
      At<S_ClearStage>(
          20, "recordtime", 8, Le64(wide), [](auto& m) { return m.recordtime; }, wide),
      At<S_FailStage>(
          20, "recordstage", 4, Le32(mark), [](auto& m) { return m.recordstage; }, mark),
      At<S_StageRewardGet>(
          4, "rewards", 2, Le16(0), [](auto& m) { return m.rewards.size(); }, 0u),
      At<S_UnlockShowStage>(
          4, "unlockShowStage", 0, Le32(mark), [](auto& m) { return m.unlockShowStage; }, mark),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

}  // namespace
