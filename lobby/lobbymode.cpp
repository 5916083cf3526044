/*
 * Runs the lobby's shell: it builds the main layout and its five pages, drives them each frame and
 * takes them down again. init loads in dependency order, from layout to safe-area size to pages,
 * then sends the start-up requests and subscribes to the manager's events, which from then on
 * bring server answers to the handlers. update follows size changes, refreshes the countdowns and
 * shakes the buttons whose claim flags are set. The reward handlers share one path:
 * openRewardPopup, fillRewards, then onRewardPopupClose with the work that waits for the player's
 * tap. Layout nodes are looked up by path, and a missing one is logged and skipped, so an
 * incomplete layout costs a feature, not the lobby.
 */
#include "lobby/lobbymode.h"

#include <cmath>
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
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "lobby/LobbyClock.h"
#include "ui/AnimationPlayer.h"

namespace {

// Prefix for loading a clip; playing it takes the bare clip name.
constexpr const char* kClipFolder = "ui/Animations/";

}  // namespace

// gm is kept as a reference and must outlive the lobby. requests may be null, so each use of
// requests_ has to test it first. The subscriptions are bound to the lifetime of the manager's
// events.
lobbymode::lobbymode(gamemanager& gm, ILobbyRequests* requests)
    : gm_(gm), requests_(requests), subscriptions_(gm.eventsLifetime()) {}

// Destroys no scene objects: closing the layout and the popups is the work of release.
lobbymode::~lobbymode() = default;

// ---------------------------------------------------------------- helpers

engine::GameObject* lobbymode::node(engine::GameObject* root, const std::string& path) const {
  // A null root gives null without a log, so lookups can be chained; an empty path means the root
  // itself. A path that leads nowhere is logged with the root's name.
  if (!root) return nullptr;
  engine::GameObject* found = path.empty() ? root : root->Find(path);
  if (!found) engine::log::warning("lobby: no node \"", path, "\" under \"", root->name(), "\"");
  return found;
}

// Does nothing when the node is missing or carries no Label.
void lobbymode::setLabel(engine::GameObject* root, const std::string& path, const std::string& text) const {
  engine::GameObject* n = node(root, path);
  if (auto* label = n ? n->GetComponent<engine::ui::Label>() : nullptr) label->setText(text);
}

void lobbymode::setActive(engine::GameObject* root, const std::string& path, bool on) const {
  if (engine::GameObject* n = node(root, path)) n->SetActive(on);
}

std::string lobbymode::localize(const std::string& key) const { return ExtensionMethod::Localize(gm_.scene(), key); }

void lobbymode::buttonSound() const { gm_.PlaySfx(ESfxType::ButtonSelect); }

void lobbymode::print(const std::string& log) { engine::log::info(log); }


// Binds one action to the button at path. Existing listeners are removed first, so wiring the same
// button again replaces its action instead of running both. The listener holds a token of life_,
// because the button belongs to the scene and can outlast the lobby object that the action usually
// captures.
void lobbymode::wireButton(engine::GameObject* root, const char* path, std::function<void()> action) {
  engine::GameObject* n = node(root, path);
  auto* button = n ? n->GetComponent<engine::ui::Button>() : nullptr;
  if (!button) {
    if (n) engine::log::warning("lobby: \"", path, "\" is not a button");
    return;
  }
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([alive = life_.token(), action = std::move(action)] {
    if (alive.alive()) action();
  });
}

// Opens a popup whose closing is animated too: the outro is loaded here because closeClipPopup
// plays it by name. Returns null when the layout cannot be loaded.
engine::GameObject* lobbymode::openClipPopup(const char* path, const char* intro) {
  engine::GameObject* popup = gm_.uiutil().LoadPrefab(path);
  if (!popup) return nullptr;
  auto* player = popup->AddComponent<AnimationPlayer>();
  player->Load(std::string(kClipFolder) + intro);
  player->Load(std::string(kClipFolder) + "popupoutro");
  player->Play(intro);
  return popup;
}

