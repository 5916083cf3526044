/*
 * Runs the popup that starts one variant of a stage. SetInfo needs gm, requests and icons assigned
 * beforehand: it finds the buttons, subscribes to the cool-down ticks, stores stage and variant,
 * then builds the lists and wires the handlers. Ticks pass through SetTimer, which switches
 * between a countdown with an ad button and a usable start button. Button and tick handlers hold a
 * handle to the popup, so one that fires late does nothing. OnDestroy unsubscribes through a
 * lifetime token, since the event belongs to gamemanager.
 */
#include "lobby/StartChallengeUI.h"

#include <cctype>
#include <string>

#include "core/ExtensionMethod.h"
#include "core/Rewarded.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "lobby/LobbyIcons.h"
#include "lobby/LobbyRequests.h"
#include "lobby/lobbymode.h"
#include "ui/AnimationPlayer.h"

namespace {

// Indexed by condition number from 1, so entry 0 is only a filler; ConditionCount must stay at 5
// or below to keep fillConditions inside the array.
constexpr const char* kInfoNames[] = {"", "madness", "devastation", "rage", "fear", "disaster"};

// Returns null after logging when the node or its Button is absent, so the stored handles are
// tested before use. The root itself must not be null.
engine::ui::Button* buttonAt(engine::GameObject* root, const char* path) {
  engine::GameObject* node = root->Find(path);
  auto* button = node ? node->GetComponent<engine::ui::Button>() : nullptr;
  if (!button) engine::log::warning("challenge popup: no button \"", path, "\"");
  return button;
}

// Leaves the image as the layout has it when the node, the Image or the sprite is missing, so a
// gap in the icon dictionary does not blank a picture.
void setSprite(engine::GameObject* root, const char* path, const std::shared_ptr<engine::ui::Sprite>& sprite) {
  engine::GameObject* node = root ? root->Find(path) : nullptr;
  auto* image = node ? node->GetComponent<engine::ui::Image>() : nullptr;
  if (image && sprite) image->setSprite(sprite);
}

}  // namespace

// A negative time counts as 0. For 3725 seconds, 3725 / 60 is 62, 62 % 60 gives 2 minutes and 3725
// % 60 gives 5 seconds, so the text is "02:05".
std::string StartChallengeUI::CoolDownText(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  return TwoDigits(static_cast<int>((seconds / 60) % 60)) + ":" + TwoDigits(static_cast<int>(seconds % 60));
}

const char* StartChallengeUI::VariantName(EDifficulty difficulty) {
  switch (difficulty) {
    case EDifficulty::Normal: return "NORMAL";
    case EDifficulty::Hard: return "HARD";
    case EDifficulty::Challenge: return "CHALLENGE";
    default: return "";
  }
}

int32_t StartChallengeUI::ConditionCount(EDifficulty difficulty) {
  switch (difficulty) {
    case EDifficulty::Normal: return 1;
    case EDifficulty::Hard: return 3;
    case EDifficulty::Challenge: return 5;
    default: return 0;
  }
}

std::string StartChallengeUI::localize(const std::string& key) const { return ExtensionMethod::Localize(*this, key); }

void StartChallengeUI::sound() const {
  if (gm) gm->PlaySfx(ESfxType::ButtonSelect);
}

void StartChallengeUI::setText(const std::string& path, const std::string& text) {
  engine::GameObject* node = gameObject()->Find(path);
  auto* label = node ? node->GetComponent<engine::ui::Label>() : nullptr;
  if (label)
    label->setText(text);
  else
    engine::log::warning("challenge popup: no label \"", path, "\"");
}

// With gm set, SetInfo has already subscribed to the ticks by the time this runs, so a cool-down
// reported in answer to CheckChallenge finds a listener.
void StartChallengeUI::Start() {
  if (requests)
    requests->CheckChallenge();
  else
    engine::log::warning("challenge popup: no request path for the cool-down check");
  auto* player = gameObject()->AddComponent<AnimationPlayer>();
  player->Load("ui/Animations/popupintro2");
  player->Load("ui/Animations/popupoutro");
  player->Play("popupintro2");
  if (gm) gm->PlaySfx(ESfxType::PopUpOpen);
}

