/*
 * Compares challenge requests with hand-written frames and reads the answers from assembled
 * bodies, field by field. Two small templates fill in the stage, difficulty and kill counts that
 * several requests share. The status list and the run-start body are also written back and must
 * give the same bytes, which ties reading and writing to one order. A closing table checks body
 * sizes and single offsets.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "net/messages/ChallengeMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

// Each reward list holds the shared reward record under its message's own name.
static_assert(std::is_same_v<S_ClearChallenge::Reward, Reward>);
static_assert(std::is_same_v<S_FailChallenge::Reward, Reward>);

struct FrameCase {
  const char* name;
  Bytes frame;
  const char* hex;
};

// Wire difficulties: EDifficulty minus one.
constexpr int16_t WireNormal = 0;
constexpr int16_t WireHard = 1;
constexpr int16_t WireChallenge = 2;

// Works for any message with these two members; no common base class is needed. Nothing is
// converted here, so the caller passes wire values: Hard goes in as 1.
template <class T>
T variant(int16_t stage, int16_t difficulty) {
  T m;
  m.stage = stage;
  m.difficulty = difficulty;
  return m;
}

// Bosses come before monsters, as on the wire, where 1 and 300 become 01 00 00 00 and 2C 01 00 00.
template <class T>
T result(int16_t stage, int16_t difficulty, int32_t killboss, int32_t killmob) {
  T m = variant<T>(stage, difficulty);
  m.killboss = killboss;
  m.killmob = killmob;
  return m;
}

TEST(ChallengeMessages, RequestsAreAsHandWritten) {
  // Stage 258 is 0x0102 and goes out as 02 01, which shows both bytes of the 16-bit field and
  // their order.
  const FrameCase cases[] = {
      {"C_Challenge", FrameOf(C_Challenge{}), "04 00 38 00"},
      {"C_PlayChallenge(5, Hard)", FrameOf(variant<C_PlayChallenge>(5, WireHard)),
       "08 00 3A 00  05 00  01 00"},
      {"C_ClearChallenge", FrameOf(result<C_ClearChallenge>(12, WireChallenge, 1, 300)),
       "10 00 3C 00  0C 00  02 00  01 00 00 00  2C 01 00 00"},
      {"C_FailChallenge", FrameOf(result<C_FailChallenge>(258, WireNormal, 0, 7)),
       "10 00 3E 00  02 01  00 00  00 00 00 00  07 00 00 00"},
      {"C_RemoveCoolTimeChallenge", FrameOf(variant<C_RemoveCoolTimeChallenge>(9, WireChallenge)),
       "08 00 40 00  09 00  02 00"},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.frame, Hex(c.hex));
  }
}

TEST(ChallengeMessages, StatusRecordsAreReadInOrder) {
  // A 2-byte count, then records of 2 + 2 + 8 bytes. The last number has a bit set above the low
  // 32, so cutting it to 32 bits would leave 5 and fail.
  const Bytes body =
      Le16(2) + (Le16(4) + Le16(1) + Le64(90)) + (Le16(258) + Le16(2) + Le64(0x0000000100000005));
  auto m = ReadBody<S_Challenge>(body);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->challenges, (std::vector<S_Challenge::Challenge>{{4, 1, 90}, {258, 2, 0x0000000100000005}}));
  EXPECT_EQ(BodyOf(*m), body);
}

TEST(ChallengeMessages, RunStartIsReadFieldByField) {
  Bytes stats;
  // Gives 1.5 to 17.5, a different value for each stat. Halves are exact in binary floating point,
  // so the comparison below can be exact too.
  for (int k = 1; k <= 17; ++k) stats = stats + Float(k + 0.5f);
  const Bytes body = Le16(7) + Le16(2) + Hex("01") + Le32(3) + Le32(2) + Le32(1) + Hex("01") + Le32(4) +
                     Le32(5) + Le32(60) + Le16(1) + (Le32(11) + Le32(1001) + Le32(3) + Le32(7)) + stats +
                     Float(0.0625f);
  // The fixed part is 2 + 2 + 1 + 3 * 4 + 1 + 3 * 4 + 2 + 17 * 4 + 4 = 104; the one equipment
  // record adds 16.
  ASSERT_EQ(body.size(), 104u + 16);

  auto m = ReadBody<S_PlayChallenge>(body);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->stage, 7);
  EXPECT_EQ(m->difficulty, 2);
  EXPECT_TRUE(m->canplay);
  EXPECT_EQ(m->maxRevival, 3);
  EXPECT_EQ(m->remainRevival, 2);
  EXPECT_EQ(m->countRevival, 1);
  EXPECT_TRUE(m->isUseAd);
  EXPECT_EQ(m->remainAd, 4);
  EXPECT_EQ(m->costRevivalCoin, 5);
  EXPECT_EQ(m->costGem, 60);
  EXPECT_EQ(m->equipTakeOns, (std::vector<S_PlayStage::EquipTakeOn>{{11, 1001, 3, 7}}));
  // Listed in wire order, entry k - 1 standing for the value k + 0.5. A stat added to the message
  // needs a place here and a new count in both loops.
  const float S_PlayChallenge::*statFields[] = {
      &S_PlayChallenge::atk,
      &S_PlayChallenge::hp,
      &S_PlayChallenge::def,
      &S_PlayChallenge::meatHeal,
      &S_PlayChallenge::skillPlus,
      &S_PlayChallenge::skillEefresh,
      &S_PlayChallenge::moveSpeed,
      &S_PlayChallenge::meatHealPercent,
      &S_PlayChallenge::eyesightPercent,
      &S_PlayChallenge::immortal,
      &S_PlayChallenge::levelUpHeal,
      &S_PlayChallenge::critical,
      &S_PlayChallenge::multiplyN,
      &S_PlayChallenge::multiplyM,
      &S_PlayChallenge::statsUp,
      &S_PlayChallenge::bulletSize,
      &S_PlayChallenge::bulletSpeed,
  };
  for (int k = 1; k <= 17; ++k) EXPECT_EQ((*m).*statFields[k - 1], k + 0.5f) << "stat " << k;
  EXPECT_EQ(m->dropHealRate, 0.0625f);
  EXPECT_EQ(BodyOf(*m), body);
}

TEST(ChallengeMessages, ResultAnswersAreReadFieldByField) {
  const Bytes rewards = Le16(1) + Le32(0) + Le32(40) + Le32(0) + Le32(0);

  auto clear = ReadBody<S_ClearChallenge>(Le16(6) + Le16(1) + rewards);
  ASSERT_TRUE(clear);
  EXPECT_EQ(clear->stage, 6);
  EXPECT_EQ(clear->difficulty, 1);
  EXPECT_EQ(clear->rewards, (std::vector<Reward>{{0, 40, 0, 0}}));

  // Unlike the clear answer, this one has an 8-byte timestamp between difficulty and rewards, so
  // the list starts at offset 12 and not at 4.
  auto fail = ReadBody<S_FailChallenge>(Le16(6) + Le16(3) + Le64(0x0000000100000007) + rewards);
  ASSERT_TRUE(fail);
  EXPECT_EQ(fail->stage, 6);
  EXPECT_EQ(fail->difficulty, 3);
  EXPECT_EQ(fail->timestamp, 0x0000000100000007);
  EXPECT_EQ(fail->rewards, (std::vector<Reward>{{0, 40, 0, 0}}));
}

TEST(ChallengeMessages, BodySizesAndOffsets) {
  const int32_t mark = 0x0A0B0C0D;
  const int16_t small = 0x0A0B;
  const int64_t wide = 0x0102030405060708;
  // In the row without fields the getter returns true regardless, so that row is there for the
  // empty body alone.
  const LayoutRow rows[] = {
      At<S_Challenge>(
          2, "challenges", 0, Le16(0), [](auto& m) { return m.challenges.size(); }, 0u),
      At<S_PlayChallenge>(
          104, "difficulty", 2, Le16(small), [](auto& m) { return m.difficulty; }, small),
      At<S_PlayChallenge>(
          104, "canplay", 4, Hex("01"), [](auto& m) { return m.canplay; }, true),
      At<S_PlayChallenge>(
          104, "costGem", 26, Le32(mark), [](auto& m) { return m.costGem; }, mark),
      At<S_PlayChallenge>(
          104, "atk", 32, Float(1.5f), [](auto& m) { return m.atk; }, 1.5f),
      At<S_PlayChallenge>(
          104, "dropHealRate", 100, Float(1.5f), [](auto& m) { return m.dropHealRate; }, 1.5f),
      At<S_ClearChallenge>(
          6, "difficulty", 2, Le16(small), [](auto& m) { return m.difficulty; }, small),
      At<S_FailChallenge>(
          14, "timestamp", 4, Le64(wide), [](auto& m) { return m.timestamp; }, wide),
      At<S_RemoveCoolTimeChallenge>(
          0, "(no fields)", 0, {}, [](auto&) { return true; }, true),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

}  // namespace
