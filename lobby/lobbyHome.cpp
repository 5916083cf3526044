// The home page (page 2): the start door, the selected stage, the stage select popup with
// its stage rewards, the entry buttons of the other home screens and the new-stage
// presentation after a clear.
#include <algorithm>
#include <string>

#include "core/ExtensionMethod.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "lobby/lobbymode.h"
#include "ui/AnimationPlayer.h"

namespace {

// Passes null through, so it can be chained onto a node lookup that failed.
engine::ui::Button* buttonOf(engine::GameObject* n) { return n ? n->GetComponent<engine::ui::Button>() : nullptr; }

}  // namespace

// Sets up the home page in a fixed order: new stages first, as they can change the selected stage,
// then the button handles and their handlers, then the stage labels and the level lock, which
// works on those handles. The daily rewards popup comes last.
void lobbymode::SetHomeUI(engine::GameObject* page) {
  if (!page) return;
  const PlayerInfo* player = gm_.playerinfo.get();
  if (!player) return;
  // New stages the player has not been shown yet; only the one after the cleared stage acts.
  for (int32_t i = std::max(player->Stage.ClearStageLevel(), 1); i < player->Stage.MaxStageLevel; ++i)
    UnlockNewStageAfterUpdate(i + 1);

  // A path missing from the layout gives an empty handle, which the wiring below and
  // SetInteractable both skip.
  auto find = [&](const char* path) { return buttonOf(node(page, path)); };
  SettingsButton = find("contents/setting");
  StartButton = find("contents/start_door/btn_start");
  StageButton = find("contents/stage_info/img_stage_select");
  DailyRewardButton = find("contents/daily_rewards/img_calander_outline");
  PatrolButton = find("contents/patrol/img_patrol_outline");
  QuestButton = find("contents/quest/img_outline/img_btn");
  MailButton = find("contents/mail/img_mail_outline");
  PackageBtton = find("contents/start_package/icon_start_package_outline");
  CharacterFrameButton = find("contents/character_profiles/img_photo_outline");

  // Old listeners are removed first, so running SetHomeUI again on the same page does not make one
  // click act twice. The life token is tested before the action, because the actions hold a plain
  // this that may be gone when the click comes.
  auto wire = [this](engine::Handle<engine::ui::Button>& handle, std::function<void()> action) {
    if (engine::ui::Button* button = handle.get()) {
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener([alive = life_.token(), action = std::move(action)] {
        if (alive.alive()) action();
      });
    }
  };
  wire(SettingsButton, [this] {
    buttonSound();
    OpenSettings();
  });
  wire(StageButton, [this] { OpenStageSelect(); });
  wire(StartButton, [this] { StartStage(); });
  wire(DailyRewardButton, [this] {
    buttonSound();
    OpenDailyRewards("popupintro2");
  });
  wire(PatrolButton, [this] {
    buttonSound();
    OpenPatrol();
  });
  wire(QuestButton, [this] { OpenQuests(); });
  wire(MailButton, [this] { OpenMailbox(); });
  wire(PackageBtton, [this] {
    buttonSound();
    FocusToShopSection(EPDType::STARTER);
  });
  wire(CharacterFrameButton, [this] { buttonSound(); });

  SetStageUI();
  SetInteractable();
  // Below kOpenLevel the popup does not open by itself, matching the locked button. While the flag
  // is set, UnlockNewStageAfterUpdate has only queued its popups, so they do not open together
  // with this one.
  if (gm_.bCanGetDailyRewards && player->Level() >= kOpenLevel) {
    buttonSound();
    OpenDailyRewards("popupintro");
  }
}