void StartChallengeUI::SetInfo(int32_t stageLevel, EDifficulty difficulty) {
  if (gm) {
    engine::Handle<StartChallengeUI> self(this);
    // Runs when the ad has paid: the manager's recovery timer is set to 0 and the popup returns to
    // its startable state at once. Stage and variant are read from the fields when the reward
    // arrives, not captured from this call's arguments.
    gm->OnChallengeAdRewarded.Assign(
        [self] {
          StartChallengeUI* ui = self.get();
          if (!ui) return;
          if (ui->gm) ui->gm->StartChallengeRecoveryTimer(ui->currentStageLevel, ui->currentDifficulty, 0);
          ui->SetTimer(ui->currentStageLevel, ui->currentDifficulty, 0);
        },
        life_.token());
  }
  Initialize();
  SetUI();
  // Both fields have to be set before the fill methods, which take the variant from
  // currentDifficulty, and before SetTimer can match a tick to this popup.
  currentStageLevel = stageLevel;
  currentDifficulty = difficulty;
  datamanager* data = gm ? gm->data() : nullptr;
  const SOTable::StageInfo* row = data ? data->stages.GetStageInfo(stageLevel) : nullptr;
  if (!row) engine::log::warning("challenge popup: no stage row ", stageLevel);
  setText(std::string(TitlePath) + "/Label",
          std::to_string(stageLevel) + ". " + (row ? localize(row->name) : std::string()));
  fillConditions();
  fillRewards();

  engine::Handle<StartChallengeUI> self(this);
  if (auto* b = StartButton.get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([self] {
      if (StartChallengeUI* ui = self.get()) ui->startChallenge();
    });
  }
  if (auto* b = AdButton.get()) {
    // The ad button follows the timer flag, which starts false: it stays hidden until a tick with
    // time left arrives through SetTimer.
    b->gameObject()->SetActive(bIsTimerOn);
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([self] {
      if (StartChallengeUI* ui = self.get()) ui->watchAd();
    });
  }
  engine::log::info("challenge stage : ", row ? row->id : stageLevel, " / ", VariantName(difficulty));
}

void StartChallengeUI::Initialize() {
  engine::GameObject* root = gameObject();
  CloseButton = buttonAt(root, CloseButtonPath);
  StartButton = buttonAt(root, StartButtonPath);
  AdButton = buttonAt(root, AdButtonPath);
  // ticks_ doubles as the subscribed mark, so repeated calls add no second listener. The event
  // address, its token and the owner's lifetime token are kept together because OnDestroy needs
  // all three to unsubscribe.
  if (gm && !ticks_) {
    manager_ = gm;
    ticks_ = &gm->OnChallengeFailedThreeParams;
    events_ = gm->eventsLifetime();
    engine::Handle<StartChallengeUI> self(this);
    tickToken_ = ticks_->Subscribe([self](int32_t stage, EDifficulty difficulty, int64_t time) {
      if (StartChallengeUI* ui = self.get()) ui->SetTimer(stage, difficulty, time);
    });
  }
}

void StartChallengeUI::SetUI() {
  engine::Handle<StartChallengeUI> self(this);
  if (auto* b = CloseButton.get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([self] {
      StartChallengeUI* ui = self.get();
      if (!ui) return;
      ui->sound();
      if (auto* player = ui->gameObject()->GetComponent<AnimationPlayer>()) player->Play("popupoutro");
      ui->close();
    });
  }
  setText(std::string(StartButtonPath) + "/Label", localize("Start"));
}

void StartChallengeUI::fillConditions() {
  engine::GameObject* content = gameObject()->Find(ContentPath);
  engine::GameObject* original = gm ? gm->uiutil().LoadPrefabOnly(ChallengeStartItemPrefabPath) : nullptr;
  if (!content || !original) {
    engine::log::warning("challenge popup: no condition list or row layout \"", ChallengeStartItemPrefabPath, "\"");
    return;
  }
  datamanager* data = gm->data();
  // Conditions are cumulative: Hard shows numbers 1 to 3, Challenge adds 4 and 5. The same number
  // picks the icon name and the option text row.
  for (int32_t n = 1; n <= ConditionCount(currentDifficulty); ++n) {
    engine::GameObject* row = engine::Instantiate(*original, content, engine::InstantiateLocal::Reset);
    row->SetActive(true);
    if (icons) setSprite(row, InfoIconPath, icons->find(std::string("icon_challenge_info_") + kInfoNames[n]));
    const SOTable::ChallengOptionStringInfo* text =
        data ? data->challengeOptionString.GetChallengOptionStringInfo(n) : nullptr;
    if (!text) {
      engine::log::warning("challenge popup: no option text ", n);
      continue;
    }
    if (engine::GameObject* label = row->Find("Label"))
      if (auto* l = label->GetComponent<engine::ui::Label>()) l->setText(localize(text->descript));
  }
}

