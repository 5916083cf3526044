// Level, experience, gold and drops of the in-stage progression, with a scripted random source.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/stage/ProgressionFakes.h"

namespace {

struct ProgressionTest : ProgressionFixture {
  // The levels need 10, 20 and 30 experience. There is no row for level 4, which makes 3 the
  // highest level the tests can reach.
  void SetUp() override { battleexp.setItems({expRow(1, 10), expRow(2, 20), expRow(3, 30)}); }
};

TEST_F(ProgressionTest, OneCallCanGainTwoLevelsCarryingTheRemainderAndHealingEachTime) {
  // The heal is a share of the maximum of 100, so each level gives 10 and two levels bring 50 to
  // 70.
  state.heal = 0.1f;
  actors.playerHp = 50.0f;
  make().setLevel(1);
  info->addExp(35);  // 35 - 10 = 25 at level 2, 25 - 20 = 5 at level 3

  EXPECT_EQ(info->level, 3);
  EXPECT_EQ(info->exp, 5);
  EXPECT_EQ(info->maxexp, 30);
  EXPECT_EQ(hud.levelupCount, 2);
  // The skill choice opens once per addExp call, after the last level is reached, and not once per
  // level gained.
  EXPECT_EQ(hud.skillSelects, 1);
  EXPECT_EQ(hud.levelAtSelect, 3);
  EXPECT_FLOAT_EQ(actors.playerHp, 70.0f);
}

TEST_F(ProgressionTest, TheLevelUpHealStopsAtTheMaximumAndNeedsAPositiveShare) {
  struct Case {
    float share;
    float hp;
    float after;
  };
  // 95 + 10 would be 105 and is held at 100. A share of zero or below leaves the hit points alone,
  // so a negative share does no harm to the player.
  for (const Case& c : {Case{0.1f, 95.0f, 100.0f}, Case{0.0f, 40.0f, 40.0f}, Case{-0.5f, 40.0f, 40.0f}}) {
    SCOPED_TRACE("share " + std::to_string(c.share));
    state.heal = c.share;
    actors.playerHp = c.hp;
    make().setLevel(1);
    // Exactly the needed amount is enough to gain the level.
    info->addExp(10);
    EXPECT_EQ(info->level, 2);
    EXPECT_FLOAT_EQ(actors.playerHp, c.after);
  }
}

TEST_F(ProgressionTest, WithoutARowForTheNextLevelExperienceKeepsGrowing) {
  make().setLevel(3);
  // Level 4 has no row, so the 45 are kept whole and not reduced by 30. The rate is 45 / 30 = 1.5,
  // so users of getExpRate must expect more than 1.
  info->addExp(45);

  EXPECT_EQ(info->level, 3);
  EXPECT_EQ(info->exp, 45);
  EXPECT_FLOAT_EQ(info->getExpRate(), 1.5f);
  EXPECT_EQ(hud.skillSelects, 0);
  // A refused level leaves the current one as it is, including its maxexp.
  EXPECT_FALSE(info->setLevel(4));
  EXPECT_EQ(info->maxexp, 30);
}

TEST_F(ProgressionTest, BonusSharesAddTheTruncatedShare) {
  make().setLevel(1);
  struct Case {
    const char* name;
    float rate;
    int32_t amount;
    int32_t added;
  };
  // The share is cut down to a whole number before it is added: 10 x 0.15 = 1.5 adds 1, and 9 x
  // 0.1 = 0.9 adds nothing.
  for (const Case& c : {Case{"10 at 0.15", 0.15f, 10, 11}, Case{"3 at 0.5", 0.5f, 3, 4},
                        Case{"9 at 0.1", 0.1f, 9, 9}, Case{"no share", 0.0f, 7, 7}}) {
    SCOPED_TRACE(c.name);
    info->addExpRate = c.rate;
    info->addMoneyRate = c.rate;
    info->exp = 0;
    // A high limit keeps a level-up from taking experience away in the middle of a case.
    info->maxexp = 1000;
    // Gold is not reset between the cases, so the gain is measured against the amount before the
    // call.
    const int32_t coin = info->coin;
    info->addExp(c.amount);
    EXPECT_EQ(info->exp, c.added);
    EXPECT_EQ(info->addGold(c.amount), c.added);
    EXPECT_EQ(info->coin - coin, c.added);
  }
  info->addSkillBoxGold(4);
  EXPECT_EQ(info->skillboxcoin, 4);
}

TEST_F(ProgressionTest, HugeAmountsStayInsideTheCounters) {
  // At level 3 no level-up uses up experience, so the counter really reaches its end.
  make().setLevel(3);
  // This share is far outside the 32-bit range and must be limited before it becomes an integer.
  // Even without a share, two calls of 2,000,000,000 exceed 2147483647.
  info->addMoneyRate = 1e30f;
  info->addGold(2'000'000'000);
  info->addGold(2'000'000'000);
  EXPECT_EQ(info->coin, 2147483647);
  info->addExp(2'000'000'000);
  info->addExp(2'000'000'000);
  EXPECT_EQ(info->exp, 2147483647);
}

// ---- the gem table ----

TEST_F(ProgressionTest, TheGemTableFillsOneSlotPerCopyProbingForwardAndWrapping) {
  battleexp.setItems({expRow(1, 10, {600, 300, 50})});
  random.repeatInt = 0;  // every copy aims at slot 0 and probes forward
  make().setLevel(1);
  EXPECT_EQ(std::count(info->boltRate.begin(), info->boltRate.end(), 1), 600);
  EXPECT_EQ(std::count(info->boltRate.begin(), info->boltRate.end(), 2), 300);
  EXPECT_EQ(std::count(info->boltRate.begin(), info->boltRate.end(), 3), 50);
  EXPECT_EQ(std::count(info->boltRate.begin(), info->boltRate.end(), -1), 50);  // a 5% chance of no gem

  // The fixed draw goes away so that the scripted ones are used. The table is now in order: gem 1
  // in slots 0 to 599, gem 2 to 899, gem 3 to 949, and -1 up to 999. The cases draw both ends of
  // each stretch.
  random.repeatInt.reset();
  struct Case {
    int draw;
    int32_t gem;
  };
  for (const Case& c : {Case{0, 1}, Case{599, 1}, Case{600, 2}, Case{899, 2}, Case{900, 3}, Case{949, 3},
                        Case{950, -1}, Case{999, -1}}) {
    SCOPED_TRACE("draw " + std::to_string(c.draw));
    random.ints = {c.draw};
    EXPECT_EQ(info->getBolt(), c.gem);
  }
}

TEST_F(ProgressionTest, AProbeFromTheLastSlotWrapsToTheFirst) {
  battleexp.setItems({expRow(1, 10, {2, 1, 0})});
  // The three copies aim at slot 999. The first takes it, the second wraps to 0, and the third,
  // which is gem 2, finds 999 and 0 taken and lands in 1.
  random.ints = {999, 999, 999};
  make().setLevel(1);
  EXPECT_EQ(info->boltRate[999], 1);
  EXPECT_EQ(info->boltRate[0], 1);
  EXPECT_EQ(info->boltRate[1], 2);
}

TEST_F(ProgressionTest, AFullGemTableDropsFurtherCopiesAndAShortRateRowIsLoggedOnce) {
  battleexp.setItems({expRow(1, 10, {800, 300, 50}), expRow(2, 20, {5})});
  random.repeatInt = 0;
  make().setLevel(1);
  // The 800 copies of gem 1 leave 200 slots, so 100 copies of gem 2 and all 50 of gem 3 are
  // dropped, and no empty slot remains.
  EXPECT_EQ(std::count(info->boltRate.begin(), info->boltRate.end(), 2), 200);
  EXPECT_EQ(std::count(info->boltRate.begin(), info->boltRate.end(), 3), 0);
  EXPECT_EQ(std::count(info->boltRate.begin(), info->boltRate.end(), -1), 0);
  EXPECT_EQ(random.drawn, 1000);  // nothing is drawn for copies that cannot go in

  engine::LogCapture log;
  info->setLevel(2);
  // setLevel has already built the table, so this second build meets the same two missing entries
  // again and must not log them a second time.
  info->genBoltRate();
  // Five and not 805: a rebuild empties the table before it fills it.
  EXPECT_EQ(std::count(info->boltRate.begin(), info->boltRate.end(), 1), 5);
  EXPECT_EQ(log.count("no ExpRate entry 1"), 1);
  EXPECT_EQ(log.count("no ExpRate entry 2"), 1);
}

// ---- drops ----

TEST_F(ProgressionTest, CappedDropsStopAtTheCapWhateverTheRate) {
  // The member pointers let one body check both kinds, which have the same rule but their own
  // rate, cap and counter.
  struct Kind {
    const char* name;
    float IngamePlayerInfo::*rate;
    int32_t IngamePlayerInfo::*max;
    int32_t IngamePlayerInfo::*count;
    bool (IngamePlayerInfo::*roll)();
  };
  for (const Kind& k : {Kind{"equipment", &IngamePlayerInfo::dropEquipRate, &IngamePlayerInfo::dropEquipMax,
                             &IngamePlayerInfo::dropEquipCount, &IngamePlayerInfo::isDropEquip},
                        Kind{"scroll", &IngamePlayerInfo::dropScrollRate, &IngamePlayerInfo::dropScrollMax,
                             &IngamePlayerInfo::dropScrollCount, &IngamePlayerInfo::isDropScoll}}) {
    SCOPED_TRACE(k.name);
    IngamePlayerInfo& p = make();
    p.*k.rate = 0.3f;
    p.*k.max = 2;
    // The last 0.0 would be a sure hit if it were drawn. It is still in the queue at the end,
    // which shows that the cap is tested before the random source is asked.
    random.floats = {0.5f, 0.3f, 0.0f, 0.0f};
    EXPECT_FALSE((p.*k.roll)());  // 0.5 > 0.3
    EXPECT_TRUE((p.*k.roll)());   // u <= rate counts
    EXPECT_TRUE((p.*k.roll)());
    EXPECT_FALSE((p.*k.roll)());  // the cap: no draw at all
    EXPECT_EQ(p.*k.count, 2);
    EXPECT_EQ(random.floats.size(), 1u);
    random.floats.clear();
  }
}

TEST_F(ProgressionTest, GoldDropsDrawAnIndexThenTheChance) {
  make();
  EXPECT_EQ(info->getDropGold(), 0);  // no table: no draw
  info->boxFormGold = std::vector<int32_t>{5, 7, 9};
  info->dropGoldRate = 0.25f;
  // The first call draws index 2 and 0.25, which equals the rate and hits, so it gives 9. The
  // second draws index 1 and 0.26, which misses.
  random.ints = {2, 1};
  random.floats = {0.25f, 0.26f};
  EXPECT_EQ(info->getDropGold(), 9);
  EXPECT_EQ(info->getDropGold(), 0);
  // Two draws for each of the two calls with a table. The index is drawn even when the chance then
  // fails, so the order of random numbers does not depend on the outcome.
  EXPECT_EQ(random.drawn, 4);
}

}  // namespace
