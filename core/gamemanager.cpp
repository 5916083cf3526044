/*
 * Keeps the player's session state and connects server answers to it and to the lobby. Awake must
 * run before answers are posted, and Bind before MakePlayerInfo and InitializeData. Result packets
 * are copied and posted to the main thread, where the lobby is looked up at that moment, since the
 * mode may have changed. Countdown routines publish the remaining time each second and ask the
 * server for fresh values at zero. Sound effects share a clip cache and a pool of sources that
 * DeactivateIdleSources refills.
 */
#include "core/gamemanager.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <utility>

#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

// setmode captures this object's address, so the manager must not move while setmode can be
// called.
gamemanager::gamemanager() : setmode([this](GameMode mode) { SwitchMode(mode); }) {}
gamemanager::~gamemanager() = default;

// postToMain copies self_ into the steps it queues, so it has to be set here first. Without an
// engine the executor stays empty and posted answers are logged and dropped.
void gamemanager::Awake() {
  self_ = engine::Handle<gamemanager>(this);
  if (engine::Engine* eng = engine::Engine::of(scene())) executor_.emplace(eng->mainThread);
}

// Stores plain addresses, so both objects must outlive the manager's use of them.
void gamemanager::Bind(datamanager& data, StoredSettings& stored) {
  data_ = &data;
  stored_ = &stored;
}

void gamemanager::MakePlayerInfo() {
  if (!data_ || !stored_) {
    engine::log::error("gamemanager: MakePlayerInfo before Bind");
    return;
  }
  // Assigned before Init, so code that Init reaches already finds the player through the manager.
  // A second call replaces the earlier player and its state.
  playerinfo = std::make_unique<PlayerInfo>(*this);
  playerinfo->Init();
}

uiUtil& gamemanager::uiutil() {
  if (!uiutil_) uiutil_ = std::make_unique<uiUtil>(*this);
  return *uiutil_;
}

// Null outside the lobby, and also when the current process does not implement the lobby
// interface. The pointer is good only until the mode changes, so callers ask again instead of
// keeping it.
ILobbyOperations* gamemanager::lobby() const {
  if (currentmode != GameMode::LobbyMode) return nullptr;
  return dynamic_cast<ILobbyOperations*>(currentgameprocess.get());
}

void gamemanager::requestOrLog(const char* what, const std::function<void(IGameRequests&)>& send) {
  if (requests)
    send(*requests);
  else
    engine::log::warning(what, ": no request path");
}

// ---- countdowns

void gamemanager::StartEnergyRecoveryTimer(int64_t remainOneTime) {
  // Stopping the old countdown first keeps two from running at once and sending the request twice.
  // A remainder of 0 or less starts nothing and requests nothing.
  energyTimer_.Stop();
  energyTimer_ = {};
  if (remainOneTime <= 0) return;
  energyTimer_ = StartRoutine(EnergyCountdown(remainOneTime));
}

// Only remainOneTime decides when the countdown starts and ends; remainFullTime is just counted
// along for the listeners.
void gamemanager::StartPatrolRecoveryTimer(int64_t remainFullTime, int64_t remainOneTime) {
  patrolTimer_.Stop();
  patrolTimer_ = {};
  if (remainOneTime <= 0) return;
  patrolTimer_ = StartRoutine(PatrolCountdown(remainFullTime, remainOneTime));
}

// Stage and difficulty travel with the routine and come back in each event, so listeners know
// which challenge the time belongs to.
void gamemanager::StartChallengeRecoveryTimer(int32_t stageLevel, EDifficulty difficulty,
                                              int64_t remainTime) {
  challengeTimer_.Stop();
  challengeTimer_ = {};
  if (remainTime <= 0) return;
  challengeTimer_ = StartRoutine(ChallengeCountdown(stageLevel, difficulty, remainTime));
}