// Brings the stored stage choice in line with the player's progress, writes a corrected value back
// to the settings, and then fills the labels. The stage is set even if the home page does not
// exist, because StartStage reads it from the player.
void lobbymode::SetStageUI() {
  PlayerInfo* player = gm_.playerinfo.get();
  StoredSettings* stored = gm_.storedSettings();
  if (!player) return;
  StageInfo& stage = player->Stage;
  if (stored && stored->HasCurrentStage()) {
    int32_t current = stored->CurrentStage();
    // A stored stage beyond the last existing one falls back to the last cleared stage: stored 12
    // with a maximum of 10 and 4 cleared gives 4, and with none cleared it gives 1.
    if (current > stage.MaxStageLevel) {
      current = stage.ClearStageLevel() > 0 ? stage.ClearStageLevel() : 1;
      stored->SetCurrentStage(current);
    } else if (current < 1) {
      // A settings file's stage below 1 would be sent as the stage to play.
      engine::log::warning("lobby: stored stage ", current, " is below 1; stage 1 instead");
      current = 1;
      stored->SetCurrentStage(current);
    }
    stage.setCurrentStageLevel(current);
  }
  engine::GameObject* home = pageObj[static_cast<int>(ELobbyPage::Home)].get();
  if (!home) return;
  setLabel(home, "contents/stage_info/max_survival_time/Label", localize("Longest Survived:"));
  setLabel(home, "contents/stage_info/max_survival_time/time/Label",
           stage.GetFormattedSurvivalTime(stage.CurrentStageLevel()));
  datamanager* data = gm_.data();
  const SOTable::StageInfo* row = data ? data->stages.GetStageInfo(stage.CurrentStageLevel()) : nullptr;
  // The survival time is already set by now, so a missing row only leaves the old stage name
  // standing.
  if (!row) {
    engine::log::warning("lobby: no stage row ", stage.CurrentStageLevel());
    return;
  }
  setLabel(home, "contents/stage_info/img_stage_select/Label", localize(row->name));
}

// Opens or locks the home entries by player level; with no player they count as locked. It uses
// the button handles filled by SetHomeUI and has to run after it.
void lobbymode::SetInteractable() {
  engine::GameObject* home = pageObj[static_cast<int>(ELobbyPage::Home)].get();
  if (!home) return;
  const bool open = gm_.playerinfo && gm_.playerinfo->Level() >= kOpenLevel;
  for (engine::Handle<engine::ui::Button>* b : {&QuestButton, &PatrolButton, &DailyRewardButton, &MailButton, &PackageBtton})
    if (engine::ui::Button* button = b->get()) button->setInteractable(open);
  for (const char* outline : {"contents/quest/img_outline", "contents/patrol/img_patrol_outline",
                              "contents/daily_rewards/img_calander_outline", "contents/mail/img_mail_outline",
                              "contents/start_package/icon_start_package_outline", "contents/quest/img_GamePad",
                              "contents/Home_img_Deco/img_Cactus_01"})
    setActive(home, outline, open);
  // The "locked" pictures are hidden in both cases, so a locked entry is missing from the page and
  // not shown greyed out.
  for (const char* locked : {"contents/daily_rewards/img_calander_locked", "contents/patrol/img_patrol_shadow",
                             "contents/quest/img_tv_locked", "contents/mail/img_mail_locked"})
    setActive(home, locked, false);
  if (engine::ui::Button* frame = CharacterFrameButton.get()) {
    frame->setInteractable(false);
    frame->gameObject()->SetActive(false);
  }
}

// Checks the energy and asks for the stage to be played; the energy is not deducted here. An
// amount equal to the cost is enough: with a cost of 5, 5 starts the stage and 4 opens the energy
// purchase instead.
void lobbymode::StartStage() {
  gm_.PlayOneShot("stage_start", gm_.cameraPosition, 1.0f);
  PlayerInfo* player = gm_.playerinfo.get();
  if (!player) return;
  player->Stage.CurrenfDifficulty = EDifficulty::Easy;
  if (player->Energy.Amount < player->Stage.EnterStageCost()) {
    engine::log::info("not enough energy");
    OpenEnergyPurchase(false);
    return;
  }
  if (requests_)
    requests_->PlayStage(player->Stage.CurrentStageLevel());
  else
    engine::log::warning("lobby: no request path for the stage start");
}

// ---------------------------------------------------------------- stage select

void lobbymode::OpenStageSelect() {
  buttonSound();
  engine::GameObject* popup = gm_.uiutil().LoadPrefab(PopUpStageSelectPrefabPath);
  if (!popup) return;
  // The popup is filled before its intro animation starts, so the animation plays over the
  // finished content.
  SetSelectStageUI(popup);
  auto* player = popup->AddComponent<AnimationPlayer>();
  player->Load("ui/Animations/popup_stage_select_02intro");
  player->Play("popup_stage_select_02intro");
}

