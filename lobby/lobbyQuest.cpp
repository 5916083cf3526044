// The quest popup: daily and weekly quests and achievements in three tabs, claims one by one
// or a tab at once, the trophy gauges with their reward boxes, the reset timers, "move to"
// and the server's answers to all of it.
#include <cmath>
#include <string>
#include <vector>

#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "lobby/EnergyPurchaseUI.h"
#include "lobby/lobbymode.h"
#include "ui/AnimationPlayer.h"

namespace {

using QuestUnit = S_InitializeDatas2::QuestUnit;

constexpr float kTrophyScale = 100.0f;  // the trophy gauges run to 100

// The node paths of one tab, relative to the popup. Wiring, tab switching, list filling and red
// dots all loop over kTabs, so a path is changed in one place.
struct QuestTab {
  EQuestType type;
  const char* panel;
  const char* content;
  const char* selected;
  const char* unselected;
  const char* button;  // the tab button below its selected and unselected nodes
  const char* acquireAll;
};

// The order matters: SetQuestNotification pairs entries 0, 1 and 2 with the daily, weekly and
// achievement flags by position.
constexpr QuestTab kTabs[] = {
    {EQuestType::Daily, lobbymode::DailyPanelPath, lobbymode::DailyContentPath, lobbymode::DailyTabSelectedPath,
     lobbymode::DailyTabUnselectedPath, "btn_daily", lobbymode::DailyAcquireAllButtonPath},
    {EQuestType::Weekly, lobbymode::WeeklyPanelPath, lobbymode::WeeklyContentPath, lobbymode::WeeklyTabSelectedPath,
     lobbymode::WeeklyTabUnselectedPath, "btn_weekly", lobbymode::WeeklyAcquireAllButtonPath},
    {EQuestType::Achievements, lobbymode::AchievementsPanelPath, lobbymode::AchievementsContentPath,
     lobbymode::AchievementsTabSelctedPath, lobbymode::AchievementsTabUnselectedPath, "btn_achievements",
     lobbymode::AchievementsAcquireAllButtonPath},
};

// Takes the raw number a quest unit carries. The result points into the constant table and stays
// valid; an unknown type gives null, and SetQuestInfo then leaves that quest out of the lists.
const QuestTab* tabOf(int32_t type) {
  for (const QuestTab& tab : kTabs)
    if (static_cast<int32_t>(tab.type) == type) return &tab;
  return nullptr;
}

engine::ui::Button* buttonAt(engine::GameObject* n) { return n ? n->GetComponent<engine::ui::Button>() : nullptr; }

void setFill(engine::GameObject* n, float amount) {
  auto* image = n ? n->GetComponent<engine::ui::Image>() : nullptr;
  // NaN or infinity empties the gauge. Finite values go through as they are, including those above
  // 1.
  if (image) image->setFillAmount(std::isfinite(amount) ? amount : 0.0f);
}

// Continuing behind the inserted text keeps the loop finite even if the replacement contains the
// marker. The marker itself must not be empty, since an empty string matches at every position.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The answer's boxes copied onto the stored boxes of the same threshold; others are skipped.
template <class Box>
void updateBoxes(std::vector<Box>& stored, const std::vector<S_QuestRewardGet::RewardBox>& answer) {
  // Only the collected flag changes; the reward contents of a stored box are kept. The break means
  // that with duplicate thresholds just the first stored box is updated.
  for (const auto& box : answer)
    for (Box& mine : stored)
      if (mine.trophy == box.trophy) {
        mine.trophy = box.trophy;
        mine.isGet = box.isGet;
        break;
      }
}

}  // namespace

// ---------------------------------------------------------------- claim flags and opening

