// Equipment, merge and DNA answers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnswerHooksFixture.h"

namespace {

using namespace answer_fixture;

// Must match no row of the item table, or inventory entry 3 would no longer stand for an item
// without a row.
constexpr int32_t kNoRow = 4242;

// Two numberings meet here: the server index stored in an item (5 to 9) and its position in the
// inventory (0 to 5). Answers name items by index, while the values collected in equipped are
// positions, with -1 for an index that no entry has. So an answer carrying 5 reports 0, and one
// carrying 7 reports 2.
class EquipmentAnswersTest : public AnswerHooksTest {
 public:
  // Inventory: 0 weapon #5, 1 armor #6, 2 weapon #7, 3 an item without a row #8, 4 an item
  // naming no slot #9, 5 a scroll stack.
  EquipmentAnswersTest() {
    auto& inv = player().Inventory;
    // The fourth argument is the server index. The scroll stack has -1, the mark of an item
    // without one.
    inv = {std::make_shared<ItemInfo>(fixture::kWeapon, ItemGrade::Common, 1, 5, 1),
           std::make_shared<ItemInfo>(fixture::kArmor, ItemGrade::Common, 1, 6, 1),
           std::make_shared<ItemInfo>(fixture::kWeapon, ItemGrade::Rare, 2, 7, 1),
           std::make_shared<ItemInfo>(kNoRow, ItemGrade::Common, 1, 8, 1),
           std::make_shared<ItemInfo>(kNoSlot, ItemGrade::Common, 1, 9, 1),
           std::make_shared<ItemInfo>(kScrollIds[0], ItemGrade::Common, 1, -1, 4)};
    manager().OnEquippedOneParam.Subscribe([this](int32_t p) { equipped.push_back(p); });
    manager().OnEquipmentChanged.Subscribe([this] { ++changed; });
  }
  std::shared_ptr<ItemInfo> entry(size_t i) { return player().Inventory[i]; }
  // Returned by reference so that a case can put an item straight into the slot before the answer
  // arrives.
  std::shared_ptr<ItemInfo>& slot(EParts part) { return player().Parts[PartIndex(part)]; }

