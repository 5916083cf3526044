// The challenge page: cards of the reached stages with their locks and unlock messages, the
// start popup's conditions, rewards and start, its cool-down ticks and the ad that removes
// them, the locked overlay's language and the scroll to the last completed Challenge.
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "core/Rewarded.h"
#include "engine/platform/AdService.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/StartChallengeUI.h"

namespace lobbytest {
namespace {

using D = EDifficulty;

// Fixture for the challenge page. Each test sets the player's progress before enter(), because the
// cards are read from it there, and cases that loop call leave() and run a frame before entering
// again. Variants are numbered 1 to 3 for Normal, Hard and Challenge, the same values as the
// difficulty enum, while requests to the server carry the number less one.
class ChallengeTest : public LobbyTest {
 protected:
  // Stage ids and option ids start at 1, so row i describes stage or option i + 1. The generated
  // names and texts are what the popup test later compares with. Level 5 and a maximum of 10
  // stages are defaults that a test may override.
  ChallengeTest() {
    std::vector<SOTable::StageInfo> rows(fixture::kStages);
    for (int i = 0; i < fixture::kStages; ++i) {
      rows[i].id = i + 1;
      rows[i].name = "Stage " + std::to_string(i + 1);
      rows[i].icon = "icon_stage_01";
    }
    data_->stages.setItems(std::move(rows));
    // Five options are enough for the variant with the most conditions: Challenge lists options 1
    // to 5, Hard 1 to 3 and Normal only 1.
    std::vector<SOTable::ChallengOptionStringInfo> options(5);
    for (int i = 0; i < 5; ++i) {
      options[i].id = i + 1;
      options[i].descript = "option " + std::to_string(i + 1);
    }
    data_->challengeOptionString.setItems(std::move(options));
    player().Stage.MaxStageLevel = 10;
    player().setLevel(5);
  }