void lobbymode::SetQuestClaimStatus() {
  // All four flags are rebuilt from the stored quests, so a claim that has been collected since
  // the last call switches its flag off again.
  bCanClaimQuestRewards = bIsDailyQuestComplete = bIsWeeklyQuestComplete = bIsAchievementsQuestComplete = false;
  for (const QuestUnit& unit : gm_.QuestUnits) {
    if (!QuestClaimable(unit)) continue;
    switch (unit.type) {
      case static_cast<int32_t>(EQuestType::Daily): bIsDailyQuestComplete = true; break;
      case static_cast<int32_t>(EQuestType::Weekly): bIsWeeklyQuestComplete = true; break;
      case static_cast<int32_t>(EQuestType::Achievements): bIsAchievementsQuestComplete = true; break;
      default: engine::log::warning("Quest Type Error: quest ", unit.qId, " has type ", unit.type); break;
    }
    // Reached for an unknown type as well: the switch picks the tab flag, while this one says that
    // something is claimable at all.
    bCanClaimQuestRewards = true;
  }
}

void lobbymode::OpenQuests() {
  buttonSound();
  if (engine::GameObject* quests = openClipPopup(PopUpQuestPrefabPath, "popupintro2")) SetQuestUI(quests);
}

// Stores the popup, wires it once, then draws it from the quests gm_ already holds; the QuestCheck
// request does not hold up the drawing. questPopup must be set before SetQuestInfo and
// SetQuestDefaultTab, which both return without it.
void lobbymode::SetQuestUI(engine::GameObject* quests) {
  if (!quests) return;
  if (requests_) requests_->QuestCheck();
  gm_.PlaySfx(ESfxType::PopUpOpen);
  questPopup = quests;
  auto find = [&](const std::string& path) { return buttonAt(node(quests, path)); };
  CloseButton = find(CloseButtonPath);
  DailyTabSelectedButton = find(std::string(DailyTabSelectedPath) + "/btn_daily");
  DailyTabUnselectedButton = find(std::string(DailyTabUnselectedPath) + "/btn_daily");
  WeeklyTabSelectedButton = find(std::string(WeeklyTabSelectedPath) + "/btn_weekly");
  WeeklyTabUnselectedButton = find(std::string(WeeklyTabUnselectedPath) + "/btn_weekly");
  AchievementsTabSelectedButton = find(std::string(AchievementsTabSelctedPath) + "/btn_achievements");
  AchievementsTabUnselectedButton = find(std::string(AchievementsTabUnselectedPath) + "/btn_achievements");
  DailyAcquireAllButton = find(DailyAcquireAllButtonPath);
  WeeklyAcquireAllButton = find(WeeklyAcquireAllButtonPath);
  AchievementsAcquireAllButton = find(AchievementsAcquireAllButtonPath);
  // The tab loop below still wires this button, and SetQuestNotification still sets its
  // interactable state, but neither makes it visible again.
  if (engine::ui::Button* hidden = AchievementsAcquireAllButton.get()) hidden->gameObject()->SetActive(false);

  engine::Handle<engine::GameObject> handle(quests);
  wireButton(quests, CloseButtonPath, [this, handle] {
    buttonSound();
    closeClipPopup(handle.get());
  });
  for (const QuestTab& tab : kTabs) {
    const EQuestType type = tab.type;
    // Only the unselected face gets a handler, because the selected one belongs to the tab already
    // showing.
    wireButton(quests, (std::string(tab.unselected) + "/" + tab.button).c_str(), [this, type] {
      buttonSound();
      SetQuestDefaultTab(type);
    });
    wireButton(quests, tab.acquireAll, [this, type] {
      buttonSound();
      if (requests_) requests_->QuestRewardAll(type);
    });
  }
  // Must precede the tab choice, since it computes the completion flags tested below.
  SetQuestInfo();
  SetQuestDefaultTab(EQuestType::Daily);
  // Each later call overrides the earlier one, so the order is a rising priority. If weekly and
  // achievements both have claims, weekly ends up open; a daily claim beats both, and with no
  // claims the daily tab stays.
  if (bIsAchievementsQuestComplete) SetQuestDefaultTab(EQuestType::Achievements);
  if (bIsWeeklyQuestComplete) SetQuestDefaultTab(EQuestType::Weekly);
  if (bIsDailyQuestComplete) SetQuestDefaultTab(EQuestType::Daily);
}