engine::Routine gamemanager::EnergyCountdown(int64_t remainOneTime) {
  for (bool first = true;; first = false) {
    // The first pass shows the starting value without taking a second off. From 3 the passes see
    // 3, 2, 1 and 0, so GetEnergy goes out after three waits. The routine then ends, and a new
    // countdown needs another StartEnergyRecoveryTimer.
    if (!first) --remainOneTime;
    if (remainOneTime <= 0) {
      requestOrLog("GetEnergy", [](IGameRequests& r) { r.GetEnergy(); });
      co_return;
    }
    if (OnEnergyChanged.HasListeners()) OnEnergyChanged.Fire();
    // Set after the event: its listeners show the previous second's value.
    if (playerinfo) playerinfo->Energy.RechargeTime = remainOneTime;
    co_await engine::WaitForSeconds{1.0f};
  }
}

engine::Routine gamemanager::PatrolCountdown(int64_t remainFullTime, int64_t remainOneTime) {
  for (bool first = true;; first = false) {
    if (!first) {
      --remainFullTime;
      --remainOneTime;
    }
    if (remainOneTime <= 0) {
      // The handle is let go before the request, so a restart made from inside the request finds
      // no running routine to stop.
      patrolTimer_ = {};
      requestOrLog("ExpectPatrol", [](IGameRequests& r) { r.ExpectPatrol(EPatrolExpectType::Normal); });
      co_return;
    }
    if (OnPatrolTwoParams.HasListeners()) OnPatrolTwoParams.Fire(remainFullTime, remainOneTime);
    co_await engine::WaitForSeconds{1.0f};
  }
}

engine::Routine gamemanager::ChallengeCountdown(int32_t stageLevel, EDifficulty difficulty,
                                                int64_t remainTime) {
  for (bool first = true;; first = false) {
    if (!first) --remainTime;
    // Zero is not published: the pass that reaches it sends CheckChallenge and ends before the
    // event.
    if (remainTime <= 0) {
      requestOrLog("CheckChallenge", [](IGameRequests& r) { r.CheckChallenge(); });
      co_return;
    }
    if (OnChallengeFailedThreeParams.HasListeners())
      OnChallengeFailedThreeParams.Fire(stageLevel, difficulty, remainTime);
    co_await engine::WaitForSeconds{1.0f};
  }
}

// ---- queues

void gamemanager::EnqueueLevelUpAction(std::function<void()> action) {
  levelUpActionsQueue.push_back(std::move(action));
}

void gamemanager::ProcessLevelUpActions() {
  while (!levelUpActionsQueue.empty()) {
    // Taken out and popped before it runs, so an action may enqueue more; the loop handles those
    // in the same call. Empty functions are skipped, as calling one would throw.
    auto action = std::move(levelUpActionsQueue.front());
    levelUpActionsQueue.pop_front();
    if (action) action();
  }
}

void gamemanager::EnqueueUnlockStageAction(std::function<void()> action) {
  unlockStageActionsQueue.push_back(std::move(action));
}

void gamemanager::ProcessUnlockStageActions() {
  // Level-ups go first: while any is queued, the stage actions stay for a later call. This is
  // checked once, so a level-up queued by a stage action does not interrupt the loop.
  if (!levelUpActionsQueue.empty()) return;
  while (!unlockStageActionsQueue.empty()) {
    auto action = std::move(unlockStageActionsQueue.front());
    unlockStageActionsQueue.pop_front();
    if (action) action();
  }
}

// ---- routers

void gamemanager::postToMain(std::function<void(gamemanager&)> step) const {
  if (!executor_) {
    engine::log::error("gamemanager: no main-thread queue; answer dropped");
    return;
  }
  // Holds a handle instead of this, so a step whose manager is gone by then is skipped.
  executor_->ExecuteOnMainThread([self = self_, step = std::move(step)] {
    if (gamemanager* gm = self.get()) step(*gm);
  });
}