// TempStageLevel is the stage being looked at. The arrows move only that value, and the player's
// current stage changes only with the play button, so closing the popup drops the browsing.
void lobbymode::SetSelectStageUI(engine::GameObject* popup) {
  // Must be set before SetStageInfo, which finds the popup through this handle and would otherwise
  // draw nothing.
  selectStagePopup = popup;
  gm_.PlaySfx(ESfxType::PopUpOpen);
  if (gm_.playerinfo) SetStageInfo(gm_.playerinfo->Stage.CurrentStageLevel());
  // The close action keeps a handle and not the pointer, so a second click after the popup is gone
  // finds nothing to destroy.
  engine::Handle<engine::GameObject> handle(popup);
  auto close = [handle] {
    if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
  };
  wireButton(popup, "panel/top/bg_btn_x/btn_x", [this, close] {
    buttonSound();
    close();
  });
  // Each button exists twice, under the plain and the "_on" background. SetStageInfo shows one or
  // the other, so both copies get the same handler.
  for (const char* play : {"panel/top/right/bg_right/btn_play", "panel/top/right/bg_right_on/btn_play"})
    wireButton(popup, play, [this, close] {
      buttonSound();
      // Only selects the stage and closes the popup; starting it is left to StartStage on the home
      // page.
      gm_.SetCurrentStage(TempStageLevel);
      close();
    });
  for (const char* left : {"panel/top/left/bg_left/btn_left", "panel/top/left/bg_left_on/btn_left"})
    wireButton(popup, left, [this] {
      buttonSound();
      // May ask for stage 0, as the arrow on the other side may ask for one too many. SetStageInfo
      // puts such values back into range.
      SetStageInfo(TempStageLevel - 1);
    });
  for (const char* right : {"panel/top/right/bg_right/btn_right", "panel/top/right/bg_right_on/btn_right"})
    wireButton(popup, right, [this] {
      buttonSound();
      SetStageInfo(TempStageLevel + 1);
    });
}

// Draws stage s into the select popup: texts, arrows and three reward rows. A value out of range
// only corrects TempStageLevel and returns, leaving the stage already drawn on screen.
void lobbymode::SetStageInfo(int32_t s) {
  const PlayerInfo* player = gm_.playerinfo.get();
  if (!player) return;
  const StageInfo& stage = player->Stage;
  TempStageLevel = s;
  // The player may look one stage past the last cleared one, but not past the last existing one:
  // with 4 cleared of 10 this is 5, and with all 10 cleared it stays 10.
  const int32_t last = std::min(stage.MaxStageLevel, stage.ClearStageLevel() + 1);
  if (s < 1) {
    TempStageLevel = 1;
    return;
  }
  if (s > last) {
    TempStageLevel = last;
    return;
  }
  engine::GameObject* popup = selectStagePopup.get();
  if (!popup) return;
  datamanager* data = gm_.data();
  if (const SOTable::StageInfo* row = data ? data->stages.GetStageInfo(s) : nullptr) {
    setLabel(popup, "panel/top/left/bg_left/content/stage_name/Label", std::to_string(s) + ". " + localize(row->name));
    setLabel(popup, "panel/top/left/bg_left/content/stage_description/Label", localize(row->descript));
  } else {
    engine::log::warning("lobby: no stage row ", s);
  }
  setActive(popup, "panel/top/right/bg_right_on/btn_play", true);

  const int32_t cleared = stage.ClearStageLevel();
  // Shows either the plain copy of an arrow or the "_on" copy, never both.
  auto arrow = [&](const char* side, const char* button, bool active) {
    const std::string base = std::string("panel/top/") + side + "/bg_" + side;
    setActive(popup, base + "/" + button, !active);
    setActive(popup, base + "_on/" + button, active);
  };
  // With 4 cleared of 10, stage 4 lights both arrows, while stage 5 lights the left one and turns
  // the right one off, as 5 is not cleared yet. Stage 1 has no way to the left.
  if (s == 1) arrow("left", "btn_left", false);
  if (cleared < s || s >= stage.MaxStageLevel) arrow("right", "btn_right", false);
  if (s - 1 >= 1 && cleared >= s - 1) arrow("left", "btn_left", true);
  if (s + 1 <= last) arrow("right", "btn_right", true);

  engine::GameObject* content = node(popup, "panel/bottom/bg/content");
  if (!content) return;
  for (int i = 0; i < content->childCount(); ++i) content->scene().Destroy(content->child(i));
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(StageSelectRewardItemPrefabPath);
  if (!original) {
    engine::log::warning("lobby: no stage reward row layout \"", StageSelectRewardItemPrefabPath, "\"");
    return;
  }
  for (int32_t k = 0; k < 3; ++k) {
    engine::GameObject* row = engine::Instantiate(*original, content, engine::InstantiateLocal::Reset);
    row->SetActive(true);
    fillStageRewardRow(row, s, k);
  }
}

