// Buying in the shop: the buy lock held and let go on every path, each price kind's way to
// C_BuyProduct (at once, after a rewarded ad, after a confirmation), and the answers: the
// reward list, the chest opening one reward per tap, the shortage popup and the rebuild.
#include <gtest/gtest.h>

#include "LobbyShopSupport.h"
#include "core/ExtensionMethod.h"
#include "core/Rewarded.h"
#include "engine/anim/Animator.h"
#include "engine/platform/AdService.h"

namespace lobbytest {
namespace {

// Adds to the shop fixture a server answer built from the current product list and a shop with a
// known layout. Each Purchases entry pairs a product key with the string sent along with it, which
// is "-1" in all the purchases expected here.
class LobbyShopBuyTest : public LobbyShopTest {
 protected:
  using Purchases = std::vector<std::pair<int32_t, std::string>>;

  S_BuyProduct answer(int32_t key, int32_t deny, std::vector<Reward> rewards) {
    S_BuyProduct a;
    a.pdkey = key;
    a.denyCode = deny;
    a.rewards = std::move(rewards);
    // The balances all differ, so a handler that mixes up two fields fails the checks on the
    // player and the manager.
    a.gem = 777;
    a.gold = 888;
    a.commonkey = 1;
    a.premiumkey = 2;
    a.platinumkey = 3;
    a.completeepic = 4;
    a.completeSepic = 5;
    // The answer carries the product's present state, which a test may change before delivering
    // it. A key the manager doesn't know gives a negative index and leaves products empty, so
    // front() may be used just for a known key.
    const int32_t i = manager().getProductIndex(key);
    if (i >= 0) a.products.push_back(answerState(manager().products[static_cast<size_t>(i)]));
    return a;
  }
  // The answer as the server's handler hands it over, through the main-thread queue.
  void deliver(const S_BuyProduct& a) {
    // OnBuy() may leave its work in the main-thread queue. Draining it here lets a test check the
    // results right after deliver() without running a frame.
    manager().OnBuy(a);
    eng_.mainThread.Drain();
  }
  // Every product kind once.
  void shopWithEverything() {
    // Keys and positions differ: the daily products have keys 1 to 3 but sit at
    // daily_shop/product/0 to 2, and key 21 is at index 5 of the list. The chest test replaces
    // that entry by index, so a new product belongs at the end.
    setProducts({daily(1, ECostType::FREE, gold(500)), daily(2, ECostType::AD, gems(20)),
                 daily(3, ECostType::GEM, gold(900)),
                 product(10, EPDType::GOLD, ECostType::GEM, 50, {gold(5000)}),
                 product(20, EPDType::BOX, ECostType::AD, 0, {chestItem(0)}),
                 product(21, EPDType::BOX, ECostType::GEM, 150, {chestItem(0, 10)}),
                 product(30, EPDType::SPECIAL, ECostType::GEM, 300, {chestItem(2)}),
                 product(40, EPDType::STARTER, ECostType::GOLD, 10000, {gems(300)}),
                 product(50, EPDType::GEM, ECostType::None, 0, {gems(100)})});
  }
  bool tap(const std::string& path) { return press(content(), path); }
  // Null while no chest is being opened.
  engine::GameObject* gotcha() { return uiNode("shopgotcha"); }
};

TEST_F(LobbyShopBuyTest, EachPriceKindReachesTheServerItsOwnWay) {
  struct Case {
    const char* name;
    const char* button;
    Purchases sent;
    bool locked;       // the lock after the tap
    bool confirmation;
  } cases[] = {
      {"free: at once", "daily_shop/product/0/bg/btn_purchase", {{1, "-1"}}, false, false},
      {"gold for gems: a confirmation", "gold/product/item_01/bg/btn_purchase", {}, true, true},
      {"a daily item for gems: a confirmation", "daily_shop/product/2/bg/btn_purchase", {}, true, true},
      {"a chest for gems: at once, held", "platinum_chest/bottom_container/common_chest/btn_multi/btn_open",
       {{21, "-1"}}, true, false},
      {"a platinum pack: at once, held", "platinum_chest/top_container/btn/01/bg", {{30, "-1"}}, true, false},
      {"a starter pack for gold: at once, held", "starters_pack/bg/btn_purchase", {{40, "-1"}}, true, false},
      {"a store product: nothing", "gem/product/item_01/bg/btn_purchase", {}, false, false},
  };
  shopWithEverything();
  enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases end with the lock held and no answer delivered, so it is let go by hand.
    // Otherwise the next tap would be swallowed.
    lobby_->disableBuy = false;
    lobbyRequests_.purchases.clear();
    ASSERT_TRUE(tap(c.button));
    EXPECT_EQ(lobbyRequests_.purchases, c.sent);
    EXPECT_EQ(lobby_->disableBuy, c.locked);
    engine::GameObject* popup = uiNode("popup_shop_purchase");
    // Checked in both directions: a price that needs a confirmation must open it, and the other
    // kinds must not.
    EXPECT_EQ(popup != nullptr, c.confirmation);
    if (popup) {
      // Removed without pressing a button, as either button is a path of its own with its own
      // test. The frame lets it disappear before the next case looks for the same name.
      eng_.scene.Destroy(popup);
      eng_.runFrames(1, 0.05f);
    }
  }
}

TEST_F(LobbyShopBuyTest, TheLockHoldsUntilTheAnswerAndEveryAnswerLetsItGo) {
  struct Case {
    const char* name;
    int32_t deny;
    // Codes 1 and 101 let the lock go. With 7 it stays held, so another purchase is refused after
    // such an answer.
    bool released;
  } cases[] = {{"success", 1, true}, {"not enough gems", 101, true}, {"another code: still held", 7, false}};
  shopWithEverything();
  enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lobby_->disableBuy = false;
    lobbyRequests_.purchases.clear();
    ASSERT_TRUE(tap("starters_pack/bg/btn_purchase"));
    // A tap under the lock still finds and presses its button, so it returns true; what the lock
    // stops is the request. Three taps therefore leave one entry, the starter pack with key 40.
    ASSERT_TRUE(tap("starters_pack/bg/btn_purchase"));
    ASSERT_TRUE(tap("daily_shop/product/0/bg/btn_purchase"));  // even a free one waits
    EXPECT_EQ(lobbyRequests_.purchases, (Purchases{{40, "-1"}})) << "one purchase at a time";
    // With code 101 the rewards don't list what was bought but what is missing, here 30 gems; with
    // the other codes they are the pack's 300 gems.
    deliver(answer(40, c.deny, c.deny == 101 ? std::vector<Reward>{gems(30)} : std::vector<Reward>{gems(300)}));
    EXPECT_EQ(lobby_->disableBuy, !c.released);
    // A success leaves the reward list open and a shortage its own popup. Both are removed so that
    // they don't reach the next case.
    for (const char* left : {"popup_reward", "popup_shop_shortage"})
      if (engine::GameObject* open = uiNode(left)) eng_.scene.Destroy(open);
    eng_.runFrames(1, 0.05f);
  }
}

