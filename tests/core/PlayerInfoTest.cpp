/*
 * Checks how a player's state answers server data, table rows and user actions. Most tests reach
 * the state through `player()`, which builds the manager and its `PlayerInfo` on first use, so
 * whatever must exist beforehand has to be stored before that call. An equipment list goes through
 * `GetItemFromServer` into `Inventory`, `EquipItem` puts an entry of it into `Parts`, and
 * `CalculateTotalStats` turns the slots and the DNA totals into `Force` and `HP`. Outgoing
 * requests land in `requests_`, and log lines are read from a `LogCapture` that must be alive when
 * they are written. Many tests loop over case tables that share one player, so the order of their
 * rows can matter.
 */
#include "core/PlayerInfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "PlayerStateFixture.h"
#include "core/ExtensionMethod.h"
#include "engine/core/Log.h"

namespace {

using fixture::equip;
using fixture::kArmor;
using fixture::kScroll;
using fixture::kWeapon;
using Type = SOTable::ItemInfo::eType;
using RowPart = SOTable::ItemInfo::eParts;

// Adds short ways to feed equipment in. Both helpers describe items by server index, item code,
// grade and level, as a server list would.
class PlayerInfoTest : public fixture::PlayerStateTest {
 protected:
  // Two equipment items (server indices 11 and 12), every stack count 0 unless set.
  S_EquipList twoItems() {
    S_EquipList list;
    list.equipitems = {equip(11, kWeapon, 2, 3), equip(12, kArmor, 6, 1)};
    return list;
  }
  // Sends a list holding just this item and then equips it by server index. The list has to come
  // first because `EquipItem` looks the index up in the inventory. Slots filled earlier are left
  // alone, so a test that wants only this item worn must clear `Parts` itself.
  void wear(int32_t index, int32_t itemcode, int32_t grade, int32_t level) {
    S_EquipList list;
    list.equipitems = {equip(index, itemcode, grade, level)};
    player().GetItemFromServer(list);
    player().EquipItem(index);
  }
};

TEST(GameEnumsTest, CheckedConversionsGiveTheValueOrNothing) {
  // The values sit on both sides of each enum's upper end. Grades are accepted from 0 to 11, parts
  // to 5, reward kinds to 10, `EPDType` to 6, sound effects to 9, and difficulties and artifact
  // types to 3. For example, 10 is still a reward kind but no longer a sound effect.
  struct Case {
    int32_t value;
    bool grade, part, reward, pd, sfx, difficulty, artifact;
  } cases[] = {
      {-1, false, false, false, false, false, false, false},
      {0, true, true, true, true, true, true, true},
      {3, true, true, true, true, true, true, true},
      {4, true, true, true, true, true, false, false},
      {5, true, true, true, true, true, false, false},
      {6, true, false, true, true, true, false, false},
      {7, true, false, true, false, true, false, false},
      {9, true, false, true, false, true, false, false},
      {10, true, false, true, false, false, false, false},
      {11, true, false, false, false, false, false, false},
      {12, false, false, false, false, false, false, false},
      {INT32_MIN, false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ItemGradeFrom(c.value).has_value(), c.grade);
    EXPECT_EQ(EPartsFrom(c.value).has_value(), c.part);
    EXPECT_EQ(ERewardTypeFrom(c.value).has_value(), c.reward);
    EXPECT_EQ(EPDTypeFrom(c.value).has_value(), c.pd);
    EXPECT_EQ(ESfxTypeFrom(c.value).has_value(), c.sfx);
    EXPECT_EQ(EDifficultyFrom(c.value).has_value(), c.difficulty);
    EXPECT_EQ(EArtifactTypeFrom(c.value).has_value(), c.artifact);
    // The optional is dereferenced only where a value is expected, since reading an empty one is
    // undefined.
    if (c.grade) EXPECT_EQ(static_cast<int32_t>(*ItemGradeFrom(c.value)), c.value);
  }
  EXPECT_STREQ(SfxClipName(ESfxType::MergeComplete), "mergecomplete");
  // The cast bypasses the checked conversion, so the lookup meets a value one past the last
  // effect. It has to answer with an empty string; a null pointer would fail this comparison.
  EXPECT_STREQ(SfxClipName(static_cast<ESfxType>(10)), "");
  EXPECT_STREQ(EPDTypeName(EPDType::GOLD), "GOLD");
}

TEST_F(PlayerInfoTest, ConstructionAndInitGiveEveryKeyAndTheDefaults) {
  PlayerInfo& p = player();
  EXPECT_EQ(p.Energy.PurchaseRemainCount, 3);
  EXPECT_EQ(p.Energy.ADRemainCount, 3);
  // Twenty distinct keys running from 0 to 19 leave no gap, so the three checks together prove
  // that every stage has its key.
  EXPECT_EQ(p.challengeStatus.size(), 20u);
  EXPECT_EQ(p.challengeStatus.begin()->first, 0);
  EXPECT_EQ(p.challengeStatus.rbegin()->first, 19);
  EXPECT_EQ(p.artifactsStatus.size(), 10u);
  EXPECT_EQ(p.Stage.MaxStageLevel, 20);
  EXPECT_EQ(p.Stage.TimeInSeconds.size(), 20u);
  EXPECT_EQ(p.Stage.MaxSurvivalTimeInSeconds.size(), 20u);
  EXPECT_EQ(p.Stage.CurrentStageLevel(), 1);  // no stored "CurrentStage"
  EXPECT_EQ(p.Stage.ClearStageLevel(), 0);
  EXPECT_EQ(p.dnaInfo()->atk, 0.0f);
  for (const auto& slot : p.Parts) EXPECT_EQ(slot, nullptr);
}

TEST_F(PlayerInfoTest, ACurrentStageStoredBeforehandLeavesTheSelectionAtZero) {
  // This must precede the first `player()` call, because the selection's starting value depends on
  // what is stored when the player is made. With a value present it stays 0 until `SetStage`
  // applies the stored one; with none it starts at 1.
  stored_->SetCurrentStage(4);
  EXPECT_EQ(player().Stage.CurrentStageLevel(), 0);
}

TEST_F(PlayerInfoTest, ChallengeFlagsAreSetCumulativelyAndReadByZeroBasedIndex) {
  using D = EDifficulty;
  // Completion takes a stage level counted from 1, while the query takes a key counted from 0.
  // Stage 3 on Hard therefore marks Normal and Hard under key 2 and leaves Challenge unset. Each
  // row uses a stage of its own, so flags left by earlier rows on the shared player don't disturb
  // it.
  struct Case {
    int32_t stageLevel;
    D difficulty;
    bool normal, hard, challenge;  // of key stageLevel - 1 afterwards
  } cases[] = {
      {3, D::Hard, true, true, false},     {4, D::Normal, true, false, false},
      {5, D::Challenge, true, true, true}, {6, D::Easy, false, false, false},
      {7, D::Total, false, false, false},
  };
  PlayerInfo& p = player();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stageLevel);
    p.CompleteChallengeStage(c.stageLevel, c.difficulty);
    EXPECT_EQ(p.IsStageCompleted(c.stageLevel - 1, D::Normal), c.normal);
    EXPECT_EQ(p.IsStageCompleted(c.stageLevel - 1, D::Hard), c.hard);
    EXPECT_EQ(p.IsStageCompleted(c.stageLevel - 1, D::Challenge), c.challenge);
    EXPECT_FALSE(p.IsStageCompleted(c.stageLevel - 1, D::Easy));
  }
  EXPECT_FALSE(p.IsStageCompleted(3, D::Hard));  // key 3 is stage 4, completed on Normal only
  // Keys outside the table change nothing and add nothing.
  p.CompleteChallengeStage(0, D::Challenge);
  // Levels 0 and 21 would map to keys -1 and 20, the nearest ones outside the table.
  p.CompleteChallengeStage(21, D::Challenge);
  // Subtracting 1 from this level would overflow a signed integer, so the range has to be settled
  // before the level becomes a key.
  p.CompleteChallengeStage(INT32_MIN, D::Challenge);
  EXPECT_EQ(p.challengeStatus.size(), 20u);
  EXPECT_FALSE(p.IsStageCompleted(-1, D::Normal));
  // Flags are only ever set.
  p.CompleteChallengeStage(5, D::Normal);
  EXPECT_TRUE(p.IsStageCompleted(4, D::Challenge));
}