void lobbymode::SetQuestDefaultTab(EQuestType type) {
  engine::GameObject* quests = questPopup.get();
  if (!quests) return;
  const char* title = type == EQuestType::Daily ? "DAILY QUEST" : type == EQuestType::Weekly ? "WEEKLY QUEST" : "ACHIEVEMENTS";
  setLabel(quests, std::string(QuestTitlePath) + "/Label", localize(title));
  // Any other value shows the achievements, as the title does.
  const EQuestType shown = type == EQuestType::Daily || type == EQuestType::Weekly ? type : EQuestType::Achievements;
  // Every tab is set on each call, so exactly one panel is left active whatever was showing
  // before.
  for (const QuestTab& tab : kTabs) {
    const bool chosen = tab.type == shown;
    setActive(quests, tab.selected, chosen);
    setActive(quests, tab.panel, chosen);
    setActive(quests, tab.unselected, !chosen);
  }
}

// ---------------------------------------------------------------- the lists

void lobbymode::SetQuestInfo() {
  // Comes before the popup check so that the claim flags follow the stored quests even while the
  // popup is closed. The server answers below rely on this when they end with SetQuestInfo.
  SetQuestClaimStatus();
  engine::GameObject* quests = questPopup.get();
  if (!quests) return;
  // The rows are rebuilt from scratch on every call. As in the patrol list, the forward index
  // needs Destroy to leave the child list in place during the loop.
  for (const QuestTab& tab : kTabs)
    if (engine::GameObject* content = node(quests, tab.content))
      for (int i = 0; i < content->childCount(); ++i) content->scene().Destroy(content->child(i));
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(QuestItemPrefabPath);
  if (!original) {
    engine::log::warning("lobby: no quest row layout \"", QuestItemPrefabPath, "\"");
    return;
  }
  datamanager* data = gm_.data();
  for (const QuestUnit& unit : gm_.QuestUnits) {
    const QuestTab* tab = tabOf(unit.type);
    engine::GameObject* content = tab ? node(quests, tab->content) : nullptr;
    if (!content) continue;  // another type is listed in no tab
    engine::GameObject* row = engine::Instantiate(*original, content, engine::InstantiateLocal::Reset);
    row->SetActive(true);
    row->setName(std::to_string(unit.qId));
    row->transform()->localScale = engine::Vector3{1, 1, 1};

    // Achievements pay gems, the other two tabs trophies. The same kind selects both background
    // and icon.
    const auto kind = static_cast<int32_t>(tab->type == EQuestType::Achievements ? RewardType::GEM : RewardType::TROPHY);
    setRewardItem(row, getRewardBgIcon(kind, 0, 0), getRewardIcon(kind, 0), unit.qReward);
    setLabel(row, ItemAmountPath, std::to_string(unit.qReward));

    if (unit.qGoalValue <= 0) engine::log::warning("quest ", unit.qId, ": goal ", unit.qGoalValue, "; shown full");
    // The casts keep the fraction: 3 of 10 fills 0.3, where integer division would give 0. A goal
    // of zero or less skips the division and shows a full gauge.
    setFill(node(row, "content/gauge/bg/fill"),
            unit.qGoalValue > 0 ? static_cast<float>(unit.qValue) / static_cast<float>(unit.qGoalValue) : 1.0f);
    setLabel(row, "content/gauge/current/Label", std::to_string(unit.qValue));
    setLabel(row, "content/gauge/achieve/Label", std::to_string(unit.qGoalValue));

    // A quest without text is still listed and can be claimed; its description is blank and its
    // move type becomes Default, which leads nowhere.
    const SOTable::QuestString* text = data ? data->queststring.GetQuestString(unit.qId) : nullptr;
    if (text) {
      // The number goes in after translation, so the text handed to localize is the stored one
      // with its marker intact.
      setLabel(row, "content/Label", replaceAll(localize(text->descript), "<0>", std::to_string(unit.qGoalValue)));
    } else {
      engine::log::warning("quest ", unit.qId, ": no quest text; no text and no move-to");
      setLabel(row, "content/Label", "");
    }

    // An unfinished quest offers the move button. A finished one shows either the acquire button
    // or, once collected, the check mark.
    if (unit.qValue < unit.qGoalValue) {
      setActive(row, "btn_move", true);
      setActive(row, "btn_acquire", false);
    } else {
      // Replaces the value written above, so progress past the goal reads as the goal: 12 of 10 is
      // shown as 10 of 10.
      setLabel(row, "content/gauge/current/Label", std::to_string(unit.qGoalValue));
      setActive(row, "btn_move", false);
      setActive(row, "image_check", unit.isGet);
      setActive(row, "btn_acquire", !unit.isGet);
    }
    const SOTable::QuestString::eType moveTo = text ? text->type : SOTable::QuestString::eType::Default;
    engine::Handle<engine::GameObject> handle(quests);
    wireButton(row, "btn_move", [this, moveTo, handle] {
      buttonSound();
      OnQuestMoveTo(moveTo);
      // The handle names the quest popup alone, so a patrol or energy popup that the move has just
      // opened stays on screen.
      if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
    });
    const EQuestType type = tab->type;
    // Copied by value because the handler runs later, when the quest list behind the loop
    // reference may have changed.
    const int32_t qId = unit.qId;
    wireButton(row, "btn_acquire", [this, type, qId] {
      buttonSound();
      if (requests_) requests_->QuestComplete(type, qId);
    });
  }
  // Comes last because it passes on the claim flags computed at the top to the red dots and
  // acquire-all buttons.
  RefreshQuestUI();
}

