// Patrol: the accrued time and the ten-minute claim, the accrued and hourly rewards, the
// quick-earnings popup paid by an ad or energy within the day's counts, and the home
// button's sway after six hours.
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "core/Rewarded.h"
#include "engine/platform/AdService.h"

namespace lobbytest {
namespace {

// The most a patrol can accrue, in seconds. Answers give the time left until full, so the tests
// write an accrued time as a difference: kDay - 600 is ten minutes.
constexpr int64_t kDay = 24 * 3600;

// Plays the server's side by hand: a test opens the popup, builds an answer and delivers it, then
// reads the texts and buttons.
class PatrolTest : public LobbyTest {
 protected:
  // Three stages, of which the last names fewer reward kinds. With the highest stage at 3,
  // clearing it leaves no next row to take the kinds from.
  PatrolTest() {
    std::vector<SOTable::StageInfo> rows(3);
    for (int i = 0; i < 3; ++i) {
      rows[i].id = i + 1;
      rows[i].rewards = {0, 8, 4, 7};  // gold, experience, scrolls, equipment
    }
    rows[2].rewards = {1, 8};  // the last stage names two kinds only
    data_->stages.setItems(std::move(rows));
    player().Stage.MaxStageLevel = 3;
    player().setLevel(5);
  }

  // The result of the press is not checked here, so a popup that did not open shows as null and
  // the callers test for it.
  engine::GameObject* open() {
    enter();
    press(home(), "contents/patrol/img_patrol_outline");
    return uiNode("popup_patrol");
  }
  // The first two arguments are the seconds until the patrol is full and until the next claim.
  // Experience is 0 while the other amounts are not, so a list built from this must leave out that
  // one kind.
  static S_Patrol answer(int64_t full, int64_t one, int32_t type = 0) {
    S_Patrol p;
    p.type = type;
    p.patrolTime = 7200;
    p.gold = 12;
    p.exp = 0;
    p.randomScroll = 3;
    p.randomEqipment = 1;
    p.hourGold = 12500;
    p.hourExp = 40;
    p.RemainFullTime = full;
    p.RemainOneTime = one;
    p.adremain = 1;
    p.energyremain = 3;
    return p;
  }
  // What the network layer does with a normal answer.
  void deliver(const S_Patrol& p) {
    // The whole answer is announced before the times, and the timer starts last. A quick answer,
    // type 1, stops after the first step: its times are 0 here and would otherwise set the running
    // clock to full.
    manager().OnPatrolOneParam.Fire(p);
    if (p.type != 0) return;
    manager().OnPatrolTwoParams.Fire(p.RemainFullTime, p.RemainOneTime);
    manager().StartPatrolRecoveryTimer(p.RemainFullTime, p.RemainOneTime);
  }
  // Looks at the object's own flag, not at its parents, and gives false for a missing one.
  static bool shown(engine::GameObject* root, const std::string& path) {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    return n && n->activeSelf();
  }
  static engine::ui::Button* button(engine::GameObject* root, const std::string& path) {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    return n ? n->GetComponent<engine::ui::Button>() : nullptr;
  }
  // A cell that has been destroyed can remain a child until the frame ends, so those are skipped
  // and only the current cells are read.
  std::vector<std::string> amounts(engine::GameObject* popup) {
    std::vector<std::string> out;
    engine::GameObject* list = popup->Find("panel/content/patrol_rewards/Scroll View/Viewport/Content");
    for (int i = 0; list && i < list->childCount(); ++i)
      if (!list->child(i)->isDestroyed()) out.push_back(text(list->child(i), lobbymode::ItemAmountPath));
    return out;
  }
};

TEST_F(PatrolTest, TheClockAndTheClaimFollowTheTenMinuteBoundary) {
  engine::GameObject* popup = open();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(lobbyRequests_.sent.back(), "C_Patrol(Normal)");
  // The clock shows a day minus the time to full, held between 0 and 24 hours: 3903 s accrued is 1
  // h, 5 min and 3 s, and 500 s beyond a day shows as nothing accrued. The claim opens from 600 s
  // accrued whatever the second time says; below that the label shows that second time as the
  // wait. The extreme values would overflow if they were subtracted before being limited.
  struct Case {
    const char* name;
    int64_t full, one;
    const char* clock;
    bool claim;
    const char* label;
  } cases[] = {
      {"nothing accrued", kDay, 600, "00m 00s", false, "10m 00s"},
      {"full", 0, 600, "24h 00m 00s", true, "CLAIM"},
      {"9 minutes 59 seconds", kDay - 599, 1, "09m 59s", false, "01s"},
      {"10 minutes", kDay - 600, 600, "10m 00s", true, "CLAIM"},
      {"an hour part", kDay - 3903, 297, "01h 05m 03s", true, "CLAIM"},
      {"a wait under a minute", kDay - 555, 45, "09m 15s", false, "45s"},
      {"a wait of a minute and five", kDay - 535, 65, "08m 55s", false, "01m 05s"},
      {"beyond a day to full (server data)", kDay + 500, 600, "00m 00s", false, "10m 00s"},
      {"negative to full (server data)", -40, 600, "24h 00m 00s", true, "CLAIM"},
      {"extreme values (server data)", INT64_MIN, INT64_MAX, "24h 00m 00s", true, "CLAIM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case goes to the same open popup and no frame runs between them, so each answer must
    // replace all texts and the button state of the one before.
    deliver(answer(c.full, c.one));
    EXPECT_EQ(text(popup, "panel/content/patrol_time/Label/Label"), c.clock);
    EXPECT_EQ(text(popup, "panel/content/patrol_time/Label"), "Max 24h Patrol");
    ASSERT_NE(button(popup, "panel/btn_bottom/btn_claim"), nullptr);
    EXPECT_EQ(button(popup, "panel/btn_bottom/btn_claim")->interactable(), c.claim);
    EXPECT_EQ(text(popup, "panel/btn_bottom/btn_claim/Label"), c.label);
  }
  // The timer ticks the clock on a second at a time; the claim opens exactly at ten minutes.
  deliver(answer(kDay - 597, 100));
  engine::ui::Button* claim = button(popup, "panel/btn_bottom/btn_claim");
  // The answer above leaves 597 s accrued, three short of the claim, while its wait of 100 s is
  // far from over. The button must therefore follow the accrued time. The loop stops at the first
  // frame that enables it, and the clock has to read exactly ten minutes then; 12 half-second
  // frames are the limit.
  for (int i = 0; i < 12 && !claim->interactable(); ++i) eng_.runFrames(1, 0.5f);
  EXPECT_EQ(text(popup, "panel/content/patrol_time/Label/Label"), "10m 00s");
  EXPECT_TRUE(claim->interactable());
  lobbyRequests_.patrolClaims.clear();
  ASSERT_TRUE(press(popup, "panel/btn_bottom/btn_claim"));
  EXPECT_EQ(lobbyRequests_.patrolClaims, std::vector<EPatrolRewardType>{EPatrolRewardType::Normal});
  // Closing stops the timer; the popup plays its outro and goes a second later.
  ASSERT_TRUE(press(popup, "panel/btn_x"));
  EXPECT_FALSE(manager().patrolTimerRunning());
  // 1.2 s, enough to pass the second the outro takes.
  eng_.runFrames(12, 0.1f);
  EXPECT_EQ(uiNode("popup_patrol"), nullptr);
}

// Cells only for amounts above 0, their kinds from the next stage's row (the last one's once
// every stage is cleared); a position the row names no kind for is left out.
TEST_F(PatrolTest, RewardCellsTakeTheirKindsFromTheNextStage) {
  // After stage 1 the row of stage 2 names all four kinds and only the experience of 0 is left
  // out. After stage 3 the last row is used, which names gold and experience: experience is 0 and
  // the other two have no kind, so only x12 remains.
  struct Case {
    const char* name;
    int32_t cleared;
    std::vector<std::string> amounts;
  } cases[] = {{"stage 2 next", 1, {"x12", "x3", "x1"}}, {"every stage cleared", 3, {"x12"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before opening, because the kinds depend on the progress at that time.
    player().Stage.setClearStageLevel(c.cleared);
    player().Stage.setUnlockStageLevel(c.cleared + 1);
    engine::GameObject* popup = open();
    ASSERT_NE(popup, nullptr);
    deliver(answer(kDay - 3600, 600));
    EXPECT_EQ(amounts(popup), c.amounts);
    // Hourly amounts are shortened from the thousands on: 12500 becomes 12.5K, while 40 is written
    // out.
    EXPECT_EQ(text(popup, "panel/content/earning_per_hour/gold/num/Label"), "12.5K");
    EXPECT_EQ(text(popup, "panel/content/earning_per_hour/exp/num/Label"), "40");
    deliver(answer(kDay - 3600, 600));  // a second answer replaces the cells
    eng_.runFrames(1, 0.01f);
    EXPECT_EQ(amounts(popup), c.amounts);
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

TEST_F(PatrolTest, TheQuickPopupShowsTheDaysCountsAndPaysByEnergyOrOffersEnergy) {
  // The price lies between the energies 14 and 15: with 15 the batch is claimed, with 14 the
  // energy purchase is offered instead. The button itself depends on the batches left and not on
  // the energy, so it stays on in the last case.
  struct Case {
    const char* name;
    int32_t adRemain, energyRemain, energy;
    bool adShown, energyOn, purchaseOffered;
  } cases[] = {{"both left", 1, 3, 20, true, true, false},
               {"no ad left", 0, 2, 15, false, true, false},
               {"no energy batch left", 1, 0, 20, true, false, false},
               {"too little energy", 1, 3, 14, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().Energy.Amount = c.energy;
    engine::GameObject* popup = open();
    ASSERT_NE(popup, nullptr);
    deliver(answer(kDay - 3600, 600));
    lobbyRequests_.sent.clear();
    ASSERT_TRUE(press(popup, "panel/btn_bottom/btn_quick_earnings"));
    EXPECT_EQ(lobbyRequests_.sent, std::vector<std::string>{"C_Patrol(Quick)"});
    engine::GameObject* quick = uiNode("popup_patrol_quick_earnings");
    ASSERT_NE(quick, nullptr);
    // A quick offer: its patrol time of 7200 s is the 120 minutes in the text, and the two amounts
    // set to 0 below get no cell.
    S_Patrol offer = answer(0, 0, 1);
    offer.gold = 900;
    offer.exp = 60;
    offer.randomScroll = 0;
    offer.randomEqipment = 0;
    offer.adremain = c.adRemain;
    offer.energyremain = c.energyRemain;
    deliver(offer);
    EXPECT_EQ(text(quick, "panel/content/Label"), "Get 120 minutes of patrol rewards at once");
    EXPECT_EQ(amounts(quick), (std::vector<std::string>{"x900", "x60"}));
    EXPECT_EQ(shown(quick, "panel/btn_bottom/btn_ad_free"), c.adShown);
    EXPECT_EQ(text(quick, "panel/btn_bottom/btn_ad_free/bg/Label"), std::to_string(c.adRemain) + " / 1");
    const std::string count = "panel/btn_bottom/btn_purchase_energy/bg/Label";
    EXPECT_EQ(text(quick, count), std::to_string(c.energyRemain) + " / 3");
    EXPECT_EQ(button(quick, "panel/btn_bottom/btn_purchase_energy")->interactable(), c.energyOn);
    const engine::Color red{1, 0, 0, 1};
    // The count is red exactly when no batch is left, so both directions are checked in one
    // comparison.
    EXPECT_EQ(quick->Find(count)->GetComponent<engine::ui::Label>()->color() == red, !c.energyOn);
    if (c.energyOn) {
      lobbyRequests_.patrolClaims.clear();
      ASSERT_TRUE(press(quick, "panel/btn_bottom/btn_purchase_energy"));
      // With too little energy no claim may go out. The quick popup closes in both cases.
      EXPECT_EQ(lobbyRequests_.patrolClaims, c.purchaseOffered ? std::vector<EPatrolRewardType>{}
                                                               : std::vector<EPatrolRewardType>{EPatrolRewardType::QuickEnergy});
      EXPECT_EQ(uiNode("popup_energy_purchase") != nullptr, c.purchaseOffered);
      EXPECT_TRUE(quick->isDestroyed());
    }
    leave();
    eng_.runFrames(12, 0.1f);
    // These popups can outlast the lobby, and uiNode would find them by name in the next case.
    // They are removed after 1.2 s, when closing ones have finished.
    for (const char* name : {"popup_energy_purchase", "popup_patrol_quick_earnings"})
      if (engine::GameObject* left = uiNode(name)) eng_.scene.Destroy(left);
    eng_.runFrames(1, 0.1f);
  }
}

// The batch for an ad is asked for only when the ad pays; the popup closes at once.
TEST_F(PatrolTest, TheQuickAdPaysOnlyWhenTheAdPays) {
  engine::AdService ads;
  // The services keep a pointer to the local object, so it is taken out again at the end of the
  // test, after the lobby has been left.
  eng_.services.set<engine::AdService>(&ads);
  manager().RewardedADs = manager().gameObject()->AddComponent<Rewarded>();
  // Gives the new component a frame before the popup makes use of it.
  eng_.runFrames(1, 0.0f);
  engine::GameObject* popup = open();
  ASSERT_NE(popup, nullptr);
  // The unpaid ad comes first and the patrol popup stays open, so the second round also shows that
  // an ad closed early does not stop a later one from paying.
  for (bool pays : {false, true}) {
    SCOPED_TRACE(pays ? "the ad pays" : "closed early");
    ASSERT_TRUE(press(popup, "panel/btn_bottom/btn_quick_earnings"));
    engine::GameObject* quick = uiNode("popup_patrol_quick_earnings");
    ASSERT_NE(quick, nullptr);
    deliver(answer(0, 0, 1));
    lobbyRequests_.patrolClaims.clear();
    ASSERT_TRUE(press(quick, "panel/btn_bottom/btn_ad_free"));
    EXPECT_TRUE(quick->isDestroyed());
    eng_.runFrames(1, 0.01f);
    const std::string unit = manager().RewardedADs->AdUnitID;
    // The ad is hidden in both rounds; only the reward message before it makes the difference.
    // Hiding alone must not ask for the batch.
    if (pays) ads.DeliverRewardReceived(unit);
    ads.DeliverHidden(unit);
    EXPECT_EQ(lobbyRequests_.patrolClaims,
              (pays ? std::vector<EPatrolRewardType>{EPatrolRewardType::QuickAd} : std::vector<EPatrolRewardType>{}));
  }
  leave();
  eng_.runFrames(1, 0.1f);
  eng_.services.set<engine::AdService>(nullptr);
}

TEST_F(PatrolTest, ThePatrolButtonSwaysFromSixHoursAccrued) {
  // One minute below the limit and exactly on it: 360 minutes are 21600 s, so the time to full is
  // 86400 - 21600 = 64800 s and the elapsed minutes come out as 360.
  for (int64_t minutes : {359, 360}) {
    SCOPED_TRACE(minutes);
    enter();
    manager().OnPatrolTwoParams.Fire(kDay - minutes * 60, 60);  // the popup closed: the sway still knows
    EXPECT_DOUBLE_EQ(lobby_->elapsedMinutes, static_cast<double>(minutes));
    engine::GameObject* target = lobby_->PatrolButton->gameObject();
    // Keeps the largest angle of three frames, since a swaying button can be near upright in any
    // single one. Below the limit it must not turn by more than 0.1.
    float largest = 0;
    for (int i = 0; i < 3; ++i) {
      eng_.runFrames(1, 0.05f);
      largest = std::max(largest, std::abs(target->transform()->eulerAngles().z));
    }
    EXPECT_EQ(largest > 0.1f, minutes >= 360);
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

}  // namespace
}  // namespace lobbytest
