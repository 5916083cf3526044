// Mail, quest and shop answers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnswerHooksFixture.h"
#include "engine/core/Log.h"

namespace {

using namespace answer_fixture;

// Subscribers write down what they get, so the lists show both that the events fired and in which
// order. The sizes 0 and 2 prove that an empty mail list is announced as well.
TEST_F(AnswerHooksTest, MailAnswersFireTheirEventsAnEmptyListToo) {
  std::vector<size_t> lists;
  std::vector<int32_t> claims;
  manager().OnMailListOneParam.Subscribe([&](const S_MailList& m) { lists.push_back(m.mails.size()); });
  manager().OnMailRewardOneParam.Subscribe([&](const S_GetMailReward& m) { claims.push_back(m.mailId); });
  receive(S_MailList{});
  S_MailList two;
  two.mails.resize(2);
  receive(two);
  S_GetMailReward claim;
  claim.mailId = 7;
  receiveQueued(claim);
  EXPECT_EQ(lists, (std::vector<size_t>{0, 2}));
  EXPECT_EQ(claims, std::vector<int32_t>{7});
}

// Each answer comes twice, first in a stage and then in the lobby. Two traces but a single lobby
// call show that the first answer was dropped, not kept until the lobby opened.
TEST_F(AnswerHooksTest, QuestAnswersTraceTheirHandlerAndReachTheLobbyThroughTheRouters) {
  struct Case {
    const char* handler;
    std::function<void(AnswerHooksTest&)> receive;
    const char* call;
  };
  std::vector<Case> cases = {
      {"S_GetQuestTrophyHandler", [](AnswerHooksTest& t) { t.receiveQueued(S_GetQuestTrophy{}); },
       "CompleteQuest"},
      {"S_QuestRewardGetHandler", [](AnswerHooksTest& t) { t.receiveQueued(S_QuestRewardGet{}); },
       "ViewRewards(questBox)"},
      {"S_QuestAllRewardGetHandler", [](AnswerHooksTest& t) { t.receiveQueued(S_QuestAllRewardGet{}); },
       "ViewRewards(questAll)"},
      {"S_AchieveRewardGetHandler", [](AnswerHooksTest& t) { t.receiveQueued(S_AchieveRewardGet{}); },
       "ViewRewards(achieve)"},
      {"S_QuestAndAchieveChangeHandler",
       [](AnswerHooksTest& t) { t.receiveQueued(S_QuestAndAchieveChange{}); }, "UpdateQuest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handler);
    gamemanager& gm = manager();
    // The previous case ended in its lobby, so the mode and the process are put back before the
    // first answer arrives.
    gm.currentmode = gamemanager::GameMode::GameMode;
    gm.currentgameprocess.reset();
    // A new capture for each case, so the count of 2 covers this case's two answers alone.
    engine::LogCapture capture;
    c.receive(*this);  // outside the lobby: traced, then dropped
    fixture::RecordingLobby& lobby = fixture::enterLobby(gm);
    c.receive(*this);
    EXPECT_EQ(lobby.calls, std::vector<std::string>{c.call});
    EXPECT_EQ(capture.count(c.handler), 2);
  }
}

// Builds an answer whose values differ from what the test starts with: gem 40 against 10, and a
// product that is sold out. The product's value is left unset, so taking it over by mistake would
// show.
S_BuyProduct bought(int32_t denyCode, int32_t key, bool withProduct) {
  S_BuyProduct m;
  m.pdkey = key;
  m.denyCode = denyCode;
  m.gold = 900;
  m.gem = 40;
  m.commonkey = 1;
  m.premiumkey = 2;
  m.platinumkey = 3;
  m.completeepic = 8;
  if (withProduct) {
    S_BuyProduct::Product p;
    p.keyId = key;
    p.soldout = true;
    p.costValue = 99;
    m.products.push_back(p);
  }
  return m;
}

// In the lobby the answer only opens a view: code 1 the reward, 101 the shortage, 3 nothing, and
// the gems stay at 10. In a stage the code is not looked at: even 101 raises the gems to 40 and
// marks product 5 as sold out.
TEST_F(AnswerHooksTest, PurchasesInTheLobbyGoToItsViewsAndElsewhereApplyCurrenciesAndTheFirstProduct) {
  struct Case {
    const char* name;
    bool inLobby;
    S_BuyProduct answer;
    std::vector<std::string> calls;
    int32_t gem;
    bool soldout;  // the kept product of key 5 afterwards
  } cases[] = {
      {"lobby, done", true, bought(1, 5, true), {"ViewReward(buy)"}, 10, false},
      {"lobby, short", true, bought(101, 5, true), {"ViewInsufficient(buy)"}, 10, false},
      {"lobby, another code", true, bought(3, 5, true), {}, 10, false},
      {"stage, applied whatever the code", false, bought(101, 5, true), {}, 40, true},
      {"stage, no product: currencies only", false, bought(1, 5, false), {}, 40, false},
      {"stage, a key not kept: currencies only", false, bought(1, 77, true), {}, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gamemanager& gm = manager();
    // The one product the manager keeps. An answer for key 5 finds it; one for key 77 does not and
    // must leave it as it is.
    S_InitializeDatas::Product kept;
    kept.keyId = 5;
    kept.value = 0.5f;
    gm.products = {kept};
    player().Gem = 10;
    gm.currentgameprocess.reset();
    gm.currentmode = gamemanager::GameMode::GameMode;
    // Null in a stage, where there is no lobby whose calls could be compared.
    fixture::RecordingLobby* lobby = c.inLobby ? &fixture::enterLobby(gm) : nullptr;
    receiveQueued(c.answer);
    if (lobby) {
      EXPECT_EQ(lobby->calls, c.calls);
    }
    EXPECT_EQ(player().Gem, c.gem);
    // An unknown key must not add a product either, so the list keeps its single entry.
    ASSERT_EQ(gm.products.size(), 1u);
    EXPECT_EQ(gm.products[0].soldout, c.soldout);
    EXPECT_EQ(gm.products[0].value, 0.5f);  // the value fraction is never taken over
  }
}

}  // namespace