void StartChallengeUI::fillRewards() {
  struct Cell {
    const char* background;
    const char* icon;
    const char* amount;
  };
  static constexpr Cell kDna{"icon_bg_legend", "icon_dna_03", "1"};
  static constexpr Cell kGems{"icon_bg_epic", "icon_gem_03", "150"};
  std::vector<Cell> cells;
  // Two exclusions cover three variants: Normal gets only the DNA cell, Hard only the gems,
  // Challenge both.
  if (currentDifficulty != EDifficulty::Hard) cells.push_back(kDna);
  if (currentDifficulty != EDifficulty::Normal) cells.push_back(kGems);
  engine::GameObject* content = gameObject()->Find(RewardPath);
  engine::GameObject* original = gm ? gm->uiutil().LoadPrefabOnly(lobbymode::RewardItemPrefabPath) : nullptr;
  if (!content || !original) {
    engine::log::warning("challenge popup: no reward list or item layout");
    return;
  }
  for (const Cell& cell : cells) {
    engine::GameObject* item = engine::Instantiate(*original, content, engine::InstantiateLocal::Reset);
    item->SetActive(true);
    item->transform()->localScale = engine::Vector3{0.7f, 0.7f, 0.7f};
    if (icons) {
      setSprite(item, lobbymode::ItemGradePath, icons->find(cell.background));
      setSprite(item, lobbymode::ItemIconPath, icons->find(cell.icon));
    }
    if (engine::GameObject* amount = item->Find(lobbymode::ItemAmountPath))
      if (auto* l = amount->GetComponent<engine::ui::Label>()) l->setText(std::string(lobbymode::X_STRING) + cell.amount);
  }
}

// Treats a tick as a cool-down only if stage and variant both match the popup and time is above 0.
// With 90 seconds left the start button reads "01:30" and is disabled while the ad button shows; a
// matching tick of 0 puts the "Start" label back.
void StartChallengeUI::SetTimer(int32_t stageLevel, EDifficulty difficulty, int64_t time) {
  auto* start = StartButton.get();
  auto* ad = AdButton.get();
  if (stageLevel == currentStageLevel && difficulty == currentDifficulty && time > 0) {
    setText(std::string(StartButtonPath) + "/Label", CoolDownText(time));
    if (start) start->setInteractable(false);
    if (ad) ad->gameObject()->SetActive(true);
    bIsTimerOn = true;
    return;
  }
  if (stageLevel == currentStageLevel && difficulty == currentDifficulty)
    setText(std::string(StartButtonPath) + "/Label", localize("Start"));
  if (start) start->setInteractable(true);
  if (ad) ad->gameObject()->SetActive(false);
  bIsTimerOn = false;
}

void StartChallengeUI::startChallenge() {
  sound();
  engine::log::info("play challenge stage : ", currentStageLevel, " / ", VariantName(currentDifficulty));
  if (PlayerInfo* player = gm ? gm->playerinfo.get() : nullptr) {
    player->Stage.setCurrentStageLevel(currentStageLevel);
    player->Stage.CurrenfDifficulty = currentDifficulty;
  }
  // The request numbers variants one below the EDifficulty value; watchAd applies the same offset,
  // so a change here has to be made there too.
  if (requests)
    requests->PlayChallenge(currentStageLevel, static_cast<int32_t>(currentDifficulty) - 1);
  else
    engine::log::warning("challenge popup: no request path for the start");
  close();
}

void StartChallengeUI::watchAd() {
  sound();
  Rewarded* ads = gm ? gm->RewardedADs : nullptr;
  if (!ads) {
    engine::log::warning("challenge popup: no rewarded ads");
    return;
  }
  // The removal is asked for only when the ad pays; the requests outlive the popup.
  ILobbyRequests* sendTo = requests;
  // Plain copies go into the reward handler so that it does not touch the popup, which may be
  // closed before the ad pays.
  const int32_t stage = currentStageLevel;
  const int32_t variant = static_cast<int32_t>(currentDifficulty) - 1;
  ads->SetSlots(gm, {.OnRewardReceived = [sendTo, stage, variant] {
                       if (sendTo) sendTo->RemoveCoolTimeChallenge(stage, variant);
                     }});
  ads->ShowRewardedAd();
}

void StartChallengeUI::close() {
  engine::GameObject* root = gameObject();
  // The destroyed check gives a second close, such as one from a double click, no effect.
  if (!root->isDestroyed()) root->scene().Destroy(root);
}

void StartChallengeUI::OnDestroy() {
  for (auto* b : {CloseButton.get(), StartButton.get()})
    if (b) b->onClick.RemoveAllListeners();
  // ticks_ points into gamemanager, so it may be used only while that manager's event lifetime
  // still runs; at scene end the manager can go first.
  if (ticks_ && events_.alive()) ticks_->Unsubscribe(tickToken_);
  // The cool-down runs only while a popup shows it.
  if (gamemanager* manager = manager_.get()) manager->StartChallengeRecoveryTimer(0, EDifficulty::Easy, 0);
  ticks_ = nullptr;
}