void lobbymode::closeClipPopup(engine::GameObject* popup) {
  if (!popup || popup->isDestroyed()) return;
  if (auto* player = popup->GetComponent<AnimationPlayer>()) player->Play("popupoutro");
  // The delay of one second leaves the outro time to show. A popup without a player is destroyed
  // after the same delay.
  popup->scene().Destroy(popup, 1.0f);
}

// ---------------------------------------------------------------- start-up

void lobbymode::init() {
  // The order below matters. The main layout must exist before the pages, which are parented
  // inside it, and the safe area must be read before loadPages, which sizes the pages from it.
  // Icons load before the screens that look them up.
  gameprocess::init();
  if (ExtensionMethod* texts = ExtensionMethod::of(gm_.scene())) texts->clearLocalizeDic();
  gm_.PlayBgm("lobby");
  LoadIcons();
  MainUI = gm_.uiutil().LoadPrefab(_mainUIPrefabPath);
  if (engine::GameObject* main = MainUI.get()) {
    NM = main->GetComponent<NestedScrollManager>();
    if (NestedScrollManager* pager = NM.get()) {
      pager->gm = &gm_;
      // The pager is a component of the layout, not of this object, so its callback checks the
      // token before touching the lobby. Entering a page other than challenge or DNA needs no
      // focusing.
      pager->onPageEntered = [alive = life_.token(), this](int page) {
        if (!alive.alive()) return;
        if (page == static_cast<int>(ELobbyPage::Challenge)) FocusToChallengeSection();
        if (page == static_cast<int>(ELobbyPage::Dna)) FocusToDnaSection();
      };
    } else {
      engine::log::warning("lobby: the main layout has no pager");
    }
  }
  // The day of the last daily check is kept in memory, so dailyCheck can compare on each frame
  // without reading the settings.
  if (StoredSettings* stored = gm_.storedSettings()) lastExecutedDate = stored->LastExecutedDate();
  readSafeArea();
  loadPages();
  SetTopUI();
  // Without a request path the lobby still builds its screens; the start-up requests are skipped.
  if (requests_) {
    requests_->GetWearEquip();
    requests_->ExpectPatrol(EPatrolExpectType::Normal);
    requests_->StartServerChecker();
  }
  // The same condition as QuestClaimable: with a goal of 5, a value of 5 that is not yet taken
  // raises the flag. This flag and the stage flag below start the button shaking in runSways.
  for (const auto& unit : gm_.QuestUnits)
    if (unit.qValue >= unit.qGoalValue && !unit.isGet) bCanClaimQuestRewards = true;
  // A state of 1 counts as a reward waiting to be claimed.
  for (const auto& info : *gm_.StageRewardInfos())
    if (info.state == 1) bCanClaimStageRewards = true;
  if (requests_) requests_->MailList();
  subscribeAll();
  // Both calls come after subscribeAll, so events raised by the actions they run find the lobby's
  // handlers in place.
  gm_.ProcessUnlockStageActions();
  gm_.ProcessLevelUpActions();
  // The tutorial script of the current step; the tutorial's interpreter fills these in.
  if (gm_.playerStep >= 0) {
    // startTutorial is set from outside and may be empty; calling an empty std::function would
    // throw. A negative step means no tutorial at all.
    if (startTutorial)
      startTutorial(gm_.playerStep);
    else
      engine::log::info("lobby: no tutorial script for step ", gm_.playerStep);
  }
  if (!requests_) engine::log::warning("lobby: no request path; requests are dropped");
}

// Takes the size that placePage and placeContent work from. When the node is missing, the previous
// size stays, which is 0 by 0 at first.
void lobbymode::readSafeArea() {
  engine::GameObject* area = MainUI ? MainUI->Find("SafeArena") : nullptr;
  auto* rect = area ? engine::ui::RectTransform::of(area) : nullptr;
  if (!rect) {
    engine::log::warning("lobby: no \"SafeArena\" in the main layout");
    return;
  }
  safeWidth = rect->width();
  safeHeight = rect->height();
  engine::log::info("SafeArena:", safeWidth, " ", safeHeight);
}