// ---------------------------------------------------------------- trophies, boxes and timers

std::string lobbymode::DailyQuestTimeText(std::chrono::system_clock::time_point now) const {
  const LobbyTime t = lobbyTime(now);
  return TwoDigits(HoursLeft(t.hour)) + localize("h") + " " + TwoDigits(MinutesLeft(t.minute)) + localize("m");
}

std::string lobbymode::WeeklyQuestTimeText(std::chrono::system_clock::time_point now) const {
  const LobbyTime t = lobbyTime(now);
  // Puts the days in front of the daily text, so for the same moment both timers agree on hours
  // and minutes.
  return TwoDigits(DaysLeft(t.weekday)) + localize("d") + " " + DailyQuestTimeText(now);
}

// Redraws trophies, boxes, red dots and timers from stored state. It does not recompute the claim
// flags, so after a change to the quests call SetQuestInfo, which does that and ends here.
void lobbymode::RefreshQuestUI() {
  engine::GameObject* quests = questPopup.get();
  if (!quests) return;
  setLabel(quests, "panel/content/daily/trophy/Star_icon/Label", std::to_string(gm_.DailyTrophy));
  setLabel(quests, "panel/content/weekly/trophy/Star_icon/Label", std::to_string(gm_.WeeklyTrophy));
  // 50 trophies fill half the gauge.
  setFill(node(quests, "panel/content/daily/trophy/gauge/bg/fill"), static_cast<float>(gm_.DailyTrophy) / kTrophyScale);
  setFill(node(quests, "panel/content/weekly/trophy/gauge/bg/fill"),
          static_cast<float>(gm_.WeeklyTrophy) / kTrophyScale);

  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(QuestRewardBoxPrefabPath);
  // The boxes are about to be destroyed together with their bubbles, so the remembered bubble is
  // dropped first.
  questBubble = nullptr;
  // The list is a generic parameter so that the daily and weekly boxes share this code. Old boxes
  // are removed before the layout check, so a missing layout leaves the row empty.
  auto boxes = [&](const char* panel, EQuestType type, int32_t trophies, const auto& list) {
    engine::GameObject* rewards = node(quests, std::string(panel) + "/trophy/rewards");
    if (!rewards) return;
    for (int i = 0; i < rewards->childCount(); ++i) rewards->scene().Destroy(rewards->child(i));
    if (!original) return;
    for (const auto& box : list) {
      engine::GameObject* item = engine::Instantiate(*original, rewards, engine::InstantiateLocal::Reset);
      item->SetActive(true);
      item->transform()->localScale = engine::Vector3{1, 1, 1};
      setLabel(item, "btn_Box/Label", std::to_string(box.trophy));
      fillRewards(node(item, "Tool_Popup/Btn_Group"), box.rewards);
      engine::GameObject* dot = node(item, "btn_Box/RedDot");
      // The dot marks a box that can be collected: with 60 trophies the box at 40 lights up and
      // the one at 80 does not. A box already collected has it switched off again below.
      if (dot) dot->SetActive(trophies >= box.trophy);
      if (box.isGet) {
        if (dot) dot->SetActive(false);
        setActive(item, "btn_Box/On_Box", true);
      } else {
        setActive(item, "btn_Box/On_Box", false);
      }
      // These items are replaced at each refresh, so the click handler keeps handles and looks the
      // nodes up when it runs.
      engine::Handle<engine::GameObject> redDot(dot), bubble(node(item, "Tool_Popup")), root(quests);
      const int32_t trophy = box.trophy;
      wireButton(item, "btn_Box", [this, redDot, bubble, root, type, trophy] {
        buttonSound();
        // The dot's state at the moment of the click decides what happens. Lit, the box is
        // requested from the server; otherwise the click just opens the bubble with its contents.
        if (redDot && redDot->activeSelf()) {
          if (requests_) requests_->QuestRewardBox(type, trophy);
          return;
        }
        if (engine::GameObject* open = bubble.get()) open->SetActive(true);
        // Remembered so that the popup-wide close button, switched on in the next line, knows
        // which bubble to hide. That button then switches itself off.
        questBubble = bubble;
        setActive(root.get(), QuestBubbleCloseButtonPath, true);
      });
    }
  };
  if (!original) engine::log::warning("lobby: no reward box layout \"", QuestRewardBoxPrefabPath, "\"");
  boxes(DailyPanelPath, EQuestType::Daily, gm_.DailyTrophy, gm_.DailyQuestrewards);
  boxes(WeeklyPanelPath, EQuestType::Weekly, gm_.WeeklyTrophy, gm_.WeeklyQuestrewards);

  engine::Handle<engine::GameObject> root(quests);
  wireButton(quests, QuestBubbleCloseButtonPath, [this, root] {
    buttonSound();
    if (engine::GameObject* open = questBubble.get()) open->SetActive(false);
    setActive(root.get(), QuestBubbleCloseButtonPath, false);
  });
  SetQuestNotification();
  // Both timers share one reading of the clock, so a minute passing between the two labels cannot
  // make them disagree.
  const auto now = utcNow();
  setLabel(quests, std::string(DailyTimePath) + "/Label", DailyQuestTimeText(now));
  setLabel(quests, std::string(WeeklyTimePath) + "/Label", WeeklyQuestTimeText(now));
}

