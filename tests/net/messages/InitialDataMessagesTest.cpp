/*
 * Checks the two large start-up answers and the empty requests for them. Each answer has a
 * hand-built body at namespace scope with one entry in every list; a test reads it, compares the
 * fields and writes the message back to the same bytes. Two further tests look at the same layouts
 * with lists and strings empty, one for the nested records and one for the outer messages. A
 * change to a message's field order or width therefore has to be carried through the body, the
 * size sums and the offsets together.
 */
#include <gtest/gtest.h>

#include "net/messages/InitialDataMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

using Init = S_InitializeDatas;
using Init2 = S_InitializeDatas2;

// Neither request has a body, so each frame is just the 4-byte header: size 4, then the protocol
// id.
TEST(InitialDataMessages, RequestsAreAsHandWritten) {
  EXPECT_EQ(FrameOf(C_InitializeDatas{}), Hex("04 00 50 00"));
  EXPECT_EQ(FrameOf(C_InitializeDatas2{}), Hex("04 00 52 00"));
}

// Every list holds one entry, every field a value of its own.
const Bytes firstAnswer =
    Le32(3) + Le32(777)                                   // isNewUser, userid
    + Hex("04 00 EA B9 80 41")                            // nickname, 4 bytes
    + Hex("01") + Le32(100) + Le32(12)                    // freeEditnickname, costGemNickEdit, level
    + Hex("00 00 00 3F")                                  // percent 0.5
    + Le32(30) + Le32(27)                                 // energyMax, energyAmount
    + Le64(0x0000000100000002) + Le64(290)                // RemainFullTime, RemainOneTime
    + Le32(5) + Le32(8) + Le32(9) + Le32(7) + Le64(1234)  // playCostEnergy .. recordtime
    + Hex("01 00") + Le32(2) + Le32(3) + Le32(-1)         // stageRewardInfos
    + Hex("01")                                           // goToCalender
    + Hex("01 00") + Le32(60) + Le32(1) + Le32(2) + Le32(3) + Le32(4)        // stageRewards
    + Hex("01 00") + Le32(456)                                               // stageMaxTimes
    + Hex("01 00  04 00  02 00") + Le64(0x0102030405060708)                  // challenges
    + Le32(11) + Le32(12) + Le32(50000) + Le32(60)                           // normalDna .. gem
    + Le32(1) + Le32(2) + Le32(3) + Le32(44)                                 // the three keys, gene
    + Le32(21) + Le32(22) + Le32(23) + Le32(24) + Le32(25) + Le32(26)        // scrolls
    + Le32(6)                                                                // revivalcoin
    + Hex("01 00") + Le32(901) + Le32(1001) + Le32(3) + Le32(15)             // equips
    + Le32(901) + Le32(902) + Le32(903) + Le32(904) + Le32(905) + Le32(906)  // worn
    + Le32(31) + Le32(32) + Le32(33) + Le32(34) + Le32(35) + Le32(36)        // epic materials
    + Le32(41) + Le32(42) + Le32(43) + Le32(44) + Le32(45) + Le32(46)        // legend materials
    + Le32(51) + Le32(52) + Le32(53) + Le32(54) + Le32(55) + Le32(56)        // mythic materials
    + Hex("01 00") + Le32(2) + Le32(1) + Le32(2001) + Le32(10)               // platinum_chestInfos
    + Hex("01 00") + Le32(70) + Le32(2) + Str("gem_100")                     // products: keyId, PdType, id
    + Le32(4) + Hex("00 00 96 43")                                           //   costType, costValue 300
    + Hex("01 00") + Le32(0) + Le32(100) + Le32(0) + Le32(0)                 //   rewards
    + Hex("00 00 80 BF  00 00 C0 3F  01")                                    //   discount, value, soldout
    + Le32(9) + Le32(29);                                                    // completeepic, completeSepic