// The packet is copied because the step may run after the caller's packet is gone. The lobby is
// looked up when the step runs, not when the packet arrives. apply is a plain function pointer, so
// the lambdas passed in can capture nothing and get what they need as arguments.
template <class Packet>
void gamemanager::routeToLobby(const Packet& packet,
                               void (*apply)(ILobbyOperations&, gamemanager&, const Packet&),
                               const char* what) const {
  postToMain([packet, apply, what](gamemanager& gm) {
    ILobbyOperations* lobby = gm.lobby();
    if (!lobby) {
      engine::log::debug(what, " outside the lobby: dropped");
      return;
    }
    apply(*lobby, gm, packet);
  });
}

// In the lobby, denyCode 101 goes to ViewInsufficient and 1 to ViewReward, and other codes do
// nothing. Outside it the result is not dropped as in routeToLobby: InfomationImplant writes it
// into the manager's state.
void gamemanager::OnBuy(const S_BuyProduct& packet) {
  postToMain([packet](gamemanager& gm) {
    ILobbyOperations* lobby = gm.lobby();
    if (!lobby) {
      gm.InfomationImplant(packet);
      return;
    }
    if (packet.denyCode == 101)
      lobby->ViewInsufficient(packet);
    else if (packet.denyCode == 1)
      lobby->ViewReward(packet);
  });
}

void gamemanager::OnLevelUpResult(const S_LevelUpEquip& packet) {
  // The packet type is spelled out because it cannot be deduced through a lambda; once it is
  // fixed, the lambda converts to the function pointer.
  routeToLobby<S_LevelUpEquip>(
      packet, [](ILobbyOperations& l, gamemanager&, const S_LevelUpEquip& p) { l.EquipmentLevelUp(p); },
      "S_LevelUpEquip");
}

void gamemanager::OnLevelUpResult(const S_LevelUpAllEquip& packet) {
  routeToLobby<S_LevelUpAllEquip>(
      packet, [](ILobbyOperations& l, gamemanager&, const S_LevelUpAllEquip& p) { l.EquipmentLevelUp(p); },
      "S_LevelUpAllEquip");
}

// Shared by both merge answers. Code 1 plays the sound and shows any rewards, 2 is logged as a
// failure, and other codes end quietly. Only the pointer of failTrace is kept, so the text must
// outlive the queued step; the callers pass literals.
template <class Packet>
void gamemanager::routeMerge(const Packet& packet, const char* failTrace) const {
  postToMain([packet, failTrace](gamemanager& gm) {
    ILobbyOperations* lobby = gm.lobby();
    if (!lobby) return;
    if (packet.code == 2) {
      engine::log::error(failTrace);
      return;
    }
    if (packet.code != 1) return;
    engine::Vector3 at{};
    if (engine::GameObject* cam = gm.mainCamera.get()) at = cam->transform()->position();
    gm.PlayOneShot("mergecomplete", at, 1.0f);
    // The sound may have run game code; look for the lobby again.
    if (!packet.rewards.empty())
      if (ILobbyOperations* still = gm.lobby()) still->ViewReward(packet);
  });
}

void gamemanager::OnMergeResult(const S_UpgradeOneEquip& packet) { routeMerge(packet, "Merge Fail"); }

void gamemanager::OnMergeAllResult(const S_UpgradeAllEquip& packet) { routeMerge(packet, "Merge All Fail"); }

// Waits twice: the packet is posted to the main thread and then queued until
// ProcessUnlockStageActions runs it. The action therefore carries its own handle and looks for the
// lobby only when it runs.
void gamemanager::OnUnlockNewStage(const S_ClearStage& packet) {
  postToMain([packet](gamemanager& gm) {
    gm.EnqueueUnlockStageAction([self = gm.self_, packet] {
      gamemanager* owner = self.get();
      if (!owner) return;
      if (ILobbyOperations* lobby = owner->lobby())
        lobby->UnlockNewStage(packet);
      else
        engine::log::warning("new-stage presentation run outside the lobby: dropped");
    });
  });
}

// Callers must not count on the stage state being updated when this returns, as the change goes
// through the queue.
void gamemanager::PostClearStage(int32_t stageLevel) const {
  postToMain([stageLevel](gamemanager& gm) { gm.OnClearStage(stageLevel); });
}