  std::vector<int32_t> equipped;
  int changed = 0;
};

// Fields left at zero name no item, so a case fills in just those it is about.
S_WearEquip wornSet(int32_t weapon, int32_t armor = 0, int32_t shoes = 0) {
  S_WearEquip m;
  m.weapon = weapon;
  m.armor = armor;
  m.shoes = shoes;
  return m;
}

// Each nonzero, positive field is looked up by index and its position reported; the item's row
// then picks the slot, and whatever that slot held is reported too. With #7 worn, an answer of 5
// reports 0 for the new weapon and 2 for the one it replaces. With 5 and 7 in one answer, 0 is
// reported first, then 2 and again 0 as #7 pushes #5 out.
TEST_F(EquipmentAnswersTest, WornSlotsRebindToTheInventorysEntriesByTheItemsOwnPart) {
  struct Case {
    const char* name;
    std::function<void(EquipmentAnswersTest&)> before;
    S_WearEquip answer;
    std::vector<int32_t> equipped;
    size_t weapon, armor;  // inventory positions in the slots after; npos: empty
  };
  // Position 0 is a real entry, so an empty slot needs a value that no position can have.
  constexpr size_t none = std::string::npos;
  std::vector<Case> cases = {
      {"six zeros change no slot and fire the change once", {}, wornSet(0), {}, none, none},
      {"negative values are skipped too", {}, wornSet(-3, -1), {}, none, none},
      {"an index naming no entry fires -1 and binds nothing", {}, wornSet(77), {-1}, none, none},
      {"the field does not decide the slot: armor sent as the weapon goes to Armor",
       {},
       wornSet(6),
       {1},
       none,
       1},
      {"the item worn already is found twice and stays",
       [](EquipmentAnswersTest& t) { t.slot(EParts::Weapon) = t.entry(0); },
       wornSet(5),
       {0, 0},
       0,
       none},
      {"a rebuilt inventory's new entry replaces the old object of the same index",
       [](EquipmentAnswersTest& t) {
         // Same row and index as entry 0 but another object. Both it and its replacement resolve
         // to position 0, hence {0, 0}, and the pointer check below fails if the old object stays.
         t.slot(EParts::Weapon) = std::make_shared<ItemInfo>(fixture::kWeapon, ItemGrade::Common, 1, 5, 1);
       },
       wornSet(5),
       {0, 0},
       0,
       none},
      {"another piece in the slot: the new one, then the one it replaces",
       [](EquipmentAnswersTest& t) { t.slot(EParts::Weapon) = t.entry(2); },
       wornSet(5),
       {0, 2},
       0,
       none},
      {"a slot holding no server index reports nothing for it",
       [](EquipmentAnswersTest& t) {
         // With -1 there is no index to look up for the replaced item, so just the new weapon's 0
         // is reported.
         t.slot(EParts::Weapon) = std::make_shared<ItemInfo>(fixture::kWeapon, ItemGrade::Common, 1, -1, 1);
       },
       wornSet(5),
       {0},
       0,
       none},
      {"two weapons in one answer: the later one is worn", {}, wornSet(5, 0, 7), {0, 2, 0}, 2, none},
      {"an entry without a row or naming no slot is skipped after its report",
       [](EquipmentAnswersTest& t) { t.slot(EParts::Weapon) = t.entry(2); },
       wornSet(8, 9),
       {3, 4},
       2,
       none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the slots are emptied before the case's own setup fills
    // them.
    player().Parts = {};
    if (c.before) c.before(*this);
    equipped.clear();
    changed = 0;
    receive(c.answer);
    EXPECT_EQ(equipped, c.equipped);
    // The change event fires once per answer, however many fields it carries, even when no slot
    // changed.
    EXPECT_EQ(changed, 1);
    auto expect = [&](EParts part, size_t position) {
      if (position == none)
        EXPECT_EQ(slot(part), nullptr);
      else
        EXPECT_EQ(slot(part), entry(position));  // the same object, not a copy
    };
    expect(EParts::Weapon, c.weapon);
    expect(EParts::Armor, c.armor);
  }
}

// The subscribers below copy the list of sent requests at the moment the main-thread step fires
// their event. If the copy already equals the full list, no request was left for that step or sent
// after it.
TEST_F(EquipmentAnswersTest, FollowUpRequestsLeaveInOrderBeforeTheMainThreadStep) {
  struct Case {
    const char* name;
    // The messages have different types, so each case wraps its own receiveQueued call to fit one
    // table.
    std::function<void(EquipmentAnswersTest&)> receive;
    std::vector<std::string> sent;
  };
  std::vector<std::string> atMainStep;
  manager().OnEquipmentLevelDownRewardOneParam.Subscribe(
      [&](const S_ResetEquip&) { atMainStep = requests_.sent; });
  manager().OnMailRewardOneParam.Subscribe([&](const S_GetMailReward&) { atMainStep = requests_.sent; });
  std::vector<Case> cases = {
      {"a reset: the list, then the currencies",
       [](EquipmentAnswersTest& t) { t.receiveQueued(S_ResetEquip{}); },
       {"C_EquipList", "C_Currency"}},
      {"a merge: the list, the worn slots, the currencies",
       [](EquipmentAnswersTest& t) { t.receiveQueued(S_UpgradeOneEquip{}); },
       {"C_EquipList", "C_WearEquip", "C_Currency"}},
      {"a merge of everything: the same three",
       [](EquipmentAnswersTest& t) { t.receiveQueued(S_UpgradeAllEquip{}); },
       {"C_EquipList", "C_WearEquip", "C_Currency"}},
      {"a mail claim: one mail list",
       [](EquipmentAnswersTest& t) { t.receiveQueued(S_GetMailReward{}); },
       {"C_MailList"}},
      {"a mail claim with rewards: still one",
       [](EquipmentAnswersTest& t) {
         S_GetMailReward m;
         m.rewards.resize(3);
         m.mailId = 7;
         t.receiveQueued(m);
       },
       {"C_MailList"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    requests_.sent.clear();
    // Without this, a snapshot from an earlier case could satisfy the check when the event never
    // fired.
    atMainStep.clear();
    c.receive(*this);
    EXPECT_EQ(requests_.sent, c.sent);
    // The case names matter here: neither subscribed event belongs to a merge, so a name
    // containing "merge" skips the snapshot check. A new or renamed case has to keep to this.
    bool posted = std::string(c.name).find("merge") == std::string::npos;
    if (posted) {
      EXPECT_EQ(atMainStep, c.sent);  // all of them had left when the step ran
    }
  }
}

S_UpgradeOneEquip merged(int32_t code, size_t rewards) {
  S_UpgradeOneEquip m;
  m.code = code;
  m.rewards.resize(rewards);
  return m;
}

// Only code 1 with at least one reward opens the reward view. The three follow-up requests leave
// whatever the code, the rewards or the mode.
TEST_F(EquipmentAnswersTest, MergeResultsReachTheLobbyOnlyOnSuccessWithRewardsAndStillRefreshOutsideIt) {
  struct Case {
    const char* name;
    bool inLobby;
    S_UpgradeOneEquip answer;
    std::vector<std::string> calls;
  } cases[] = {
      {"success with rewards", true, merged(1, 2), {"ViewReward(merge)"}},
      {"success without rewards opens nothing", true, merged(1, 0), {}},
      {"failure", true, merged(2, 2), {}},
      {"another code", true, merged(5, 2), {}},
      {"outside the lobby", false, merged(1, 2), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gamemanager& gm = manager();
    // Drops the lobby of the previous case, so that the case outside the lobby really runs without
    // one.
    gm.currentgameprocess.reset();
    gm.currentmode = gamemanager::GameMode::None;
    fixture::RecordingLobby* lobby = c.inLobby ? &fixture::enterLobby(gm) : nullptr;
    requests_.sent.clear();
    receiveQueued(c.answer);
    if (lobby) {
      EXPECT_EQ(lobby->calls, c.calls);
    }
    EXPECT_EQ(requests_.sent.size(), 3u);
  }
  S_UpgradeAllEquip all;
  all.code = 1;
  all.rewards.resize(1);
  // The last case above ran outside the lobby, so one has to be entered again before the answer
  // can be routed.
  fixture::RecordingLobby& lobby = fixture::enterLobby(manager());
  receiveQueued(all);
  EXPECT_EQ(lobby.calls, (std::vector<std::string>{"ViewReward(mergeAll)"}));
}

TEST_F(EquipmentAnswersTest, LevelUpsAreTracedAndRoutedToTheLobbyOnly) {
  S_LevelUpEquip one;
  one.index = 5;
  one.level = 3;
  EXPECT_EQ(hooks_.Trace(one), "S_LevelUpEquipHandler index 5 level 3");
  S_LevelUpAllEquip all;
  all.index = 6;
  all.level = 10;
  EXPECT_EQ(hooks_.Trace(all), "S_LevelUpAllEquipHandler index 6 level 10");
  // This first answer arrives while no lobby is the current mode. The exact list of two calls at
  // the end also shows that it was not kept back and delivered on entering the lobby.
  manager().currentmode = gamemanager::GameMode::GameMode;
  receiveQueued(one);  // dropped
  fixture::RecordingLobby& lobby = fixture::enterLobby(manager());
  receiveQueued(one);
  receiveQueued(all);
  EXPECT_EQ(lobby.calls, (std::vector<std::string>{"EquipmentLevelUp(one)", "EquipmentLevelUp(all)"}));
}

TEST_F(EquipmentAnswersTest, ResetPreviewTakeOnAndListAnswersFireTheirEvents) {
  std::vector<int32_t> previews;
  manager().OnEquipmentLevelDownOneParam.Subscribe(
      [&](const S_ResetExpected& m) { previews.push_back(m.type); });
  S_ResetExpected preview;
  preview.type = 1;
  receive(preview);
  EXPECT_EQ(previews, std::vector<int32_t>{1});

  S_TakeOnEquip took;
  took.index = 7;
  took.part = 3;
  EXPECT_EQ(hooks_.Trace(took), "이전 착용하고 있던 장비 7 , 장비파츠 3");
  // Counts from zero, so that the 1 below belongs to this answer alone.
  changed = 0;
  receive(took);
  EXPECT_EQ(changed, 1);

  S_EquipList list;
  list.equipitems = {fixture::equip(11, fixture::kArmor, 2, 4)};
  list.weaponscroll = 3;
  receive(list);
  // The constructor put #5 first, so finding 11 there shows that the answer's item took its place.
  EXPECT_EQ(player().Inventory.front()->index, 11);
}

// The socket step swaps in a new shared pointer instead of writing into the old totals. A reader
// holding the earlier pointer therefore never sees a mix of old and new fields, and the
// main-thread step is left with announcing the change.
TEST_F(EquipmentAnswersTest, DnaTotalsArePublishedWholeBeforeTheMainThreadStep) {
  std::shared_ptr<const S_CheckDna> before = player().dnaInfo();
  EXPECT_EQ(before->atk, 0.0f);
  auto m = std::make_shared<S_CheckDna>();
  m->atk = 15;
  m->eyesightPercent = 0.2f;
  hooks_.RunSocketThread(nullptr, m);
  EXPECT_EQ(player().dnaInfo(), m);  // the message itself, where it was read
  EXPECT_EQ(before->atk, 0.0f);      // a reader of the old totals keeps them whole
  int redraws = 0;
  // Subscribed between the two steps, so the count covers the main-thread step alone.
  manager().OnDnaUnlocked.Subscribe([&] { ++redraws; });
  hooks_.RunMainThread(m);
  EXPECT_EQ(redraws, 1);
  // The double blanks around 0.2 are part of the expected text, and whole floats are written
  // without a decimal point.
  EXPECT_EQ(hooks_.Trace(*m), "15 0 0 0 0 0 0 0  0.2  0 0 0 0 0 0 0 0");
}

// Code 1 unlocks and 101 opens the view for insufficient means; 0 and 2 reach the lobby with no
// call at all.
TEST_F(EquipmentAnswersTest, DnaUnlockGoesToTheLobbyByCodeAndIsDroppedElsewhere) {
  struct Case {
    int32_t code;
    std::vector<std::string> calls;
  } cases[] = {{1, {"UnlockDna"}}, {101, {"ViewInsufficient(dna)"}}, {0, {}}, {2, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    fixture::RecordingLobby& lobby = fixture::enterLobby(manager());
    S_UnlcokDna m;
    m.code = c.code;
    receiveQueued(m);
    EXPECT_EQ(lobby.calls, c.calls);
  }
  manager().currentmode = gamemanager::GameMode::GameMode;
  S_UnlcokDna m;
  m.code = 1;
  receiveQueued(m);  // dropped after the trace
  S_UnlcokDna traced;
  traced.atk = 1;
  traced.dropEquip = 2;
  traced.eyesightPercent = 3;
  traced.dropHealItem = 4;
  traced.bulletSpeed = 5;
  // Five different values make the field order visible: dropEquip is ninth, eyesightPercent tenth,
  // dropHealItem follows the double blank, and bulletSpeed closes the line.
  EXPECT_EQ(hooks_.Trace(traced), "1 0 0 0 0 0 0 0 2 3  4 0 0 0 0 0 0 0 0 0 5");
}

}  // namespace