// Loads the pages in pager order, so the index is both the place on the strip and the case that
// fills the page. A page that fails to load leaves an empty handle and a gap: the others keep
// their places because positions come from the index.
void lobbymode::loadPages() {
  for (size_t i = 0; i < pages.size(); ++i) {
    engine::GameObject* page = gm_.uiutil().LoadPrefab(pages[i], lobbyPagePath);
    pageObj[i] = page;
    if (!page) {
      engine::log::warning("lobby: page \"", pages[i], "\" not placed");
      continue;
    }
    // The page is stored and sized before its screen is filled; SetWeaponsUI gets no page
    // argument, unlike the other cases.
    placePage(i);
    switch (i) {
      case 0: SetShopUI(page, 0); break;
      case 1: SetWeaponsUI(); break;
      case 2: SetHomeUI(page); break;
      case 3: SetChallengeUI(page); break;
      default: SetDnaUI(page); break;
    }
  }
  placeContent();
}

void lobbymode::placePage(size_t i) {
  // Side by side along the scroll view's content, one safe-area width each.
  engine::GameObject* page = pageObj[i].get();
  // Anchors and pivot sit at the top left, so the size delta is the page's size and x counts from
  // the strip's left edge. With a safe area of 1080 by 1920, page 2 lies at x = 2160 and measures
  // 1080 by 1607.
  if (auto* rect = page ? engine::ui::RectTransform::of(page) : nullptr) {
    rect->setAnchors({0, 1}, {0, 1});
    rect->setPivot({0, 1});
    rect->setSizeDelta({safeWidth, safeHeight - kPageHeightMargin});
    rect->setAnchoredPosition({safeWidth * static_cast<float>(i), 0});
  }
}

// Makes the scrolled strip as wide as its five pages, 5400 for a safe width of 1080, and keeps its
// height.
void lobbymode::placeContent() {
  if (engine::GameObject* content = MainUI ? MainUI->Find("SafeArena/Viewport/Content") : nullptr)
    if (auto* rect = engine::ui::RectTransform::of(content))
      rect->setSizeDelta({safeWidth * static_cast<float>(pages.size()), rect->sizeDelta().y});
}

void lobbymode::followSafeArea() {
  // The root's size may be known only once the UI has laid out its first frame (or the
  // window changed): the pages follow the safe area then.
  engine::GameObject* area = MainUI ? MainUI->Find("SafeArena") : nullptr;
  auto* rect = area ? engine::ui::RectTransform::of(area) : nullptr;
  // The usual exit on each frame: nothing moves while the size equals the one last read.
  if (!rect || (rect->width() == safeWidth && rect->height() == safeHeight)) return;
  // The new size has to be read first, since both placing calls use safeWidth.
  readSafeArea();
  for (size_t i = 0; i < pages.size(); ++i) placePage(i);
  placeContent();
  // The content changed under the scroll position: back to the page the pager shows.
  auto* scroll = MainUI->GetComponent<engine::ui::ScrollRect>();
  NestedScrollManager* pager = NM.get();
  engine::ui::Scrollbar* bar = pager ? pager->scrollBar.get() : nullptr;
  // A missing pager also leaves bar null, so isDrag is read only when there is a pager. During a
  // drag the position is left to the player's finger.
  if (!scroll || !bar || pager->isDrag) return;
  // The bar is set without notifying its listeners, as this is a correction and not a scroll by
  // the player.
  bar->SetValueWithoutNotify(pager->targetPos);
  scroll->setHorizontalNormalizedPosition(pager->targetPos);
}

void lobbymode::LoadIcons() { icons.Load(engine::Engine::of(gm_.scene())->resources); }