void gamemanager::OnDailyRewardsAcquired(const S_CounterCheck& packet) {
  routeToLobby<S_CounterCheck>(
      packet, [](ILobbyOperations& l, gamemanager&, const S_CounterCheck& p) { l.ViewRewards(p); },
      "S_CounterCheck");
}

void gamemanager::OnQuestUpdate(const S_QuestAndAchieveChange& packet) {
  routeToLobby<S_QuestAndAchieveChange>(
      packet, [](ILobbyOperations& l, gamemanager&, const S_QuestAndAchieveChange& p) { l.UpdateQuest(p); },
      "S_QuestAndAchieveChange");
}

void gamemanager::OnQuestComplete(const S_GetQuestTrophy& packet) {
  routeToLobby<S_GetQuestTrophy>(
      packet, [](ILobbyOperations& l, gamemanager&, const S_GetQuestTrophy& p) { l.CompleteQuest(p); },
      "S_GetQuestTrophy");
}

void gamemanager::OnQuestBoxRewardsAcquired(const S_QuestRewardGet& packet) {
  routeToLobby<S_QuestRewardGet>(
      packet, [](ILobbyOperations& l, gamemanager&, const S_QuestRewardGet& p) { l.ViewRewards(p); },
      "S_QuestRewardGet");
}

void gamemanager::OnQuestRewardsAcquired(const S_QuestAllRewardGet& packet) {
  routeToLobby<S_QuestAllRewardGet>(
      packet, [](ILobbyOperations& l, gamemanager&, const S_QuestAllRewardGet& p) { l.ViewRewards(p); },
      "S_QuestAllRewardGet");
}

void gamemanager::OnAcheivementsRewardsAcquired(const S_AchieveRewardGet& packet) {
  routeToLobby<S_AchieveRewardGet>(
      packet, [](ILobbyOperations& l, gamemanager&, const S_AchieveRewardGet& p) { l.ViewRewards(p); },
      "S_AchieveRewardGet");
}

void gamemanager::OnUnlockDna(const S_UnlcokDna& packet) {
  routeToLobby<S_UnlcokDna>(
      packet,
      [](ILobbyOperations& l, gamemanager&, const S_UnlcokDna& p) {
        // Only code 1 unlocks and 101 reports the shortage; other codes are ignored.
        if (p.code == 101)
          l.ViewInsufficient(p);
        else if (p.code == 1)
          l.UnlockDna(p);
      },
      "S_UnlcokDna");
}

// ---- stage progress and products

namespace {

// The initial data's stack counts of one part, in slot order.
struct InitialPartCounts {
  EParts part;
  // Pointers to members, not values, so one constant table serves every packet: packet.*p.epic
  // reads that packet's epic count for the row's part.
  int32_t S_InitializeDatas::*scroll;
  int32_t S_InitializeDatas::*epic;
  int32_t S_InitializeDatas::*legend;
  int32_t S_InitializeDatas::*mythic;
};

using D = S_InitializeDatas;
// Row order is also the order in which the stacks enter the inventory.
constexpr InitialPartCounts kInitialPartCounts[] = {
    {EParts::Weapon, &D::weaponscroll, &D::epicweapon, &D::legendweapon, &D::mythicweapon},
    {EParts::Necklace, &D::necklacescroll, &D::epicnecklace, &D::legendnecklace, &D::mythicnecklace},
    {EParts::Gloves, &D::glovesscroll, &D::epicgloves, &D::legendgloves, &D::mythicgloves},
    {EParts::Armor, &D::armorscroll, &D::epicarmor, &D::legendarmor, &D::mythicarmor},
    {EParts::Pants, &D::pantsscroll, &D::epicpants, &D::legendpants, &D::mythicpants},
    {EParts::Shoes, &D::shoesscroll, &D::epicshoes, &D::legendshoes, &D::mythicshoes},
};

}  // namespace

