// Many requests with values drawn from the edges of their ranges, in a seeded order, over one
// account: whatever they do, the account stays one the rules can stand on.
#include <random>
#include <set>

#include "tests/localserver/RulesFixture.h"

namespace {

using namespace localserver_test;

// Fires up to 4000 randomly chosen requests at the rules and checks the shared account after each
// one. A table of closures fills request fields from pick(), piece() and small() and drops the
// answers, since a refusal is as good as a success here. The account and the clock carry over from
// step to step, so odd states build up, and checkAccount() catches damage at the step that did it.
// One seeded generator feeds every draw, so adding or reordering a draw changes the run from there
// on.
class RandomRequestsTest : public RulesFixture {
 protected:
  int32_t pick() {
    static constexpr int32_t values[] = {0,  1,  2,  3,  4,  5,      6,         7,        10,
                                         12, 20, -1, -2, 99, 100000, INT32_MAX, INT32_MIN};
    // Both bounds are inclusive, hence the - 1: 17 values give 0 to 16. The distribution's method
    // is left to the library, so the same seed can give another sequence elsewhere.
    return values[std::uniform_int_distribution<size_t>(0, std::size(values) - 1)(random)];
  }
  // An index of a piece the account owns, or a value from the edges.
  int32_t piece() {
    // Testing for an empty list first keeps the modulo below from dividing by zero. With pieces
    // owned, about one draw in three still comes from pick().
    if (account.equips.empty() || random() % 3 == 0) return pick();
    return account.equips[random() % account.equips.size()].index;
  }
  // The cast keeps the low 16 bits, so the large values turn into other edges: INT32_MAX becomes
  // -1, INT32_MIN becomes 0 and 100000 becomes -31072.
  int16_t small() { return static_cast<int16_t>(pick()); }

  // What must hold after every request.
  void checkAccount() {
    EXPECT_GE(account.gold, 0);
    EXPECT_GE(account.gem, 0);
    EXPECT_GE(account.gene, 0);
    EXPECT_GE(account.energy, 0);
    EXPECT_GE(account.revivalcoin, 0);
    EXPECT_GE(account.level, 1);
    EXPECT_LE(account.level, RuleNumbers::MaxLevel);
    EXPECT_GE(account.unlockStage, 1);
    EXPECT_LE(account.unlockStage, RuleNumbers::StageCount);
    EXPECT_LE(account.equips.size(), RuleNumbers::MaxOwnedPieces);
    std::set<int32_t> owned;
    for (const auto& e : account.equips) {
      EXPECT_GT(e.index, 0);
      EXPECT_TRUE(owned.insert(e.index).second) << "index " << e.index << " twice";
      EXPECT_GE(e.grade, 0);
      EXPECT_LE(e.grade, RuleNumbers::MaxGrade);
      EXPECT_GE(e.level, 1);
      EXPECT_LE(e.level, RuleNumbers::MaxEquipLevel);
    }
    for (size_t part = 0; part < 6; ++part) {
      int32_t worn = account.worn[part];
      // A slot holds 0 when bare, otherwise the index of a piece still owned, so a rule that uses
      // up a worn piece must also clear or replace its slot.
      EXPECT_TRUE(worn == 0 || owned.count(worn)) << "slot " << part << " wears " << worn;
      EXPECT_GE(account.scrolls[part], 0);
      for (const auto& tier : account.materials) EXPECT_GE(tier[part], 0);
    }
    EXPECT_GE(account.normalDna, 0);
    EXPECT_LE(account.normalDna, RuleNumbers::MaxNormalDna);
    EXPECT_GE(account.specialDna, 0);
    EXPECT_LE(account.specialDna, RuleNumbers::MaxSpecialDna);
    EXPECT_GE(account.calendarDay, 0);
    EXPECT_LE(account.calendarDay, 7);
    // Written to JSON and read back, the account must give the same JSON again, so a value that
    // reading drops or alters fails here.
    localserver::Account back = nlohmann::json(account).get<localserver::Account>();
    EXPECT_EQ(nlohmann::json(back), nlohmann::json(account));
  }