  engine::GameObject* page() const { return lobby_->pageObj[3].get(); }
  // The live cards in child order, so index k is stage k + 1. Destroyed children linger until the
  // frame's end and are skipped, or a rebuilt page would be counted twice. Without a page or its
  // content node the list is empty.
  std::vector<engine::GameObject*> cards() const {
    std::vector<engine::GameObject*> live;
    engine::GameObject* content = page() ? page()->Find(lobbymode::ChallengeContentPath) : nullptr;
    for (int i = 0; content && i < content->childCount(); ++i)
      if (!content->child(i)->isDestroyed()) live.push_back(content->child(i));
    return live;
  }
  // Tests the node's own active flag, not its parents', so a node under a hidden parent still
  // counts as shown. A missing root or node counts as hidden.
  static bool shown(engine::GameObject* root, const std::string& path) {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    return n && n->activeSelf();
  }
  static std::string variant(int i) { return "challenge_slot/stage_info_screen/item" + std::to_string(i); }
  // True only when the language's overlay and the stage number on both lock images are active. The
  // overlay is checked by itself because an active number under a hidden overlay would otherwise
  // pass. Stage 3 in English looks for Num_03 under locked-EN.
  static bool locked(engine::GameObject* card, const std::string& language, int stage) {
    const std::string base = "challenge_slot/locked/locked-" + language;
    const std::string number = "/Num_" + TwoDigits(stage);
    return shown(card, base) && shown(card, base + "/img_lock_01" + number) &&
           shown(card, base + "/img_lock_02" + number);
  }
  static int liveChildren(engine::GameObject* n) {
    int count = 0;
    for (int i = 0; n && i < n->childCount(); ++i) count += n->child(i)->isDestroyed() ? 0 : 1;
    return count;
  }
  // Opens the popup of (stage, variant i) through the card's stage icon.
  engine::GameObject* openPopup(int stage, int i) {
    // Stage counts from 1, so stage 2 presses card index 1. A stage past the last card, or an icon
    // that can't be pressed, gives null, which callers must check before using the popup.
    std::vector<engine::GameObject*> all = cards();
    if (stage - 1 >= static_cast<int>(all.size())) return nullptr;
    if (!press(all[stage - 1], variant(i) + "/icon_stage")) return nullptr;
    return uiNode("popup_challenge_start");
  }
  engine::ui::Button* button(engine::GameObject* popup, const char* path) {
    engine::GameObject* n = popup ? popup->Find(path) : nullptr;
    return n ? n->GetComponent<engine::ui::Button>() : nullptr;
  }
};

TEST_F(ChallengeTest, TheCardsAreTheClearedStagesAndTheNextLocked) {
  // The card count is the smaller of cleared + 1 and max: 3 cleared of 10 gives 4 cards with the
  // fourth locked, while 7 cleared of 5 gives 5 cards and no locked one.
  struct Case {
    const char* name;
    int32_t cleared, max;
    size_t cards;
    bool lastLocked;
  } cases[] = {{"nothing cleared", 0, 10, 1, true},
               {"three cleared", 3, 10, 4, true},
               {"every stage cleared", 5, 5, 5, false},
               {"a cleared stage beyond the last (server data)", 7, 5, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().Stage.setClearStageLevel(c.cleared);
    player().Stage.setUnlockStageLevel(c.cleared + 1);
    player().Stage.MaxStageLevel = c.max;
    enter();
    std::vector<engine::GameObject*> all = cards();
    ASSERT_EQ(all.size(), c.cards);
    for (size_t k = 0; k < all.size(); ++k) {
      SCOPED_TRACE(k);
      const int s = static_cast<int>(k) + 1;
      EXPECT_EQ(text(all[k], "challenge_slot/stage_name/Label_Stage"), "STAGE" + TwoDigits(s));
      // Only the last card can be the locked one, and only while a stage remains to be cleared.
      // With three cleared that is k = 3, stage 4.
      const bool frontier = c.lastLocked && k + 1 == all.size();
      EXPECT_EQ(locked(all[k], "EN", s), frontier);
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(text(all[k], variant(i) + "/Label"), StartChallengeUI::VariantName(static_cast<D>(i)));
        if (frontier) EXPECT_FALSE(shown(all[k], variant(i) + "/clear"));
      }
    }
    leave();
    // Destroyed objects linger to the frame's end, so one frame runs before the next case enters.
    eng_.runFrames(1, 0.1f);
  }
}

// Hard waits for Normal, Challenge for Hard; a completed variant shows its badge.
TEST_F(ChallengeTest, UnlockMessagesFollowThePreviousVariant) {
  // Each message goes once the variant before it is completed. With Normal completed, clear is
  // {true, false, false} and message is {false, true}: Hard is open and Challenge still waits for
  // Hard.
  struct Case {
    const char* name;
    D completed;  // Easy: none
    bool clear[3];
    bool message[2];  // Hard, Challenge
  } cases[] = {{"none completed", D::Easy, {false, false, false}, {true, true}},
               {"Normal completed", D::Normal, {true, false, false}, {false, true}},
               {"Hard completed", D::Hard, {true, true, false}, {false, false}},
               {"Challenge completed", D::Challenge, {true, true, true}, {false, false}}};
  player().Stage.setClearStageLevel(2);
  player().Stage.setUnlockStageLevel(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The entry is emptied before stage 2 is completed anew, so completions of the previous case
    // don't carry over.
    player().challengeStatus[1] = {};
    player().CompleteChallengeStage(2, c.completed);
    enter();
    std::vector<engine::GameObject*> all = cards();
    ASSERT_EQ(all.size(), 3u);
    // Two cleared stages give three cards. Index 1 is stage 2, which is cleared, so its messages
    // are tested without the locked overlay of the third card.
    engine::GameObject* card = all[1];
    EXPECT_FALSE(locked(card, "EN", 2));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(shown(card, variant(i) + "/clear"), c.clear[i - 1]) << i;
    EXPECT_FALSE(shown(card, variant(1) + "/unlock_message"));
    EXPECT_EQ(shown(card, variant(2) + "/unlock_message"), c.message[0]);
    EXPECT_EQ(shown(card, variant(3) + "/unlock_message"), c.message[1]);
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

TEST_F(ChallengeTest, TheLockedOverlayIsTheCurrentLanguagesWithVietnameseShownInEnglish) {
  struct Case {
    ELanguage language;
    const char* overlay;
  } cases[] = {{ELanguage::EN, "EN"}, {ELanguage::KR, "KR"}, {ELanguage::CN_T, "CN_T"}, {ELanguage::VN, "EN"}};
  player().Stage.setClearStageLevel(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overlay);
    manager().LocalSettings.Language = c.language;
    enter();
    engine::GameObject* frontier = cards().back();
    // All four overlays are tested, so a second one left active beside the right one fails too.
    // CN_S is never expected here and must stay hidden in every case.
    for (const char* language : {"EN", "KR", "CN_T", "CN_S"})
      EXPECT_EQ(locked(frontier, language, 3), std::string(language) == c.overlay) << language;
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

TEST_F(ChallengeTest, ThePopupListsTheVariantsConditionsAndRewardsAndStartsIt) {
  struct Case {
    int i;
    int conditions;
    std::vector<std::string> amounts;
  } cases[] = {{1, 1, {"x1"}}, {2, 3, {"x150"}}, {3, 5, {"x1", "x150"}}};
  player().Stage.setClearStageLevel(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.i);
    player().challengeStatus[1] = {};
    // Completes the variant before the one opened, so that it isn't waiting for another. For i = 3
    // that is Hard; for i = 1 it is Easy, which completes nothing.
    player().CompleteChallengeStage(2, static_cast<D>(c.i - 1));
    enter();
    lobbyRequests_.sent.clear();
    engine::GameObject* popup = openPopup(2, c.i);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(text(popup, "panel/title/Label"), "2. Stage 2");
    engine::GameObject* rows = popup->Find(StartChallengeUI::ContentPath);
    ASSERT_EQ(liveChildren(rows), c.conditions);
    for (int n = 0; n < c.conditions; ++n)
      EXPECT_EQ(text(rows->child(n), "Label"), "option " + std::to_string(n + 1));
    engine::GameObject* rewards = popup->Find(StartChallengeUI::RewardPath);
    ASSERT_EQ(liveChildren(rewards), static_cast<int>(c.amounts.size()));
    for (size_t n = 0; n < c.amounts.size(); ++n)
      EXPECT_EQ(text(rewards->child(static_cast<int>(n)), lobbymode::ItemAmountPath), c.amounts[n]);
    EXPECT_EQ(text(popup, "panel/content/btn_start/Label"), "Start");
    EXPECT_FALSE(shown(popup, StartChallengeUI::AdButtonPath));
    eng_.runFrames(1, 0.1f);  // its first frame asks for the cool-downs
    // The list was emptied after enter(), so this also proves that opening the popup sends no
    // other request.
    EXPECT_EQ(lobbyRequests_.sent, std::vector<std::string>{"C_Challenge"});

    lobbyRequests_.challenges.clear();
    ASSERT_TRUE(press(popup, StartChallengeUI::StartButtonPath));
    // The request carries the difficulty counted from zero while the player's state keeps the enum
    // value: Hard on stage 2 sends {2, 1} and stores 2.
    EXPECT_EQ(lobbyRequests_.challenges, (std::vector<std::pair<int32_t, int32_t>>{{2, c.i - 1}}));
    EXPECT_EQ(player().Stage.CurrentStageLevel(), 2);
    EXPECT_EQ(player().Stage.CurrenfDifficulty, static_cast<D>(c.i));
    EXPECT_TRUE(popup->isDestroyed());
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

TEST_F(ChallengeTest, CoolDownTicksOfTheShownVariantHoldTheStartAndOfferTheAd) {
  player().Stage.setClearStageLevel(3);
  player().CompleteChallengeStage(2, D::Normal);
  enter();
  engine::GameObject* popup = openPopup(2, 2);
  ASSERT_NE(popup, nullptr);
  engine::ui::Button* start = button(popup, StartChallengeUI::StartButtonPath);
  ASSERT_NE(start, nullptr);
  // The ticks run in order on one popup and build on each other. A tick for another variant or
  // stage frees the button but leaves the label alone, so "00:01" from the last tick is still
  // expected there. 3700 seconds is 1 hour, 1 minute and 40 seconds and shows as "01:40".
  // Reordering the rows changes the expected labels.
  struct Tick {
    const char* name;
    int32_t stage;
    D difficulty;
    int64_t seconds;
    const char* label;
    bool held;
  } ticks[] = {{"75 seconds", 2, D::Hard, 75, "01:15", true},
               {"hours are not shown", 2, D::Hard, 3700, "01:40", true},
               {"the last tick", 2, D::Hard, 1, "00:01", true},
               {"another variant of the stage", 2, D::Normal, 50, "00:01", false},
               {"another stage", 3, D::Hard, 50, "00:01", false},
               {"held again", 2, D::Hard, 30, "00:30", true},
               {"zero", 2, D::Hard, 0, "Start", false}};
  for (const Tick& t : ticks) {
    SCOPED_TRACE(t.name);
    // Fired directly rather than through the timer, so each tick takes effect at once and no frame
    // is needed between them.
    manager().OnChallengeFailedThreeParams.Fire(t.stage, t.difficulty, t.seconds);
    EXPECT_EQ(text(popup, "panel/content/btn_start/Label"), t.label);
    EXPECT_EQ(start->interactable(), !t.held);
    EXPECT_EQ(shown(popup, StartChallengeUI::AdButtonPath), t.held);
  }
  // The timer of gamemanager ticks into it, and stops when the popup goes.
  manager().StartChallengeRecoveryTimer(2, D::Hard, 90);
  eng_.runFrames(1, 0.01f);
  EXPECT_EQ(text(popup, "panel/content/btn_start/Label"), "01:30");
  ASSERT_TRUE(press(popup, StartChallengeUI::CloseButtonPath));
  // The timer and the listener are checked after a frame, once the closed popup has gone. A
  // listener left behind would be called for a popup that no longer exists.
  eng_.runFrames(1, 0.01f);
  EXPECT_FALSE(manager().challengeTimerRunning());
  EXPECT_FALSE(manager().OnChallengeFailedThreeParams.HasListeners());
}

// The removal is asked for only when the ad pays; the server's answer frees the start.
TEST_F(ChallengeTest, TheAdRemovesTheCoolDownOnlyWhenItPays) {
  // A local object registered by pointer, so it has to outlive its registration: the service is
  // set back to null at the end of the test.
  engine::AdService ads;
  eng_.services.set<engine::AdService>(&ads);
  manager().RewardedADs = manager().gameObject()->AddComponent<Rewarded>();
  eng_.runFrames(1, 0.0f);
  player().Stage.setClearStageLevel(3);
  // Hard completed on stage 3 opens its Challenge variant, the one whose cool-down is removed
  // below.
  player().CompleteChallengeStage(3, D::Hard);
  enter();
  for (bool pays : {false, true}) {
    SCOPED_TRACE(pays ? "the ad pays" : "closed early");
    engine::GameObject* popup = openPopup(3, 3);
    ASSERT_NE(popup, nullptr);
    manager().StartChallengeRecoveryTimer(3, D::Challenge, 600);
    // The ad button appears with the timer's first tick, which needs a frame.
    eng_.runFrames(1, 0.01f);
    ASSERT_TRUE(shown(popup, StartChallengeUI::AdButtonPath));
    lobbyRequests_.coolDowns.clear();
    ASSERT_TRUE(press(popup, StartChallengeUI::AdButtonPath));
    const std::string unit = manager().RewardedADs->AdUnitID;
    // The reward arrives before the ad is hidden. When only the hiding is delivered, the player
    // closed the ad early and no request may follow.
    if (pays) ads.DeliverRewardReceived(unit);
    ads.DeliverHidden(unit);
    using Asked = std::vector<std::pair<int32_t, int32_t>>;
    // Stage 3 with Challenge counted from zero gives {3, 2}.
    EXPECT_EQ(lobbyRequests_.coolDowns, (pays ? Asked{{3, 2}} : Asked{}));
    if (pays) {
      manager().OnChallengeAdRewarded.Fire();  // the server's answer
      EXPECT_FALSE(manager().challengeTimerRunning());
      EXPECT_EQ(text(popup, "panel/content/btn_start/Label"), "Start");
      EXPECT_TRUE(button(popup, StartChallengeUI::StartButtonPath)->interactable());
      EXPECT_FALSE(shown(popup, StartChallengeUI::AdButtonPath));
    }
    // Closing and running a frame removes this pass's popup, so the next pass finds its own new
    // one by name. In the unpaid pass the timer is still running until then.
    press(popup, StartChallengeUI::CloseButtonPath);
    eng_.runFrames(1, 0.01f);
  }
  // An answer after the popup has gone reaches nothing.
  manager().OnChallengeAdRewarded.Fire();
  leave();
  eng_.runFrames(1, 0.1f);
  // Cleared only after the lobby has been left, and before the local service goes out of scope.
  eng_.services.set<engine::AdService>(nullptr);
}

TEST_F(ChallengeTest, FocusScrollsToTheLastCompletedChallenge) {
  player().Stage.setClearStageLevel(6);
  // Stages 1 and 3 scroll to index 2, the card of stage 3, but stage 3 alone goes to the top. Six
  // cleared stages give seven cards, so stage 15 has none and is passed over in favour of stage 3.
  struct Case {
    const char* name;
    std::vector<int32_t> completed;  // stages with Challenge completed
    int target;                      // card index; -1: the top
  } cases[] = {{"none completed", {}, -1},
               {"stages 1 and 3", {1, 3}, 2},
               {"stage 3 only: the top", {3}, -1},
               {"a completed stage without a card (server data)", {1, 3, 15}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the values and keeps the keys, so completions from the previous case are gone.
    for (auto& [key, status] : player().challengeStatus) status = {};
    for (int32_t s : c.completed) player().CompleteChallengeStage(s, D::Challenge);
    enter();
    // Positions and heights are read below and depend on the layout, so it has to run before the
    // scroll.
    eng_.runFrames(2, 0.05f);  // laid out
    engine::GameObject* view = lobby_->MainUI->Find(lobbymode::ChallengeScrollViewPath);
    ASSERT_NE(view, nullptr);
    auto* scroll = view->GetComponent<engine::ui::ScrollRect>();
    // Starts at the bottom, so that a position of 1, the top, can only come from the call under
    // test.
    scroll->setVerticalNormalizedPosition(0.0f);
    lobby_->FocusToChallengeSection();
    if (c.target < 0) {
      EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    } else {
      engine::GameObject* content = view->Find("Viewport/Content");
      engine::GameObject* card = cards()[static_cast<size_t>(c.target)];
      const float height = engine::ui::RectTransform::of(content)->height();
      // The card's local y less half its height, as a share of the content's height, counted down
      // from 1 at the top. With a content height of 1000, a card at y = -300 and 200 high gives
      // -400 / 1000 + 1 = 0.6.
      const float expected = (card->transform()->localPosition.y - 0.5f * engine::ui::RectTransform::of(card)->height()) /
                                 height + 1.0f;
      // Makes sure the target differs from the top, or this case couldn't be told from the ones
      // that expect 1.
      EXPECT_LT(expected, 1.0f);
      EXPECT_NEAR(scroll->verticalNormalizedPosition(), std::clamp(expected, 0.0f, 1.0f), 1e-4);
    }
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

}  // namespace
}  // namespace lobbytest
