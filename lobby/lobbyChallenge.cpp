// The challenge page (page 3): a card per reached stage with its three harder variants and
// their locks, the start popup of a variant, and the scroll to the last completed Challenge.
#include <algorithm>
#include <string>

#include "core/gamemanager.h"
#include "lobby/LobbyClock.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/StartChallengeUI.h"
#include "lobby/lobbymode.h"

namespace {

// Index order is also unlock order: fillChallengeVariant takes item i as entry i - 1 and looks one
// entry back for the mode that unlocks it.
constexpr EDifficulty kVariants[] = {EDifficulty::Normal, EDifficulty::Hard, EDifficulty::Challenge};

std::string variantNode(int32_t i) { return "challenge_slot/stage_info_screen/item" + std::to_string(i); }

}  // namespace

// Rebuilds the page from nothing. The old cards are destroyed before the layout check, so a
// missing card layout leaves an empty page and a warning.
void lobbymode::SetChallengeUI(engine::GameObject* page) {
  if (!page) return;
  const PlayerInfo* player = gm_.playerinfo.get();
  engine::GameObject* content = node(page, ChallengeContentPath);
  if (!player || !content) return;
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(ChallengeItemPrefabPath);
  for (int i = 0; i < content->childCount(); ++i) content->scene().Destroy(content->child(i));
  if (!original) {
    engine::log::warning("lobby: no challenge card layout \"", ChallengeItemPrefabPath, "\"");
    return;
  }
  const StageInfo& stage = player->Stage;
  const int32_t cleared = stage.ClearStageLevel();
  // The cleared stages and the next one, of those that exist.
  const int32_t last = std::min(cleared, stage.MaxStageLevel - 1);
  if (cleared > stage.MaxStageLevel)
    engine::log::warning("lobby: cleared stage ", cleared, " is beyond the last stage ", stage.MaxStageLevel);
  datamanager* data = gm_.data();
  for (int32_t k = 0; k <= last; ++k) {
    const int32_t s = k + 1;
    engine::GameObject* card = engine::Instantiate(*original, content, engine::InstantiateLocal::Reset);
    card->SetActive(true);
    card->transform()->localScale = engine::Vector3{1, 1, 1};
    setLabel(card, "challenge_slot/stage_name/Label_Stage", FillPattern(localize("STAGE<0>"), TwoDigits(s), ""));
    const SOTable::StageInfo* row = data ? data->stages.GetStageInfo(s) : nullptr;
    if (!row) engine::log::warning("lobby: no stage row ", s, " for its challenge card");
    for (int32_t i = 1; i <= 3; ++i) fillChallengeVariant(card, k, i, row);
  }
}

// Fills item i (1 to 3) of the card for stage k + 1. Completion is looked up with the zero-based
// k, while the lock overlay and the start popup use the one-based s. The caller has checked
// playerinfo, and a missing row only skips the picture.
void lobbymode::fillChallengeVariant(engine::GameObject* card, int32_t k, int32_t i, const SOTable::StageInfo* row) {
  const int32_t s = k + 1;
  const EDifficulty variant = kVariants[i - 1];
  engine::GameObject* item = node(card, variantNode(i));
  if (!item) return;
  setLabel(item, "Label", localize(StartChallengeUI::VariantName(variant)));
  setLabel(item, "clear/icon_clear/Label", localize("CLEARED"));
  if (i >= 2) setLabel(item, "unlock_message/img_unlock/Text", localize("CLEAR PREVIOUS \nMODE TO UNLOCK"));
  if (row)
    if (engine::GameObject* n = node(item, "icon_stage"))
      if (auto* image = n->GetComponent<engine::ui::Image>())
        if (auto sprite = icons.find(row->icon + "_" + std::to_string(i))) image->setSprite(sprite);

  const PlayerInfo& player = *gm_.playerinfo;
  auto open = [this, s, variant] { OpenStartChallenge(s, variant); };
  // Returning from this branch leaves the buttons unwired, so a variant of the locked card gets no
  // handler that opens the start popup.
  if (k == player.Stage.ClearStageLevel()) {
    // The frontier: not cleared yet, every variant locked.
    setActive(item, "clear", false);
    SetChallengeLocked(card, s, true);
    setActive(item, "unlock_message", false);
    return;
  }
  const bool completed = player.IsStageCompleted(k, variant);
  // For i = 3 this reads Hard, for i = 2 Normal. For i = 1 the max keeps the index at 0, and the
  // result has no influence because the unlock message needs i >= 2.
  const bool previous = player.IsStageCompleted(k, kVariants[std::max(i - 2, 0)]);
  setActive(item, "clear", completed);
  SetChallengeLocked(card, s, false);
  if (completed) {
    setActive(item, "unlock_message", false);
    wireButton(item, "clear/icon_clear", open);
  } else {
    setActive(item, "unlock_message", i >= 2 && !previous);
  }
  // A completed Normal is opened through its clear icon alone; in the other cases the stage
  // picture takes the click, for Hard and Challenge even before the previous mode is completed.
  if (i >= 2 || !completed) wireButton(item, "icon_stage", open);
}

