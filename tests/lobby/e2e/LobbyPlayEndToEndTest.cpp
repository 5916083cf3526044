// The lobby mode over the network client against a localserver process: sign in, the
// lobby's start-up requests in order, a stage reward claimed from the stage select, and
// stage 1 started from the home page's start door; a merge and a merge-all from the merge
// screen; a challenge variant held by its cool-down and another started from the challenge page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/PlayerInfo.h"
#include "core/uiUtil.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "lobby/StartChallengeUI.h"
#include "lobby/lobbymode.h"
#include "tests/e2e/LobbyClient.h"
#include "tests/lobby/e2e/LobbyServerFixture.h"

namespace {

// Stage 1 cleared, its first mission reached and not claimed yet; today's attendance done, so
// the calendar does not open by itself.
constexpr const char* kSeed = R"({
  "nickname": "Tester", "isNewUser": -1, "level": 4, "gold": 1000, "gem": 500, "energy": 30,
  "attendanceDay": 999999,
  "unlockStage": 2, "unlockShowStage": 2,
  "stageRewardInfos": [{"stage": 1, "level": 1, "state": 1}]})";

class LobbyPlayEndToEnd : public LobbyServerFixture {
 protected:
  const char* seed() const override { return kSeed; }
};

TEST_F(LobbyPlayEndToEnd, StartUpRequestsAStageRewardClaimAndStageOneFromTheStartDoor) {
  gamemanager& gm = *client->gm;
  gm.setmode(gamemanager::GameMode::LobbyMode);
  ASSERT_NE(lobby, nullptr);
  ASSERT_TRUE(frameUntil([&] { return logged("C_MailList"); }));
  // The start-up requests in the shell's order, whatever the sign-in sent before them.
  std::vector<std::string> sent = requestsLogged();
  auto first = std::find(sent.begin(), sent.end(), "C_CurrentLevelExp");
  ASSERT_NE(first, sent.end());
  std::vector<std::string> startUp(first, first + std::min<std::ptrdiff_t>(5, sent.end() - first));
  EXPECT_EQ(startUp, (std::vector<std::string>{"C_CurrentLevelExp", "C_Currency", "C_WearEquip", "C_Patrol",
                                               "C_MailList"}));
  ASSERT_TRUE(frameUntil([&] { return gm.playerinfo->Level() == 4 && gm.playerinfo->Gem == 500; }));
  EXPECT_TRUE(lobby->bCanClaimStageRewards);

  // The stage select: stage 1's first mission is claimable; the claim is answered with its
  // rewards, the row turns claimed and the reward popup opens.
  engine::GameObject* home = lobby->pageObj[2].get();
  ASSERT_TRUE(press(home, "contents/stage_info/img_stage_select"));
  engine::GameObject* popup = gm.uiroot->Find("popup_stage_select_02");
  ASSERT_NE(popup, nullptr);
  lobby->SetStageInfo(1);
  engine::GameObject* rows = popup->Find("panel/bottom/bg/content");
  client->eng.runFrames(1, 1.0f / 60);  // rows of an earlier redraw go at the frame's end
  ASSERT_EQ(rows->childCount(), 3);
  ASSERT_TRUE(press(rows->child(0), "btn_claim/btn_Get"));
  ASSERT_TRUE(frameUntil([&] { return gm.uiroot->Find("popup_reward") != nullptr; })) << [&] {
    std::string all;
    for (const auto& line : readLog(logPath)) all += line.dump() + "\n";
    return all;
  }();
  EXPECT_FALSE(lobby->bCanClaimStageRewards);
  client->eng.runFrames(1, 1.0f / 60);
  ASSERT_EQ(rows->childCount(), 3);
  EXPECT_TRUE(rows->child(0)->Find("btn_claimed")->activeSelf());
  ASSERT_TRUE(press(gm.uiroot->Find("popup_reward"), ""));
  ASSERT_TRUE(press(popup, "panel/top/bg_btn_x/btn_x"));

  // The start door: stage 1 is asked for and its answer switches to the stage.
  gm.SetCurrentStage(1);
  ASSERT_TRUE(press(home, "contents/start_door/btn_start"));
  ASSERT_TRUE(frameUntil([&] { return gm.currentmode == gamemanager::GameMode::GameMode; }));
  ASSERT_NE(gm.gameInitialzePacket, nullptr);
  EXPECT_TRUE(gm.gameInitialzePacket->canPlay);
  sent = requestsLogged();
  auto claim = std::find(sent.begin(), sent.end(), "C_StageRewardGet");
  auto play = std::find(sent.begin(), sent.end(), "C_PlayStage");
  EXPECT_TRUE(claim != sent.end() && play != sent.end() && claim < play);
  EXPECT_EQ(gm.lobby(), nullptr) << "the lobby is released";
}