// The added terms in the size check follow the wire order of the variable parts: 4 name bytes,
// then one entry each of stageRewardInfos (12), stageRewards (20), stageMaxTimes (4), challenges
// (12), equips (16) and platinum_chestInfos (16). The product takes 29 fixed bytes, 7 for the text
// gem_100 and 16 for its one reward.
TEST(InitialDataMessages, FirstAnswerIsReadFieldByField) {
  // 250 bytes with empty lists and name, plus the name and one entry of each list.
  ASSERT_EQ(firstAnswer.size(), 250u + 4 + 12 + 20 + 4 + 12 + 16 + 16 + (29 + 7 + 16));
  auto m = ReadBody<Init>(firstAnswer);
  ASSERT_TRUE(m);
  // The field is a full int32 in spite of its name, and 3 shows that the number is kept rather
  // than reduced to true or false.
  EXPECT_EQ(m->isNewUser, 3);
  EXPECT_EQ(m->userid, 777);
  // The literal is split because a hex escape takes in every hex digit that follows: joined, \x80A
  // would be read as one escape. The name is one three-byte UTF-8 character and an ASCII letter,
  // and its length prefix counts bytes, so it is 4, not 2.
  EXPECT_EQ(m->nickname,
            "\xEA\xB9\x80"
            "A");
  EXPECT_TRUE(m->freeEditnickname);
  EXPECT_EQ(m->costGemNickEdit, 100);
  EXPECT_EQ(m->level, 12);
  // 0.5 has an exact binary form (0x3F000000), so plain equality is enough here. The other float
  // values in these bodies are exact as well.
  EXPECT_EQ(m->percent, 0.5f);
  EXPECT_EQ(m->energyMax, 30);
  EXPECT_EQ(m->energyAmount, 27);
  // Both 32-bit halves are non-zero, so a read cut to 32 bits would give 2 and fail.
  EXPECT_EQ(m->RemainFullTime, 0x0000000100000002);
  EXPECT_EQ(m->RemainOneTime, 290);
  EXPECT_EQ(m->playCostEnergy, 5);
  EXPECT_EQ(m->unlockStage, 8);
  EXPECT_EQ(m->unlockShowStage, 9);
  EXPECT_EQ(m->recordstage, 7);
  EXPECT_EQ(m->recordtime, 1234);
  // The closing -1 checks that the record's last field is signed.
  EXPECT_EQ(m->stageRewardInfos, (std::vector<StageRewardInfo>{{2, 3, -1}}));
  EXPECT_TRUE(m->goToCalender);

  // The list size is asserted before each [0], so a wrong count ends the test instead of indexing
  // an empty vector.
  ASSERT_EQ(m->stageRewards.size(), 1u);
  const Init::StageReward& reward = m->stageRewards[0];
  EXPECT_EQ(reward.time, 60);
  EXPECT_EQ(reward.ckey, 1);
  EXPECT_EQ(reward.pkey, 2);
  EXPECT_EQ(reward.gem, 3);
  EXPECT_EQ(reward.gold, 4);
  ASSERT_EQ(m->stageMaxTimes.size(), 1u);
  EXPECT_EQ(m->stageMaxTimes[0].time, 456);
  ASSERT_EQ(m->challenges.size(), 1u);
  // Stage and difficulty take two bytes each, unlike the int32 fields around them, so the 8-byte
  // timestamp starts 4 bytes into the record.
  EXPECT_EQ(m->challenges[0].stage, 4);
  EXPECT_EQ(m->challenges[0].difficulty, 2);
  EXPECT_EQ(m->challenges[0].timestamp, 0x0102030405060708);

  EXPECT_EQ(m->normalDna, 11);
  EXPECT_EQ(m->specialDna, 12);
  EXPECT_EQ(m->gold, 50000);
  EXPECT_EQ(m->gem, 60);
  EXPECT_EQ(m->commonkey, 1);
  EXPECT_EQ(m->premiumkey, 2);
  EXPECT_EQ(m->platinumkey, 3);
  EXPECT_EQ(m->gene, 44);
  // Six neighbouring fields are gathered in wire order and compared at once; a swap of two shows
  // up as two values out of place.
  const int32_t scrolls[] = {m->weaponscroll, m->necklacescroll, m->glovesscroll,
                             m->armorscroll,  m->pantsscroll,    m->shoesscroll};
  EXPECT_EQ(std::vector<int32_t>(std::begin(scrolls), std::end(scrolls)),
            (std::vector<int32_t>{21, 22, 23, 24, 25, 26}));
  EXPECT_EQ(m->revivalcoin, 6);

  ASSERT_EQ(m->equips.size(), 1u);
  EXPECT_EQ(m->equips[0].index, 901);
  EXPECT_EQ(m->equips[0].itemcode, 1001);
  EXPECT_EQ(m->equips[0].grade, 3);
  EXPECT_EQ(m->equips[0].level, 15);

  // Weapon holds 901, the index of the single entry in equips, while 902 to 906 match no entry.
  // Reading succeeds all the same, so the message does not require worn indexes to appear in the
  // list.
  const int32_t worn[] = {m->weapon, m->necklace, m->gloves, m->armor, m->pants, m->shoes};
  EXPECT_EQ(std::vector<int32_t>(std::begin(worn), std::end(worn)),
            (std::vector<int32_t>{901, 902, 903, 904, 905, 906}));
  // The tens digit tells the group and the units digit the slot: 3x is epic, 4x legend and 5x
  // mythic, with 1 to 6 running from weapon to shoes. A value of 44, for example, belongs in
  // legendarmor.
  const int32_t materials[] = {
      m->epicweapon,   m->epicnecklace,   m->epicgloves,   m->epicarmor,   m->epicpants,   m->epicshoes,
      m->legendweapon, m->legendnecklace, m->legendgloves, m->legendarmor, m->legendpants, m->legendshoes,
      m->mythicweapon, m->mythicnecklace, m->mythicgloves, m->mythicarmor, m->mythicpants, m->mythicshoes};
  EXPECT_EQ(std::vector<int32_t>(std::begin(materials), std::end(materials)),
            (std::vector<int32_t>{31, 32, 33, 34, 35, 36, 41, 42, 43, 44, 45, 46, 51, 52, 53, 54, 55, 56}));

  ASSERT_EQ(m->platinum_chestInfos.size(), 1u);
  const Init::Platinum_chestInfo& piece = m->platinum_chestInfos[0];
  EXPECT_EQ(piece.type, 2);
  EXPECT_EQ(piece.count, 1);
  EXPECT_EQ(piece.itemcode, 2001);
  EXPECT_EQ(piece.grade, 10);

  ASSERT_EQ(m->products.size(), 1u);
  // A product has a string and a list of its own in the middle, so discount, value and soldout are
  // found only if both lengths were followed correctly.
  const Init::Product& product = m->products[0];
  EXPECT_EQ(product.keyId, 70);
  EXPECT_EQ(product.PdType, 2);
  EXPECT_EQ(product.marketPdId, "gem_100");
  EXPECT_EQ(product.costType, 4);
  EXPECT_EQ(product.costValue, 300.0f);
  EXPECT_EQ(product.rewards, (std::vector<Init::Product::Reward>{{0, 100, 0, 0}}));
  // Discount can be negative on the wire: 00 00 80 BF is the float -1.
  EXPECT_EQ(product.discount, -1.0f);
  EXPECT_EQ(product.value, 1.5f);
  EXPECT_TRUE(product.soldout);

  EXPECT_EQ(m->completeepic, 9);
  EXPECT_EQ(m->completeSepic, 29);
  // The writer must repeat every byte, including the counts of the nested lists, which the field
  // checks above do not look at on the wire.
  EXPECT_EQ(BodyOf(*m), firstAnswer);
}