void lobbymode::SetQuestNotification() {
  engine::GameObject* quests = questPopup.get();
  if (!quests) return;
  const std::pair<const QuestTab&, bool> states[] = {
      {kTabs[0], bIsDailyQuestComplete}, {kTabs[1], bIsWeeklyQuestComplete}, {kTabs[2], bIsAchievementsQuestComplete}};
  for (const auto& [tab, claimable] : states) {
    if (engine::ui::Button* all = buttonAt(node(quests, tab.acquireAll))) all->setInteractable(claimable);
    // Both faces of the tab get the dot, since SetQuestDefaultTab shows one or the other and must
    // not lose the mark when switching.
    for (const char* side : {tab.selected, tab.unselected})
      setActive(quests, std::string(side) + "/" + tab.button + "/red_dot", claimable);
  }
}

// ---------------------------------------------------------------- move to

void lobbymode::OnQuestMoveTo(SOTable::QuestString::eType type) {
  using T = SOTable::QuestString::eType;
  // The page value is used directly as the tab index, so ELobbyPage must follow the pager's tab
  // order. Without a pager the call does nothing.
  auto page = [this](ELobbyPage p) {
    if (NestedScrollManager* pager = NM.get()) pager->TabClickWithoutVibrate(static_cast<int>(p));
  };
  switch (type) {
    case T::Home: page(ELobbyPage::Home); break;
    case T::ShopDaily: FocusToShopSection(EPDType::DAILY); break;
    case T::Weapons: page(ELobbyPage::Weapons); break;
    case T::ShopChest: FocusToShopSection(EPDType::BOX); break;
    case T::HomePatrol:
      page(ELobbyPage::Home);
      OpenPatrol();
      break;
    case T::HomeEnergy:
      page(ELobbyPage::Home);
      if (engine::GameObject* energy = openClipPopup(PopUpPurchaseEnergyPrefabPath, "popupintro")) {
        // The component is created first and given its game manager and requests right afterwards,
        // so both are assigned before this function returns.
        auto* ui = energy->AddComponent<EnergyPurchaseUI>();
        ui->gm = &gm_;
        ui->requests = requests_;
      }
      break;
    case T::WeaponsMerge:
      page(ELobbyPage::Weapons);
      mergeUI(gm_.uiutil().LoadPrefab(EquipmentMergePrefabPath));
      break;
    case T::Challenge: page(ELobbyPage::Challenge); break;
    case T::Shop: FocusToShopSection(EPDType::STARTER); break;
    case T::Dna: page(ELobbyPage::Dna); break;
    default: break;  // Default, None and any other value lead nowhere
  }
}