TEST_F(LobbyShopBuyTest, TheConfirmationShowsTheProductAndBuysOrClosesOnce) {
  for (bool buy : {false, true}) {
    SCOPED_TRACE(buy ? "bought" : "closed");
    shopWithEverything();
    enter();
    lobbyRequests_.purchases.clear();
    ASSERT_TRUE(tap("gold/product/item_01/bg/btn_purchase"));
    engine::GameObject* popup = uiNode("popup_shop_purchase");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(text(popup, "panel/title/Label"), "Gold");
    // Amount and price come from product 10 in shopWithEverything(): 5000 gold for 50 gems. The
    // icon on the button shows the currency paid, not the one bought.
    EXPECT_EQ(text(popup, "panel/content/top/Label"), "x5000");
    EXPECT_EQ(text(popup, "panel/content/bottom/btn_purchase/icon/Label"), "x50");
    EXPECT_EQ(sprite(popup, "panel/content/bottom/btn_purchase/icon"), "icon_gem_03");
    engine::Handle<engine::GameObject> open(popup);
    ASSERT_TRUE(press(popup, buy ? "panel/content/bottom/btn_purchase" : "panel/btn_x"));
    EXPECT_EQ(lobbyRequests_.purchases, (buy ? Purchases{{10, "-1"}} : Purchases{}));
    // Both buttons let the lock go at once. A confirmed purchase thus doesn't hold it until the
    // answer, unlike the chest and pack purchases that are sent straight from the tap.
    EXPECT_FALSE(lobby_->disableBuy);
    eng_.runFrames(1, 0.05f);
    EXPECT_FALSE(open) << "destroyed at once";
    // Each round enters a new lobby, so the old one has to be left and given a frame first.
    leave();
    eng_.runFrames(1, 0.05f);
  }
}