TEST_F(PlayerInfoTest, SetDnaStatusEvolvesThreeStepsPerArtifactThenTheSpecialChain) {
  using A = EArtifactType;
  // Normal steps fill First, Second and Third of one artifact before moving to the next: 7 steps
  // give 3 + 3 + 1. Special steps instead follow the fixture's chain of ids 5 and 9, which are
  // indices 4 and 8. Surplus steps stop at the end of the table or chain, and negative counts
  // evolve nothing. `expected` may list fewer than ten artifacts; the ones left out aren't
  // checked.
  struct Case {
    const char* name;
    int32_t normal, special;
    std::vector<std::array<bool, 4>> expected;  // First, Second, Third, Special of artifacts 0..
  } cases[] = {
      {"seven normal", 7, 0, {{1, 1, 1, 0}, {1, 1, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}}},
      {"two special",
       0,
       2,
       {{0, 0, 0, 0},
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {0, 0, 0, 1},
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {0, 0, 0, 1},
        {0, 0, 0, 0}}},
      {"one special",
       0,
       1,
       {{0, 0, 0, 0},
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {0, 0, 0, 1},
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {0, 0, 0, 0}}},
      {"more special than the chain",
       0,
       99,
       {{0, 0, 0, 0},
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {0, 0, 0, 1},
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {0, 0, 0, 1}}},
      {"negative counts", -4, -1, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"more steps than artifacts",
       INT32_MAX,
       0,
       {{1, 1, 1, 0},
        {1, 1, 1, 0},
        {1, 1, 1, 0},
        {1, 1, 1, 0},
        {1, 1, 1, 0},
        {1, 1, 1, 0},
        {1, 1, 1, 0},
        {1, 1, 1, 0},
        {1, 1, 1, 0},
        {1, 1, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the pointer makes the next `player()` call build a new manager and player, so no
    // row sees flags from the one before. The old object is removed by name, and a frame of zero
    // length is run before the replacement is created. References to the old player must not be
    // used after this.
    gm_ = nullptr;
    eng_.scene.Destroy(eng_.scene.FindByName("gamemanager"));
    eng_.runFrames(1, 0.0f);
    PlayerInfo& p = player();
    p.SetDnaStatus(c.normal, c.special);
    for (size_t a = 0; a < c.expected.size(); ++a) {
      SCOPED_TRACE(a);
      auto i = static_cast<int32_t>(a);
      EXPECT_EQ(p.IsArtifactEvolved(i, A::First), c.expected[a][0]);
      EXPECT_EQ(p.IsArtifactEvolved(i, A::Second), c.expected[a][1]);
      EXPECT_EQ(p.IsArtifactEvolved(i, A::Third), c.expected[a][2]);
      EXPECT_EQ(p.IsArtifactEvolved(i, A::Special), c.expected[a][3]);
    }
    EXPECT_EQ(p.artifactsStatus.size(), 10u);
  }
}

TEST_F(PlayerInfoTest, SurvivalTimesOnlyRiseAndStayInsideTheTable) {
  StageInfo& s = player().Stage;
  s.SetSurvivalTime(1, 45.0f);
  // A shorter run must not replace the best time, so stage 1, stored at index 0, keeps 45.
  s.SetSurvivalTime(1, 30.0f);
  EXPECT_EQ(s.TimeInSeconds[0], 45.0f);
  engine::LogCapture log;
  // The first two values lie directly outside 1 to 20, and the rest probe negative and extreme
  // input. Each is reported once, giving the five log lines counted below, and the table must not
  // grow to fit them.
  for (int32_t bad : {0, 21, -5, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(bad);
    s.SetSurvivalTime(bad, 99.0f);
  }
  EXPECT_EQ(log.count("StageLevel out of bounds for TimeInSeconds array."), 5);
  EXPECT_EQ(s.TimeInSeconds.size(), 20u);
}

TEST_F(PlayerInfoTest, SetStageAppliesTheLastClearedStageAndThenTheStoredSelection) {
  // The cleared stage is capped at 20 before the selection is chosen. With nothing cleared, the
  // selection and the stored value both become 1. Otherwise a stored stage inside the table wins,
  // even if it is below the cleared one. A stored 50 with 5 cleared is logged and gives 5 + 1 = 6,
  // while the stored 50 stays untouched. With all 20 cleared, a stored 30 is replaced by 20
  // without a log line.
  struct Case {
    const char* name;
    std::optional<int32_t> storedBefore;
    int32_t stageLevel;
    int32_t clear, current, storedAfter;
    bool logged;
  } cases[] = {
      {"nothing cleared stores stage 1", 4, 0, 0, 1, 1, false},
      {"five cleared, stage 2 chosen", 2, 5, 5, 2, 2, false},
      {"nothing stored", std::nullopt, 5, 5, 1, 1, false},
      {"past the last stage", 30, 25, 20, 20, 20, false},
      {"past the last stage, in range stored", 7, 25, 20, 7, 7, false},
      {"stored selection past the table", 50, 5, 5, 6, 50, true},
      {"stored selection below 1", -3, 5, 5, 6, -3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // `SetStage` can write to the store, so it is emptied for each row. Otherwise the row with
    // nothing stored would find the previous row's selection.
    store_->DeleteAll();
    if (c.storedBefore) stored_->SetCurrentStage(*c.storedBefore);
    StageInfo s(20, *stored_);
    engine::LogCapture log;
    s.SetStage(c.stageLevel);
    EXPECT_EQ(s.ClearStageLevel(), c.clear);
    EXPECT_EQ(s.CurrentStageLevel(), c.current);
    EXPECT_EQ(stored_->CurrentStage(), c.storedAfter);
    EXPECT_EQ(log.contains("stored CurrentStage"), c.logged);
    // Cleared stages are credited with 600 seconds and the others stay at 0. With 5 cleared,
    // indices 0 to 4 hold 600.
    for (int32_t stage = 1; stage <= 20; ++stage)
      EXPECT_EQ(s.TimeInSeconds[static_cast<size_t>(stage - 1)], stage <= c.clear ? 600.0f : 0.0f) << stage;
  }
}

TEST_F(PlayerInfoTest, ARebuildListsEquipmentThenEveryStackAndKeepsTheWornEntries) {
  PlayerInfo& p = player();
  int changed = 0;
  manager().OnEquipmentChanged.Subscribe([&] { ++changed; });
  S_EquipList list = twoItems();
  list.weaponscroll = 4;
  list.legendarmor = 2;
  p.GetItemFromServer(list);
  // The two equipment entries come first in list order, followed by 24 stacks. Stacks with a count
  // of 0 are listed too, so a stack's position depends only on how many equipment items precede
  // it.
  ASSERT_EQ(p.Inventory.size(), 26u);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(p.Inventory[0]->index, 11);
  EXPECT_EQ(p.Inventory[0]->id, kWeapon);
  EXPECT_EQ(p.Inventory[0]->grade, ItemGrade::Rare);
  EXPECT_EQ(p.Inventory[0]->level, 3);
  EXPECT_EQ(p.Inventory[1]->index, 12);
  // The weapon scroll stack has its row; the other stacks have none and keep their counts.
  EXPECT_EQ(p.Inventory[2]->id, kScroll);
  EXPECT_EQ(p.Inventory[2]->count, 4);
  EXPECT_EQ(p.Inventory[2]->index, -1);
  // The sum is position 18: the leading 2 skips the equipment, and the remaining 16 is the fixed
  // offset of this stack among the 24.
  const ItemInfo& legendArmor = *p.Inventory[2 + 6 + 3 * 3 + 1];
  EXPECT_EQ(legendArmor.grade, ItemGrade::Legend);
  EXPECT_EQ(legendArmor.count, 2);
  int zero = 0;
  // Two of the 24 stacks were given counts above, which leaves 22 empty ones.
  for (size_t i = 2; i < 26; ++i) zero += p.Inventory[i]->count == 0;
  EXPECT_EQ(zero, 22);
  // The answers are inventory positions: the scroll stack follows the two equipment items at 2,
  // and the armor is at 1. A pair of type and part that no entry has gives -1.
  EXPECT_EQ(p.getItemTypeFromInventory(Type::Design, RowPart::Weapon), 2);
  EXPECT_EQ(p.getItemTypeFromInventory(Type::Equip, RowPart::Armor), 1);
  EXPECT_EQ(p.getItemTypeFromInventory(Type::Material, RowPart::Weapon), -1);

  // The worn weapon keeps its entry through the next rebuild, until the slots are rebound.
  p.EquipItem(11);
  std::shared_ptr<ItemInfo> worn = p.Parts[PartIndex(EParts::Weapon)];
  // Compares pointers, not contents: right after equipping, the slot and the inventory share one
  // object.
  ASSERT_EQ(worn, p.Inventory[0]);
  // Changing the level makes the old and new entries distinguishable. The rebuild creates a new
  // object at position 0 with level 9, while the slot's shared pointer keeps the old one alive at
  // level 3.
  list.equipitems[0].level = 9;
  p.GetItemFromServer(list);
  EXPECT_EQ(p.Parts[PartIndex(EParts::Weapon)], worn);
  EXPECT_NE(p.Inventory[0], worn);
  EXPECT_EQ(worn->level, 3);
  EXPECT_EQ(p.Inventory[0]->level, 9);
  EXPECT_TRUE(p.Inventory[0]->bIsEquipped(p));  // same server index
}

TEST_F(PlayerInfoTest, AnEquipmentCodeEqualToAStackKeepsItsOwnCount) {
  PlayerInfo& p = player();
  S_EquipList list;
  // The equipment item deliberately carries the same item code as the weapon scroll stack. Stack
  // counts that were filled in by item code alone would also overwrite this entry's count of 1.
  list.equipitems = {equip(30, kScroll, 0, 1)};
  list.weaponscroll = 8;
  p.GetItemFromServer(list);
  ASSERT_EQ(p.Inventory.size(), 25u);
  EXPECT_EQ(p.Inventory[0]->count, 1);
  EXPECT_EQ(p.Inventory[1]->id, kScroll);
  EXPECT_EQ(p.Inventory[1]->count, 8);
}

// Wearing also tells the inventory grid at once, by inventory position: the item's cell, then
// the cell of the item it takes the slot from (a listener toggles each).
TEST_F(PlayerInfoTest, WearingTakesTheSlotTellsTheGridAndAsksTheServerOnlyForAKnownEquipmentItem) {
  PlayerInfo& p = player();
  p.GetItemFromServer(twoItems());                        // positions 0 and 1, then 24 stacks
  p.AddItem(ItemInfo(999, ItemGrade::Common, 1, 40, 1));  // position 26, no row
  p.AddItem(ItemInfo(kWeapon, ItemGrade::Rare, 1, 13, 1));  // position 27
  std::vector<int32_t> fired;
  manager().OnEquippedOneParam.Subscribe([&](int32_t position) { fired.push_back(position); });
  // The rows build on each other, because slots stay filled from one to the next. Index 13 fires
  // 27 for itself and then 0 for the weapon it displaces, which is only there because the row
  // before wore 11. An unknown index fires -1 and sends nothing, while a known item without a
  // table row does neither.
  struct Case {
    int32_t index;
    bool sent;
    std::vector<int32_t> fired;
  } cases[] = {
      {-1, false, {}},
      {77, false, {-1}},  // not in the inventory
      {40, false, {}},    // no row: nothing worn, nothing hidden
      {12, true, {1}},
      {11, true, {0}},
      {13, true, {27, 0}},  // takes the weapon slot from 11
      {13, true, {27, 27}},  // already worn: hidden and shown again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // `takeOn` keeps growing over the rows, so each row is judged by the difference.
    size_t before = requests_.takeOn.size();
    fired.clear();
    p.EquipItem(c.index);
    EXPECT_EQ(requests_.takeOn.size(), before + (c.sent ? 1 : 0));
    EXPECT_EQ(fired, c.fired);
  }
  // The fourth request comes from wearing 13 again: an item already in its slot is still sent to
  // the server.
  ASSERT_EQ(requests_.takeOn.size(), 4u);
  EXPECT_EQ(requests_.takeOn[0], std::make_pair(12, EParts::Armor));
  EXPECT_EQ(requests_.takeOn[1], std::make_pair(11, EParts::Weapon));
  EXPECT_EQ(requests_.takeOn[2], std::make_pair(13, EParts::Weapon));
  EXPECT_EQ(p.Parts[PartIndex(EParts::Armor)]->index, 12);
  EXPECT_EQ(p.Parts[PartIndex(EParts::Weapon)]->index, 13);
  for (EParts other : {EParts::Necklace, EParts::Gloves, EParts::Pants, EParts::Shoes})
    EXPECT_EQ(p.Parts[PartIndex(other)], nullptr);
  // A stack in the slot (the loading screen's first-stage weapon, index -1) has no cell.
  p.Parts[PartIndex(EParts::Weapon)] = p.Inventory[2];
  ASSERT_EQ(p.Inventory[2]->index, -1);
  fired.clear();
  p.EquipItem(11);
  EXPECT_EQ(fired, std::vector<int32_t>{0});
}

TEST_F(PlayerInfoTest, EquipItemUIAsksForTheListOnlyToUnequip) {
  PlayerInfo& p = player();
  int changed = 0;
  manager().OnEquipmentChanged.Subscribe([&] { ++changed; });
  engine::LogCapture log;
  // Unequipping waits for the server, so it asks for a fresh list and announces nothing yet.
  // Wearing, tested afterwards, announces the change locally and asks for no list.
  p.EquipItemUI(-1, true, EParts::Weapon);
  EXPECT_EQ(requests_.equipList, 1);
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(log.contains("unequip"));
  p.EquipItemUI(12, false, EParts::Armor);
  EXPECT_EQ(requests_.equipList, 1);
  EXPECT_EQ(changed, 1);
}

TEST_F(PlayerInfoTest, StacksOfIndexMinusOneReportThemselvesWornWhileAStackIsInASlot) {
  PlayerInfo& p = player();
  p.GetItemFromServer(twoItems());
  // The slot is filled directly, without `EquipItem`. An entry counts as worn when its server
  // index matches that of a slot's item, and all stacks share index -1. One such item in a slot
  // therefore makes all 24 stacks report themselves worn, while 11 and 12 do not.
  p.Parts[PartIndex(EParts::Weapon)] = std::make_shared<ItemInfo>(kWeapon, ItemGrade::Common, 1, -1, 1);
  for (size_t i = 0; i < p.Inventory.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.Inventory[i]->bIsEquipped(p), p.Inventory[i]->index == -1);
  }
}

TEST_F(PlayerInfoTest, TotalsAddSlotValuesDnaAndTheOptionsTheGradeHasReached) {
  // An item gives values2[grade] + values[grade] x (level - 1), so the rare weapon at level 3
  // gives 300 + 12 x 2 = 324. `statsUp` scales that amount but not the hero's base. Reached
  // options are added together before multiplying: the legend weapon has 0.02 + 0.07, hence 1.09.
  // The result is cut to a whole number, so 374 x 1.02 = 381.48 becomes 381.
  struct Case {
    const char* name;
    int32_t itemcode, grade, level;
    float statsUp, atk, hp;
    int32_t force, hpTotal;
  } cases[] = {
      // force 50, hp 400 from the hero; values[g] = 10 + g, values2[g] = 100 (g + 1), option[g] = (g + 1) /
      // 100
      {"nothing worn", 0, 0, 0, 0, 0, 0, 50, 400},
      {"nothing worn, DNA", 0, 0, 0, 0, 7.9f, 3.5f, 57, 403},
      {"rare weapon: first option only", kWeapon, 2, 3, 0, 0, 0, 381, 400},           // (50 + 324) x 1.02
      {"legend weapon: both options", kWeapon, 6, 1, 0, 0, 0, 817, 400},              // (50 + 700) x 1.09
      {"uncommon weapon", kWeapon, 1, 1, 0, 0, 0, 255, 400},                          // (50 + 200) x 1.02
      {"common weapon, stats up", kWeapon, 0, 2, 0.5f, 0, 0, 215, 400},               // 50 + 110 x 1.5
      {"rare armor 66", kArmor, 2, 1, 0, 0, 0, 50, 721},                              // (400 + 300) x 1.03
      {"legend armor 66: second option at Legend", kArmor, 6, 1, 0, 0, 0, 50, 1210},  // (400 + 700) x 1.1
      {"bad grade counts as 0", kWeapon, 12, 5, 0, 0, 0, 50, 400},
      {"negative grade counts as 0", kWeapon, -1, 5, 0, 0, 0, 50, 400},
      {"huge level is cut, not overflowed", kWeapon, 11, INT32_MAX, 0, 0, 0, INT32_MAX, 400},
      {"huge DNA counts as 0", 0, 0, 0, 0, 1e30f, -1e30f, 50, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerInfo& p = player();
    // The player is shared by all rows and `wear` leaves other slots filled, so an armor row would
    // otherwise still count the weapon before it.
    p.Parts = {};
    if (c.itemcode) wear(21, c.itemcode, c.grade, c.level);
    S_CheckDna dna;
    dna.statsUp = c.statsUp;
    dna.atk = c.atk;
    dna.hp = c.hp;
    // The slots and DNA totals must both be in place before the calculation, which reads them as
    // they are at that moment.
    p.setDnaInfo(dna);
    p.CalculateTotalStats();
    EXPECT_EQ(p.Force, c.force);
    EXPECT_EQ(p.HP, c.hpTotal);
  }
}

TEST_F(PlayerInfoTest, BadServerAndTableValuesAreLoggedOnceAndCountAsZero) {
  PlayerInfo& p = player();
  engine::LogCapture log;
  S_EquipList list;
  // Grade 12 is one past the last valid grade, and 4242 has no table row. The same list is loaded
  // twice to show that each problem is logged only the first time.
  list.equipitems = {equip(5, kWeapon, 12, 1), equip(6, 4242, 0, 1)};
  p.GetItemFromServer(list);
  p.GetItemFromServer(list);
  EXPECT_EQ(log.count("grade 12"), 1);
  EXPECT_EQ(log.count("names item 4242"), 1);
  EXPECT_EQ(p.Inventory[0]->GetValue(*data_), 0);
  EXPECT_EQ(p.Inventory[1]->GetValue(*data_), 0);
  p.EquipItem(6);  // no row: no slot, no request
  EXPECT_TRUE(requests_.takeOn.empty());
  // A table array shorter than the grade gives 0 and no option.
  SOTable::ItemInfo shortRow = fixture::itemRow(7, Type::Equip, RowPart::Weapon);
  // With two values and three options left, grade 6 lies beyond the end of both arrays. The lookup
  // has to compare the grade with the length of the row's arrays, not just with the range of valid
  // grades.
  shortRow.values.resize(2);
  shortRow.optionvalue.resize(3);
  data_->items.setItems({shortRow});
  ItemInfo item(7, ItemGrade::Legend, 2, 1, 1);
  EXPECT_EQ(item.GetValue(*data_), 0);
  p.Parts = {};
  p.Parts[0] = std::make_shared<ItemInfo>(item);
  p.CalculateTotalStats();
  p.CalculateTotalStats();
  EXPECT_EQ(log.count("no option value of grade 6"), 1);
  // Other parts give no stat.
  SOTable::ItemInfo ring = fixture::itemRow(8, Type::Equip, RowPart::Disable);
  data_->items.setItems({ring});
  // This row has all its values filled in, so the 0 comes from its part and not from missing data.
  EXPECT_EQ(ItemInfo(8, ItemGrade::Rare, 4, 1, 1).GetValue(*data_), 0);
}

TEST_F(PlayerInfoTest, CurrencyAnswerSetsEveryValueStartsTheEnergyCountdownAndFiresOnce) {
  PlayerInfo& p = player();
  int fired = 0;
  // The check inside the callback catches a notification sent too early: listeners may read any
  // currency as soon as they are called.
  manager().OnCurrencyChanged.Subscribe([&] {
    ++fired;
    EXPECT_EQ(p.RevivalCoin, 9);  // fired last
  });
  S_Currency c;
  c.energyAmount = 17;
  c.RemainOneTime = 120;
  c.gold = 2000000000;
  c.gem = 35;
  c.commonkey = 1;
  c.premiumkey = 2;
  c.platinumkey = 3;
  c.gene = 44;
  c.revivalcoin = 9;
  p.SetCurrency(c);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(p.Energy.Amount, 17);
  EXPECT_EQ(p.Gem, 35);
  EXPECT_EQ(p.Gold, 2000000000);
  EXPECT_EQ(p.Gene, 44);
  EXPECT_EQ(p.BoxKeys, (std::array<int32_t, 3>{1, 2, 3}));
  EXPECT_TRUE(manager().energyTimerRunning());
  // No frame runs between the answer and this check, so the countdown still holds the full 120
  // seconds.
  EXPECT_EQ(p.Energy.RechargeTime, 120);
}

TEST_F(PlayerInfoTest, FormattedTimesDropTheHour) {
  // Only minutes within the hour and seconds are shown. 3700 seconds is 1 hour, 1 minute and 40
  // seconds, and comes out as 01:40.
  struct Case {
    int64_t seconds;
    const char* recharge;
    const char* survival;
  } cases[] = {{75, "01:15", "01m 15s"},
               {3700, "01:40", "01m 40s"},
               {0, "00:00", "00m 00s"},
               {59, "00:59", "00m 59s"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EnergyInfo e;
    e.RechargeTime = c.seconds;
    EXPECT_EQ(e.GetFormattedRechargeTime(), c.recharge);
    // With only three stages, levels 0 and 4 are the nearest ones outside the table. Both must
    // read as zero time instead of reaching past the array.
    StageInfo s(3, *stored_);
    s.SetSurvivalTime(2, static_cast<float>(c.seconds));
    EXPECT_EQ(s.GetFormattedSurvivalTime(2, "<0>m <1>s"), c.survival);
    EXPECT_EQ(s.GetFormattedSurvivalTime(0, "<0>m <1>s"), "00m 00s");
    EXPECT_EQ(s.GetFormattedSurvivalTime(4, "<0>m <1>s"), "00m 00s");
  }
}

TEST_F(PlayerInfoTest, TheSurvivalTimeIsShownInThePlayersLanguage) {
  SOTable::LanguageInfo row;
  row.EN = "<0>m <1>s";
  row.KR = "<0>분 <1>초";
  data_->i18n.setItems({row});
  Settings korean;
  korean.Language = ELanguage::KR;
  // Nothing below uses this object by name, but it has to stay in scope while the times are
  // formatted, because the call without a template takes its text from the language setup.
  ExtensionMethod texts(eng_, korean, data_->i18n);
  player().Stage.SetSurvivalTime(3, 125.0f);
  EXPECT_EQ(player().Stage.GetFormattedSurvivalTime(3), "02분 05초");
  EXPECT_EQ(player().Stage.GetFormattedSurvivalTime(0), "00분 00초");
}

TEST_F(PlayerInfoTest, TheGuestIdIsStoredAtOnceAndNeverLogged) {
  // Capturing starts before the first `uuid()` call, so the lines written while an id is being
  // created are searched as well.
  engine::LogCapture log;
  std::string id = player().uuid();
  // The usual text form of a UUID has 32 hexadecimal digits and 4 hyphens.
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(player().uuid(), id);
  EXPECT_EQ(store_->GetString("uuid"), id);
  // Resetting only removes the stored key. The next `uuid()` call finds none and creates a
  // different id.
  player().ResetUUID();
  EXPECT_FALSE(store_->HasKey("uuid"));
  std::string next = player().uuid();
  EXPECT_NE(next, id);
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find(id), std::string::npos);
    EXPECT_EQ(line.text.find(next), std::string::npos);
  }
}

TEST_F(PlayerInfoTest, DnaTotalsCanBeReplacedFromAnotherThread) {
  PlayerInfo& p = player();
  std::thread socket([&] {
    S_CheckDna dna;
    dna.atk = 12;
    for (int i = 0; i < 1000; ++i) p.setDnaInfo(dna);
    p.Stage.setClearStageLevel(4);
    p.Stage.setUnlockStageLevel(5);
  });
  for (int i = 0; i < 1000; ++i) {
    float atk = p.dnaInfo()->atk;
    // A reader may see the totals from before or after a replacement, but no mixture. It holds 0
    // until the first replacement arrives and 12 from then on.
    EXPECT_TRUE(atk == 0.0f || atk == 12.0f);
  }
  // Joining makes the writer's last values visible here and ends its use of `p`, which it captured
  // by reference.
  socket.join();
  EXPECT_EQ(p.dnaInfo()->atk, 12.0f);
  EXPECT_EQ(p.Stage.ClearStageLevel(), 4);
  EXPECT_EQ(p.Stage.UnlockStageLevel(), 5);
}

TEST_F(PlayerInfoTest, AMailTakesItsTemplateAndSkipsRewardKindsOutsideTheEnum) {
  SOTable::MailInfo row;
  row.id = 3;
  row.title = "Gift";
  row.content = "For you";
  row.sentDate = {2024, 2, 27};
  row.expirationDate = {2024, 3, 2};
  // Kinds 0 and 10 are the two ends of the reward enum, and 11 is one past it. The unknown kind is
  // dropped from `rewardTypes`, while `rewardValues` keeps all three numbers, so the two lists can
  // differ in length.
  row.rewards = {0, 10, 11};
  row.values = {100, 5, 7};
  SOTable::MailInfo badDate = row;
  badDate.id = 4;
  // This date has no day and a month that doesn't exist, so no span can be computed and the
  // remaining time is 0.
  badDate.expirationDate = {2024, 13};
  data_->mails.setItems({row, badDate});
  engine::LogCapture log;
  MailInfo mail(3, *data_);
  EXPECT_EQ(mail.title, "Gift");
  EXPECT_EQ(mail.rewardTypes, (std::vector<ERewardType>{ERewardType::Gold, ERewardType::RevivalCoin}));
  EXPECT_EQ(mail.rewardValues, (std::vector<int32_t>{100, 5, 7}));
  // Days are counted from the sent date to the expiration date, not from today, which keeps the
  // result fixed: 28 and 29 February, then 1 and 2 March.
  EXPECT_EQ(mail.remainTime.count(), 4);  // across 29 February
  EXPECT_FALSE(mail.bIsRead);
  EXPECT_TRUE(log.contains("reward kind 11"));
  MailInfo bad(4, *data_);
  EXPECT_EQ(bad.remainTime.count(), 0);
  MailInfo missing(9, *data_);
  EXPECT_TRUE(missing.title.empty());
  EXPECT_TRUE(log.contains("mail template 9 not found"));
}

}  // namespace