// The handlers capture this without a token, so they must be gone before the lobby is; release
// clears them.
void lobbymode::subscribeAll() {
  // The order matters: a currency change redraws the top bar before the shop and the slots,
  // and a stage reward updates the stage select before its popup opens.
  subscriptions_.Add(gm_.OnSwitchTopUIOneParam, [this](bool dna) { SwitchTopUI(dna); });
  subscriptions_.Add(gm_.OnCurrencyChanged, [this] { RefreshTopUI(); });
  subscriptions_.Add(gm_.OnCurrencyChanged, [this] { RefreshShopAllUI(); });
  subscriptions_.Add(gm_.OnCurrencyChanged, [this] { RefreshParts(); });
  subscriptions_.Add(gm_.OnEnergyChanged, [this] { RefreshTopUI(); });
  subscriptions_.Add(gm_.OnEnergyAcquiredOneParam, [this](int32_t amount) { OnEnergyAcquired(amount); });
  subscriptions_.Add(gm_.OnInsufficientButtonClickedOneParam, [this](EPDType type) { FocusToShopSection(type); });
  subscriptions_.Add(gm_.OnLevelChanged, [this] { RefreshTopUI(); });
  subscriptions_.Add(gm_.OnLevelChangedOneParam, [this](const S_LevelUpReward& p) { OnLevelUp(p); });
  subscriptions_.Add(gm_.OnPatrolOneParam, [this](const S_Patrol& p) { SetReward(p); });
  subscriptions_.Add(gm_.OnPatrolTwoParams, [this](int64_t full, int64_t one) { SetTime(full, one); });
  subscriptions_.Add(gm_.OnPatrolRewardOneParam, [this](const S_PatrolReward& p) { OnPatrolRewardAcquired(p); });
  subscriptions_.Add(gm_.OnDailyRewardsChanged, [this] { RefreshDailyRewardsUI(); });
  subscriptions_.Add(gm_.OnStageRewardOneParam, [this](const S_StageRewardGet& p) { SetStageInfo(p); });
  subscriptions_.Add(gm_.OnEquippedOneParam, [this](int32_t position) { SetEquipmentActivation(position); });
  subscriptions_.Add(gm_.OnEquipmentChanged, [this] { SetWeaponsUI(); });
  subscriptions_.Add(gm_.OnEquipmentLevelDownOneParam, [this](const S_ResetExpected& p) { SetEquipmentLevelDownUI(p); });
  subscriptions_.Add(gm_.OnEquipmentLevelDownRewardOneParam, [this](const S_ResetEquip& p) { OnResetRewardAcquired(p); });
  subscriptions_.Add(gm_.OnDnaUnlocked, [this] { RefreshParts(); });
  subscriptions_.Add(gm_.OnStageSelected, [this] { SetStageUI(); });
  subscriptions_.Add(gm_.OnStageRewardOneParam, [this](const S_StageRewardGet& p) { OnStageRewardAcquired(p); });
  subscriptions_.Add(gm_.OnMailListOneParam, [this](const S_MailList& p) { SetMailInfo(p); });
  subscriptions_.Add(gm_.OnMailRewardOneParam, [this](const S_GetMailReward& p) { OnMailRewardAcquired(p); });
}

// ---------------------------------------------------------------- the frame

void lobbymode::update() {
  if (++frames_ == 1) engine::log::info("lobby: first frame");
  // Runs before the rest of the frame, so later steps see pages already placed for the current
  // size.
  followSafeArea();
  runCountdowns();
  const float dt = engine::Engine::of(gm_.scene())->clock.deltaTime();
  // Set only while a merge presentation needs frames; an empty function must not be called.
  if (mergeAnimation) mergeAnimation(dt);
  runSways(dt);
  if (processTutorial) processTutorial();
}

