// Stage missions, DNA and what the initial data carries of them.
#include "localserver/RuleTables.h"
#include "tests/localserver/RulesFixture.h"

namespace {

using namespace localserver_test;

// The fixture with a shortcut for entering a stage, which the mission test does before every clear
// or fail.
class PlayRulesTest : public RulesFixture {
 protected:
  void play(int32_t stage) {
    // Raises the unlocked stage if needed but never lowers it, and fills the energy, so neither
    // can be the reason a stage is refused.
    account.unlockStage = std::max(account.unlockStage, stage);
    account.energy = account.energyMax;
    C_PlayStage request;
    request.stageValue = stage;
    // A failed ASSERT leaves this helper only. The calling test carries on, so look at the first
    // failure reported.
    ASSERT_TRUE(rules.PlayStage(request).canPlay);
  }
};

// A mission entry holds stage, mission and state, where 1 is reached and -1 claimed. Mission 1
// needs a clear, and missions 2 and 3 a survival time.
TEST_F(PlayRulesTest, MissionsAreReachedByAClearOrASurvivalTimeAndClaimedOnce) {
  play(2);
  C_ClearStage clear;
  clear.stageValue = 2;
  // 350 is past the 300 of mission 2 but short of mission 3, so this clear reaches the first two
  // missions.
  clear.recordtime = 350;
  auto cleared = rules.ClearStage(clear);
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->stageRewardInfos, (std::vector<StageRewardInfo>{{2, 1, 1}, {2, 2, 1}}));
  play(2);
  C_FailStage fail;
  fail.stageValue = 2;
  // A failed run counts its survival time as well: 650 reaches mission 3, and the two missions
  // reached before are kept.
  fail.recordtime = 650;
  auto failed = rules.FailStage(fail);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->stageRewardInfos, (std::vector<StageRewardInfo>{{2, 1, 1}, {2, 2, 1}, {2, 3, 1}}));

  struct Case {
    const char* name;
    int32_t stage, level;
    // A mission that exists but is not reached, or is already claimed, gets an answer without
    // rewards. A stage or mission number out of range gets no answer.
    bool answered;
    std::vector<Reward> rewards;
  } cases[] = {
      {"the clear mission", 2, 1, true, {gold(200)}},
      {"claimed already", 2, 1, true, {}},
      {"a survival mission", 2, 2, true, {{3, 1, 0, 0}}},
      {"the longest one", 2, 3, true, {gems(20)}},
      {"not reached", 1, 1, true, {}},
      {"stage 0", 0, 1, false, {}},
      {"mission 4", 2, 4, false, {}},
      {"mission 0", 2, 0, false, {}},
  };
  // The rows share one account and run in order: the second finds the mission already claimed
  // because the first claimed it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t goldBefore = account.gold;
    C_StageRewardGet request;
    request.stage = c.stage;
    request.level = c.level;
    auto answer = rules.StageRewardGet(request);
    ASSERT_EQ(answer.has_value(), c.answered);
    if (!answer) continue;
    EXPECT_EQ(answer->rewards, c.rewards);
    EXPECT_EQ(answer->stageRewardInfos, account.stageRewardInfos);
    // Compares the change in gold and not the total, so the mission paying a key and the one
    // paying gems are also shown to add no gold.
    EXPECT_EQ(account.gold - goldBefore, c.rewards == std::vector<Reward>{gold(200)} ? 200 : 0);
  }
  // Asking for the unreached mission of stage 1 must not have added an entry for it.
  EXPECT_EQ(account.stageRewardInfos, (std::vector<StageRewardInfo>{{2, 1, -1}, {2, 2, -1}, {2, 3, -1}}));
  EXPECT_EQ(account.commonkey, 1);
  play(2);
  clear.recordtime = 900;
  ASSERT_TRUE(rules.ClearStage(clear));
  EXPECT_EQ(account.stageRewardInfos[0].state, -1);  // a claimed mission stays claimed
}

