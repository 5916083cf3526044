// Challenge runs: when a variant opens, what a result pays, the cool-down and its removal.
#include "tests/localserver/RulesFixture.h"

namespace {

using namespace localserver_test;
using localserver::ChallengeRecord;

// Plays challenges against the rules through the same requests a client sends, then checks both
// the answer and the account behind it. A granted PlayChallenge notes the stage in
// account.challengeStage; a clear or fail counts only for that run and starts the cool-down of the
// variant played. Time is the fixture's now, which starts at Start and is moved by hand, so
// cool-downs pass without waiting. Tests with a table of cases call fresh() for each row, so that
// no row inherits the state of the one before.
class ChallengeRulesTest : public RulesFixture {
 protected:
  S_PlayChallenge start(int16_t stage, int16_t difficulty) {
    C_PlayChallenge request;
    request.stage = stage;
    request.difficulty = difficulty;
    return rules.PlayChallenge(request);
  }
};

TEST_F(ChallengeRulesTest, VariantOpensOnceItsStageIsClearedAndTheDifficultyBelowCompleted) {
  struct Case {
    const char* name;
    // A stage counts as cleared when unlockStage is above it: with 3, stage 2 may be challenged,
    // with 2 it may not. The last row uses INT32_MAX so that only the stage count can refuse it.
    int32_t unlockStage;
    // A record reads stage, difficulty, completed, coolUntil. The end of a cool-down is inclusive:
    // coolUntil equal to Start already lets the run begin, Start + 10 does not.
    std::vector<ChallengeRecord> records;
    // Difficulties run from 0 to 2. Each one above 0 needs the one below it completed on the same
    // stage.
    int16_t stage, difficulty;
    bool canplay;
  } cases[] = {
      {"normal of a cleared stage", 3, {}, 2, 0, true},
      {"stage not cleared yet", 2, {}, 2, 0, false},
      {"hard before normal is completed", 3, {{2, 0, false, 0}}, 2, 1, false},
      {"hard after normal", 3, {{2, 0, true, 0}}, 2, 1, true},
      {"challenge after hard", 3, {{2, 0, true, 0}, {2, 1, true, 0}}, 2, 2, true},
      {"completed on another stage", 3, {{1, 0, true, 0}}, 2, 1, false},
      {"cool-down running", 3, {{2, 0, true, Start + 10}}, 2, 0, false},
      {"cool-down over", 3, {{2, 0, true, Start}}, 2, 0, true},
      {"difficulty 3", 3, {{2, 0, true, 0}, {2, 1, true, 0}, {2, 2, true, 0}}, 2, 3, false},
      {"difficulty -1", 3, {}, 2, -1, false},
      {"stage 0", 3, {}, 0, 0, false},
      {"stage past the last", INT32_MAX, {}, RuleNumbers::StageCount + 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    account.unlockStage = c.unlockStage;
    account.challenges = c.records;
    account.equips = {{5, 10001, 2, 4, 0}};
    // Worn slots hold equipment indexes, so the 5 in slot 0 is the item above. A granted start
    // lists it as index, code, grade and level, without its part.
    account.worn = {5, 0, 0, 0, 0, 0};
    account.normalDna = 2;
    int32_t energy = account.energy;
    S_PlayChallenge answer = start(c.stage, c.difficulty);
    EXPECT_EQ(answer.canplay, c.canplay);
    EXPECT_EQ(answer.stage, c.stage);
    EXPECT_EQ(answer.difficulty, c.difficulty);
    EXPECT_EQ(account.energy, energy);  // a challenge costs no energy
    // A refused start leaves no challenge in play, so a later result has nothing to attach to.
    EXPECT_EQ(account.challengeStage, c.canplay ? c.stage : 0);
    if (c.canplay) {
      EXPECT_EQ(answer.equipTakeOns, (std::vector<S_PlayStage::EquipTakeOn>{{5, 10001, 2, 4}}));
      EXPECT_FLOAT_EQ(answer.atk, 5.0f);
      EXPECT_FLOAT_EQ(answer.hp, 20.0f);
      EXPECT_EQ(answer.remainRevival, RuleNumbers::MaxRevival);
    }
  }
}

TEST_F(ChallengeRulesTest, ClearCompletesPaysAndStartsTheCoolDownOfThePlayedVariant) {
  account.unlockStage = 3;
  // Normal of stage 2 is completed beforehand, which is what opens Hard.
  account.challenges = {{2, 0, true, 0}};
  ASSERT_TRUE(start(2, 1).canplay);
  C_ClearChallenge clear;
  clear.stage = 2;
  clear.difficulty = 1;
  clear.killmob = 40;
  auto answer = rules.ClearChallenge(clear);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->difficulty, 2);  // Hard as the client's difficulty, which it marks completed
  int32_t goldPaid = RuleNumbers::ChallengeClearGoldPerStage * 2 * 2;
  EXPECT_EQ(answer->rewards,
            (std::vector<Reward>{gold(goldPaid), gems(2 * RuleNumbers::ChallengeClearGems)}));
  EXPECT_EQ(account.gold, goldPaid);
  // The clear ends the run, so the same result cannot be paid twice.
  EXPECT_EQ(account.challengeStage, 0);

  S_Challenge status = rules.Challenge();
  ASSERT_EQ(status.challenges.size(), 2u);
  EXPECT_EQ(status.challenges[0], (S_Challenge::Challenge{2, 0, 0}));
  // The status gives the seconds left, not a point in time. Normal, with no cool-down set, reports
  // 0.
  EXPECT_EQ(status.challenges[1], (S_Challenge::Challenge{2, 1, RuleNumbers::ChallengeCoolDownSeconds}));
  EXPECT_FALSE(start(2, 1).canplay);
  // This start puts difficulty 2 in play, which the refused clear at the end of the test depends
  // on.
  EXPECT_TRUE(start(2, 2).canplay);  // hard is completed now

  now += 100;
  // 100 s later the remaining time is 100 s shorter; it is worked out from the clock at each
  // request.
  EXPECT_EQ(rules.Challenge().challenges[1].timestamp, RuleNumbers::ChallengeCoolDownSeconds - 100);
  EXPECT_FALSE(rules.ClearChallenge(clear));  // the challenge in play is stage 2 at difficulty 2
}

TEST_F(ChallengeRulesTest, FailPaysNothingAndTheCoolDownRuns) {
  account.unlockStage = 2;
  ASSERT_TRUE(start(1, 0).canplay);
  C_FailChallenge fail;
  fail.stage = 1;
  fail.difficulty = 0;
  auto answer = rules.FailChallenge(fail);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->rewards.empty());
  // Here the timestamp is the moment the cool-down ends, unlike the status from Challenge(), which
  // counts the seconds left.
  EXPECT_EQ(answer->timestamp, Start + RuleNumbers::ChallengeCoolDownSeconds);
  EXPECT_EQ(account.gold, 0);
  // The failed run still leaves a record behind, to carry the cool-down, but it is not marked
  // completed.
  EXPECT_FALSE(account.challenges[0].completed);
  EXPECT_FALSE(start(1, 0).canplay);
  // Moving on by exactly the cool-down is enough, as the end is inclusive.
  now += RuleNumbers::ChallengeCoolDownSeconds;
  EXPECT_TRUE(start(1, 0).canplay);
}