  std::mt19937 random{20261227};
};

TEST_F(RandomRequestsTest, AccountStaysWholeThroughEdgeValues) {
  account.gold = 200000;
  account.gem = 20000;
  account.gene = 2000;
  account.scrolls = {30, 30, 30, 30, 30, 30};
  account.materials = {{{3, 3, 3, 3, 3, 3}, {2, 2, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1}}};
  for (int32_t i = 1; i <= 12; ++i) account.equips.push_back({i, (i % 6 + 1) * 10000 + 1, i % 4, 1, i % 6});
  // Piece i is made for slot i % 6, so slot 0 wears piece 6 and slots 1 to 5 wear pieces 1 to 5;
  // pieces 7 to 12 stay spare.
  account.worn = {6, 1, 2, 3, 4, 5};
  account.mails = {{1, "", "", 0, 0, false, {item(20001, 3), gold(50)}}};

  const std::vector<std::function<void()>> requests = {
      [&] {
        C_PlayStage r;
        // The remainder keeps its sign, so the stage lies between -2 and 6. Starts thus often name
        // an early stage, and results often find one in play.
        r.stageValue = pick() % 7;
        rules.PlayStage(r);
      },
      [&] {
        C_ClearStage r;
        r.stageValue = random() % 2 ? account.playingStage : pick();
        r.skillboxGold = pick();
        r.dropGold = pick();
        r.recordtime = pick();
        r.killmob = pick();
        r.killboss = pick();
        rules.ClearStage(r);
      },
      [&] {
        C_FailStage r;
        r.stageValue = random() % 2 ? -1 : pick();
        r.dropGold = pick();
        r.recordtime = pick();
        rules.FailStage(r);
      },
      [&] {
        C_DoRevival r;
        r.type = pick();
        rules.DoRevival(r);
      },
      [&] {
        C_StageRewardGet r;
        r.stage = pick();
        r.level = pick();
        rules.StageRewardGet(r);
      },
      [&] {
        C_BuyEnergy r;
        r.type = pick();
        rules.BuyEnergy(r);
      },
      [&] {
        C_TakeOnEquip r;
        r.index = random() % 4 ? piece() : -1;
        r.part = pick();
        rules.TakeOnEquip(r);
      },
      [&] {
        C_LevelUpEquip r;
        r.index = piece();
        rules.LevelUpEquip(r);
      },
      [&] {
        C_LevelUpAllEquip r;
        r.index = piece();
        rules.LevelUpAllEquip(r);
      },
      [&] {
        C_ResetEquip r;
        r.index = piece();
        r.type = pick() % 2;
        rules.ResetEquip(r);
      },
      [&] {
        C_UpgradeOneEquip r;
        r.type = pick();
        r.mainindex = piece();
        // Owned indexes are above 0, so 0 names no piece. The draws may also name one piece twice,
        // which tries an upgrade that lists it more than once.
        r.index1 = random() % 2 ? piece() : 0;
        r.index2 = random() % 2 ? piece() : pick();
        rules.UpgradeOneEquip(r);
      },
      [&] { rules.UpgradeAllEquip(); },
      [&] {
        C_PlayChallenge r;
        r.stage = small();
        r.difficulty = small();
        rules.PlayChallenge(r);
      },
      [&] {
        C_ClearChallenge r;
        r.stage = static_cast<int16_t>(account.challengeStage);
        r.difficulty = small();
        r.killmob = pick();
        rules.ClearChallenge(r);
      },
      [&] {
        C_FailChallenge r;
        r.stage = small();
        r.difficulty = small();
        rules.FailChallenge(r);
      },
      [&] {
        C_RemoveCoolTimeChallenge r;
        r.stage = small();
        r.difficulty = small();
        rules.RemoveCoolTimeChallenge(r);
      },
      [&] { rules.UnlockNormalDna(); },
      [&] { rules.UnlockSpecialDna(); },
      [&] {
        C_Patrol r;
        r.type = pick();
        rules.Patrol(r);
      },
      [&] {
        C_PatrolReward r;
        r.type = pick();
        rules.PatrolReward(r);
      },
      [&] { rules.CounterCheck(); },
      [&] { rules.ContinueRestart(); },
      [&] { rules.ResetContinue(); },
      [&] {
        C_TutorialNext r;
        r.isNewUser = pick();
        rules.TutorialNext(r);
      },
      [&] { rules.TutorialStageClear(); },
      [&] {
        C_GetMailReward r;
        r.mailId = random() % 2 ? -1 : pick();
        rules.GetMailReward(r);
      },
      [&] {
        C_GetQuestTrophy r;
        r.type = pick();
        r.qId = pick();
        rules.GetQuestTrophy(r);
      },
      [&] {
        C_QuestRewardGet r;
        r.type = pick();
        r.targetTrophy = pick();
        rules.QuestRewardGet(r);
      },
      [&] {
        C_QuestAllRewardGet r;
        r.type = pick();
        rules.QuestAllRewardGet(r);
      },
      [&] {
        C_AchieveRewardGet r;
        r.type = pick();
        r.aId = pick();
        rules.AchieveRewardGet(r);
      },
      [&] {
        C_BuyProduct r;
        r.pdcode = pick();
        rules.BuyProduct(r);
      },
      [&] {
        C_UnlockShowStage r;
        r.unlockShowStage = pick();
        rules.UnlockShowStage(r);
      },
      [&] {
        C_EditNickname r;
        // Lengths run from 0 to 19, on both sides of the 15 characters a nickname may have.
        r.nickname = std::string(static_cast<size_t>(random() % 20), 'x');
        rules.EditNickname(r);
      },
      [&] { now += pick() % 100000; },  // the clock moves, sometimes back
  };
  for (int step = 0; step < 4000; ++step) {
    size_t which = random() % requests.size();
    SCOPED_TRACE("step " + std::to_string(step) + ", request " + std::to_string(which));
    requests[which]();
    // These three answers are dropped too: the calls are here to run on every state the requests
    // reach, before checkAccount() looks at the account.
    rules.TakeLevelUp();
    rules.InitialData();
    rules.InitialData2();
    checkAccount();
    // Later steps build on this account, so after a failure they would mostly repeat it.
    if (HasFailure()) break;
  }
}

}  // namespace