// Three normal steps make one artifact. A step of the first costs 10 genes and of the second 20,
// so 50 genes leave 30, and 15 fall short by 5. The first special needs the twelve normal steps of
// four artifacts: with 11 it is refused however many genes there are.
TEST_F(PlayRulesTest, DnaUnlocksTakeTheGenesOfTheArtifactTableInOrder) {
  struct Case {
    const char* name;
    bool special;
    int32_t normal, specialDna, gene;
    int32_t code;
    // Empty on success and on refusal. With code 101 it holds the genes still missing: the second
    // special costs 240, so 200 owned gives 40.
    std::vector<Reward> rewards;
    int32_t normalAfter, specialAfter, geneAfter;
  } cases[] = {
      {"first normal step", false, 0, 0, 10, 1, {}, 1, 0, 0},
      {"first step of the second artifact", false, 3, 0, 50, 1, {}, 4, 0, 30},
      {"short of genes", false, 3, 0, 15, 101, {{7, 5, 0, 0}}, 3, 0, 15},
      {"past the last normal step",
       false,
       RuleNumbers::MaxNormalDna,
       0,
       100000,
       2,
       {},
       RuleNumbers::MaxNormalDna,
       0,
       100000},
      {"first special", true, 12, 0, 120, 1, {}, 12, 1, 0},
      {"special before its artifact's steps", true, 11, 0, 1000, 2, {}, 11, 0, 1000},
      {"second special short of genes", true, 24, 1, 200, 101, {{7, 40, 0, 0}}, 24, 1, 200},
      {"past the last special",
       true,
       36,
       RuleNumbers::MaxSpecialDna,
       100000,
       2,
       {},
       36,
       RuleNumbers::MaxSpecialDna,
       100000},
      {"a negative count from the file", false, -7, 0, 10, 1, {}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    account.normalDna = c.normal;
    account.specialDna = c.specialDna;
    account.gene = c.gene;
    // An amount unrelated to the unlock, there to show that DNA is paid in genes and leaves the
    // gold alone.
    account.gold = 777;
    S_UnlcokDna answer = c.special ? rules.UnlockSpecialDna() : rules.UnlockNormalDna();
    EXPECT_EQ(answer.code, c.code);
    EXPECT_EQ(answer.rewards, c.rewards);
    EXPECT_EQ(answer.NormalValue, c.normalAfter);
    EXPECT_EQ(answer.SpecialValue, c.specialAfter);
    EXPECT_EQ(account.gene, c.geneAfter);
    EXPECT_EQ(account.gold, 777);
    // Works the totals out again from the account, so the answer to an unlock cannot drift from
    // what CheckDna reports afterwards.
    S_CheckDna totals = rules.CheckDna();
    EXPECT_EQ(totals.NormalValue, c.normalAfter);
    EXPECT_FLOAT_EQ(answer.atk, totals.atk);
    EXPECT_FLOAT_EQ(answer.eyesightPercent, totals.eyesightPercent);
  }
}

// Totals by the table: artifact a's steps add attack 5a, health 20a and move speed 0.02; the
// specials add sight, meat healing and the second wind. A count past the table is cut.
TEST_F(PlayRulesTest, DnaTotalsFollowTheArtifactTable) {
  struct Case {
    int32_t normal, special;
    float atk, hp, moveSpeed, eyesight, meatHeal, immortal;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0, 0},
      {1, 0, 5, 0, 0, 0, 0, 0},
      {5, 0, 15, 60, 0.02f, 0, 0, 0},
      {12, 1, 50, 200, 0.08f, 0.1f, 0, 0},
      {1000, 3, 390, 1560, 0.24f, 0.1f, 0.1f, 0.1f},
      {-4, -4, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.normal) + "/" + std::to_string(c.special));
    account.normalDna = c.normal;
    account.specialDna = c.special;
    S_CheckDna totals = rules.CheckDna();
    EXPECT_FLOAT_EQ(totals.atk, c.atk);
    EXPECT_FLOAT_EQ(totals.hp, c.hp);
    // Uses a fixed tolerance, since adding 0.02f many times can round further off than
    // EXPECT_FLOAT_EQ allows.
    EXPECT_NEAR(totals.moveSpeed, c.moveSpeed, 1e-5f);
    EXPECT_FLOAT_EQ(totals.eyesightPercent, c.eyesight);
    EXPECT_FLOAT_EQ(totals.meatHeal, c.meatHeal);
    EXPECT_FLOAT_EQ(totals.immortal, c.immortal);
    EXPECT_FLOAT_EQ(totals.dropGold, 0);
  }
  account.normalDna = 1000;
  EXPECT_EQ(rules.UnlockNormalDna().code, 2);
}