// Changes a single row in place, without rebuilding the lists. A null item or an inactive acquire
// button leaves the row alone, but the trophies and boxes are refreshed either way.
void lobbymode::OnCompleteQuest(EQuestType, engine::GameObject* item, int32_t) {
  if (engine::GameObject* acquire = item ? item->Find("btn_acquire") : nullptr; acquire && acquire->activeSelf()) {
    acquire->SetActive(false);
    setActive(item, "image_check", true);
  }
  RefreshQuestUI();
}

// ---------------------------------------------------------------- server answers

void lobbymode::UpdateQuest(const S_QuestAndAchieveChange& packet) {
  // Updates known quests by id. An id that is not stored is not added, and the search stops at the
  // first match.
  for (const auto& fresh : packet.questUnits) {
    for (QuestUnit& unit : gm_.QuestUnits) {
      if (unit.qId != fresh.qId) continue;
      unit.type = fresh.type;
      unit.qValue = fresh.qValue;
      unit.qGoalValue = fresh.qGoalValue;
      unit.qReward = fresh.qReward;
      unit.isGet = fresh.isGet;
      break;
    }
    if (fresh.qValue >= fresh.qGoalValue && !fresh.isGet) bCanClaimQuestRewards = true;
  }
  SetQuestInfo();
}

void lobbymode::CompleteQuest(const S_GetQuestTrophy& packet) {
  // An answer without rewards is dropped whole: no popup opens, and the trophies and quest stay as
  // they were.
  if (packet.rewards.empty()) return;
  engine::GameObject* shown = gm_.uiutil().LoadPrefab(PopUpRewardPrefabPath);
  if (shown) {
    fillRewards(node(shown, "Scroll View/Viewport/Content"), packet.rewards);
    onRewardPopupClose(shown, {});
  }
  // CurrencyTrophy is the new total, so it is assigned and not added. Trophies exist for daily and
  // weekly quests only; another type is logged, yet the quest below is still updated.
  if (packet.type == static_cast<int32_t>(EQuestType::Daily))
    gm_.DailyTrophy = packet.CurrencyTrophy;
  else if (packet.type == static_cast<int32_t>(EQuestType::Weekly))
    gm_.WeeklyTrophy = packet.CurrencyTrophy;
  else
    engine::log::warning("CompleteQuest Error: type ", packet.type);
  for (QuestUnit& unit : gm_.QuestUnits)
    if (unit.qId == packet.qId) {
      unit.type = packet.type;
      unit.isGet = packet.qHasReward;
      break;
    }
  SetQuestInfo();
}