// Three Rare shotguns and three Common shoes, nothing worn.
class LobbyMergeEndToEnd : public LobbyPlayEndToEnd {
 protected:
  const char* seed() const override {
    return R"({
  "nickname": "Tester", "isNewUser": -1, "level": 4, "gold": 1000, "gem": 500, "energy": 30,
  "attendanceDay": 999999, "unlockStage": 2, "unlockShowStage": 2,
  "equips": [{"index": 1, "itemcode": 10002, "grade": 2, "level": 3, "part": 0},
             {"index": 2, "itemcode": 10002, "grade": 2, "level": 1, "part": 0},
             {"index": 3, "itemcode": 10002, "grade": 2, "level": 1, "part": 0},
             {"index": 4, "itemcode": 60001, "grade": 0, "level": 1, "part": 5},
             {"index": 5, "itemcode": 60001, "grade": 0, "level": 1, "part": 5}]})";
  }
  int equipment() const {
    int n = 0;
    for (const auto& item : client->gm->playerinfo->Inventory) n += item && item->index >= 1;
    return n;
  }
  engine::GameObject* openMerge() {
    lobby->mergeUI(client->gm->uiutil().LoadPrefab(lobbymode::EquipmentMergePrefabPath));
    client->eng.runFrames(1, 1.0f / 60);
    return lobby->megePopup.get();
  }
};

TEST_F(LobbyMergeEndToEnd, AMergeAndAMergeAllAreAnsweredAndShown) {
  gamemanager& gm = *client->gm;
  gm.setmode(gamemanager::GameMode::LobbyMode);
  ASSERT_NE(lobby, nullptr);
  ASSERT_TRUE(frameUntil([&] { return equipment() == 5; }));

  engine::GameObject* screen = openMerge();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(lobby->bCanWeaponsMergeAll) << "three Rare copies";
  for (int cell : {0, 1, 2}) {
    ASSERT_TRUE(press(lobby->mergeItemLst.at(cell).get(), ""));
    client->eng.runFrames(30, 1.0f / 60);
  }
  ASSERT_TRUE(press(screen, "bg/btn_merge"));
  ASSERT_TRUE(frameUntil([&] {
    engine::GameObject* reward = lobby->mergeRewardPopup.get();
    return reward && reward->activeSelf();
  }));
  EXPECT_TRUE(logged("C_UpgradeOneEquip"));
  // The answer's handler asks for the equipment again: the main piece is Epic, its copies gone.
  ASSERT_TRUE(frameUntil([&] { return equipment() == 3; }));
  auto main = std::find_if(gm.playerinfo->Inventory.begin(), gm.playerinfo->Inventory.end(),
                           [](const auto& item) { return item && item->index == 1; });
  ASSERT_NE(main, gm.playerinfo->Inventory.end());
  EXPECT_EQ((*main)->grade, ItemGrade::Epic);
  EXPECT_EQ((*main)->level, 3);
  ASSERT_TRUE(press(lobby->mergeRewardPopup.get(), ""));
  ASSERT_TRUE(press(screen, "bottom_result/type_result/type_result/btn"));
  client->eng.runFrames(1, 1.0f / 60);
  EXPECT_EQ(lobby->megePopup.get(), nullptr);

  // Merge all: the two Common shoes become one Uncommon pair.
  screen = openMerge();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(press(screen, lobbymode::MergeAllButtonPath));
  engine::GameObject* results = screen->Find("bottom_result/type_result_multy");
  ASSERT_TRUE(frameUntil([&] { return results->activeInHierarchy(); }));
  EXPECT_EQ(screen->Find("bottom_result/type_result_multy/Scroll View/Viewport/Content")->childCount(), 1);
  ASSERT_TRUE(frameUntil([&] { return equipment() == 2; }));
}