void lobbymode::runCountdowns() {
  // The chest timers count as a pair: one without the other is treated as no chest timer.
  if (!dailyTimer && !(commonChestTimer && premiumChestTimer)) return;
  // One clock reading serves the whole call, so texts and daily check agree even at a minute's
  // edge.
  const LobbyTime now = lobbyTime(utcNow());
  // The texts change once a minute: they are built again only then (or for new labels).
  const int64_t shown = (static_cast<int64_t>(now.weekday) * 24 + now.hour) * 60 + now.minute;
  // Weekday, hour and minute are folded into one number: weekday 2 at 13:05 gives (2 * 24 + 13) *
  // 60 + 5 = 3665. The labels are compared by address too, because a rebuilt shop page has new
  // labels that still need their text within the same minute. The initial -1 matches no minute, so
  // the first call writes the texts.
  const bool same = shown == countdownShown_ && dailyTimer.get() == countdownLabels_[0] &&
                    commonChestTimer.get() == countdownLabels_[1] && premiumChestTimer.get() == countdownLabels_[2];
  countdownShown_ = shown;
  countdownLabels_ = {dailyTimer.get(), commonChestTimer.get(), premiumChestTimer.get()};
  if (same) {
    // The daily check runs even when the texts stay, since the due state depends on more than the
    // minute shown.
    dailyCheck(now);
    return;
  }
  const std::string hours = TwoDigits(HoursLeft(now.hour));
  const std::string minutes = TwoDigits(MinutesLeft(now.minute));
  if (engine::ui::Label* daily = dailyTimer.get())
    daily->setText("<color=#eeff00>" + hours + "</color>" + localize("h") + " <color=#eeff00>" + minutes +
                   "</color>" + localize("m"));
  engine::ui::Label* common = commonChestTimer.get();
  engine::ui::Label* premium = premiumChestTimer.get();
  // Leaving here skips dailyCheck, which would do nothing without both labels anyway.
  if (!common || !premium) return;
  // The common chest counts down in hours and minutes, the premium chest in days and hours, so the
  // hours fill <0> in one pattern and <1> in the other.
  common->setText(FillPattern(localize("FREE TIMER: <0>H <1>M"), hours, minutes));
  premium->setText(FillPattern(localize("FREE TIMER: <0>D <1>H"), std::to_string(DaysLeft(now.weekday)), hours));
  dailyCheck(now);
}

// Grants the daily rewards flag when DailyRewardsDue says so, and only while the shop's chest
// timers exist.
void lobbymode::dailyCheck(const LobbyTime& now) {
  if (!commonChestTimer || !premiumChestTimer) return;
  if (DailyRewardsDue(gm_.bCanGetDailyRewards, now, lastExecutedDate)) {
    gm_.bCanGetDailyRewards = true;
    // The date goes to both places: later frames compare with the field, and the next init reads
    // the stored value.
    if (StoredSettings* stored = gm_.storedSettings()) stored->SetLastExecutedDate(now.date);
    lastExecutedDate = now.date;
  }
}

// One step of a shake followed by a rest. The tilt is applied until the clock reaches kSwayShake,
// then the target stands upright until the period ends and the clock restarts. With a period of 2
// seconds that is about 0.2 seconds of shaking and 1.8 of rest. Only the z angle changes. The
// caller owns the clock, so each button keeps its own rhythm.
void lobbymode::sway(engine::GameObject* target, float& clock, float period, float tilt, float dt) {
  if (!target) return;
  engine::Transform* t = target->transform();
  const engine::Vector3 euler = t->eulerAngles();
  t->setEulerAngles({euler.x, euler.y, tilt});
  clock += dt;
  if (clock >= kSwayShake) t->setEulerAngles({euler.x, euler.y, 0});
  if (clock >= period) clock = 0;
}

void lobbymode::runSways(float dt) {
  auto object = [](const engine::Handle<engine::ui::Button>& b) { return b ? b->gameObject() : nullptr; };
  // The patrol button starts to shake after six hours of patrol. The direction flips on each
  // frame, which makes the tilt alternate between 1.5 and -1.5 degrees.
  if (elapsedMinutes >= 360.0) {
    sway(object(PatrolButton), patrolAnimationTime, 2.0f, swayDirection ? 1.5f : -1.5f, dt);
    swayDirection = !swayDirection;
  }
  if (bCanClaimQuestRewards) {
    engine::GameObject* quest = object(QuestButton);
    // The quest button's parent is tilted, not the button itself. The direction comes from the
    // clock instead of a flag: -0.5 degrees for the first 0.1 seconds, then 0.5 until the shake
    // ends.
    sway(quest ? quest->parent() : nullptr, questAnimationTime, 2.0f, questAnimationTime < 0.1f ? -0.5f : 0.5f, dt);
  }
  if (bCanClaimMailRewards) {
    sway(object(MailButton), mailAnimationTime, 3.0f, mailSwayDirection ? 1.5f : -1.5f, dt);
    mailSwayDirection = !mailSwayDirection;
  }
  if (bCanClaimStageRewards) {
    sway(object(StageButton), stageAnimationTime, 5.0f, stageSwayDirection ? -0.5f : 0.5f, dt);
    stageSwayDirection = !stageSwayDirection;
  }
}