// The quest reward entries hold a list inside a list, so each carries a second 01 00 count after
// its isGet byte. The percentage is a float, with 00 00 20 41 standing for 10.
const Bytes secondAnswer =
    Hex("01 00") + Le32(3) + Le32(1001) + Le32(6) + Hex("00 00 20 41")   // boxInfos, 10 %
    + Hex("01 00") + Le32(7) + Le32(2) + Le32(1) + Le32(3001) + Le32(6)  // countrewards
    + Hex("01 00") + Le32(14) + Le32(3) + Le32(2) + Le32(1) + Le32(0)    // stackcountrewards
    + Le32(4) + Le32(35)                                                 // roopstart, dailyTrophy
    + Hex("01 00") + Le32(40) + Hex("01")                                // dailyQuestrewards
    + Hex("01 00") + Le32(1) + Le32(500) + Le32(0) + Le32(0)             //   rewards: GOLD x500
    + Le32(120)                                                          // weeklyTrophy
    + Hex("01 00") + Le32(100) + Hex("00")                               // weeklyQuestrewards
    + Hex("01 00") + Le32(4) + Le32(2) + Le32(2) + Le32(0)               //   rewards: BOX x2
    + Hex("01 00") + Le32(3) + Le32(305) + Le32(7) + Le32(10) + Le32(50) + Hex("01");  // questUnits