void lobbymode::fillStageRewardRow(engine::GameObject* row, int32_t stage, int32_t k) {
  // Three entries per stage: a short list from the server shows nothing for the missing ones.
  const int64_t c = 3 * (static_cast<int64_t>(stage) - 1) + k;
  // The list is flat with three entries per stage: stage 2 with k = 1 gives 3 * 1 + 1 = 4. The sum
  // is made in 64 bits, so a huge stage number cannot wrap around into a valid index.
  if (c < 0 || c >= static_cast<int64_t>(gm_.stageRewards.size())) {
    engine::log::warning("lobby: no stage reward ", c, " (stage ", stage, ", mission ", k + 1, "); the list holds ",
                         gm_.stageRewards.size());
    return;
  }
  const S_InitializeDatas::StageReward& reward = gm_.stageRewards[static_cast<size_t>(c)];
  // The multiple of three drops out, so the icon depends on k alone: the rows show time_01,
  // time_02 and time_00 in that order.
  const int64_t shown = (c + 1) % 3;
  for (int64_t i = 0; i < 3; ++i) setActive(row, "mission/condition/icon/time_0" + std::to_string(i), i == shown);
  // Whole division: a time of 300 shows 5 and 90 shows 1. A time below 1 marks the mission that
  // asks for clearing the stage.
  setLabel(row, "mission/condition/number",
           reward.time < 1 ? localize("Clear") : std::to_string(reward.time / 60) + localize("m"));
  const std::pair<int32_t, const char*> amounts[] = {{reward.ckey, "icon_key_circle_blue_01"},
                                                     {reward.pkey, "icon_key_square_purple"},
                                                     {reward.gem, "icon_gem_03"},
                                                     {reward.gold, "icon_gold_03"}};
  // The row has room for one reward, so the first amount that is not 0 is shown and the order of
  // this table is the priority. If all are 0, the icon and label stay as in the layout.
  for (const auto& [amount, icon] : amounts) {
    if (amount == 0) continue;
    if (engine::GameObject* n = node(row, "mission/mission_rewards/reward_icon"))
      if (auto* image = n->GetComponent<engine::ui::Image>())
        if (auto sprite = icons.find(icon)) image->setSprite(sprite);
    setLabel(row, "mission/mission_rewards/Label", std::string(X_STRING) + std::to_string(amount));
    break;
  }
  setLabel(row, "btn_claim/btn_Get/Label", localize("CLAIM"));
  setLabel(row, "btn_claim/btn_Gray/Label", localize("CLAIM"));
  setLabel(row, "btn_claimed/btn_Gray/Label", localize("CLAIMED"));
  for (const StageRewardInfo& info : *gm_.StageRewardInfos()) {
    // info.level counts missions from 1 and k counts from 0. Without a matching entry the buttons
    // stay as the layout has them.
    if (info.stage != TempStageLevel || info.level != k + 1) continue;
    // State -1 is claimed and shows only the claimed mark. State 1 shows the claim button alone,
    // and state 0 shows the gray one along with it.
    setActive(row, "btn_claim/btn_Get", info.state != -1);
    setActive(row, "btn_claim/btn_Gray", info.state == 0);
    setActive(row, "btn_claimed", info.state == -1);
  }
  // Copied so that the handler asks for the stage this row was built for, even after
  // TempStageLevel has moved on.
  const int32_t shownStage = TempStageLevel;
  wireButton(row, "btn_claim/btn_Get", [this, shownStage, k] {
    buttonSound();
    if (requests_) requests_->StageRewardGet(shownStage, k + 1);
    engine::log::info("Get stage reward: ", shownStage, " ", k + 1);
  });
}

// Nothing is read from the packet: the new states must already be in StageRewardInfos when this
// runs. The stage on screen is then drawn again, which rebuilds its claim buttons.
void lobbymode::SetStageInfo(const S_StageRewardGet&) {
  const auto infos = gm_.StageRewardInfos();
  // State 1 is a reward that can be claimed, so one such entry in any stage sets the flag.
  bCanClaimStageRewards = std::any_of(infos->begin(), infos->end(), [](const StageRewardInfo& i) { return i.state == 1; });
  if (selectStagePopup) SetStageInfo(TempStageLevel);
}