TEST_F(ChallengeRulesTest, ResultNotForTheChallengeInPlayIsIgnored) {
  struct Case {
    const char* name;
    bool inPlay;
    int16_t stage, difficulty;
    // Chooses the request: true sends a clear, false a fail.
    bool clear;
  } cases[] = {
      {"clear with none in play", false, 1, 0, true}, {"clear at another difficulty", true, 1, 1, true},
      {"clear of another stage", true, 2, 0, true},   {"fail with none in play", false, 1, 0, false},
      {"fail of another stage", true, 3, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // Stages 1 to 3 count as cleared, so the rows with another stage are refused for not being the
    // run in play and not for being locked.
    account.unlockStage = 4;
    if (c.inPlay) {
      ASSERT_TRUE(start(1, 0).canplay);
    }
    // Taken after the start, so the comparison covers only what the result request does to the
    // account.
    nlohmann::json before = snapshot();
    bool answered;
    if (c.clear) {
      C_ClearChallenge request;
      request.stage = c.stage;
      request.difficulty = c.difficulty;
      answered = rules.ClearChallenge(request).has_value();
    } else {
      C_FailChallenge request;
      request.stage = c.stage;
      request.difficulty = c.difficulty;
      answered = rules.FailChallenge(request).has_value();
    }
    EXPECT_FALSE(answered);
    EXPECT_FALSE(rules.why().empty());
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(ChallengeRulesTest, AnAdRemovesARunningCoolDownWithinTheDailyCount) {
  struct Case {
    const char* name;
    int64_t coolUntil;
    int32_t adsUsed;
    bool answered;
  } cases[] = {
      {"running", Start + 600, 0, true},
      {"last ad of the day", Start + 600, RuleNumbers::ChallengeAdsPerDay - 1, true},
      {"past the daily count", Start + 600, RuleNumbers::ChallengeAdsPerDay, false},
      {"already over", Start - 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // 86400 s make a day, so this is today's day number. Setting it keeps adsUsed counting as
    // today's; a count from an earlier day would be out of date.
    account.purchaseDay = now / 86400;
    account.challenges = {{3, 2, true, c.coolUntil}};
    account.challengeAdsUsed = c.adsUsed;
    C_RemoveCoolTimeChallenge request;
    request.stage = 3;
    request.difficulty = 2;
    EXPECT_EQ(rules.RemoveCoolTimeChallenge(request).has_value(), c.answered);
    // An accepted ad sets coolUntil to 0. A refused one changes neither the cool-down nor the
    // count, even when the cool-down is already over.
    EXPECT_EQ(account.challenges[0].coolUntil, c.answered ? 0 : c.coolUntil);
    EXPECT_EQ(account.challengeAdsUsed, c.adsUsed + (c.answered ? 1 : 0));
  }
}

TEST_F(ChallengeRulesTest, RevivesCountInTheChallengeInPlay) {
  account.unlockStage = 2;
  account.gem = 100;
  C_DoRevival ad;
  // Type 3 revives in a challenge by ad, type 4 for gems.
  ad.type = 3;
  EXPECT_FALSE(rules.DoRevival(ad));  // no challenge in play
  ASSERT_TRUE(start(1, 0).canplay);
  auto answer = rules.DoRevival(ad);
  ASSERT_TRUE(answer);
  // The ad revive answers with code 102 although CanRevival is true; the paid one below answers
  // with 1. Code 1 alone therefore does not tell whether a revive was granted.
  EXPECT_EQ(answer->code, 102);
  EXPECT_TRUE(answer->CanRevival);
  EXPECT_EQ(answer->type, 3);
  C_DoRevival paid;
  paid.type = 4;
  answer = rules.DoRevival(paid);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->code, 1);
  EXPECT_EQ(account.gem, 100 - RuleNumbers::RevivalGemCost);

  C_PlayStage stage;
  stage.stageValue = 1;
  ASSERT_TRUE(rules.PlayStage(stage).canPlay);  // abandons the challenge
  EXPECT_EQ(account.challengeStage, 0);
  // A stage is now in play, and type 3 is refused there because it belongs to challenges.
  EXPECT_FALSE(rules.DoRevival(ad));
}

}  // namespace