// Applies the first half of the initial data. Lists are moved out of the packet, so the caller
// must not read them afterwards. The inventory is cleared and rebuilt, so a later packet does not
// double the items. Without a player or tables nothing is applied and isEndInitialize is left as
// it was.
void gamemanager::InitializeData(S_InitializeDatas& packet) {
  if (!playerinfo || !data_) {
    engine::log::error("InitializeData: no player");
    return;
  }
  PlayerInfo& player = *playerinfo;
  StageInfo& stage = player.Stage;
  bCanGetDailyRewards = packet.goToCalender;
  player.Name = packet.nickname;
  player.GeneratedID = packet.userid;
  player.bIsNameEdited = packet.freeEditnickname;
  player.setLevel(packet.level);
  player.CurrentExpFillAmount = packet.percent;  // already a fraction here
  player.Energy.Amount = packet.energyAmount;
  player.Energy.MaxEnergy = packet.energyMax;
  // Started after the amounts are stored, so listeners of the countdown read the new energy.
  StartEnergyRecoveryTimer(packet.RemainOneTime);
  player.Gold = packet.gold;
  player.Gem = packet.gem;
  player.Gene = packet.gene;
  player.BoxKeys = {packet.commonkey, packet.premiumkey, packet.platinumkey};
  player.RevivalCoin = packet.revivalcoin;
  stage.setUnlockStageLevel(packet.unlockShowStage);
  // In 64 bits: an unlockStage of INT32_MIN must not overflow; the clamped value is refused
  // by the range checks below it like any other stage outside the table.
  auto cleared = static_cast<int32_t>(std::max<int64_t>(int64_t{packet.unlockStage} - 1, INT32_MIN));
  // unlockStage is one past the last cleared stage: 5 means 4 is cleared, and 1 means none is,
  // which resets the current stage to 1.
  OnClearStage(cleared);
  stage.SetStage(cleared);
  // Must follow OnClearStage, which writes 600 to each cleared stage and would overwrite a record
  // set earlier.
  stage.SetSurvivalTime(packet.recordstage, static_cast<float>(packet.recordtime));
  stage.setEnterStageCost(packet.playCostEnergy);
  // The shorter list sets the limit; slots past it keep their earlier values.
  size_t times = std::min(packet.stageMaxTimes.size(), stage.MaxSurvivalTimeInSeconds.size());
  for (size_t i = 0; i < times; ++i)
    stage.MaxSurvivalTimeInSeconds[i] = static_cast<float>(packet.stageMaxTimes[i].time);
  player.SetDnaStatus(packet.normalDna, packet.specialDna);

  player.Inventory.clear();
  for (const S_InitializeDatas::Equip& e : packet.equips) {
    const SOTable::ItemInfo* row = data_->items.GetItemInfo(e.itemcode);
    if (!row || !SlotOfRowPart(row->parts)) {
      engine::log::warning("initial data: equipment ", e.index, " names item ", e.itemcode,
                           row ? ", whose part is no equipment slot" : ", which has no row", "; skipped");
      continue;
    }
    // An unknown grade only warns. The item still goes in with its raw grade, unlike one without a
    // row or slot.
    if (!ItemGradeFrom(e.grade))
      player.warnOnce("equipment " + std::to_string(e.index) + " has grade " + std::to_string(e.grade) +
                      ", not a grade of 0..11; its stats count as 0");
    player.Inventory.push_back(
        std::make_shared<ItemInfo>(e.itemcode, static_cast<ItemGrade>(e.grade), e.level, e.index, 1));
  }
  using Type = SOTable::ItemInfo::eType;
  // Scroll stacks go in even at a count of 0, so each part has one entry. They carry -1 where
  // equipment has its own index.
  for (const InitialPartCounts& p : kInitialPartCounts)
    player.Inventory.push_back(std::make_shared<ItemInfo>(
        data_->getItemId(Type::Design, RowPartOfSlot(p.part)), ItemGrade::Common, 1, -1, packet.*p.scroll));
  for (const InitialPartCounts& p : kInitialPartCounts) {
    int32_t id = data_->getItemId(Type::Material, RowPartOfSlot(p.part));
    const std::pair<ItemGrade, int32_t> grades[] = {{ItemGrade::Epic, packet.*p.epic},
                                                    {ItemGrade::Legend, packet.*p.legend},
                                                    {ItemGrade::Mythic, packet.*p.mythic}};
    // Materials, unlike scrolls, are left out at 0: counts of 2, 0 and 0 add a single Epic entry
    // for the part.
    for (const auto& [grade, count] : grades)
      if (count > 0) player.Inventory.push_back(std::make_shared<ItemInfo>(id, grade, 1, -1, count));
  }

  for (const S_InitializeDatas::Challenge& c : packet.challenges) {
    // Converted first, so CompleteChallengeStage gets only known difficulties; a bad entry is
    // skipped without losing the rest.
    std::optional<EDifficulty> difficulty = EDifficultyFrom(c.difficulty);
    if (!difficulty) {
      engine::log::warning("initial data: challenge of stage ", c.stage, " has difficulty ", c.difficulty,
                           ", not one of 0..3; skipped");
      continue;
    }
    player.CompleteChallengeStage(c.stage, *difficulty);
  }

  products = std::move(packet.products);
  PlatinumChestInfos = std::move(packet.platinum_chestInfos);
  completeepic = packet.completeepic;
  completeSepic = packet.completeSepic;
  stageRewards = std::move(packet.stageRewards);
  setStageRewardInfos(std::move(packet.stageRewardInfos));
  isEndInitialize = true;
  // Has to be set in this same call, because the loading screen routes by it as soon as both flags
  // are true.
  playerStep = packet.isNewUser;
}

