// Daily attendance: the calendar's days and marks, the consecutive gauge and its milestone
// boxes across cycles, the broken streak's bubble, its restore by an ad and its reset by a
// confirmed close, and the popup of what a check granted.
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "core/Rewarded.h"
#include "engine/platform/AdService.h"
#include "engine/ui/Image.h"

namespace lobbytest {
namespace {

constexpr const char* kGauge = "panel/panel_bottom/content/consecutive_attendance_rewards/gauge/bg/fill";
constexpr const char* kBubble = "panel/panel_bottom/content/mobi/bubble";

std::string box(int i) {
  return "panel/panel_bottom/content/consecutive_attendance_rewards/rewards/reward_0" + std::to_string(i);
}
std::string day(int d) {
  return std::string(d <= 4 ? "panel/panel_top/content/top/day_0" : "panel/panel_top/content/bottom/day_0") +
         std::to_string(d);
}

class AttendanceTest : public LobbyTest {
 protected:
  AttendanceTest() {
    player().setLevel(5);
    for (int32_t d = 1; d <= 7; ++d) manager().DailyRewards.push_back({d, 1, 100 * d, 0, 0});
    manager().DailyRewards.push_back({7, 0, 30, 0, 0});  // day 7 has two
    manager().DailyRewards.push_back({9, 0, 5, 0, 0});   // a day beyond the calendar
  }
  engine::GameObject* open() {
    press(home(), "contents/daily_rewards/img_calander_outline");
    return uiNode("popup_daily_rewards");
  }
  // What the network layer does with a check answer.
  void answer(int32_t loginCount, bool continuous, std::vector<Reward> rewards = {}) {
    DailyRewardsInfo& daily = player().DailyRewards;
    daily.LoginCount = loginCount;
    daily.bIsContinuousLogin = continuous;
    manager().OnDailyRewardsChanged.Fire();
    S_CounterCheck packet;
    packet.rewards = std::move(rewards);
    lobby_->ViewRewards(packet);
  }
  static bool shown(engine::GameObject* root, const std::string& path) {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    return n && n->activeSelf();
  }
  static std::vector<std::string> cellAmounts(engine::GameObject* cell) {
    std::vector<std::string> out;
    for (int i = 0; cell && i < cell->childCount(); ++i) {
      engine::GameObject* holder = cell->child(i)->Find("item_icon");
      for (int c = 0; holder && c < holder->childCount(); ++c)
        if (!holder->child(c)->isDestroyed()) {
          engine::GameObject* amount = holder->child(c)->Find(lobbymode::ItemAmountPath);
          out.push_back(amount ? amount->GetComponent<engine::ui::Label>()->text() : "?");
        }
    }
    return out;
  }
};

TEST_F(AttendanceTest, TheCalendarShowsEachDaysRewardsAndMarks) {
  player().DailyRewards.AttendanceStatus = {2, 2, 0, 0, 5, 0, 0};
  enter();
  lobbyRequests_.sent.clear();
  engine::GameObject* popup = open();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(lobbyRequests_.sent, std::vector<std::string>{"C_CounterCheck"});
  // The layout's look before the first drawing: day 5's red dot shows.
  ASSERT_TRUE(shown(popup, day(5) + "/red_dot"));
  for (int pass = 0; pass < 2; ++pass) {  // a second drawing replaces the cells
    SCOPED_TRACE(pass);
    answer(3, true);
    eng_.runFrames(1, 0.01f);
    for (int d = 1; d <= 7; ++d) {
      SCOPED_TRACE(d);
      engine::GameObject* cell = popup->Find(day(d));
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(text(cell, "Label"), "DAY" + std::to_string(d));
      const int32_t status = player().DailyRewards.AttendanceStatus[static_cast<size_t>(d - 1)];
      EXPECT_EQ(shown(cell, "received"), status == 2);
      EXPECT_EQ(shown(cell, "red_dot"), status == 5) << "other values keep the layout's look";
      std::vector<std::string> expected = {"x" + std::to_string(100 * d)};
      if (d == 7) expected.push_back("x30");
      EXPECT_EQ(cellAmounts(cell), expected);
    }
  }
}

// The gauge counts ten days; its milestones stand for every second day of the cycle.
TEST_F(AttendanceTest, TheGaugeAndMilestonesFollowTheTenDayCycle) {
  struct Case {
    int32_t login;
    float fill;
    int first;     // the day of box 2; boxes 2..6 step by two
    bool cleared;  // the streak's marks cleared (a new cycle)
  } cases[] = {{0, 0.0f, 2, false},   {1, 0.1f, 2, true},    {5, 0.5f, 2, false},   {10, 1.0f, 2, false},
               {11, 0.1f, 12, true}, {20, 1.0f, 12, false}, {99, 0.9f, 92, false}, {100, 1.0f, 92, false},
               {101, 0.1f, 2, true}, {-4, 0.0f, 2, false}};
  enter();
  engine::GameObject* popup = open();
  ASSERT_NE(popup, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.login);
    player().DailyRewards.ContinuousAttendanceStatus = {0, 2, 0, 0, 0, 0};
    answer(c.login, true);
    auto* fill = popup->Find(kGauge)->GetComponent<engine::ui::Image>();
    EXPECT_FLOAT_EQ(fill->fillAmount(), c.fill);
    EXPECT_EQ(text(popup, box(1) + "/Label"), "DAY" + std::to_string(c.login < 0 ? 0 : c.login));
    for (int i = 2; i <= 6; ++i) EXPECT_EQ(text(popup, box(i) + "/Label"), "DAY" + std::to_string(c.first + 2 * (i - 2)));
    EXPECT_EQ(player().DailyRewards.ContinuousAttendanceStatus[1], c.cleared ? 0 : 2);
  }
}

TEST_F(AttendanceTest, MilestoneBoxesOpenWhenReceivedAndCloseAheadOfTheCount) {
  enter();
  engine::GameObject* popup = open();
  ASSERT_NE(popup, nullptr);
  // Day 5 of a cycle: box 2 (day 2) and box 3 (day 4) received, the boxes from day 6 on ahead.
  player().DailyRewards.ContinuousAttendanceStatus = {0, 2, 2, 0, 0, 0};
  answer(5, true);
  for (int i = 2; i <= 6; ++i) {
    SCOPED_TRACE(i);
    const bool received = i <= 3;
    EXPECT_EQ(shown(popup, box(i) + "/open"), received);
    EXPECT_EQ(shown(popup, box(i) + "/closed"), !received);
    EXPECT_FALSE(shown(popup, box(i) + "/red_dot"));
  }
  ASSERT_TRUE(press(popup, box(2)));  // logs only
}

TEST_F(AttendanceTest, AContinuousStreakClosesAtOnceAndRunsTheWaitingStagePopups) {
  enter();
  engine::GameObject* popup = open();
  ASSERT_NE(popup, nullptr);
  answer(4, true);
  EXPECT_FALSE(shown(popup, kBubble));
  int ran = 0;
  lobby_->EnqueueUnlockStageAfterUpdateAction([&] { ++ran; });
  ASSERT_TRUE(press(popup, "panel/panel_top/btn_x"));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(uiNode("popup_daily_rewards_warning"), nullptr);
  eng_.runFrames(12, 0.1f);
  EXPECT_EQ(uiNode("popup_daily_rewards"), nullptr);
}

// A broken streak asks before closing; only "yes" resets it and closes the calendar.
TEST_F(AttendanceTest, ABrokenStreakIsResetOnlyByAConfirmedClose) {
  enter();
  engine::GameObject* popup = open();
  ASSERT_NE(popup, nullptr);
  answer(6, false);
  ASSERT_TRUE(shown(popup, kBubble));
  EXPECT_EQ(text(popup, std::string(kBubble) + "/Label").find("Day7") != std::string::npos, true);
  EXPECT_TRUE(shown(popup, std::string(kBubble) + "/btn_ad_free"));
  int ran = 0;
  lobby_->EnqueueUnlockStageAfterUpdateAction([&] { ++ran; });
  for (const char* keep : {"panel/btn_x", "panel/btn_bottom/btn_no"}) {
    SCOPED_TRACE(keep);
    lobbyRequests_.sent.clear();
    ASSERT_TRUE(press(popup, "panel/panel_top/btn_x"));
    engine::GameObject* warning = uiNode("popup_daily_rewards_warning");
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(press(warning, keep));
    eng_.runFrames(1, 0.01f);
    EXPECT_EQ(uiNode("popup_daily_rewards_warning"), nullptr);
    EXPECT_FALSE(popup->isDestroyed());
    EXPECT_EQ(lobbyRequests_.sent, std::vector<std::string>{});
    EXPECT_EQ(ran, 0);
  }
  ASSERT_TRUE(press(popup, "panel/panel_top/btn_x"));
  ASSERT_TRUE(press(uiNode("popup_daily_rewards_warning"), "panel/btn_bottom/btn_yes"));
  EXPECT_EQ(lobbyRequests_.sent, std::vector<std::string>{"C_ResetContinue"});
  EXPECT_EQ(ran, 1);
  eng_.runFrames(12, 0.1f);
  EXPECT_EQ(uiNode("popup_daily_rewards"), nullptr);
  EXPECT_EQ(uiNode("popup_daily_rewards_warning"), nullptr);
}

// The restore is asked for only when the ad pays; the next drawing thanks the player without
// the ad button, and a later one with the streak continuous hides the bubble.
TEST_F(AttendanceTest, AnAdRestoresTheStreak) {
  engine::AdService ads;
  eng_.services.set<engine::AdService>(&ads);
  manager().RewardedADs = manager().gameObject()->AddComponent<Rewarded>();
  eng_.runFrames(1, 0.0f);
  enter();
  engine::GameObject* popup = open();
  ASSERT_NE(popup, nullptr);
  answer(6, false);
  const std::string unit = manager().RewardedADs->AdUnitID;
  const std::string ad = std::string(kBubble) + "/btn_ad_free";
  lobbyRequests_.sent.clear();
  ASSERT_TRUE(press(popup, ad));
  ads.DeliverHidden(unit);
  EXPECT_EQ(lobbyRequests_.sent, std::vector<std::string>{});
  ASSERT_TRUE(press(popup, ad));
  ads.DeliverRewardReceived(unit);
  ads.DeliverHidden(unit);
  EXPECT_EQ(lobbyRequests_.sent, std::vector<std::string>{"C_ContinueRestart"});
  answer(6, true);  // the network layer's fresh check after the restore
  EXPECT_TRUE(shown(popup, kBubble));
  EXPECT_EQ(text(popup, std::string(kBubble) + "/Label"), "HaHa That was funny!\nI'll let you go this time");
  EXPECT_FALSE(shown(popup, ad));
  answer(6, true);
  EXPECT_FALSE(shown(popup, kBubble));
  leave();
  eng_.runFrames(1, 0.1f);
  eng_.services.set<engine::AdService>(nullptr);
}

TEST_F(AttendanceTest, GrantedRewardsGetAPopupThatAsksForTheCurrencies) {
  enter();
  answer(2, true);  // no calendar open, no rewards: nothing
  EXPECT_EQ(uiNode("popup_reward"), nullptr);
  answer(2, true, {{1, 300, 0, 0}, {0, 20, 0, 0}});
  engine::GameObject* popup = uiNode("popup_reward");
  ASSERT_NE(popup, nullptr);
  engine::GameObject* list = popup->Find("Scroll View/Viewport/Content");
  ASSERT_EQ(list->childCount(), 2);
  EXPECT_EQ(text(list->child(0), lobbymode::ItemAmountPath), "x300");
  lobbyRequests_.sent.clear();
  ASSERT_TRUE(press(popup, ""));
  EXPECT_EQ(lobbyRequests_.sent, std::vector<std::string>{"C_Currency"});
  EXPECT_TRUE(popup->isDestroyed());
}

// Due once a day above level 2: the home page opens the calendar by itself.
TEST_F(AttendanceTest, TheCalendarOpensByItselfWhenDue) {
  for (int32_t level : {2, 3}) {
    SCOPED_TRACE(level);
    player().setLevel(level);
    manager().bCanGetDailyRewards = true;
    lobbyRequests_.sent.clear();
    enter();
    EXPECT_EQ(uiNode("popup_daily_rewards") != nullptr, level >= 3);
    EXPECT_EQ(std::count(lobbyRequests_.sent.begin(), lobbyRequests_.sent.end(), "C_CounterCheck"), level >= 3 ? 1 : 0);
    leave();
    eng_.runFrames(1, 0.1f);
    if (engine::GameObject* left = uiNode("popup_daily_rewards")) eng_.scene.Destroy(left);
    eng_.runFrames(1, 0.1f);
  }
}

}  // namespace
}  // namespace lobbytest