// ---------------------------------------------------------------- new stages

void lobbymode::openUnlockStagePopup(int32_t stage, std::function<void()> onClose) {
  // If the layout cannot be loaded, onClose is not called, so whatever the caller put there does
  // not happen either.
  engine::GameObject* popup = gm_.uiutil().LoadPrefab(PopUpUnlockStagePrefabPath);
  if (!popup) return;
  datamanager* data = gm_.data();
  if (const SOTable::StageInfo* row = data ? data->stages.GetStageInfo(stage) : nullptr) {
    // The large stage icon is the row's icon name with "_3" added. If it is missing, the layout's
    // own picture stays and the popup still opens.
    std::shared_ptr<engine::ui::Sprite> icon =
        engine::ui::LoadSprite(engine::Engine::of(gm_.scene())->resources, datamanager::kStageIconSheet, row->icon + "_3");
    if (!icon) engine::log::warning("icon not found:", row->icon, "_3");
    if (engine::GameObject* n = node(popup, "stage_info/stage_icon"))
      if (auto* image = n->GetComponent<engine::ui::Image>(); image && icon) image->setSprite(icon);
    setLabel(popup, "stage_info/Label", localize(row->descript));
  } else {
    engine::log::warning("lobby: no stage row ", stage);
  }
  engine::Handle<engine::GameObject> handle(popup);
  wireButton(popup, "btn_x", [this, handle, onClose = std::move(onClose)] {
    buttonSound();
    if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
    // Called after the popup has been told to go, so a callback that opens something else does not
    // do so on top of an open popup.
    if (onClose) onClose();
  });
}

// stageValue is the newly opened stage, so the one before it is recorded as cleared: 5 means that
// 4 was cleared.
void lobbymode::UnlockNewStage(const S_ClearStage& packet) {
  PlayerInfo* player = gm_.playerinfo.get();
  if (!player) return;
  const int32_t n = packet.stageValue;
  gm_.OnClearStage(n - 1);
  RefreshChallengeUI();
  // Skips stages whose presentation was already acknowledged, and the number past the end that
  // follows clearing the last stage: with 10 stages, 11 opens nothing.
  if (player->Stage.UnlockStageLevel() < n && n <= player->Stage.MaxStageLevel) {
    openUnlockStagePopup(n, [this, n] {
      if (requests_) requests_->UnlockShowStage(n);
    });
    // The new stage is selected right away, while UnlockShowStage is sent only when the player
    // closes the popup.
    gm_.SetCurrentStage(n);
  }
}

// Covers stages that became available without a clear just now. SetHomeUI calls it for each stage
// above the cleared one, and only the direct successor passes: with 4 cleared and up to 10
// available, 5 acts and 6 to 10 return.
void lobbymode::UnlockNewStageAfterUpdate(int32_t n) {
  PlayerInfo* player = gm_.playerinfo.get();
  if (!player) return;
  const StageInfo& stage = player->Stage;
  if (!(stage.UnlockStageLevel() < n && n <= stage.MaxStageLevel && n == stage.ClearStageLevel() + 1)) return;
  gm_.OnClearStage(stage.ClearStageLevel());
  EnqueueUnlockStageAfterUpdateAction([this, n] {
    openUnlockStagePopup(n, [this, n] {
      RefreshChallengeUI();
      if (requests_) requests_->UnlockShowStage(n);
    });
  });
  // With daily rewards waiting, the action stays in the queue until
  // ProcessUnlockStageAfterUpdateActions is called again.
  if (!gm_.bCanGetDailyRewards) ProcessUnlockStageAfterUpdateActions();
  gm_.SetCurrentStage(n);
}

void lobbymode::EnqueueUnlockStageAfterUpdateAction(std::function<void()> action) {
  unlockStageAfterUpdateActionsQueue.push_back(std::move(action));
}

void lobbymode::ProcessUnlockStageAfterUpdateActions() {
  while (!unlockStageAfterUpdateActionsQueue.empty()) {
    // Moved out and removed from the queue before it runs, so an action that adds another one or
    // processes the queue itself does not meet its own entry again. The loop does not wait for a
    // popup to close before it goes on to the next action.
    std::function<void()> action = std::move(unlockStageAfterUpdateActionsQueue.front());
    unlockStageAfterUpdateActionsQueue.pop_front();
    if (action) action();
  }
}