// ---------------------------------------------------------------- shutdown

void lobbymode::release() {
  // The subscriptions go before the objects, so no event can reach a handler while its screen is
  // being destroyed.
  gameprocess::release();
  icons.clear();
  subscriptions_.Clear();
  for (engine::Handle<engine::GameObject>* open :
       {&MainUI, &selectStagePopup, &questPopup, &dailyRewardsPopup, &mailPopup, &popupPatrol, &popupQuickPatrol,
        &equipmentOptionPopup, &equipmentDowngradePopup}) {
    // A handle whose object is already gone yields null and is skipped. The pages need no entry of
    // their own, as they are children of MainUI.
    if (engine::GameObject* object = open->get()) object->scene().Destroy(object);
  }
  // Ends the checker that init started.
  if (requests_) requests_->EndServerChecker();
}

// ---------------------------------------------------------------- reward icons and popups

std::shared_ptr<engine::ui::Sprite> lobbymode::getRewardBgIcon(int32_t reward, int32_t itemcode, int32_t grade) {
  datamanager* data = gm_.data();
  // Without tables there is no name, and the result is null; setRewardItem then keeps the layout's
  // own picture.
  const std::string name = data ? rewardBgIconName(*data, reward, itemcode, grade) : "";
  return name.empty() ? nullptr : icons.find(name);
}

// Two sources: currencies and the like have a named icon in the loaded set, while an item's icon
// is named by its table row and comes from the item sheet. Null when the name, the row or the
// sprite is missing.
std::shared_ptr<engine::ui::Sprite> lobbymode::getRewardIcon(int32_t reward, int32_t itemcode) {
  if (reward != static_cast<int32_t>(RewardType::ITEM)) {
    const std::string name = rewardIconName(reward, itemcode);
    return name.empty() ? nullptr : icons.find(name);
  }
  datamanager* data = gm_.data();
  const SOTable::ItemInfo* row = data ? data->items.GetItemInfo(itemcode) : nullptr;
  if (!row) {
    engine::log::warning("item not found:", itemcode);
    return nullptr;
  }
  std::shared_ptr<engine::ui::Sprite> sprite =
      engine::ui::LoadSprite(engine::Engine::of(gm_.scene())->resources, datamanager::kIconSheet, row->icon);
  if (!sprite) engine::log::warning("icon not found:", row->icon);
  return sprite;
}

void lobbymode::setRewardItem(engine::GameObject* item, const std::shared_ptr<engine::ui::Sprite>& background,
                              const std::shared_ptr<engine::ui::Sprite>& icon, int64_t count) {
  // A null sprite leaves the image as the layout has it. The amount is written in either case, so
  // 250 shows as "x250". item must not be null.
  if (engine::GameObject* bg = item->Find(ItemGradePath))
    if (auto* image = bg->GetComponent<engine::ui::Image>(); image && background) image->setSprite(background);
  if (engine::GameObject* ic = item->Find(ItemIconPath))
    if (auto* image = ic->GetComponent<engine::ui::Image>(); image && icon) image->setSprite(icon);
  setLabel(item, ItemAmountPath, std::string(X_STRING) + std::to_string(count));
}

