// The home page's stage select popup (bounds, reward rows, claims), the stored stage, the
// level gate and the new-stage presentation after a clear.
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "engine/ui/Image.h"

namespace lobbytest {
namespace {

// Prepares the stage rows and a stage limit of 10 before the lobby is entered; a test then sets
// the player's progress and calls enter(). The texts contain the stage number, so a label tells
// which row filled it.
class StageSelectTest : public LobbyTest {
 protected:
  StageSelectTest() {
    std::vector<SOTable::StageInfo> rows(fixture::kStages);
    for (int i = 0; i < fixture::kStages; ++i) {
      rows[i].id = i + 1;
      rows[i].name = "Stage " + std::to_string(i + 1);
      rows[i].descript = "About " + std::to_string(i + 1);
      rows[i].icon = "stage_" + std::to_string(i + 1);
    }
    data_->stages.setItems(std::move(rows));
    player().Stage.MaxStageLevel = 10;
  }
  // cleared is the last stage won, unlocked the last one whose opening was already presented, and
  // current the chosen one. With stage 3 cleared, an unlocked of 3 means that stage 4 is still to
  // be shown, and 4 that it has been.
  void progress(int32_t cleared, int32_t unlocked, int32_t current) {
    player().Stage.setClearStageLevel(cleared);
    player().Stage.setUnlockStageLevel(unlocked);
    player().Stage.setCurrentStageLevel(current);
  }
  engine::GameObject* openSelect() {
    press(home(), "contents/stage_info/img_stage_select");
    return uiNode("popup_stage_select_02");
  }
  std::string shownName(engine::GameObject* popup) {
    return text(popup, "panel/top/left/bg_left/content/stage_name/Label");
  }
  // A missing node counts as hidden, so a false result does not prove that the path exists.
  bool shown(engine::GameObject* root, const std::string& path) {
    engine::GameObject* n = root->Find(path);
    return n && n->activeSelf();
  }
};

// With stage 4 cleared, 5 is the last playable stage although the limit is 10. Each arrow has a
// grey and an active variant under different parents, and the one shown tells whether a further
// step is possible.
TEST_F(StageSelectTest, ArrowsMoveBetweenPlayableStagesOnly) {
  progress(4, 5, 1);  // stage 5 already presented
  enter();
  engine::GameObject* popup = openSelect();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(shownName(popup), "1. Stage 1");
  EXPECT_TRUE(shown(popup, "panel/top/left/bg_left/btn_left")) << "grey left on stage 1";
  EXPECT_FALSE(shown(popup, "panel/top/left/bg_left_on/btn_left"));
  press(popup, "panel/top/left/bg_left/btn_left");
  EXPECT_EQ(lobby_->TempStageLevel, 1);
  EXPECT_EQ(shownName(popup), "1. Stage 1");
  struct Step {
    int32_t stage;
    bool rightActive;
  } steps[] = {{2, true}, {3, true}, {4, true}, {5, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.stage);
    press(popup, "panel/top/right/bg_right_on/btn_right");
    EXPECT_EQ(lobby_->TempStageLevel, s.stage);
    EXPECT_EQ(shownName(popup), std::to_string(s.stage) + ". Stage " + std::to_string(s.stage));
    EXPECT_EQ(shown(popup, "panel/top/right/bg_right_on/btn_right"), s.rightActive);
    EXPECT_EQ(shown(popup, "panel/top/right/bg_right/btn_right"), !s.rightActive);
    EXPECT_TRUE(shown(popup, "panel/top/left/bg_left_on/btn_left"));
  }
  // Beyond the limit: clamped, the display stays.
  lobby_->SetStageInfo(6);
  EXPECT_EQ(lobby_->TempStageLevel, 5);
  EXPECT_EQ(shownName(popup), "5. Stage 5");
  // Play chooses the shown stage; the home page's label follows.
  press(popup, "panel/top/right/bg_right_on/btn_play");
  // Up to here the test has followed TempStageLevel, the stage on display. Play makes it the
  // player's current stage and also stores it.
  EXPECT_EQ(player().Stage.CurrentStageLevel(), 5);
  EXPECT_EQ(stored_->CurrentStage(), 5);
  EXPECT_EQ(text(home(), "contents/stage_info/img_stage_select/Label"), "Stage 5");
}

TEST_F(StageSelectTest, RewardRowsShowTheStagesThreeMissionsAndClaimThem) {
  progress(2, 3, 2);
  // The first field is a time in seconds: 0 reads "Clear", and 125 and 600 are cut to whole
  // minutes, 2m and 10m. A row shows one reward, so the second entry, with both a 2 and a 50,
  // shows just the 2 premium keys.
  S_InitializeDatas::StageReward clear{0, 1, 0, 0, 0}, keys{125, 0, 2, 50, 0}, gold{600, 0, 0, 0, 900};
  // Three entries belong to each stage, so those of stage 2 start at index (2 - 1) x 3 = 3; the
  // empty ones hold the places of stage 1.
  manager().stageRewards = {{}, {}, {}, clear, keys, gold};
  // A record is the stage, the mission counted from 1, and its state: -1 is claimed, 1 can be
  // claimed, 0 cannot be claimed yet. The single 1 is enough to set bCanClaimStageRewards.
  manager().setStageRewardInfos({{2, 1, -1}, {2, 2, 1}, {2, 3, 0}});
  enter();
  EXPECT_TRUE(lobby_->bCanClaimStageRewards) << "a claimable reward at start-up";
  engine::GameObject* popup = openSelect();
  ASSERT_NE(popup, nullptr);
  engine::GameObject* content = popup->Find("panel/bottom/bg/content");
  ASSERT_EQ(content->childCount(), 3);
  // The last three flags follow the state: a claimed row shows btn_claimed alone, a claimable one
  // btn_Get, and state 0 shows btn_Gray together with btn_Get.
  struct Row {
    int icon;
    const char* condition;
    const char* rewardIcon;
    const char* amount;
    bool get, gray, claimed;
  } rows[] = {{1, "Clear", "icon_key_circle_blue_01", "x1", false, false, true},
              {2, "2m", "icon_key_square_purple", "x2", true, false, false},
              {0, "10m", "icon_gold_03", "x900", true, true, false}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    engine::GameObject* row = content->child(k);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(shown(row, "mission/condition/icon/time_0" + std::to_string(i)), i == rows[k].icon);
    EXPECT_EQ(text(row, "mission/condition/number"), rows[k].condition);
    auto* image = row->Find("mission/mission_rewards/reward_icon")->GetComponent<engine::ui::Image>();
    EXPECT_EQ(image->sprite() ? image->sprite()->name : "", rows[k].rewardIcon);
    EXPECT_EQ(text(row, "mission/mission_rewards/Label"), rows[k].amount);
    EXPECT_EQ(shown(row, "btn_claim/btn_Get"), rows[k].get);
    EXPECT_EQ(shown(row, "btn_claim/btn_Gray"), rows[k].gray);
    EXPECT_EQ(shown(row, "btn_claimed"), rows[k].claimed);
  }
  press(content->child(1), "btn_claim/btn_Get");
  EXPECT_EQ(lobbyRequests_.claims, (std::vector<std::pair<int32_t, int32_t>>{{2, 2}}));

  // The answer replaces the states first; the open popup is redrawn before the reward popup.
  manager().setStageRewardInfos({{2, 1, -1}, {2, 2, -1}, {2, 3, 0}});
  S_StageRewardGet answer;
  answer.rewards = {{3, 2, 1, 0}};
  bool redrawnFirst = false;
  manager().OnStageRewardOneParam.Subscribe([&](const S_StageRewardGet&) {
    engine::GameObject* rows2 = uiNode("popup_stage_select_02/panel/bottom/bg/content");
    redrawnFirst = rows2 && uiNode("popup_reward") != nullptr;
  });
  manager().OnStageRewardOneParam.Fire(answer);
  EXPECT_TRUE(redrawnFirst);
  EXPECT_FALSE(lobby_->bCanClaimStageRewards);
  eng_.runFrames(1, 0.1f);  // the old rows go at the frame's end
  ASSERT_EQ(content->childCount(), 3);
  EXPECT_TRUE(shown(content->child(1), "btn_claimed"));
  EXPECT_NE(uiNode("popup_reward"), nullptr);
}

TEST_F(StageSelectTest, AShortRewardListShowsNothingForTheMissingRows) {
  progress(2, 3, 2);
  // Stage 2 needs indexes 3 to 5 and the list ends after 3. The popup still makes three rows and
  // must not read past the end for the other two.
  manager().stageRewards = {{}, {}, {}, {0, 1, 0, 0, 0}};  // stage 2 has one entry of three
  enter();
  engine::GameObject* popup = openSelect();
  ASSERT_NE(popup, nullptr);
  engine::GameObject* content = popup->Find("panel/bottom/bg/content");
  ASSERT_EQ(content->childCount(), 3);
  EXPECT_EQ(text(content->child(0), "mission/condition/number"), "Clear");
  for (int k = 1; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(text(content->child(k), "mission/condition/number"), "") << "the template as it is";
  }
}

TEST_F(StageSelectTest, TheStoredStageIsKeptWithinTheStages) {
  // A stored stage above the limit of 10 falls back to the last cleared one, but to no less than
  // 1: 12 gives 7 with 7 cleared and 1 with none. Zero and negative values give 1 even with 3
  // cleared.
  struct Case {
    const char* name;
    int32_t stored, cleared, expected;
  } cases[] = {{"within", 4, 6, 4},
               {"beyond, nothing cleared", 12, 0, 1},
               {"beyond, 7 cleared", 12, 7, 7},
               {"zero from a bad settings file", 0, 3, 1},
               {"negative", -3, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    progress(c.cleared, c.cleared + 1, 1);
    stored_->SetCurrentStage(c.stored);
    enter();
    EXPECT_EQ(player().Stage.CurrentStageLevel(), c.expected);
    // The corrected stage is written back, so a bad value does not survive in the store.
    EXPECT_EQ(stored_->CurrentStage(), c.expected);
    player().Energy.Amount = 30;
    lobbyRequests_.stages.clear();
    press(home(), "contents/start_door/btn_start");
    EXPECT_EQ(lobbyRequests_.stages, std::vector<int32_t>{c.expected}) << "the stage the door enters";
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

TEST_F(StageSelectTest, ThirdLevelOpensTheHomeScreensAndTheLockedPicturesStayHidden) {
  // Level 2 is the last one with the screens closed and level 3 the first with them open.
  for (int32_t level : {2, 3}) {
    SCOPED_TRACE(level);
    player().setLevel(level);
    manager().bCanGetDailyRewards = true;
    enter();
    const bool open = level >= 3;
    for (const char* button : {"contents/quest/img_outline/img_btn", "contents/patrol/img_patrol_outline",
                               "contents/daily_rewards/img_calander_outline", "contents/mail/img_mail_outline",
                               "contents/start_package/icon_start_package_outline"}) {
      SCOPED_TRACE(button);
      EXPECT_EQ(home()->Find(button)->GetComponent<engine::ui::Button>()->interactable(), open);
    }
    for (const char* n : {"contents/quest/img_outline", "contents/quest/img_GamePad", "contents/Home_img_Deco/img_Cactus_01"})
      EXPECT_EQ(shown(home(), n), open) << n;
    // These stay hidden at level 2 as well, where the screens are locked, so the expectation does
    // not depend on open.
    for (const char* n : {"contents/daily_rewards/img_calander_locked", "contents/patrol/img_patrol_shadow",
                          "contents/quest/img_tv_locked", "contents/mail/img_mail_locked",
                          "contents/character_profiles/img_photo_outline"})
      EXPECT_FALSE(shown(home(), n)) << n;
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

TEST_F(StageSelectTest, ANewStageIsPresentedOnceAfterAClear) {
  // stageValue is the stage that opens, so the cleared stage becomes one less: 5 gives 4. A popup
  // needs a stage that is within the limit and above the last presented one; 11 fails the first
  // condition and a repeated 5 the second.
  struct Case {
    const char* name;
    int32_t cleared, unlocked, stageValue;
    bool popup;
  } cases[] = {{"stage 5 newly open", 3, 4, 5, true},
               {"already shown", 4, 5, 5, false},
               {"beyond the last stage", 10, 10, 11, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    progress(c.cleared, c.unlocked, c.cleared);
    enter();
    // Entering can present a stage by itself, so the list is emptied to leave just what
    // UnlockNewStage() causes.
    lobbyRequests_.shownStages.clear();
    S_ClearStage packet;
    packet.stageValue = c.stageValue;
    lobby_->UnlockNewStage(packet);
    EXPECT_EQ(player().Stage.ClearStageLevel(), std::min(c.stageValue - 1, 10));
    engine::GameObject* popup = uiNode("popup_unlock_stage");
    ASSERT_EQ(popup != nullptr, c.popup);
    if (popup) {
      EXPECT_EQ(text(popup, "stage_info/Label"), "About 5");
      EXPECT_EQ(player().Stage.CurrentStageLevel(), 5);
      EXPECT_EQ(text(home(), "contents/stage_info/img_stage_select/Label"), "Stage 5");
      press(popup, "btn_x");
      EXPECT_EQ(lobbyRequests_.shownStages, std::vector<int32_t>{5});
    }
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

TEST_F(StageSelectTest, BuildingTheHomePageCatchesUpOnTheStageAfterTheClearedOne) {
  // The catch-up takes the stage after the last cleared one and shows it if it was not presented
  // yet: cleared 3 with unlocked 3 shows stage 4, unlocked 4 does not. With nothing cleared there
  // is nothing to catch up on. Behind the attendance popup the presentation waits in the queue
  // instead.
  struct Case {
    const char* name;
    int32_t cleared, unlocked;
    bool daily;
    int popups;
  } cases[] = {{"nothing cleared", 0, 0, false, 0},
               {"stage 4 not yet shown", 3, 3, false, 1},
               {"stage 4 shown", 3, 4, false, 0},
               {"behind the attendance popup", 3, 3, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    progress(c.cleared, c.unlocked, 1);
    manager().bCanGetDailyRewards = c.daily;
    enter();
    // Counting the children also catches a second popup, which a lookup by name would miss. This
    // local hides the fixture's shown() inside the loop.
    int shown = 0;
    for (int i = 0; i < manager().uiroot->childCount(); ++i)
      shown += manager().uiroot->child(i)->name() == "popup_unlock_stage";
    EXPECT_EQ(shown, c.popups);
    if (c.popups) EXPECT_EQ(player().Stage.CurrentStageLevel(), 4);
    EXPECT_EQ(lobby_->unlockStageAfterUpdateActionsQueue.size(), c.daily && c.cleared == 3 ? 1u : 0u);
    if (c.popups) {
      press(uiNode("popup_unlock_stage"), "btn_x");
      EXPECT_EQ(lobbyRequests_.shownStages.back(), 4);
    }
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

// The clear answer of a stage queues the new stage; the lobby shows it once when it opens,
// and the home page's catch-up does not show it a second time.
TEST_F(StageSelectTest, AClearAnswerBeforeTheLobbyShowsTheNewStageOnceWhenItOpens) {
  progress(0, 1, 1);
  S_ClearStage clear;
  clear.stageValue = 2;
  manager().OnUnlockNewStage(clear);  // the answer's hook, while the stage still runs
  // The hook hands its work to the main thread, and Drain() runs it, so the queue is checked after
  // this call.
  eng_.mainThread.Drain();
  ASSERT_EQ(manager().unlockStageActionsQueue.size(), 1u);
  enter();
  int shown = 0;
  for (int i = 0; i < manager().uiroot->childCount(); ++i)
    shown += manager().uiroot->child(i)->name() == "popup_unlock_stage";
  // Two paths lead to this popup when the lobby opens: the queued action, and the home page's
  // catch-up once stage 1 counts as cleared. Whichever comes second must find stage 2 already
  // presented.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(text(uiNode("popup_unlock_stage"), "stage_info/Label"), "About 2");
  EXPECT_EQ(player().Stage.ClearStageLevel(), 1);
  EXPECT_EQ(player().Stage.CurrentStageLevel(), 2);
  press(uiNode("popup_unlock_stage"), "btn_x");
  EXPECT_EQ(lobbyRequests_.shownStages, std::vector<int32_t>{2});
}

}  // namespace
}  // namespace lobbytest