// Toggles the language's overlay together with the stage's number on both lock pictures; stage 7
// uses the nodes named Num_07.
void lobbymode::SetChallengeLocked(engine::GameObject* item, int32_t stageLevel, bool bIsActive) {
  ELanguage language = gm_.LocalSettings.Language;
  if (language == ELanguage::VN) language = ELanguage::EN;  // no overlay of its own
  const std::string base = std::string("challenge_slot/locked/locked-") + ELanguageName(language);
  const std::string number = "/Num_" + TwoDigits(stageLevel);
  setActive(item, base, bIsActive);
  setActive(item, base + "/img_lock_01" + number, bIsActive);
  setActive(item, base + "/img_lock_02" + number, bIsActive);
}

void lobbymode::RefreshChallengeUI() { SetChallengeUI(pageObj[static_cast<int>(ELobbyPage::Challenge)].get()); }

void lobbymode::OpenStartChallenge(int32_t stageLevel, EDifficulty difficulty) {
  buttonSound();
  engine::GameObject* popup = gm_.uiutil().LoadPrefab(StartChallengeUI::PrefabPath);
  if (!popup) return;
  auto* ui = popup->AddComponent<StartChallengeUI>();
  // The three pointers go in before SetInfo, which uses gm to subscribe and load layouts, and
  // icons to pick sprites.
  ui->gm = &gm_;
  ui->requests = requests_;
  ui->icons = &icons;
  ui->SetInfo(stageLevel, difficulty);
}

// Scrolls to the card of the highest stage whose Challenge is completed, or to the first card if
// there is none. The layout lookups come before any scroll change, so a missing node leaves the
// view where it was.
void lobbymode::FocusToChallengeSection() {
  engine::GameObject* main = MainUI.get();
  engine::GameObject* view = node(main, ChallengeScrollViewPath);
  engine::GameObject* content = node(main, std::string(ChallengeScrollViewPath) + "/Viewport/Content");
  auto* scroll = view ? view->GetComponent<engine::ui::ScrollRect>() : nullptr;
  const PlayerInfo* player = gm_.playerinfo.get();
  if (!scroll || !content || !player || content->childCount() == 0) return;
  engine::GameObject* target = content->child(0);
  datamanager* data = gm_.data();
  const int32_t rows = data ? static_cast<int32_t>(data->stages.items().size()) : 0;
  for (int32_t k = 0; k < rows; ++k) {
    if (!player->IsStageCompleted(k, EDifficulty::Challenge)) continue;
    // A completed stage without a card (beyond the page) keeps the last target.
    if (k < content->childCount()) target = content->child(k);
  }
  auto* contentRect = engine::ui::RectTransform::of(content);
  auto* targetRect = engine::ui::RectTransform::of(target);
  if (!contentRect || !targetRect) return;
  const engine::Vector3 at = target->transform()->localPosition;
  if (contentRect->width() > 0) scroll->setHorizontalNormalizedPosition(at.x / contentRect->width());
  if (!player->IsStageCompleted(0, EDifficulty::Challenge)) {
    scroll->setVerticalNormalizedPosition(1.0f);
  } else if (contentRect->height() > 0) {
    // Vertical position 1 is the top, and cards further down have a lower y. For y = -600, a card
    // 200 high and content 2000 high, (-600 - 100) / 2000 + 1 gives 0.65.
    scroll->setVerticalNormalizedPosition((at.y - 0.5f * targetRect->height()) / contentRect->height() + 1.0f);
  }
}