// The scripted ad service: a failed load and a closed ad let the lock go and buy nothing; a
// paid ad buys once.
TEST_F(LobbyShopBuyTest, AnAdBuysOnlyWhenItPaysAndEveryAdEndLetsTheLockGo) {
  engine::AdService ads;
  // The service is registered before the Rewarded component is added, and the frame after that
  // gives the component its start before its AdUnitID is read.
  eng_.services.set<engine::AdService>(&ads);
  manager().RewardedADs = manager().gameObject()->AddComponent<Rewarded>();
  eng_.runFrames(1, 0.0f);
  const std::string unit = manager().RewardedADs->AdUnitID;
  struct Case {
    const char* name;
    std::function<void()> end;
    Purchases sent;
  } cases[] = {
      {"the ad did not load", [&] { ads.DeliverLoadFailed(unit, -1); }, {}},
      {"closed before its reward", [&] { ads.DeliverHidden(unit); }, {}},
      {"paid, then closed", [&] {
         // The reward arrives while the ad is still open and the closing follows. The pair must
         // lead to one purchase of product 2, not one for each callback.
         ads.DeliverRewardReceived(unit);
         ads.DeliverHidden(unit);
       }, {{2, "-1"}}},
  };
  shopWithEverything();
  enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lobbyRequests_.purchases.clear();
    // The count runs on over the cases, so each one compares with the value before its own tap.
    const int shows = ads.showCount();
    ASSERT_TRUE(tap("daily_shop/product/1/bg/btn_purchase"));
    EXPECT_EQ(ads.showCount(), shows + 1);
    EXPECT_TRUE(lobby_->disableBuy);
    // The free product would be bought at once if the lock were open, which makes it the clearest
    // probe for a lock held during the ad.
    ASSERT_TRUE(tap("daily_shop/product/0/bg/btn_purchase"));
    EXPECT_TRUE(lobbyRequests_.purchases.empty()) << "locked while the ad runs";
    c.end();
    EXPECT_EQ(lobbyRequests_.purchases, c.sent);
    EXPECT_FALSE(lobby_->disableBuy);
  }
  leave();
  // ads is a local of this test while eng_ belongs to the fixture. The pointer has to be taken
  // back before ads goes out of scope, or the services would keep a dangling one, and the lobby is
  // left first so that it no longer needs the service.
  eng_.services.set<engine::AdService>(nullptr);
}

