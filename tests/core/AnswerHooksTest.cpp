/*
 * Feeds server answers to the installed hooks and checks what they leave in the game manager, the
 * player and the recorded requests. receive() runs the socket-thread hook and then the main-thread
 * hook directly, while receiveQueued() posts the second step behind whatever the first one posted
 * and drains the queue, as the stage result tests need. Some tests call InitializeData on the
 * manager without the hooks. Tables of cases share one manager, so state left by one row is there
 * for the next unless the loop resets it.
 */
#include "core/AnswerHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "AnswerHooksFixture.h"

namespace {

using namespace answer_fixture;

// The arguments follow the message, not Entry, which puts the id first and the index fourth:
// equip(7, kArmor, 6, 3) is expected in the inventory as {kArmor, 6, 3, 7, 1}.
S_InitializeDatas::Equip equip(int32_t index, int32_t itemcode, int32_t grade, int32_t level) {
  S_InitializeDatas::Equip e;
  e.index = index;
  e.itemcode = itemcode;
  e.grade = grade;
  e.level = level;
  return e;
}

// The entry expected for a scroll stack: grade 0, level 1 and index -1. part counts from 0 in the
// order of kScrollIds, so scroll(5, 9) is item 506 with a count of 9.
Entry scroll(int part, int32_t count) { return {kScrollIds[part], 0, 1, -1, count}; }
// Unlike scrolls, materials carry a grade. The cases below use 3 for Epic, 6 for Legend and 10 for
// Mythic.
Entry material(int part, int32_t grade, int32_t count) { return {kMaterialIds[part], grade, 1, -1, count}; }

// The inventory is compared as a whole, so order counts as much as content. The cases run one
// after another on the same manager, which also shows that InitializeData replaces the inventory
// and does not add to it.
TEST_F(AnswerHooksTest, InitialDataInventoryIsEquipmentThenSixScrollsThenPositiveMaterialsByPart) {
  struct Case {
    const char* name;
    std::function<void(S_InitializeDatas&)> fill;
    std::vector<Entry> expected;
  };
  // Scroll stacks stay in the list at a count of zero, one per part, whereas a material with a
  // count of zero gets no entry.
  const std::vector<Entry> emptyScrolls = {scroll(0, 0), scroll(1, 0), scroll(2, 0),
                                           scroll(3, 0), scroll(4, 0), scroll(5, 0)};
  std::vector<Case> cases = {
      {"all lists empty: the six scroll stacks alone, zero counts kept", [](S_InitializeDatas&) {},
       emptyScrolls},
      {"equipment in list order, then scrolls with their counts",
       [](S_InitializeDatas& m) {
         m.equips = {equip(7, fixture::kArmor, 6, 3), equip(3, fixture::kWeapon, 0, 1)};
         m.weaponscroll = 4;
         m.shoesscroll = 9;
       },
       {{fixture::kArmor, 6, 3, 7, 1},
        {fixture::kWeapon, 0, 1, 3, 1},
        scroll(0, 4),
        scroll(1, 0),
        scroll(2, 0),
        scroll(3, 0),
        scroll(4, 0),
        scroll(5, 9)}},
      {"materials grouped by part, Epic, Legend, Mythic within a part; 0 and negative add none",
       [](S_InitializeDatas& m) {
         // Set out of order on purpose, as the result must follow part and grade. The weapon's
         // Epic 1 and Mythic 2 become material(0, 3, 1) and material(0, 10, 2); the armour's
         // Legend -3 is left out while its Mythic 8 stays.
         m.mythicweapon = 2;
         m.epicweapon = 1;
         m.legendgloves = 5;
         m.epicnecklace = 0;
         m.legendarmor = -3;
         m.mythicarmor = 8;
         m.epicshoes = 6;
         m.mythicshoes = 1;
       },
       [&] {
         std::vector<Entry> v = emptyScrolls;
         v.insert(v.end(), {material(0, 3, 1), material(0, 10, 2), material(2, 6, 5), material(3, 10, 8),
                            material(5, 3, 6), material(5, 10, 1)});
         return v;
       }()},
      {"an equipment entry without a row or without a slot is skipped",
       [](S_InitializeDatas& m) {
         // 12345 has no item row, and kNoSlot has one whose part is Default. Only the weapon with
         // index 3 is left, ahead of the six scroll stacks.
         m.equips = {equip(1, 12345, 0, 1), equip(2, kNoSlot, 0, 1), equip(3, fixture::kWeapon, 2, 5)};
       },
       [&] {
         std::vector<Entry> v = {{fixture::kWeapon, 2, 5, 3, 1}};
         v.insert(v.end(), emptyScrolls.begin(), emptyScrolls.end());
         return v;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S_InitializeDatas m;
    c.fill(m);
    manager().InitializeData(m);
    EXPECT_EQ(inventory(), c.expected);
  }
}

// A reconnect delivers the initial data again. The second answer leaves several lists empty, so
// anything still in them afterwards would have come from the first.
TEST_F(AnswerHooksTest, SecondInitialDataAfterAReconnectLeavesNothingOfTheFirst) {
  S_InitializeDatas first;
  first.equips = {equip(1, fixture::kWeapon, 0, 1), equip(2, fixture::kArmor, 3, 2)};
  first.epicpants = 4;
  first.stageRewardInfos = {{1, 1, 0}, {1, 2, -1}};
  first.stageRewards.resize(6);
  first.products.resize(3);
  first.platinum_chestInfos.resize(2);
  receive(first);
  // Two pieces of equipment, six scroll stacks and one stack of Epic pants material make nine.
  ASSERT_EQ(player().Inventory.size(), 9u);
  // A weak pointer watches the old entry without keeping it alive. It expires only when no list or
  // slot holds the piece any longer.
  std::weak_ptr<ItemInfo> oldPiece = player().Inventory[0];

  S_InitializeDatas second;
  second.equips = {equip(5, fixture::kArmor, 6, 9)};
  second.stageRewardInfos = {{2, 3, 1}};
  receive(second);

  std::vector<Entry> expected = {{fixture::kArmor, 6, 9, 5, 1}};
  for (int part = 0; part < 6; ++part) expected.push_back(scroll(part, 0));
  EXPECT_EQ(inventory(), expected);
  EXPECT_TRUE(oldPiece.expired());
  gamemanager& gm = manager();
  EXPECT_EQ(*gm.StageRewardInfos(), (std::vector<StageRewardInfo>{{2, 3, 1}}));
  EXPECT_TRUE(gm.stageRewards.empty());
  EXPECT_TRUE(gm.products.empty());
  EXPECT_TRUE(gm.PlatinumChestInfos.empty());
}

// Gives the fields distinct values where it can, so that a value landing in the wrong place shows
// up. The lists are made too long or partly invalid to show what is cut off and what is skipped.
TEST_F(AnswerHooksTest, InitialDataFillsThePlayerAndTakesTheListsOver) {
  S_InitializeDatas m;
  m.isNewUser = 2;
  m.userid = 4711;
  m.nickname = "kim";
  m.freeEditnickname = true;
  m.level = 7;
  m.percent = 0.5f;
  m.energyMax = 30;
  m.energyAmount = 12;
  m.RemainOneTime = 90;
  m.playCostEnergy = 5;
  m.unlockStage = 4;
  m.unlockShowStage = 3;
  // Stage numbers in the message count from 1 and the time list from 0, so the record of stage 2
  // is expected in TimeInSeconds[1].
  m.recordstage = 2;
  m.recordtime = 700;
  m.goToCalender = true;
  // Close to the int32_t limit of 2147483647, to show that a large balance arrives unchanged.
  m.gold = 2000000000;
  m.gem = 55;
  m.gene = 8;
  m.commonkey = 1;
  m.premiumkey = 2;
  m.platinumkey = 3;
  m.revivalcoin = 4;
  m.completeepic = 11;
  m.completeSepic = 22;
  // Five more times than there are stages. The surplus is dropped, so the last one kept is 100 +
  // kStages - 1.
  m.stageMaxTimes.resize(fixture::kStages + 5);
  for (size_t i = 0; i < m.stageMaxTimes.size(); ++i) m.stageMaxTimes[i].time = static_cast<int32_t>(100 + i);
  // Each entry starts with a stage, counted from 1, and a difficulty. IsStageCompleted counts
  // stages from 0, so {2, 2, 0} is checked as stage 1 on Hard and {5, 1, 0} as stage 4 on Normal.
  m.challenges = {{2, 2, 0}, {3, 7, 0}, {4, -1, 0}, {5, 1, 0}};
  m.products.resize(2);
  m.products[1].keyId = 99;
  receive(m);

  gamemanager& gm = manager();
  PlayerInfo& p = player();
  EXPECT_TRUE(gm.isEndInitialize);
  EXPECT_FALSE(gm.isEndInitialize2);
  EXPECT_EQ(gm.playerStep, 2);
  EXPECT_TRUE(gm.bCanGetDailyRewards);
  EXPECT_EQ(p.Name, "kim");
  EXPECT_EQ(p.GeneratedID, 4711);
  EXPECT_TRUE(p.bIsNameEdited);
  EXPECT_EQ(p.Level(), 7);
  EXPECT_FLOAT_EQ(p.CurrentExpFillAmount, 0.5f);  // a fraction already: not divided
  EXPECT_EQ(p.Energy.Amount, 12);
  EXPECT_EQ(p.Energy.MaxEnergy, 30);
  EXPECT_TRUE(gm.energyTimerRunning());
  EXPECT_EQ(p.Gold, 2000000000);
  EXPECT_EQ(p.Gem, 55);
  EXPECT_EQ(p.Gene, 8);
  EXPECT_EQ(p.BoxKeys, (std::array<int32_t, 3>{1, 2, 3}));
  EXPECT_EQ(p.RevivalCoin, 4);
  EXPECT_EQ(p.Stage.UnlockStageLevel(), 3);
  EXPECT_EQ(p.Stage.ClearStageLevel(), 3);
  EXPECT_EQ(p.Stage.EnterStageCost(), 5);
  EXPECT_FLOAT_EQ(p.Stage.TimeInSeconds[1], 700.0f);
  ASSERT_EQ(p.Stage.MaxSurvivalTimeInSeconds.size(), static_cast<size_t>(fixture::kStages));
  EXPECT_FLOAT_EQ(p.Stage.MaxSurvivalTimeInSeconds.front(), 100.0f);
  EXPECT_FLOAT_EQ(p.Stage.MaxSurvivalTimeInSeconds.back(), 100.0f + fixture::kStages - 1);
  // Difficulties outside 0..3 are skipped; the others complete their stage.
  EXPECT_TRUE(p.IsStageCompleted(1, EDifficulty::Hard));
  EXPECT_FALSE(p.IsStageCompleted(2, EDifficulty::Normal));
  EXPECT_FALSE(p.IsStageCompleted(3, EDifficulty::Normal));
  EXPECT_TRUE(p.IsStageCompleted(4, EDifficulty::Normal));
  EXPECT_EQ(gm.completeepic, 11);
  EXPECT_EQ(gm.completeSepic, 22);
  ASSERT_EQ(gm.products.size(), 2u);
  EXPECT_EQ(gm.products[1].keyId, 99);
}

// When only stage 1 is unlocked, it becomes the current stage both in the player's data and in the
// stored choice, so the two agree.
TEST_F(AnswerHooksTest, FirstStageUnlockedMakesStageOneCurrent) {
  S_InitializeDatas m;
  m.unlockStage = 1;
  manager().InitializeData(m);
  EXPECT_EQ(player().Stage.CurrentStageLevel(), 1);
  EXPECT_EQ(stored_->CurrentStage(), 1);
}

TEST_F(AnswerHooksTest, SecondInitialDataFillsTheLobbyListsInEitherOrder) {
  S_InitializeDatas2 m;
  m.roopstart = 3;
  m.dailyTrophy = 40;
  m.weeklyTrophy = 90;
  m.boxInfos.resize(4);
  m.countrewards.resize(7);
  m.stackcountrewards.resize(6);
  m.questUnits.resize(5);
  m.dailyQuestrewards.resize(2);
  m.dailyQuestrewards[1].rewards.resize(3);
  m.weeklyQuestrewards.resize(1);
  receive(m);
  gamemanager& gm = manager();
  EXPECT_TRUE(gm.isEndInitialize2);
  EXPECT_FALSE(gm.isEndInitialize);  // each answer raises its own flag only
  EXPECT_EQ(gm.ConsecutiveDailyRewardsLoopStart, 3);
  EXPECT_EQ(gm.DailyTrophy, 40);
  EXPECT_EQ(gm.WeeklyTrophy, 90);
  EXPECT_EQ(gm.ChestInfos.size(), 4u);
  EXPECT_EQ(gm.DailyRewards.size(), 7u);
  EXPECT_EQ(gm.ConsecutiveDailyRewards.size(), 6u);
  EXPECT_EQ(gm.QuestUnits.size(), 5u);
  ASSERT_EQ(gm.DailyQuestrewards.size(), 2u);
  EXPECT_EQ(gm.DailyQuestrewards[1].rewards.size(), 3u);
  EXPECT_EQ(gm.WeeklyQuestrewards.size(), 1u);

  // An answer with empty lists must empty the manager's lists too, as each answer replaces them.
  receive(S_InitializeDatas2{});
  EXPECT_TRUE(gm.ChestInfos.empty());
  EXPECT_TRUE(gm.DailyRewards.empty());
  EXPECT_TRUE(gm.QuestUnits.empty());
  EXPECT_TRUE(gm.DailyQuestrewards.empty());
}

// The energy countdown runs from answer to answer: at its end it sends one request and stops, and
// the next answer with time left starts it again.
TEST_F(AnswerHooksTest, EnergyLoopAsksAtTheCountdownEndAndRestartsWithTheAnswer) {
  gamemanager& gm = manager();
  int changed = 0;
  gm.OnEnergyChanged.Subscribe([&] { ++changed; });
  S_CurrentEnergy answer;
  answer.energyAmount = 9;
  answer.RemainOneTime = 2;
  receive(answer);
  EXPECT_EQ(player().Energy.Amount, 9);
  // At least once and not exactly once, because the test does not fix how many notices one answer
  // raises.
  EXPECT_GE(changed, 1);
  EXPECT_TRUE(gm.energyTimerRunning());
  // RemainOneTime is in seconds, and two seconds are eight frames of 0.25, just enough for the
  // countdown to end.
  seconds(2.0f);
  EXPECT_EQ(requests_.energy, 1);  // C_CurrentEnergy at the end
  EXPECT_FALSE(gm.energyTimerRunning());

  answer.energyAmount = 10;
  answer.RemainOneTime = 1;
  receive(answer);
  EXPECT_EQ(player().Energy.Amount, 10);
  EXPECT_TRUE(gm.energyTimerRunning());
  seconds(1.0f);
  EXPECT_EQ(requests_.energy, 2);

  answer.RemainOneTime = 0;  // no countdown, so no further request
  receive(answer);
  seconds(5.0f);
  EXPECT_EQ(requests_.energy, 2);
  EXPECT_FALSE(gm.energyTimerRunning());
}

TEST_F(AnswerHooksTest, EnergyPurchaseUpdatesCountsAsksForCurrencyAndReportsGrantsOnlyForAdAndGem) {
  struct Case {
    // Types 1 and 2 report the energy granted; 0 and 7 report none, yet they still update the
    // counts and ask for the currency.
    int32_t type;
    std::vector<int32_t> acquired;
  } cases[] = {{0, {}}, {1, {5}}, {2, {5}}, {7, {}}};
  gamemanager& gm = manager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    int purchased = 0;
    std::vector<int32_t> acquired;
    // Both lambdas capture variables of this loop pass by reference, so they are unsubscribed at
    // its end; otherwise the next case would call them with dead references.
    EventToken a = gm.OnEnergyPurchased.Subscribe([&] { ++purchased; });
    EventToken b = gm.OnEnergyAcquiredOneParam.Subscribe([&](int32_t n) { acquired.push_back(n); });
    int currencyBefore = requests_.currency;
    S_BuyEnergy m;
    m.type = c.type;
    // energyAmount is the new total and amount the grant. For type 1 the player ends at 21 and the
    // event carries 5.
    m.energyAmount = 20 + c.type;
    m.amount = 5;
    m.adcount = 3;
    m.buycount = 4;
    receive(m);
    EXPECT_EQ(requests_.currency, currencyBefore + 1);
    EXPECT_EQ(player().Energy.Amount, 20 + c.type);
    EXPECT_EQ(player().Energy.ADRemainCount, 3);
    EXPECT_EQ(player().Energy.PurchaseRemainCount, 4);
    EXPECT_EQ(purchased, 1);
    EXPECT_EQ(acquired, c.acquired);
    gm.OnEnergyPurchased.Unsubscribe(a);
    gm.OnEnergyAcquiredOneParam.Unsubscribe(b);
  }
}

TEST_F(AnswerHooksTest, LevelGaugeIsAPercentageAndLevelUpsFromThreeWaitInTheQueue) {
  gamemanager& gm = manager();
  S_CurrentLevelExp level;
  level.level = 4;
  // This answer sends the gauge on a scale of 0 to 100, so 50 becomes 0.5. The initial data sends
  // the fraction itself.
  level.percent = 50;
  receive(level);
  EXPECT_EQ(player().Level(), 4);
  EXPECT_FLOAT_EQ(player().CurrentExpFillAmount, 0.5f);

  std::vector<int32_t> shown;
  gm.OnLevelChangedOneParam.Subscribe([&](const S_LevelUpReward& m) { shown.push_back(m.level); });
  struct Case {
    int32_t level;
    // The queue length after the row, not the change it makes: the first three rows add nothing,
    // then levels 3 and 4 bring it to 1 and 2.
    size_t queued;
  } cases[] = {{2, 0}, {1, 0}, {-5, 0}, {3, 1}, {4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    S_LevelUpReward m;
    m.level = c.level;
    receive(m);
    EXPECT_EQ(gm.levelUpActionsQueue.size(), c.queued);
  }
  EXPECT_TRUE(shown.empty());  // only when the lobby runs the queue
  // Runs the waiting actions in order of arrival, which is why 3 is shown before 4.
  gm.ProcessLevelUpActions();
  EXPECT_EQ(shown, (std::vector<int32_t>{3, 4}));
}

TEST_F(AnswerHooksTest, NicknameCurrencyAndResetAnswers) {
  gamemanager& gm = manager();
  int edited = 0, currencyChanged = 0;
  gm.OnEditNickname.Assign([&] { ++edited; });
  gm.OnCurrencyChanged.Subscribe([&] { ++currencyChanged; });

  S_EditNickname nick;
  nick.isEdit = false;  // still written as sent
  nick.nickname = "lee";
  nick.freeEditnickname = true;
  nick.CurrencyGem = 17;
  receive(nick);
  EXPECT_EQ(player().Name, "lee");
  EXPECT_TRUE(player().bIsNameEdited);
  EXPECT_EQ(player().Gem, 17);
  EXPECT_EQ(edited, 1);

  S_Currency money;
  money.gold = 3;
  money.gem = 4;
  money.commonkey = 5;
  money.premiumkey = 6;
  money.platinumkey = 7;
  receive(money);
  EXPECT_EQ(player().Gold, 3);
  EXPECT_EQ(player().BoxKeys, (std::array<int32_t, 3>{5, 6, 7}));
  EXPECT_EQ(currencyChanged, 1);

  int before = requests_.currency;
  // The reset answer brings no amounts to apply; it makes the client ask for its currency again.
  receive(S_ResettingCurrency{});
  EXPECT_EQ(requests_.currency, before + 1);
}

// Compares whole strings, so spacing, the spelling True and False and the number format are all
// fixed here. The gauge is printed as sent, 37.5, not as the fraction the player stores. In the
// last trace continueSuccess is left unset and prints as False.
TEST_F(AnswerHooksTest, TracesCarryTheAnswersFields) {
  S_CurrentLevelExp level;
  level.level = 5;
  level.percent = 37.5f;
  EXPECT_EQ(hooks_.Trace(level), "현재 레벨 5 레벨게이지 37.5");
  S_EditNickname nick;
  nick.isEdit = true;
  nick.nickname = "park";
  EXPECT_EQ(hooks_.Trace(nick), "변경 여부 True : 변경된 이름 park");
  S_BuyEnergy buy;
  buy.energyAmount = 8;
  buy.adcount = 1;
  buy.buycount = 2;
  EXPECT_EQ(hooks_.Trace(buy), "남은에너지: 8, 광고 회복 1회, 재화 회복 2회");
  S_CounterCheck counter;
  counter.dailycheck = true;
  counter.nday = 3;
  counter.startday = 7;
  counter.endday = 9;
  EXPECT_EQ(hooks_.Trace(counter),
            "갱신 여부(출석 팝업 변경) True, 연속 출석 성공여부 False, 3일자 출석보상 획득, 7 연속출석 보상 "
            "시작 ~ 9 끝 ");
}

TEST_F(AnswerHooksTest, AnswersAfterTheManagerIsGoneAreDropped) {
  manager();
  // The hooks stay installed while the manager goes, so each answer below has to find out on
  // arrival that there is nobody to apply it to.
  eng_.scene.Destroy(gm_->gameObject());
  S_InitializeDatas m;
  m.level = 9;
  receive(m);
  receive(S_CurrentLevelExp{});
  receive(S_Currency{});
  SUCCEED();  // no crash, nothing applied to a manager that has gone
}

// A worn piece as the stage start sends it. Its index is set to a number that would stand out, as
// the piece put on must have index -1.
S_PlayStage::EquipTakeOn worn(int32_t itemcode, int32_t grade, int32_t level) {
  S_PlayStage::EquipTakeOn e;
  e.index = 12345;  // not read
  e.itemcode = itemcode;
  e.grade = grade;
  e.level = level;
  return e;
}

TEST_F(AnswerHooksTest, StageStartWearsItsPiecesSetsEnergyAndSwitchesModeOnlyWhenAdmitted) {
  gamemanager& gm = manager();
  std::vector<gamemanager::GameMode> modes;
  // Records the mode switches in place of carrying them out, so the test can see that a refused
  // start causes none.
  gm.setmode = [&](gamemanager::GameMode m) { modes.push_back(m); };
  // The answer names no armour, so this piece must still be in its slot at the end, as the same
  // object.
  auto earlierArmor = std::make_shared<ItemInfo>(fixture::kArmor, ItemGrade::Rare, 2, 8, 1);
  player().Parts[PartIndex(EParts::Armor)] = earlierArmor;
  player().Energy.Amount = 30;

  S_PlayStage start;
  // A refused start must change nothing: the energy stays at 30 although the message says 25, the
  // weapon slot stays empty and no packet is kept.
  start.canPlay = false;
  start.energyAmount = 25;
  start.equipTakeOns = {worn(fixture::kWeapon, 3, 4)};
  receive(start);
  EXPECT_EQ(player().Energy.Amount, 30);
  EXPECT_EQ(player().Parts[PartIndex(EParts::Weapon)], nullptr);
  EXPECT_TRUE(modes.empty());
  EXPECT_EQ(gm.gameInitialzePacket, nullptr);

  start.canPlay = true;
  start.RemainOneTime = 60;
  // No row, no slot, then two for the weapon slot: the later stays.
  start.equipTakeOns = {worn(777, 0, 1), worn(kNoSlot, 0, 1), worn(fixture::kWeapon, 3, 4),
                        worn(fixture::kWeapon, 6, 9)};
  receive(start);
  EXPECT_EQ(player().Energy.Amount, 25);
  EXPECT_TRUE(gm.energyTimerRunning());
  const auto& weapon = player().Parts[PartIndex(EParts::Weapon)];
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(std::make_tuple(weapon->id, static_cast<int32_t>(weapon->grade), weapon->level, weapon->index),
            std::make_tuple(fixture::kWeapon, 6, 9, -1));
  EXPECT_EQ(player().Parts[PartIndex(EParts::Armor)], earlierArmor);
  EXPECT_EQ(modes, (std::vector<gamemanager::GameMode>{gamemanager::GameMode::GameMode}));
  // The admitted answer itself is kept on the manager, not just the values applied from it.
  ASSERT_NE(gm.gameInitialzePacket, nullptr);
  EXPECT_EQ(gm.gameInitialzePacket->energyAmount, 25);
}

TEST_F(AnswerHooksTest, StageClearUnlocksAboveTheClearedLevelClearsAtItAndAlwaysRecords) {
  struct Case {
    int32_t stageValue;
    size_t unlocksQueued;
    int32_t clearedAfter;
    int32_t currentAfter;
  } cases[] = {{5, 1, 4, 5}, {4, 0, 4, 5}, {3, 0, 4, 5}};
  gamemanager& gm = manager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stageValue);
    auto screens = std::make_shared<RecordingScreens>();
    gm.stageScreens = screens;
    // The manager is shared by the rows, so the queue and the player's stage values are put back
    // before each answer.
    gm.unlockStageActionsQueue.clear();
    player().Stage.setClearStageLevel(4);
    player().Stage.setCurrentStageLevel(5);
    player().Stage.TimeInSeconds.assign(fixture::kStages, 0.0f);
    S_ClearStage m;
    m.stageValue = c.stageValue;
    m.recordstage = 7;  // above the cleared stages, whose times a clear raises to 600
    m.recordtime = 321;
    m.stageRewardInfos = {{c.stageValue, 1, 1}};
    m.rewards.resize(2);
    receiveQueued(m);
    EXPECT_EQ(gm.unlockStageActionsQueue.size(), c.unlocksQueued);
    EXPECT_EQ(player().Stage.ClearStageLevel(), c.clearedAfter);
    EXPECT_EQ(player().Stage.CurrentStageLevel(), c.currentAfter);
    EXPECT_EQ(*gm.StageRewardInfos(), (std::vector<StageRewardInfo>{{c.stageValue, 1, 1}}));
    EXPECT_EQ(screens->calls, (std::vector<std::string>{"clear 2"}));
    // The record is written whichever way the stage compares with the cleared level; stage 7 is
    // index 6.
    EXPECT_FLOAT_EQ(player().Stage.TimeInSeconds[6], 321.0f);
  }
}

TEST_F(AnswerHooksTest, LateStageResultsAfterTheStageIsReleasedSkipTheScreenAndStillRecord) {
  gamemanager& gm = manager();
  auto screens = std::make_shared<RecordingScreens>();
  gm.stageScreens = screens;
  std::weak_ptr<RecordingScreens> watch = screens;
  // The manager does not own the screens: once the test drops its pointer they are gone, as the
  // next line checks. The two answers that follow must therefore cope without a screen.
  screens.reset();  // the stage mode released its session
  ASSERT_TRUE(watch.expired());
  player().Stage.TimeInSeconds.assign(fixture::kStages, 0.0f);
  S_FailStage fail;
  fail.recordstage = 3;
  fail.recordtime = 45;
  fail.stageRewardInfos = {{3, 2, -1}};
  receiveQueued(fail);
  EXPECT_FLOAT_EQ(player().Stage.TimeInSeconds[2], 45.0f);
  EXPECT_EQ(*gm.StageRewardInfos(), (std::vector<StageRewardInfo>{{3, 2, -1}}));
  S_ClearStage clear;
  // No real stage, so nothing is unlocked, but the record and the reward states of the message are
  // still handled.
  clear.stageValue = -7;
  clear.recordstage = 3;
  clear.recordtime = 40;  // shorter than the best: the best stays
  receiveQueued(clear);
  EXPECT_FLOAT_EQ(player().Stage.TimeInSeconds[2], 45.0f);
  // The message carries no reward states, and the empty list replaces the one that the failed
  // stage left.
  EXPECT_TRUE(gm.StageRewardInfos()->empty());
}

// Reward states are replaced by every claim answer, but the event fires only when the answer
// brings rewards: the same message fires nothing at first and once after a reward is added.
TEST_F(AnswerHooksTest, RewardClaimReplacesStatesAndFiresOnlyWithRewardsUnlockAnswersMoveTheStage) {
  gamemanager& gm = manager();
  int fired = 0;
  gm.OnStageRewardOneParam.Subscribe([&](const S_StageRewardGet&) { ++fired; });
  // Keeps the old list alive through its shared pointer. The answer puts a new list in its place
  // and does not edit this one.
  auto before = gm.StageRewardInfos();
  S_StageRewardGet claim;
  claim.stageRewardInfos = {{1, 1, -1}, {1, 2, 0}};
  receive(claim);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(gm.StageRewardInfos()->size(), 2u);
  EXPECT_TRUE(before->empty());  // a reader of the old list keeps it whole
  claim.rewards.resize(1);
  receive(claim);
  EXPECT_EQ(fired, 1);

  player().Stage.setUnlockStageLevel(9);
  S_UnlockShowStage shown;
  shown.unlockShowStage = 4;  // lower than before: taken all the same
  receive(shown);
  EXPECT_EQ(player().Stage.UnlockStageLevel(), 4);

  int selected = 0;
  gm.OnStageSelected.Subscribe([&] { ++selected; });
  // Stage 6 being unlocked sets the cleared level to 5, but the current stage follows this stored
  // 2, and the selection event still fires once.
  stored_->SetCurrentStage(2);
  S_UnlockStage unlock;
  unlock.stageValue = 6;
  receive(unlock);
  EXPECT_EQ(player().Stage.ClearStageLevel(), 5);
  EXPECT_EQ(player().Stage.CurrentStageLevel(), 2);  // the stored choice wins
  EXPECT_EQ(selected, 1);
}

TEST_F(AnswerHooksTest, AttendanceCheckSettlesTheDayAndMarksCalendarAndStreak) {
  using Week = std::array<int32_t, 7>;
  using Streak = std::array<int32_t, 6>;
  // Mixed values show which days a row overwrites. Day 3 sets the first three days to 2 and keeps
  // the 0, 1, 0, 2 after them; day 1 sets the first and clears the other six; days 0 and 7 set all
  // seven.
  const Week before = {0, 2, 0, 0, 1, 0, 2};
  struct Case {
    int32_t nday;
    bool continueSuccess;
    // The streak depends on the last digit, s. A 5 marks slots 1 to 3, a 17 gives 7 and marks 1 to
    // 4, and a 9 marks 1 to 5; slot 0 is not marked. The first row has a 7 but no successful
    // streak, so nothing is marked.
    int32_t startday;
    Week calendar;
    Streak streak;
  } cases[] = {
      {0, false, 7, {2, 2, 2, 2, 2, 2, 2}, {}},
      {1, true, 17, {2, 0, 0, 0, 0, 0, 0}, {0, 2, 2, 2, 2, 0}},  // s = 7: slots 1 to 4
      {3, true, 5, {2, 2, 2, 0, 1, 0, 2}, {0, 2, 2, 2, 0, 0}},
      {7, true, 9, {2, 2, 2, 2, 2, 2, 2}, {0, 2, 2, 2, 2, 2}},
      {-1, true, 10, before, {}},  // s = 0 marks nothing
      {8, true, -3, before, {}},   // no eighth day; a negative s marks nothing
  };
  gamemanager& gm = manager();
  // The lobby must be entered before the answers arrive, since the test expects each of them to
  // reach its reward view.
  fixture::RecordingLobby& lobby = fixture::enterLobby(gm);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nday);
    DailyRewardsInfo& daily = player().DailyRewards;
    daily.AttendanceStatus = before;
    daily.ContinuousAttendanceStatus = {};
    gm.bCanGetDailyRewards = true;
    lobby.calls.clear();
    int changed = 0;
    EventToken t = gm.OnDailyRewardsChanged.Subscribe([&] { ++changed; });
    S_CounterCheck m;
    m.nday = c.nday;
    m.continueSuccess = c.continueSuccess;
    m.startday = c.startday;
    m.endday = 12;
    receive(m);
    // Runs whatever the hook posted to the main thread before the lobby's calls are compared.
    eng_.mainThread.Drain();
    EXPECT_FALSE(gm.bCanGetDailyRewards);
    EXPECT_EQ(daily.AttendanceStatus, c.calendar);
    EXPECT_EQ(daily.ContinuousAttendanceStatus, c.streak);
    EXPECT_EQ(daily.LoginCount, 12);
    EXPECT_EQ(daily.bIsContinuousLogin, c.continueSuccess);
    // One notice for each answer, also for the days -1 and 8 that leave the calendar as it was.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(lobby.calls, (std::vector<std::string>{"ViewRewards(counter)"}));
    gm.OnDailyRewardsChanged.Unsubscribe(t);
  }
}

TEST_F(AnswerHooksTest, StreakRestoreAsksForAFreshCheckAndResetClearsTheMilestones) {
  DailyRewardsInfo& daily = player().DailyRewards;
  S_ContinueRestart restart;
  restart.continueSuccess = false;  // asked again whatever it says
  restart.endday = 4;
  receive(restart);
  EXPECT_EQ(requests_.counter, 1);
  // Restoring sets the streak flag although continueSuccess is false in the message.
  EXPECT_TRUE(daily.bIsContinuousLogin);
  EXPECT_EQ(daily.LoginCount, 4);

  // Filled in beforehand so that the reset has marks and a received count to clear. The login
  // count is not zeroed but taken from endday.
  daily.ContinuousAttendanceStatus = {0, 2, 2, 0, 0, 0};
  daily.ContinuousReceivedCount = 2;
  S_ResetContinue reset;
  reset.endday = 1;
  receive(reset);
  EXPECT_EQ(daily.ContinuousAttendanceStatus, (std::array<int32_t, 6>{}));
  EXPECT_EQ(daily.ContinuousReceivedCount, 0);
  EXPECT_FALSE(daily.bIsContinuousLogin);
  EXPECT_EQ(daily.LoginCount, 1);
}

}  // namespace