// Applies the second half, again moving the lists out of the packet. It needs no player and has
// its own flag, so the two halves may arrive in either order.
void gamemanager::InitializeData2(S_InitializeDatas2& packet) {
  ConsecutiveDailyRewardsLoopStart = packet.roopstart;
  DailyRewards = std::move(packet.countrewards);
  ConsecutiveDailyRewards = std::move(packet.stackcountrewards);
  DailyTrophy = packet.dailyTrophy;
  WeeklyTrophy = packet.weeklyTrophy;
  QuestUnits = std::move(packet.questUnits);
  DailyQuestrewards = std::move(packet.dailyQuestrewards);
  WeeklyQuestrewards = std::move(packet.weeklyQuestrewards);
  isEndInitialize2 = true;
  ChestInfos = std::move(packet.boxInfos);
}

// Records the last cleared stage and makes the next one current, both capped at MaxStageLevel.
// With a maximum of 50, stage 4 gives 4 and 5, while 50 gives 50 and 50.
void gamemanager::OnClearStage(int32_t stageLevel) {
  if (!playerinfo) {
    engine::log::error("OnClearStage: no player");
    return;
  }
  StageInfo& stage = playerinfo->Stage;
  if (stageLevel != 0) {
    stage.setClearStageLevel(std::min(stageLevel, stage.MaxStageLevel));
    // In 64 bits: a stage level of INT32_MAX from the server must not overflow.
    stage.setCurrentStageLevel(
        static_cast<int32_t>(std::min<int64_t>(int64_t{stageLevel} + 1, stage.MaxStageLevel)));
  } else {
    // Nothing is cleared yet. Stage 1 is also written to the stored settings here, which the other
    // branch leaves alone. stored_ is set by then, since MakePlayerInfo makes no player before
    // Bind.
    stage.setCurrentStageLevel(1);
    stored_->SetCurrentStage(1);
  }
  // Reads the level back, so the loop follows what the setter kept. With 4 cleared, stages 1 to 4
  // get 600.
  for (int32_t s = 1; s <= stage.ClearStageLevel(); ++s) stage.SetSurvivalTime(s, 600.0f);
}