TEST(InitialDataMessages, SecondAnswerIsReadFieldByField) {
  // 24 is the body with all lists empty: six 2-byte counts and three int32 fields. Each quest
  // reward entry adds 7 bytes of its own and 16 for the reward inside it.
  ASSERT_EQ(secondAnswer.size(), 24u + 16 + 20 + 20 + (7 + 16) + (7 + 16) + 21);
  auto m = ReadBody<Init2>(secondAnswer);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->boxInfos.size(), 1u);
  EXPECT_EQ(m->boxInfos[0].boxcode, 3);
  EXPECT_EQ(m->boxInfos[0].itemcode, 1001);
  EXPECT_EQ(m->boxInfos[0].grade, 6);
  EXPECT_EQ(m->boxInfos[0].percentage, 10.0f);

  ASSERT_EQ(m->countrewards.size(), 1u);
  const Init2::Countreward& daily = m->countrewards[0];
  EXPECT_EQ(daily.day, 7);
  EXPECT_EQ(daily.type, 2);
  EXPECT_EQ(daily.count, 1);
  EXPECT_EQ(daily.itemcode, 3001);
  EXPECT_EQ(daily.grade, 6);
  ASSERT_EQ(m->stackcountrewards.size(), 1u);
  // These records have the same 20-byte shape as countrewards, so only their different values
  // reveal two lists read in the wrong order.
  const Init2::Stackcountreward& stacked = m->stackcountrewards[0];
  EXPECT_EQ(stacked.day, 14);
  EXPECT_EQ(stacked.type, 3);
  EXPECT_EQ(stacked.count, 2);
  EXPECT_EQ(stacked.itemcode, 1);
  EXPECT_EQ(stacked.grade, 0);

  EXPECT_EQ(m->roopstart, 4);
  EXPECT_EQ(m->dailyTrophy, 35);
  ASSERT_EQ(m->dailyQuestrewards.size(), 1u);
  EXPECT_EQ(m->dailyQuestrewards[0].trophy, 40);
  EXPECT_TRUE(m->dailyQuestrewards[0].isGet);
  EXPECT_EQ(m->dailyQuestrewards[0].rewards, (std::vector<Reward>{{1, 500, 0, 0}}));
  EXPECT_EQ(m->weeklyTrophy, 120);
  ASSERT_EQ(m->weeklyQuestrewards.size(), 1u);
  EXPECT_EQ(m->weeklyQuestrewards[0].trophy, 100);
  // False here and true in the daily entry, so a flag that is stuck at one value fails one of the
  // two checks.
  EXPECT_FALSE(m->weeklyQuestrewards[0].isGet);
  EXPECT_EQ(m->weeklyQuestrewards[0].rewards, (std::vector<Reward>{{4, 2, 2, 0}}));

  ASSERT_EQ(m->questUnits.size(), 1u);
  const Init2::QuestUnit& quest = m->questUnits[0];
  EXPECT_EQ(quest.type, 3);
  EXPECT_EQ(quest.qId, 305);
  EXPECT_EQ(quest.qValue, 7);
  EXPECT_EQ(quest.qGoalValue, 10);
  EXPECT_EQ(quest.qReward, 50);
  EXPECT_TRUE(quest.isGet);
  EXPECT_EQ(BodyOf(*m), secondAnswer);
}