void lobbymode::fillRewards(engine::GameObject* list, const std::vector<Reward>& rewards,
                            const std::function<void(engine::GameObject*, const Reward&)>& each) {
  // Adds one cell per record and does not clear cells already in the list, so callers pass the
  // list of a freshly loaded popup. Records with a count of 0 get no cell.
  if (!list) return;
  // The layout is fetched once as a template and copied for each record.
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(RewardItemPrefabPath);
  if (!original) {
    engine::log::warning("lobby: no reward item layout \"", RewardItemPrefabPath, "\"");
    return;
  }
  datamanager* data = gm_.data();
  for (const Reward& reward : rewards) {
    if (reward.count == 0) continue;
    engine::GameObject* item = engine::Instantiate(*original, list, engine::InstantiateLocal::Reset);
    item->SetActive(true);
    item->transform()->localScale = engine::Vector3{1, 1, 1};
    const bool isItem = reward.type == static_cast<int32_t>(RewardType::ITEM);
    // The row test concerns items alone; other reward types have no row and go straight to the
    // icon lookup.
    if (isItem && (!data || !data->items.GetItemInfo(reward.itemcode))) {
      // No row: the amount only; the background and the icon need the row.
      engine::log::warning("item not found:", reward.itemcode);
      setLabel(item, ItemAmountPath, std::string(X_STRING) + std::to_string(reward.count));
    } else {
      setRewardItem(item, getRewardBgIcon(reward.type, reward.itemcode, reward.grade),
                    getRewardIcon(reward.type, reward.itemcode), reward.count);
    }
    // Also called for an item without a table row, so a callback that reads the row has to test
    // it.
    if (each) each(item, reward);
  }
}

engine::GameObject* lobbymode::openRewardPopup(const char* path, ESfxType sound) {
  // The sound plays before the load and is therefore heard even when the layout is missing.
  gm_.PlaySfx(sound);
  return gm_.uiutil().LoadPrefab(path);
}

// The button sits on the popup's root, so a tap on the popup itself closes it. Without that button
// no close action is bound and then will not run.
void lobbymode::onRewardPopupClose(engine::GameObject* popup, std::function<void()> then) {
  auto* button = popup ? popup->GetComponent<engine::ui::Button>() : nullptr;
  if (!button) {
    if (popup) engine::log::warning("lobby: reward popup \"", popup->name(), "\" has no button on its root");
    return;
  }
  // The listener keeps a handle instead of the pointer, because the popup may be destroyed by
  // other means before the tap.
  engine::Handle<engine::GameObject> handle(popup);
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([this, alive = life_.token(), handle, then = std::move(then)] {
    engine::GameObject* open = handle.get();
    if (!open) return;
    gm_.PlaySfx(ESfxType::ButtonSelect);
    open->scene().Destroy(open);
    // The follow-up runs after the popup is told to go, so it can open the next popup. It needs
    // the token because it captures the lobby.
    if (alive.alive() && then) then();
  });
}

void lobbymode::OnLevelUp(const S_LevelUpReward& packet) {
  engine::GameObject* popup = openRewardPopup(PopUpLevelUpPrefabPath, ESfxType::AcLvlUp);
  // Without the layout nothing below happens, the DNA update included.
  if (!popup) return;
  setLabel(popup, "title/Label", localize("Level Up"));
  setLabel(popup, "reward/Label", localize("Rewards"));
  setLabel(popup, "Label", localize("Tap to claim rewards"));
  setLabel(popup, "level_bg/Label", std::to_string(packet.level));
  fillRewards(node(popup, "reward/Scroll View/Viewport/Content"), packet.rewards);
  // The DNA state is renewed as the popup opens, while the requests and the top bar wait for its
  // close.
  CanDnaUnlock();
  SetDnaUIStatus();
  onRewardPopupClose(popup, [this] {
    if (requests_) {
      requests_->GetLevel();
      requests_->GetCurrency();
    }
    RefreshTopUI();
    SetInteractable();
    gm_.ProcessUnlockStageActions();
  });
}