void gamemanager::SetCurrentStage(int32_t stage) {
  if (!playerinfo) {
    engine::log::error("SetCurrentStage: no player");
    return;
  }
  if (stage <= 0) {
    engine::log::warning("stage is less than 1");
    stage = 1;
  }
  stored_->SetCurrentStage(stage);
  playerinfo->Stage.setCurrentStageLevel(stage);
  // Choosing a stage puts the difficulty back to Easy. The event comes last, so its listeners read
  // the new stage and difficulty.
  playerinfo->Stage.CurrenfDifficulty = EDifficulty::Easy;
  if (OnStageSelected.HasListeners()) OnStageSelected.Fire();
}

// Several products may share a key. The first one not sold out wins; if all are sold out, the last
// is returned, and -1 means no match. With the key at 2 and 5, the answer is 5 if 2 is sold out.
int32_t gamemanager::getProductIndex(int32_t key) const {
  int32_t last = -1;
  for (size_t i = 0; i < products.size(); ++i) {
    if (products[i].keyId != key) continue;
    if (!products[i].soldout) return static_cast<int32_t>(i);
    last = static_cast<int32_t>(i);
  }
  return last;
}

// Finds the first product with the key, then steps back to the start of its run of equal PdType.
// For types A, A, B, B, B and a key at index 4 the result is 2. It relies on products of one type
// lying next to each other.
int32_t gamemanager::getProductCartegoryIndex(int32_t key) const {
  size_t p = 0;
  while (p < products.size() && products[p].keyId != key) ++p;
  if (p == products.size()) return -1;
  while (p > 0 && products[p - 1].PdType == products[p].PdType) --p;
  return static_cast<int32_t>(p);
}

// Takes a purchase result into the manager's own state. Counters and currencies are written first,
// so they change even when the key is unknown or the packet lists no product.
void gamemanager::InfomationImplant(const S_BuyProduct& packet) {
  completeepic = packet.completeepic;
  completeSepic = packet.completeSepic;
  if (playerinfo) {
    playerinfo->Gem = packet.gem;
    playerinfo->Gold = packet.gold;
    playerinfo->BoxKeys = {packet.commonkey, packet.premiumkey, packet.platinumkey};
  }
  int32_t p = getProductIndex(packet.pdkey);
  if (p == -1 || packet.products.empty()) return;
  const S_BuyProduct::Product& from = packet.products.front();
  // -1 is ruled out above, so the cast is in range. keyId is replaced too, so later lookups must
  // use the new key.
  S_InitializeDatas::Product& to = products[static_cast<size_t>(p)];
  to.costType = from.costType;
  to.costValue = from.costValue;
  to.soldout = from.soldout;
  to.marketPdId = from.marketPdId;
  to.keyId = from.keyId;
  to.PdType = from.PdType;
  to.discount = from.discount;
  to.rewards = from.rewards;
}

// ---- sound

std::shared_ptr<const engine::AudioClip> gamemanager::cachedClip(const std::string& name) {
  // Only successful loads are cached, so a clip that was not found is tried and logged again at
  // the next request.
  auto found = clips.find(name);
  if (found != clips.end()) return found->second;
  engine::AudioSystem* audio = engine::AudioSystem::of(*this);
  std::shared_ptr<const engine::AudioClip> clip = audio ? audio->loadClip("Sounds/sfx/" + name) : nullptr;
  if (!clip) {
    engine::log::warning("Not Found Clip:", name);
    return nullptr;
  }
  clips.emplace(name, clip);
  return clip;
}

void gamemanager::PlayOneShot(const std::string& name, engine::Vector3 position, float pitch) {
  if (std::shared_ptr<const engine::AudioClip> clip = cachedClip(name)) playOnPool(clip, position, pitch);
}

// With bShouldStop the call starts nothing: it stops the active pool sources that hold the named
// clip, and position and pitch are unused.
void gamemanager::PlayOneShot(const std::string& name, engine::Vector3 position, bool bShouldStop,
                              float pitch) {
  if (!bShouldStop) {
    PlayOneShot(name, position, pitch);
    return;
  }
  auto found = clips.find(name);
  if (found == clips.end()) {
    // Nothing of it can be playing: load it for later and start nothing.
    cachedClip(name);
    return;
  }
  for (const auto& handle : audiosources) {
    engine::AudioSource* source = handle.get();
    if (source && source->gameObject()->activeSelf() && source->clip &&
        source->clip->name == found->second->name)
      source->Stop();
  }
}