// Slots 0 and 5 name pieces 3 and 4, and the answer lists them in slot order. Piece 9 is owned but
// not worn, so it must not appear. Three normal steps are the whole first artifact: attack 5,
// health 20 and move speed 0.02.
TEST_F(PlayRulesTest, StageStartCarriesTheWornPiecesAndTheDna) {
  account.equips = {{3, 10001, 2, 7, 0}, {4, 60001, 1, 2, 5}, {9, 20001, 0, 1, 1}};
  account.worn = {3, 0, 0, 0, 0, 4};
  account.normalDna = 3;
  account.specialDna = 1;
  C_PlayStage request;
  request.stageValue = 1;
  S_PlayStage answer = rules.PlayStage(request);
  ASSERT_TRUE(answer.canPlay);
  EXPECT_EQ(answer.equipTakeOns, (std::vector<S_PlayStage::EquipTakeOn>{{3, 10001, 2, 7}, {4, 60001, 1, 2}}));
  EXPECT_FLOAT_EQ(answer.atk, 5.0f);
  EXPECT_FLOAT_EQ(answer.hp, 20.0f);
  EXPECT_FLOAT_EQ(answer.moveSpeed, 0.02f);
  EXPECT_FLOAT_EQ(answer.eyesightPercent, 0.1f);
}

TEST_F(PlayRulesTest, InitialDataCarriesTheTablesAndTheAccountsProgress) {
  account.materials[0][2] = 4;  // Epic gloves
  account.materials[2][5] = 1;  // Mythic shoes
  // The second number is the variant, counted from 0, while the client's difficulty counts from 1.
  // The entry with false is not completed and has to be left out.
  account.challenges = {{2, 0, true, 0}, {2, 1, false, Start + 50}, {3, 2, true, 0}};
  account.normalDna = 6;
  account.chestsOpened = 13;
  // The last attendance was yesterday, so today's check is still open and the client is sent to
  // the calendar.
  account.attendanceDay = now / 86400 - 1;
  account.products = {{1, 1, 1}};
  // Dates the purchase as today's. With an older day the free product would be on sale again and
  // not sold out.
  account.purchaseDay = now / 86400;
  S_InitializeDatas data = rules.InitialData();
  EXPECT_EQ(data.epicgloves, 4);
  EXPECT_EQ(data.mythicshoes, 1);
  EXPECT_EQ(data.legendgloves, 0);
  EXPECT_EQ(data.normalDna, 6);
  EXPECT_TRUE(data.goToCalender);
  // Completed variants only, by the client's difficulty: Normal 1 .. Challenge 3.
  ASSERT_EQ(data.challenges.size(), 2u);
  EXPECT_EQ(data.challenges[0].stage, 2);
  EXPECT_EQ(data.challenges[0].difficulty, 1);  // Normal
  EXPECT_EQ(data.challenges[1].stage, 3);
  EXPECT_EQ(data.challenges[1].difficulty, 3);  // Challenge
  // Three missions for each stage, laid out in order, so mission m of stage s is at 3 * (s - 1) +
  // (m - 1): stage 2, mission 1 is entry 3.
  ASSERT_EQ(data.stageRewards.size(), 3u * RuleNumbers::StageCount);
  EXPECT_EQ(data.stageRewards[3].gold, 200);  // stage 2, mission 1
  EXPECT_EQ(data.stageRewards[4].time, 300);
  ASSERT_EQ(data.products.size(), localserver::tables::Products.size());
  EXPECT_TRUE(data.products[0].soldout);
  EXPECT_FALSE(data.products[1].soldout);
  EXPECT_EQ(data.products[2].costType, 4);
  EXPECT_FLOAT_EQ(data.products[2].costValue, 50.0f);
  // After 13 openings the next Epic comes at 20, which is 7 away.
  EXPECT_EQ(data.completeepic, 7);
  EXPECT_EQ(data.completeSepic, 37);

  S_InitializeDatas2 second = rules.InitialData2();
  ASSERT_EQ(second.countrewards.size(), 7u);
  EXPECT_EQ(second.countrewards[6].day, 7);
  EXPECT_EQ(second.stackcountrewards.size(), localserver::tables::StreakRewards.size());
  EXPECT_EQ(second.questUnits.size(), localserver::tables::Quests.size());
  EXPECT_EQ(second.dailyQuestrewards.size(), 2u);
  EXPECT_EQ(second.weeklyQuestrewards[1].trophy, 60);
  EXPECT_EQ(second.boxInfos.size(), 3 * localserver::tables::ChestPieces.size());  // three chests
}

}  // namespace