void lobbymode::OnPatrolRewardAcquired(const S_PatrolReward& packet) {
  // Sent before the popup is loaded, so these answers arrive even if the popup cannot be shown.
  // The other reward handlers ask for the currencies when the popup closes.
  if (requests_) {
    requests_->ExpectPatrol(EPatrolExpectType::Normal);
    requests_->GetCurrency();
    requests_->GetEquipList();
  }
  engine::GameObject* popup = openRewardPopup(PopUpRewardPrefabPath, ESfxType::PopUpOpen);
  if (!popup) return;
  // Shared between two callbacks: filling the list sets it when a record is a piece of equipment,
  // and the tap that reads it comes after this function has returned.
  auto equipment = std::make_shared<bool>(false);
  datamanager* data = gm_.data();
  fillRewards(node(popup, "Scroll View/Viewport/Content"), packet.rewards,
              [equipment, data](engine::GameObject*, const Reward& r) {
                if (r.type != static_cast<int32_t>(RewardType::ITEM) || !data) return;
                const SOTable::ItemInfo* row = data->items.GetItemInfo(r.itemcode);
                if (row && row->Type == SOTable::ItemInfo::eType::Equip) *equipment = true;
              });
  onRewardPopupClose(popup, [this, equipment] {
    gm_.PlaySfx(ESfxType::CoinAcq);
    if (*equipment) gm_.PlaySfx(ESfxType::BaseItem);
    RefreshTopUI();
    // Level-up actions run once this popup has been closed, so their popup does not cover it.
    gm_.ProcessLevelUpActions();
  });
}

void lobbymode::OnEnergyAcquired(int32_t amount) {
  engine::GameObject* popup = openRewardPopup(PopUpRewardPrefabPath, ESfxType::PopUpOpen);
  if (!popup) return;
  engine::GameObject* list = node(popup, "Scroll View/Viewport/Content");
  // Builds its cell by hand because fillRewards drops a count of 0. If the list or the template is
  // missing, the popup still opens and can be closed.
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(RewardItemPrefabPath);
  if (list && original) {
    // Exactly one item, also for an amount of 0.
    engine::GameObject* item = engine::Instantiate(*original, list, engine::InstantiateLocal::Reset);
    item->SetActive(true);
    setRewardItem(item, icons.find("icon_bg_rare"), icons.find("icon_energy_02"), amount);
  }
  onRewardPopupClose(popup, [this] {
    if (requests_) requests_->GetCurrency();
  });
}

void lobbymode::OnStageRewardAcquired(const S_StageRewardGet& packet) {
  engine::GameObject* popup = openRewardPopup(PopUpRewardPrefabPath, ESfxType::PopUpOpen);
  if (!popup) return;
  fillRewards(node(popup, "Scroll View/Viewport/Content"), packet.rewards);
  onRewardPopupClose(popup, [this] {
    if (requests_) requests_->GetCurrency();
  });
}

void lobbymode::OnMailRewardAcquired(const S_GetMailReward& packet) {
  engine::GameObject* popup = openRewardPopup(PopUpRewardPrefabPath, ESfxType::PopUpOpen);
  if (!popup) return;
  datamanager* data = gm_.data();
  fillRewards(node(popup, "Scroll View/Viewport/Content"), packet.rewards,
              [data](engine::GameObject* item, const Reward& r) {
                if (r.type != static_cast<int32_t>(RewardType::ITEM) || !data) return;
                const SOTable::ItemInfo* row = data->items.GetItemInfo(r.itemcode);
                // The mark shows for a row with an scount of 1 and is hidden for an item of
                // another count or without a row. For other rewards it stays as the layout has it.
                if (engine::GameObject* mark = item->Find(ItemQualityPath)) mark->SetActive(row && row->scount == 1);
              });
  onRewardPopupClose(popup, [this] {
    // A mail can carry experience, currency or equipment, so all three are asked for again.
    if (requests_) {
      requests_->GetLevel();
      requests_->GetCurrency();
      requests_->GetEquipList();
    }
  });
}

// ---------------------------------------------------------------- later screens

void lobbymode::SwitchTopUI(bool bIsDnaPage) {
  // Gene and energy displays take turns: exactly one of the two is switched on.
  setActive(MainUI.get(), TopUIGenePath, bIsDnaPage);
  setActive(MainUI.get(), TopUiEnergyPath, !bIsDnaPage);
}

void lobbymode::SetTutorialLevel(int32_t level) {
  // Does nothing while no tutorial script has set a receiver.
  if (tutorialLevel) tutorialLevel(level);
}
