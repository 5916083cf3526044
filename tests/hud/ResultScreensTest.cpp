// The stage's end screens over the shipped layouts: the revive offer's buttons and prices,
// its countdown label, and the fail and clear screens' texts, rewards and buttons.

#include <gtest/gtest.h>

#include "HudFixture.h"
#include "net/messages/StageMessages.h"

namespace hudtest {
namespace {

using engine::GameObject;
using U = IngameUI;

// Every test starts with a HUD already built, opens an end screen from plain values and reads its
// nodes through the paths IngameUI declares.
class ResultScreensTest : public HudTest {
 protected:
  void SetUp() override { build(); }
  static bool shown(GameObject* root, const char* path) {
    // A missing root or node counts as not shown, so a false result does not prove that the node
    // exists.
    GameObject* n = root ? root->Find(path) : nullptr;
    return n && n->activeSelf();
  }
};

TEST_F(ResultScreensTest, TheOfferShowsOnePriceAndTheAdButtonOnlyWhenOffered) {
  struct Case {
    const char* name;
    // The values run: ad button, coins held, coin price, gems held, gem price. With 2 coins
    // against a price of 1 the coin button shows; with 0 against 3 the gem button does. 49 of 50
    // gems is red, exactly 50 is enough, and 12345 is shortened to "12.3K".
    ReviveOfferView view;
    bool coin;
    std::string coinText, gemText;
  } cases[] = {
      {"coins held: the coin price", {true, 2, 1, 40, 50}, true, "2/1", "<color=#ff0000>40/50</color>"},
      {"no coins: the gem price", {false, 0, 1, 12345, 50}, false, "0/1", "12.3K/50"},
      {"gems below the price show red", {true, 0, 3, 49, 50}, false, "0/3", "<color=#ff0000>49/50</color>"},
      {"gems at the price", {false, 0, 3, 50, 50}, false, "0/3", "50/50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Handle<GameObject> offer = hud_->openRevive(c.view, {});
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer.get(), placed("Revive"));
    EXPECT_EQ(shown(offer.get(), U::reviveAdPath), c.view.adButton);
    EXPECT_EQ(shown(offer.get(), U::reviveCoinPath), c.coin);
    EXPECT_EQ(shown(offer.get(), U::reviveGemPath), !c.coin);
    // Both labels are filled whichever button shows: the first row expects the gem text although
    // its button is hidden.
    EXPECT_EQ(text(offer.get(), U::reviveCoinLabelPath), c.coinText);
    EXPECT_EQ(text(offer.get(), U::reviveGemLabelPath), c.gemText);
    EXPECT_EQ(text(offer.get(), U::reviveCountPath), "10") << "the layout carries the first count";
    // The offer is destroyed and a frame run, so that the next row's lookup by name finds its own
    // offer and not this one.
    offer->scene().Destroy(offer.get());
    frame();
  }
}

TEST_F(ResultScreensTest, TheOffersButtonsAndCountdownLabel) {
  std::vector<std::string> pressed;
  ReviveOfferButtons buttons;
  buttons.ad = [&] { pressed.push_back("ad"); };
  buttons.ok = [&] { pressed.push_back("ok"); };
  buttons.no = [&] { pressed.push_back("no"); };
  // The returned handle is dropped at once and the plain pointer kept, which works because the
  // scene object does not depend on the handle for its life.
  GameObject* offer = hud_->openRevive({true, 1, 1, 0, 50}, buttons).get();
  ASSERT_NE(offer, nullptr);
  frame();
  // All three buttons are tapped on the same offer, so a press runs its callback but does not take
  // the offer away.
  for (const char* path : {U::reviveAdButtonPath, U::reviveOkButtonPath, U::reviveNoButtonPath}) {
    SCOPED_TRACE(path);
    engine::LogCapture log;  // no audio here: the sound asked for is logged as not found
    tap(offer, path);
    EXPECT_TRUE(log.contains("buttonselect")) << "each button plays the button sound";
  }
  // The exact list shows that each button ran its own callback once, in the order tapped.
  EXPECT_EQ(pressed, (std::vector<std::string>{"ad", "ok", "no"}));
  // Zero has to appear as "0" and not as an empty label.
  for (int32_t count : {9, 0}) {
    hud_->setReviveCount(offer, count);
    EXPECT_EQ(text(offer, U::reviveCountPath), std::to_string(count));
  }
}

// Times are cut to whole seconds, so 59.9 reads "00:59", and minutes run past 59. The best time is
// shown as given: in the last row it stays "59:59" although this run lasted longer.
TEST_F(ResultScreensTest, TheFailScreenShowsTimeBestAndKills) {
  struct Case {
    float seconds, best;
    std::string time, bestTime;
  } cases[] = {
      {0.0f, 0.0f, "00:00", "00:00"},
      {59.9f, 61.0f, "00:59", "01:01"},
      {75.5f, 600.0f, "01:15", "10:00"},
      {6000.0f, 3599.0f, "100:00", "59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    int back = 0;
    GameObject* screen = hud_->openStageFail({1, c.seconds, c.best, 42}, [&] { ++back; }).get();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(text(screen, U::failTimePath), c.time);
    EXPECT_EQ(text(screen, U::failBestPath), loc("BEST:") + " " + c.bestTime);
    EXPECT_EQ(text(screen, U::failKillPath), "42");
    frame();
    tap(screen, U::resultLobbyButtonPath);
    EXPECT_EQ(back, 1);
    // The lobby button only ran the callback here, so the test removes the screen itself before
    // the next row opens another.
    screen->scene().Destroy(screen);
    frame();
  }
}

TEST_F(ResultScreensTest, TheClearScreenShowsTheStageAndKillsAndOpensTheDamage) {
  int back = 0;
  GameObject* screen = hud_->openStageClear({7, 80.0f, 0.0f, 123}, [&] { ++back; }).get();
  ASSERT_NE(screen, nullptr);
  // The expected title comes from the localized template with the stage number 7 in place of
  // "<0>".
  std::string title = loc("STAGE<0>");
  title.replace(title.find("<0>"), 3, "7");
  EXPECT_EQ(text(screen, U::clearStagePath), title);
  EXPECT_EQ(text(screen, U::clearKillPath), "123");
  frame();
  tap(screen, U::resultDamageButtonPath);
  EXPECT_NE(placed("TotalDamage"), nullptr) << "the damage statistics open over it";
  // The damage button shares the screen with the lobby button but must not trigger its callback.
  EXPECT_EQ(back, 0);
}

TEST_F(ResultScreensTest, RewardRowsSkipCountZeroOnBothScreens) {
  for (bool clear : {false, true}) {
    SCOPED_TRACE(clear ? "clear" : "fail");
    // Both screens take the same values and keep their rewards under the same path, so one set of
    // checks serves both.
    GameObject* screen = clear ? hud_->openStageClear({1, 0, 0, 0}, {}).get() : hud_->openStageFail({1, 0, 0, 0}, {}).get();
    ASSERT_NE(screen, nullptr);
    // The second value is the count. 0 and -1 are both left out, so two of the four entries
    // remain, and the gems move up to index 1 without a gap.
    const std::vector<Reward> rewards = {{1, 250, 0, 0}, {0, 0, 0, 0}, {0, 12, 0, 0}, {5, -1, 0, 0}};
    EXPECT_EQ(hud_->placeRewards(screen, rewards), 2);
    GameObject* layout = screen->Find(U::resultRewardsPath);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->childCount(), 2);
    EXPECT_EQ(text(layout->child(0), "grade_bg/num/Label"), "x250");
    EXPECT_EQ(spriteOf(layout->child(0), "grade_bg/icon_item"), "icon_gold_03");
    EXPECT_EQ(text(layout->child(1), "grade_bg/num/Label"), "x12");
    EXPECT_EQ(spriteOf(layout->child(1), "grade_bg/icon_item"), "icon_gem_03");
  }
}

}  // namespace
}  // namespace hudtest