TEST_F(LobbyShopBuyTest, ASuccessSetsTheBalancesListsTheRewardsAndRebuildsFromItsSection) {
  shopWithEverything();
  enter();
  ASSERT_TRUE(tap("daily_shop/product/0/bg/btn_purchase"));
  // One reward has a count and one has 0, so the list below must end up with a single x500 entry.
  S_BuyProduct a = answer(1, 1, {gold(500), gems(0)});
  // Changes the answer's copy and not the manager's list. That the manager's product and the
  // rebuilt shop both show it as sold out later proves that the state came from the answer.
  a.products.front().soldout = true;
  deliver(a);
  EXPECT_EQ(player().Gem, 777);
  EXPECT_EQ(player().Gold, 888);
  EXPECT_EQ(player().BoxKeys, (std::array<int32_t, 3>{1, 2, 3}));
  EXPECT_EQ(manager().completeepic, 4);
  EXPECT_EQ(manager().completeSepic, 5);
  // The label is checked as well as the player's value, because a balance stored without a refresh
  // of the top bar would pass the checks above.
  EXPECT_EQ(mainText(lobbymode::TopUIGemTextPath), ExtensionMethod::Format(777));
  engine::GameObject* list = uiNode("popup_reward/Scroll View/Viewport/Content");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->childCount(), 1) << "records without a count are left out";
  EXPECT_EQ(text(list->child(0), "grade_bg/num/Label"), "x500");
  EXPECT_TRUE(manager().products[0].soldout);
  EXPECT_TRUE(content()->Find("daily_shop/product/0/soldout")->activeSelf());
  press(uiNode("popup_reward"), "");
  eng_.runFrames(1, 0.05f);
  EXPECT_EQ(uiNode("popup_reward"), nullptr);
}

TEST_F(LobbyShopBuyTest, AChestOpensOneRewardPerTapAndSumsUpSeveral) {
  struct Case {
    const char* name;
    int rewards;
    int32_t firstGrade;  // of the product's first reward: picks the start state
    const char* start;
  } cases[] = {{"one reward, a common start", 1, 0, "shopgotcha_idle_common"},
               {"ten rewards, a premium start", 10, 1, "shopgotcha_idle_premium"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shopWithEverything();
    // Index 5 is the product with key 21, the one behind btn_multi. It is replaced before enter()
    // so that the shop is built with this case's grade and count.
    manager().products[5] = product(21, EPDType::BOX, ECostType::GEM, 150, {chestItem(c.firstGrade, c.rewards)});
    enter();
    ASSERT_TRUE(tap("platinum_chest/bottom_container/common_chest/btn_multi/btn_open"));
    std::vector<Reward> rewards;
    // Grades run 0, 1, 2, 3, 0 and so on. The first is 0 in both cases, so the premium start of
    // the second case can't come from the answer; it comes from the product's first reward, which
    // has grade 1.
    for (int i = 0; i < c.rewards; ++i) rewards.push_back({int(RewardType::ITEM), 1, fixture::kWeapon, i % 4});
    deliver(answer(21, 1, rewards));
    EXPECT_FALSE(lobby_->disableBuy);
    engine::GameObject* open = gotcha();
    ASSERT_NE(open, nullptr);
    engine::Handle<engine::GameObject> handle(open);
    // With a single reward there is nothing to skip, so the button is hidden.
    EXPECT_EQ(open->Find("skip")->activeSelf(), c.rewards > 1);
    EXPECT_EQ(open->GetComponent<engine::Animator>()->currentStateName(), c.start);
    EXPECT_EQ(sprite(open, "window/Sequip_item/type_bg/icon_type"), "icon_weapon");
    // Before tap n, n - 1 rewards have been passed: with ten rewards, rewardCount reads 0 before
    // the first tap and 9 before the tenth, which closes the chest.
    for (int tapNo = 1; tapNo <= c.rewards; ++tapNo) {
      SCOPED_TRACE(tapNo);
      EXPECT_EQ(lobby_->rewardCount, tapNo - 1);
      EXPECT_EQ(uiNode("popup_reward"), nullptr) << "no summary before the last tap";
      ASSERT_TRUE(press(open, "Bottom/Tapbutton/button"));
    }
    eng_.runFrames(1, 0.05f);
    EXPECT_FALSE(handle);
    engine::GameObject* summary = uiNode("popup_reward/Scroll View/Viewport/Content");
    // A single reward has already been seen in full, so no summary follows and the count stays 0.
    // Ten rewards give a summary of ten.
    EXPECT_EQ(summary ? summary->childCount() : 0, c.rewards >= 2 ? c.rewards : 0);
    leave();
    // The summary can still be there after the lobby is left. A leftover would break the next
    // case, which expects no popup_reward before its last tap.
    if (engine::GameObject* left = uiNode("popup_reward")) eng_.scene.Destroy(left);
    eng_.runFrames(1, 0.05f);
  }
}

TEST_F(LobbyShopBuyTest, SkippingTheChestSumsUpEveryRewardAtOnce) {
  shopWithEverything();
  enter();
  ASSERT_TRUE(tap("platinum_chest/bottom_container/common_chest/btn_multi/btn_open"));
  deliver(answer(21, 1, {chestItem(3), chestItem(1), chestItem(0)}));
  engine::Handle<engine::GameObject> open(gotcha());
  ASSERT_TRUE(open);
  // One reward is passed by a tap before the skip. The summary must still list all three, not just
  // the two that were left.
  ASSERT_TRUE(press(open.get(), "Bottom/Tapbutton/button"));
  ASSERT_TRUE(press(open.get(), "skip"));
  eng_.runFrames(1, 0.05f);
  EXPECT_FALSE(open);
  engine::GameObject* summary = uiNode("popup_reward/Scroll View/Viewport/Content");
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->childCount(), 3);
}