// The attendance popup's milestone boxes look their rewards up by the days they name; the
// server's streak list has a reward for each.
TEST_F(LobbyPlayEndToEnd, EveryAttendanceMilestoneBoxFindsTheStreakRewardOfItsDay) {
  gamemanager& gm = *client->gm;
  gm.setmode(gamemanager::GameMode::LobbyMode);
  ASSERT_NE(lobby, nullptr);
  ASSERT_TRUE(frameUntil([&] { return logged("C_MailList"); }));
  ASSERT_FALSE(gm.ConsecutiveDailyRewards.empty());
  const AttendanceGauge gauge = AttendanceGaugeOf(gm.playerinfo->DailyRewards.LoginCount);
  for (int32_t i = 1; i < DailyRewardsInfo::MAX_CONTINUOUS_REWARDS_COUNT; ++i) {
    const int32_t day = gauge.base + 2 * i;
    EXPECT_TRUE(std::any_of(gm.ConsecutiveDailyRewards.begin(), gm.ConsecutiveDailyRewards.end(),
                            [&](const auto& r) { return r.day == day; }))
        << "milestone box " << i << " names day " << day;
  }
}

// ---- Challenge: stages 1 and 2 cleared; stage 1's Normal and Hard completed (the initial
// data names them as the client's difficulties, so both are marked), stage 2's Normal cooling
// down until long after the test.
constexpr const char* kChallengeSeed = R"({
  "nickname": "Tester", "isNewUser": -1, "level": 4, "gold": 1000, "gem": 500, "energy": 30,
  "attendanceDay": 999999, "unlockStage": 3, "unlockShowStage": 3,
  "challenges": [{"stage": 1, "difficulty": 0, "completed": true, "coolUntil": 0},
                 {"stage": 1, "difficulty": 1, "completed": true, "coolUntil": 0},
                 {"stage": 2, "difficulty": 0, "completed": false, "coolUntil": 4102444800}]})";

class ChallengeEndToEnd : public LobbyPlayEndToEnd {
 protected:
  const char* seed() const override { return kChallengeSeed; }
  engine::GameObject* card(int stage) {
    engine::GameObject* content = lobby->pageObj[3]->Find(lobbymode::ChallengeContentPath);
    return content && stage - 1 < content->childCount() ? content->child(stage - 1) : nullptr;
  }
};

TEST_F(ChallengeEndToEnd, ACoolingVariantHoldsItsStartAndAnOpenOneStartsTheChallenge) {
  gamemanager& gm = *client->gm;
  gm.setmode(gamemanager::GameMode::LobbyMode);
  ASSERT_NE(lobby, nullptr);
  ASSERT_TRUE(frameUntil([&] { return logged("C_MailList"); }));
  ASSERT_TRUE(gm.playerinfo->IsStageCompleted(0, EDifficulty::Normal));
  EXPECT_TRUE(gm.playerinfo->IsStageCompleted(0, EDifficulty::Hard));
  EXPECT_FALSE(gm.playerinfo->IsStageCompleted(0, EDifficulty::Challenge));
  EXPECT_FALSE(gm.playerinfo->IsStageCompleted(1, EDifficulty::Normal));

  // Stage 2's Normal: the popup's check finds the cool-down, whose ticks hold the start.
  ASSERT_TRUE(press(card(2), "challenge_slot/stage_info_screen/item1/icon_stage"));
  engine::GameObject* popup = gm.uiroot->Find("popup_challenge_start");
  ASSERT_NE(popup, nullptr);
  auto* start = popup->Find(StartChallengeUI::StartButtonPath)->GetComponent<engine::ui::Button>();
  ASSERT_TRUE(frameUntil([&] { return !start->interactable(); }));
  EXPECT_TRUE(popup->Find(StartChallengeUI::AdButtonPath)->activeSelf());
  ASSERT_TRUE(press(popup, StartChallengeUI::CloseButtonPath));
  client->eng.runFrames(1, 1.0f / 60);
  EXPECT_FALSE(gm.challengeTimerRunning());

  // Stage 1's Hard, open since its Normal is completed: the start switches to the stage.
  ASSERT_TRUE(press(card(1), "challenge_slot/stage_info_screen/item2/icon_stage"));
  popup = gm.uiroot->Find("popup_challenge_start");
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(frameUntil([&] { return logged("C_Challenge"); }));
  ASSERT_TRUE(press(popup, StartChallengeUI::StartButtonPath));
  ASSERT_TRUE(frameUntil([&] { return gm.currentmode == gamemanager::GameMode::GameMode; }));
  ASSERT_NE(gm.ChallengeInitialzePacket, nullptr);
  EXPECT_TRUE(gm.ChallengeInitialzePacket->canplay);
  EXPECT_EQ(gm.ChallengeInitialzePacket->stage, 1);
  EXPECT_EQ(gm.ChallengeInitialzePacket->difficulty, 1);
  EXPECT_EQ(gm.playerinfo->Stage.CurrenfDifficulty, EDifficulty::Hard);
  EXPECT_EQ(gm.playerinfo->Stage.CurrentStageLevel(), 1);
}

}  // namespace