// The answer for a single trophy box. It changes the collected flags of the boxes but neither the
// trophy totals nor the quests, and any type other than Daily is applied to the weekly boxes.
void lobbymode::ViewRewards(const S_QuestRewardGet& packet) {
  if (packet.rewards.empty()) return;
  openQuestRewards(packet.rewards);
  if (packet.type == static_cast<int32_t>(EQuestType::Daily))
    updateBoxes(gm_.DailyQuestrewards, packet.rewardBoxs);
  else
    updateBoxes(gm_.WeeklyQuestrewards, packet.rewardBoxs);
  SetQuestInfo();
}

void lobbymode::ViewRewards(const S_QuestAllRewardGet& packet) {
  if (packet.rewards.empty()) return;
  // Played here, which is why openQuestRewards is called with false further down; otherwise the
  // sound would be heard twice.
  gm_.PlayOneShot("popupopen", gm_.cameraPosition, 1.0f);
  if (packet.type == static_cast<int32_t>(EQuestType::Weekly))
    gm_.WeeklyTrophy = packet.CurrencyTrophy;
  else if (packet.type == static_cast<int32_t>(EQuestType::Daily))
    gm_.DailyTrophy = packet.CurrencyTrophy;
  else
    engine::log::warning("CompleteQuest Error: type ", packet.type);
  openQuestRewards(packet.rewards, false);
  if (packet.type == static_cast<int32_t>(EQuestType::Daily))
    updateBoxes(gm_.DailyQuestrewards, packet.rewardBoxs);
  else
    updateBoxes(gm_.WeeklyQuestrewards, packet.rewardBoxs);
  for (const auto& fresh : packet.questUnits)
    for (QuestUnit& unit : gm_.QuestUnits)
      if (unit.qId == fresh.qId) {
        // The type comes from the packet as a whole, so every quest in the answer is filed under
        // the tab that was claimed.
        unit.type = packet.type;
        unit.qValue = fresh.qValue;
        unit.qGoalValue = fresh.qGoalValue;
        unit.qReward = fresh.qtrophy;
        unit.isGet = fresh.isGet;
        break;
      }
  // Has to follow the trophy, box and quest updates, because the redraw reads all three from gm_.
  SetQuestInfo();
}

// Achievements have no trophies or boxes, so only the quests change. Their separate field names
// are mapped onto the shared quest unit, with aGem stored as the reward amount.
void lobbymode::ViewRewards(const S_AchieveRewardGet& packet) {
  if (packet.rewards.empty()) return;
  openQuestRewards(packet.rewards);
  for (const auto& fresh : packet.achieveUnits)
    for (QuestUnit& unit : gm_.QuestUnits)
      if (unit.qId == fresh.aId) {
        unit.type = static_cast<int32_t>(EQuestType::Achievements);
        unit.qValue = fresh.aValue;
        unit.qGoalValue = fresh.aGoalValue;
        unit.qReward = fresh.aGem;
        unit.isGet = fresh.isGet;
        break;
      }
  SetQuestInfo();
}

void lobbymode::openQuestRewards(const std::vector<Reward>& rewards, bool sound) {
  if (sound) gm_.PlayOneShot("popupopen", gm_.cameraPosition, 1.0f);
  engine::GameObject* shown = gm_.uiutil().LoadPrefab(PopUpRewardPrefabPath);
  // Without the layout nothing follows, including the currency request, which is tied to closing
  // the popup.
  if (!shown) return;
  fillRewards(node(shown, "Scroll View/Viewport/Content"), rewards);
  // The currency is requested when the player closes the popup, not when it opens. The callback
  // captures this, so the lobby object must outlive the popup.
  onRewardPopupClose(shown, [this] {
    if (requests_) requests_->GetCurrency();
    gm_.PlayOneShot("gemacq", gm_.cameraPosition, 1.0f);
  });
}