// The expected sizes count packed wire bytes, not sizeof, with nested strings and lists reduced to
// their 2-byte counts. Challenge is 2 + 2 + 8 = 12, DailyQuestreward is 4 + 1 + 2 = 7, and
// QuestUnit is five int32 fields and a flag, 21.
TEST(InitialDataMessages, NestedRecordSizes) {
  using ServerCore::MinWireSize;
  const struct {
    const char* record;
    size_t size;
    size_t expected;
  } cases[] = {
      {"StageReward", MinWireSize<Init::StageReward>(), 20},
      {"StageMaxTime", MinWireSize<Init::StageMaxTime>(), 4},
      {"Challenge", MinWireSize<Init::Challenge>(), 12},
      {"Equip", MinWireSize<Init::Equip>(), 16},
      {"Platinum_chestInfo", MinWireSize<Init::Platinum_chestInfo>(), 16},
      {"Product", MinWireSize<Init::Product>(), 29},
      {"BoxInfo", MinWireSize<Init2::BoxInfo>(), 16},
      {"Countreward", MinWireSize<Init2::Countreward>(), 20},
      {"Stackcountreward", MinWireSize<Init2::Stackcountreward>(), 20},
      {"DailyQuestreward", MinWireSize<Init2::DailyQuestreward>(), 7},
      {"WeeklyQuestreward", MinWireSize<Init2::WeeklyQuestreward>(), 7},
      {"QuestUnit", MinWireSize<Init2::QuestUnit>(), 21},
  };
  for (const auto& c : cases) EXPECT_EQ(c.size, c.expected) << c.record;
}

TEST(InitialDataMessages, BodySizesAndOffsets) {
  // Every byte of both marks is different, so an offset wrong by even one byte changes the value
  // read.
  const int32_t mark = 0x0A0B0C0D;
  const int64_t wide = 0x0102030405060708;
  // Single-byte flags shift all that follows, so many offsets are not multiples of 4. After
  // goToCalender at 73 come three empty list counts at 74, 76 and 78, which puts normalDna at 80;
  // equips, empty at 140, likewise puts weapon at 142. Inserting a field moves every later offset
  // and the total of 250.
  const LayoutRow rows[] = {
      At<Init>(
          250, "freeEditnickname", 10, Hex("01"), [](auto& m) { return m.freeEditnickname; }, true),
      At<Init>(
          250, "percent", 19, Float(0.25f), [](auto& m) { return m.percent; }, 0.25f),
      At<Init>(
          250, "RemainOneTime", 39, Le64(wide), [](auto& m) { return m.RemainOneTime; }, wide),
      At<Init>(
          250, "recordtime", 63, Le64(wide), [](auto& m) { return m.recordtime; }, wide),
      At<Init>(
          250, "goToCalender", 73, Hex("01"), [](auto& m) { return m.goToCalender; }, true),
      At<Init>(
          250, "normalDna", 80, Le32(mark), [](auto& m) { return m.normalDna; }, mark),
      At<Init>(
          250, "revivalcoin", 136, Le32(mark), [](auto& m) { return m.revivalcoin; }, mark),
      At<Init>(
          250, "weapon", 142, Le32(mark), [](auto& m) { return m.weapon; }, mark),
      At<Init>(
          250, "mythicshoes", 234, Le32(mark), [](auto& m) { return m.mythicshoes; }, mark),
      At<Init>(
          250, "completeSepic", 246, Le32(mark), [](auto& m) { return m.completeSepic; }, mark),
      At<Init2>(
          24, "roopstart", 6, Le32(mark), [](auto& m) { return m.roopstart; }, mark),
      At<Init2>(
          24, "dailyTrophy", 10, Le32(mark), [](auto& m) { return m.dailyTrophy; }, mark),
      At<Init2>(
          24, "weeklyTrophy", 16, Le32(mark), [](auto& m) { return m.weeklyTrophy; }, mark),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

}  // namespace