// One walk over the pool finds a free source and lowers the active ones holding the same clip.
// Each start multiplies those by 0.8, so after two further starts an older copy is at 0.64 of its
// volume, which keeps repeated sounds from piling up.
void gamemanager::playOnPool(const std::shared_ptr<const engine::AudioClip>& clip, engine::Vector3 position,
                             float pitch) {
  engine::AudioSource* idle = nullptr;
  for (const auto& handle : audiosources) {
    engine::AudioSource* source = handle.get();
    if (!source) continue;
    if (!source->gameObject()->activeSelf()) {
      idle = source;  // the last idle one wins
    } else if (source->clip && (source->clip == clip || source->clip->name == clip->name)) {
      source->setVolume(source->volume() * 0.8f);
    }
  }
  // With effects switched off the sound still plays at volume 0, so the pool is used in the same
  // way.
  float volume = LocalSettings.bIsSFXOn ? 1.0f : 0.0f;
  if (idle) {
    // Activation also marks the source as taken; it becomes free again when DeactivateIdleSources
    // switches it off.
    idle->gameObject()->SetActive(true);
    idle->clip = clip;
    idle->transform()->setPosition(position);
    idle->setOutputAudioMixerGroup(fxGroup);
    idle->setPitch(pitch);
    idle->setVolume(volume);
    idle->Play();
    return;
  }
  // No source is free, so the pool grows by one object, which later calls can reuse once it is
  // deactivated.
  engine::GameObject* go = scene().CreateObject("Sound");
  auto* source = go->AddComponent<engine::AudioSource>();
  audiosources.emplace_back(source);
  go->transform()->setPosition(position);
  source->setOutputAudioMixerGroup(fxGroup);
  source->setPitch(pitch);
  source->setVolume(volume);
  source->PlayOneShot(clip);
}

void gamemanager::PlaySfx(ESfxType type) {
  // An empty name is how a type without an interface sound shows itself.
  std::string name = SfxClipName(type);
  if (name.empty()) {
    engine::log::warning("PlaySfx: ", static_cast<int32_t>(type), " is not an interface sound");
    return;
  }
  engine::Vector3 at{};
  if (engine::GameObject* cam = mainCamera.get()) at = cam->transform()->position();
  PlayOneShot(name, at, 1.0f);
}

void gamemanager::PlayBgm(const std::string& bgm) {
  engine::AudioSource* music = bgmaudioSource.get();
  if (!music) {
    engine::log::warning("PlayBgm: no music source");
    return;
  }
  // An empty name asks for silence.
  if (bgm.empty()) {
    music->Stop();
    return;
  }
  // The stem drops folder and extension, so a clip named Sounds/BGM/theme.ogg matches theme and is
  // not loaded or started again.
  if (music->clip && std::filesystem::path(music->clip->name).stem().string() == bgm) return;
  engine::AudioSystem* audio = engine::AudioSystem::of(*this);
  // A failed load leaves the source without a clip, so a later request for the previous track is
  // not taken for a repeat.
  music->clip = audio ? audio->loadClip("Sounds/BGM/" + bgm) : nullptr;
  if (!music->clip) return;
  music->setLoop(true);
  // With music switched off the track still runs, at volume 0.
  music->setVolume(LocalSettings.bIsBGMOn ? 1.0f : 0.0f);
  music->Play();
}

// Gives finished sources back to the pool. playOnPool reuses inactive objects only, so without
// regular calls it would create a new object for nearly every sound. Handles that no longer yield
// a source are passed over.
void gamemanager::DeactivateIdleSources() {
  for (auto it = audiosources.rbegin(); it != audiosources.rend(); ++it) {
    engine::AudioSource* source = it->get();
    if (source && !source->isPlaying()) source->gameObject()->SetActive(false);
  }
}