TEST_F(LobbyShopBuyTest, AShortageNamesTheMissingCurrencyAndMovesToItsSection) {
  struct Case {
    const char* name;
    // Passed as the answer's single reward, whose count is the shortfall: 30 gems become "You need
    // 30 more GEM".
    Reward missing;
    const char* title;
    const char* need;
    int page;  // the pager's page after "move"
    bool gamePlay;
  } cases[] = {
      {"gems", {int(RewardType::GEM), 30, 0, 0}, "NOT ENOUGH GEM!", "You need 30 more GEM", 0, false},
      {"gold", {int(RewardType::GOLD), 1200, 0, 0}, "NOT ENOUGH GOLD!", "You need 1200 more GOLD", 0, false},
      {"something else", {int(RewardType::KEY), 1, 0, 0}, "", "", 2, true},
  };
  shopWithEverything();
  enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts on page 2. A move to page 0 is then visible, and in the last case staying
    // on 2 shows that closing doesn't turn the page.
    lobby_->NM->TabClickWithoutVibrate(2);
    // The lock is set by hand because ViewInsufficient() is called directly, without a tap before
    // it. It has to let the lock go while the popup is still open.
    lobby_->disableBuy = true;
    lobby_->ViewInsufficient(answer(40, 101, {c.missing}));
    EXPECT_FALSE(lobby_->disableBuy);
    engine::GameObject* popup = uiNode("popup_shop_shortage");
    ASSERT_NE(popup, nullptr);
    const std::string ways = "panel/content/bottom/acquisition_based_movement";
    // For a currency other than gems or gold the popup shows the game_play way. That case has no
    // title or text to compare and is closed with the x button.
    EXPECT_EQ(popup->Find(ways + "/game_play")->activeSelf(), c.gamePlay);
    engine::Handle<engine::GameObject> open(popup);
    if (!c.gamePlay) {
      EXPECT_EQ(text(popup, "panel/title/Label"), c.title);
      EXPECT_EQ(text(popup, "panel/content/top/Label"), c.need);
      ASSERT_TRUE(press(popup, ways + "/purchase/btn_move"));
    } else {
      ASSERT_TRUE(press(popup, "panel/btn_x"));
    }
    // targetIndex is the page the pager is heading for, so it can be checked right after the
    // press, before a frame has moved anything.
    EXPECT_EQ(lobby_->NM->targetIndex, c.page);
    eng_.runFrames(1, 0.05f);
    EXPECT_FALSE(open);
  }
}

}  // namespace
}  // namespace lobbytest
