// The merge screen: its list, choosing the main item and its materials, the S-item warning,
// what the merge sends, its presentation and reward popup, and merge all.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "LobbyFixture.h"
#include "core/PlayerInfo.h"
#include "core/uiUtil.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "net/LobbyRequests.h"

namespace lobbytest {
namespace {

using G = ItemGrade;
using Row = SOTable::ItemInfo;
using Status = lobbymode::MegeStatus;

// The sword, the axe and the S sword share the weapon part under different ids, so a case can tell
// a rule about copies (same id) from one about the part. The stack and the scroll are weapon rows
// too, but of type Material and Design, which the list treats differently from equipment.
constexpr int32_t kSword = 10, kAxe = 11, kSwordS = 12, kHelmet = 20, kBoots = 30, kWeaponStack = 201,
                  kWeaponScroll = 101;

// A scount above 0 is what makes an item an S item here; the default 0 gives an ordinary one.
Row row(int32_t id, Row::eType type, Row::eParts part, int32_t scount = 0) {
  Row r = fixture::itemRow(id, type, part);
  r.name = "item " + std::to_string(id);
  r.scount = scount;
  return r;
}

// Holds the item table and the helpers that fill the inventory, open the screen and press its
// cells. Cells are addressed by their number in mergeItemLst, which differs from the inventory
// position once a stack or a design is owned.
class MergeTest : public LobbyTest {
 protected:
  MergeTest() {
    using T = Row::eType;
    using P = Row::eParts;
    data_->items.setItems({row(kSword, T::Equip, P::Weapon), row(kAxe, T::Equip, P::Weapon),
                           row(kSwordS, T::Equip, P::Weapon, 1), row(kHelmet, T::Equip, P::Armor),
                           row(kBoots, T::Equip, P::Shoes), row(kWeaponStack, T::Material, P::Weapon),
                           row(kWeaponScroll, T::Design, P::Weapon)});
    // One row per grade from 0 to 11, with a maximum level from 10 for grade 0 to 120 for grade
    // 11. A grade such as 40 has no row, which the test of odd server data relies on.
    std::vector<SOTable::EquipmentMaxLevelInfo> levels(12);
    for (int g = 0; g < 12; ++g) levels[g] = {.grade = g, .maxLevel = 10 * (g + 1)};
    data_->equipmentlevel.setItems(std::move(levels));
  }

  // Appends to the inventory, so the order of the calls fixes each item's position and with it the
  // cell numbers the tests use. The index is the server's number for the item; stacks are given
  // -1. The arguments are in another order than the ItemInfo constructor's, where the index comes
  // after the level.
  std::shared_ptr<ItemInfo> own(int32_t index, int32_t id, G grade, int32_t level = 1, int32_t count = 1) {
    auto item = std::make_shared<ItemInfo>(id, grade, level, index, count);
    player().Inventory.push_back(item);
    return item;
  }

  // The lobby with the screen opened as the equipment page's merge button does.
  engine::GameObject* open() {
    // Enters only when no lobby is held, so a test can destroy the screen, change the inventory
    // and open again in the same lobby.
    if (!lobby_) enter();
    lobby_->mergeUI(manager().uiutil().LoadPrefab(lobbymode::EquipmentMergePrefabPath));
    // Drops what entering and opening have sent, so a test sees just the requests its own presses
    // cause. The merges list is separate and is cleared by the tests that read it.
    lobbyRequests_.sent.clear();
    eng_.runFrames(1, 0.0f);
    return screen();
  }
  // Null once the screen has been destroyed and a frame has run; tests use that to check that it
  // closed.
  engine::GameObject* screen() const { return lobby_->megePopup.get(); }
  engine::GameObject* cell(int32_t k) const { return lobby_->mergeItemLst.at(static_cast<size_t>(k)).get(); }
  // Looks at the button alone, not at whether the cell is visible, so a hidden cell can still
  // count as choosable.
  bool choosable(int32_t k) const {
    auto* button = cell(k)->GetComponent<engine::ui::Button>();
    return button && button->interactable();
  }
  std::vector<int32_t> choosableCells() const {
    std::vector<int32_t> out;
    for (int32_t k = 0; k < static_cast<int32_t>(lobby_->mergeItemLst.size()); ++k)
      if (choosable(k)) out.push_back(k);
    return out;
  }
  // The cell object carries the button itself, hence the empty path. The five frames last 0.5 s,
  // after which the copy sits in its slot. A failed assertion ends this helper only, and the
  // calling test goes on.
  void choose(int32_t k) {
    ASSERT_TRUE(press(cell(k), ""));
    eng_.runFrames(5, 0.1f);  // the flight into the slot
  }
  // Asks for the whole hierarchy, so an active object under a hidden parent is not shown. A
  // missing screen or path gives false as well.
  bool shown(const std::string& path) const {
    engine::GameObject* n = screen() ? screen()->Find(path) : nullptr;
    return n && n->activeInHierarchy();
  }
  // Slot 0 is the main item's and the later ones are the materials'. The paths come from the lobby
  // because the layout depends on how many materials the main item needs.
  engine::GameObject* holder(size_t slot) const {
    return screen()->Find(lobby_->currentMergeSlotPath.at(slot));
  }
};

TEST_F(MergeTest, TheEquipmentPageOpensTheScreenAndShowsTheMergeHint) {
  // A Rare merge takes copies of one id. Three swords make a set, while one sword and two axes
  // share grade and part but not the id, so the dot stays off.
  struct Case {
    const char* name;
    std::vector<int32_t> ids;
    bool hint;
  } cases[] = {{"three Rare copies", {kSword, kSword, kSword}, true},
               {"a Rare sword and two Rare axes", {kSword, kAxe, kAxe}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().Inventory.clear();
    // The inventory is filled before entering, since the dot is checked on the page as the lobby
    // first shows it.
    for (size_t i = 0; i < c.ids.size(); ++i) own(static_cast<int32_t>(i) + 1, c.ids[i], G::Rare);
    enter();
    engine::GameObject* page = lobby_->pageObj[1].get();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Find(std::string(lobbymode::EquipmentMergeButtonPath) + "/red_dot")->activeSelf(),
              c.hint);
    ASSERT_TRUE(press(page, lobbymode::EquipmentMergeButtonPath));
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(lobby_->mergeItemLst.size(), c.ids.size());
    // The next case needs a lobby built from its own inventory, so this one is left, given a frame
    // to go, and its pointer dropped.
    leave();
    eng_.runFrames(1, 0.0f);
    lobby_ = nullptr;
  }
}

// Inventory positions 0 to 2 are single items with a cell each. Position 3 is a design and gets
// none despite its 7 units, position 4 is a stack of 3 with three cells, and position 5 is an
// empty stack with none: 1 + 1 + 1 + 3 = 6.
TEST_F(MergeTest, TheListHasACellPerUnitAndNoDesigns) {
  own(1, kSword, G::Rare);
  own(2, kSword, G::Mythic1);
  own(3, kHelmet, G::Common);
  own(-1, kWeaponScroll, G::Common, 1, 7);
  own(-1, kWeaponStack, G::Epic, 1, 3);
  own(-1, kWeaponStack, G::Legend, 1, 0);
  // The worn helmet is the same object as the one in the inventory, which is how the list can mark
  // its cell as equipped.
  player().Parts[PartIndex(EParts::Armor)] = player().Inventory[2];
  open();
  ASSERT_EQ(lobby_->mergeItemLst.size(), 6u);
  // Maps a cell to its inventory position. Cells 3, 4 and 5 all lead to position 4, and position
  // 3, the design, is skipped.
  EXPECT_EQ(lobby_->itemMapper, (std::map<int32_t, int32_t>{{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 4}}));
  // The name is the inventory position, a colon and the cell number: position 4, cell 3.
  EXPECT_EQ(cell(3)->name(), "4:3");
  struct Case {
    const char* name;
    int32_t cell;
    bool max, equipped, choosable;
  } cases[] = {
      {"a Rare sword", 0, false, false, true},
      {"a Mythic1 sword is the top", 1, true, false, false},
      {"a worn helmet", 2, false, true, true},
      {"a unit of a stack", 4, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cell(c.cell)->Find("MAX")->activeSelf(), c.max);
    EXPECT_EQ(cell(c.cell)->Find("EQUIPPED")->activeSelf(), c.equipped);
    // Equipment below the top grade may be a main item even while worn. A unit of a stack can only
    // be a material, so it is off until a main item is chosen.
    EXPECT_EQ(choosable(c.cell), c.choosable);
  }
  EXPECT_TRUE(shown("top_merge/type_merge/Label")) << "the prompt before a main item";
  EXPECT_FALSE(shown("bg/btn_merge"));
}

TEST_F(MergeTest, TheMainItemDecidesTheSlotsAndWhatMayFillThem) {
  // The slots include the main item's own, so 2 slots mean one material and the text x1, and 3
  // slots mean two materials and x2. For the Epic main item the helmet drops out by its part and
  // cells 4 and 5 by their grade. The Epic2 main item takes its own id only, so neither the axe
  // nor the stack fits.
  struct Case {
    const char* name;
    G main;
    size_t slots;
    std::vector<int32_t> choosable;  // cells after the main item (cell 0) is chosen
    const char* count;
    const char* rank;
  } cases[] = {
      // Cells: 0 main sword, 1 Epic sword, 2 Epic axe, 3 Epic helmet, 4 Epic2 sword, 5 Legend sword,
      // 6 and 7 the two units of an Epic weapon stack.
      {"Epic to Epic1: any Epic weapon", G::Epic, 2, {1, 2, 6, 7}, "x1", "Epic"},
      {"Epic2 to Legend: Epic2 copies only", G::Epic2, 2, {4}, "x1", "Epic2"},
      {"Legend3 to Mythic: Legend copies", G::Legend3, 3, {5}, "x2", "Legend"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().Inventory.clear();
    own(1, kSword, c.main);
    own(2, kSword, G::Epic);
    own(3, kAxe, G::Epic);
    own(4, kHelmet, G::Epic);
    own(5, kSword, G::Epic2);
    own(6, kSword, G::Legend);
    own(-1, kWeaponStack, G::Epic, 1, 2);
    open();
    choose(0);
    EXPECT_EQ(lobby_->mergeStatus, Status::WAITSUBITEM);
    EXPECT_EQ(lobby_->mergeSlots.size(), c.slots);
    // The result is one step up in the grade enum, so a Legend3 main item gives Mythic although
    // its materials are Legend.
    EXPECT_EQ(lobby_->mergedItemGrade, static_cast<int32_t>(c.main) + 1);
    // Two layouts exclude each other: one material uses the centre slot, two use the left slot and
    // its partner.
    EXPECT_EQ(shown("top_merge/type_merge/slot_material/center_slot"), c.slots == 2);
    EXPECT_EQ(shown("top_merge/type_merge/slot_material/left_slot"), c.slots == 3);
    std::vector<int32_t> got = choosableCells();
    std::erase(got, 0);  // the main item's own hidden cell
    EXPECT_EQ(got, c.choosable);
    EXPECT_EQ(text(screen(), "EquipmentFeedback/Label/Rank/LabelNum"), c.count);
    EXPECT_NE(text(screen(), "EquipmentFeedback/Label/Rank").find(c.rank), std::string::npos);
    EXPECT_FALSE(cell(0)->activeSelf()) << "the chosen cell leaves the list";
    ASSERT_EQ(holder(0)->childCount(), 1) << "its copy sits in the main item's holder";
    // The next case changes the inventory and opens its own screen, so this one has to be gone
    // first; the frame after Destroy completes that.
    eng_.scene.Destroy(screen());
    eng_.runFrames(1, 0.0f);
  }
}

// The materials were chosen to suit the main item, so taking it out must return them as well:
// slots 0, 1, 2 go back to empty with one press on the copy in slot 0.
TEST_F(MergeTest, RemovingTheMainItemEmptiesEverySlot) {
  own(1, kSword, G::Rare);
  own(2, kSword, G::Rare);
  own(3, kSword, G::Rare);
  open();
  choose(0);
  choose(1);
  choose(2);
  ASSERT_TRUE(shown("bg/btn_merge"));
  EXPECT_TRUE(choosableCells().empty()) << "no cell with every slot filled";
  ASSERT_TRUE(press(holder(0)->child(0), ""));
  eng_.runFrames(1, 0.0f);
  EXPECT_EQ(lobby_->mergeStatus, Status::WAITMAINITEM);
  // A slot holds a cell number, and -1 stands for empty. The vector keeps its three entries after
  // the reset instead of shrinking to none.
  EXPECT_EQ(lobby_->mergeSlots, (std::vector<int32_t>{-1, -1, -1}));
  EXPECT_EQ(lobby_->mergedItemGrade, -1);
  for (int32_t k = 0; k < 3; ++k) EXPECT_TRUE(cell(k)->activeSelf()) << k;
  EXPECT_EQ(choosableCells(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_FALSE(shown("bg/btn_merge"));
  EXPECT_FALSE(shown("EquipmentFeedback"));
  EXPECT_TRUE(lobbyRequests_.sent.empty());
}

// No frame runs between the first two presses, so the first copy is still on its way when the
// second is chosen. The second choice has to finish that flight at once, which the child count of
// slot 0 shows before time moves on.
TEST_F(MergeTest, AQuickSecondChoiceLandsTheFirstFlight) {
  own(1, kSword, G::Rare);
  own(2, kSword, G::Rare);
  own(3, kSword, G::Rare);
  open();
  ASSERT_TRUE(press(cell(0), ""));
  ASSERT_TRUE(press(cell(1), ""));  // before the first flight ends
  EXPECT_EQ(holder(0)->childCount(), 1);
  eng_.runFrames(5, 0.1f);
  EXPECT_EQ(holder(1)->childCount(), 1);
  SCOPED_TRACE("removing a slot whose copy is still flying");
  ASSERT_TRUE(press(cell(2), ""));
  // Slot 1 is taken out while the copy for slot 2 is in the air. Both materials go back to the
  // list, the flying copy must not arrive later, and mergeslotIndex returns to 1, the first
  // emptied slot.
  ASSERT_TRUE(press(holder(1)->child(0), ""));
  eng_.runFrames(5, 0.1f);
  EXPECT_EQ(holder(2)->childCount(), 0) << "nothing lands in an emptied slot";
  EXPECT_TRUE(cell(1)->activeSelf() && cell(2)->activeSelf());
  EXPECT_EQ(lobby_->mergeslotIndex, 1);
}

TEST_F(MergeTest, TheRequestNamesEachSlotByServerIndexOrZero) {
  // Server indexes start at 11 while cells start at 0, so a cell number or an inventory position
  // sent by mistake would show. A stack unit has no index of its own and is sent as 0. The type
  // depends on how many zeros there are, not on their place: {11, 15, 0} and {11, 0, 15} are both
  // MSA.
  struct Case {
    const char* name;
    G main;
    std::vector<int32_t> picks;  // cells after the main item, cell 0
    std::vector<int32_t> sent;
    UpgradeType type;
  } cases[] = {
      // Cells: 0 main sword (11), 1 Rare sword (12), 2 Rare sword (13), 3 Legend axe (14), 4 Epic axe (15),
      // 5 and 6 units of an Epic stack, 7 a unit of a Legend stack, 8 a unit of a Mythic stack.
      {"two copies", G::Rare, {1, 2}, {11, 12, 13}, UpgradeType::MSS},
      {"one Legend material", G::Legend, {3}, {11, 14}, UpgradeType::MS},
      {"a piece then a substitute", G::Epic1, {4, 5}, {11, 15, 0}, UpgradeType::MSA},
      {"a substitute then a piece", G::Epic1, {5, 4}, {11, 0, 15}, UpgradeType::MSA},
      {"two substitutes", G::Epic1, {5, 6}, {11, 0, 0}, UpgradeType::MAA},
      {"one substitute", G::Mythic, {8}, {11, 0}, UpgradeType::MA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().Inventory.clear();
    own(11, kSword, c.main);
    own(12, kSword, G::Rare);
    own(13, kSword, G::Rare);
    own(14, kAxe, G::Legend);
    own(15, kAxe, G::Epic);
    own(-1, kWeaponStack, G::Epic, 1, 2);
    own(-1, kWeaponStack, G::Legend, 1, 1);
    own(-1, kWeaponStack, G::Mythic, 1, 1);
    open();
    // Opening clears the sent names but not this list, which would still hold the previous case's
    // merge.
    lobbyRequests_.merges.clear();
    choose(0);
    for (int32_t k : c.picks) choose(k);
    ASSERT_TRUE(shown("bg/btn_merge"));
    ASSERT_TRUE(press(screen(), "bg/btn_merge"));
    ASSERT_EQ(lobbyRequests_.merges.size(), 1u);
    EXPECT_EQ(lobbyRequests_.merges[0], c.sent);
    // The request is built from the list the screen really passed on, so slots and type are
    // checked together. The result is optional and must be tested before it is read.
    std::optional<C_UpgradeOneEquip> request = MakeMergeRequest(lobbyRequests_.merges[0]);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->type, static_cast<int32_t>(c.type));
    eng_.scene.Destroy(screen());
    eng_.runFrames(1, 0.0f);
  }
}

TEST_F(MergeTest, AnSItemAsksFirst) {
  // At Epic a single weapon of any id is enough, so one sword and one S sword make a valid merge
  // either way round. The warning has to come whichever of the two slots holds the S item.
  struct Case {
    const char* name;
    int32_t mainId, materialId;
  } cases[] = {{"an S material", kSword, kSwordS}, {"an S main item alone", kSwordS, kSword}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().Inventory.clear();
    own(1, c.mainId, G::Epic);
    own(2, c.materialId, G::Epic);
    open();
    lobbyRequests_.merges.clear();
    choose(0);
    choose(1);
    ASSERT_TRUE(press(screen(), "bg/btn_merge"));
    engine::GameObject* warning = uiNode("popup_confirm");
    ASSERT_NE(warning, nullptr);
    // Pressing merge only opened the warning; nothing may go out before the answer.
    EXPECT_TRUE(lobbyRequests_.merges.empty());
    EXPECT_EQ(text(warning, "panel/btn_bottom/btn_confirm/Label"), "YES");
    ASSERT_TRUE(press(warning, "panel/btn_bottom/btn_cancel"));
    eng_.runFrames(1, 0.0f);
    EXPECT_EQ(uiNode("popup_confirm"), nullptr);
    EXPECT_TRUE(lobbyRequests_.merges.empty());
    EXPECT_EQ(lobby_->mergeSlots, (std::vector<int32_t>{0, 1})) << "cancelling keeps the slots";
    // The merge button must work again after a cancel, with the slots as they were, and bring up
    // the warning a second time.
    ASSERT_TRUE(press(screen(), "bg/btn_merge"));
    warning = uiNode("popup_confirm");
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(press(warning, "panel/btn_bottom/btn_confirm"));
    lobby_->mergeItems();  // once per opening
    eng_.runFrames(1, 0.0f);
    // The request carries the server indexes 1 and 2, while the slots held the cells 0 and 1. The
    // direct call after the confirmation adds no second list.
    EXPECT_EQ(lobbyRequests_.merges, (std::vector<std::vector<int32_t>>{{1, 2}})) << "sent once";
    EXPECT_EQ(uiNode("popup_confirm"), nullptr);
    eng_.scene.Destroy(screen());
    eng_.runFrames(1, 0.0f);
  }
}

TEST_F(MergeTest, TheRewardPopupWaitsForThePresentationAndTheAnswer) {
  S_UpgradeOneEquip answer;
  answer.code = 1;
  answer.rewards = {
      {.type = static_cast<int32_t>(RewardType::ITEM), .count = 1, .itemcode = kSword, .grade = 2},
      {.type = static_cast<int32_t>(RewardType::GOLD), .count = 0, .itemcode = 0, .grade = 0}};
  // Frames of an eighth of a second: the fly-in ends in frame 4, its wait passes 1 s in frame 13.
  constexpr float kFrame = 0.125f;
  // The popup needs both the answer and the end of the wait. An eighth is exact in binary, so no
  // rounding moves the frames: 4 x 0.125 = 0.5 s for the fly-in, 8 more frames make exactly 1 s,
  // and the ninth, frame 13, is the first to pass it. An answer before frame 17 finds the wait
  // over and shows in that same frame.
  struct Case {
    const char* name;
    int answerBefore;  // the frame the answer arrives before
    int shownIn;       // the first frame that ends with the popup shown
  } cases[] = {{"an early answer waits", 2, 13}, {"a late answer shows in the next frame", 17, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().Inventory.clear();
    own(1, kSword, G::Rare);
    own(2, kSword, G::Rare);
    own(3, kSword, G::Rare);
    open();
    choose(0);
    choose(1);
    choose(2);
    ASSERT_TRUE(press(screen(), "bg/btn_merge"));
    EXPECT_FALSE(shown("bg")) << "the back and merge buttons go with it";
    EXPECT_TRUE(shown(lobbymode::resultSlotPath[1]));
    int frame = 0;
    engine::GameObject* popup = nullptr;
    // The limit of 30 frames turns a popup that never comes into a failed check instead of an
    // endless loop.
    while (frame < 30 && !(popup && popup->activeSelf())) {
      ++frame;
      // Delivered ahead of the frame with that number, so the frame can already act on it.
      if (frame == c.answerBefore) lobby_->ViewReward(answer);
      eng_.runFrames(1, kFrame);
      // Read again after each frame, because the popup may be created and shown in different
      // frames.
      popup = lobby_->mergeRewardPopup.get();
      if (frame == 4) {
        EXPECT_TRUE(shown("bottom_result/type_result")) << "the result view after the fly-in";
        EXPECT_FALSE(shown(lobbymode::resultSlotPath[1])) << "the movers are gone";
      }
    }
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(frame, c.shownIn);
    EXPECT_EQ(popup->Find("Scroll View/Viewport/Content")->childCount(), 2) << "records of count 0 too";
    // The popup object is its own button and closes on a press; only then is the button of the
    // result view behind it used to close the screen.
    ASSERT_TRUE(press(popup, ""));
    ASSERT_TRUE(press(screen(), "bottom_result/type_result/type_result/btn"));
    eng_.runFrames(1, 0.0f);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(lobby_->mergeRewardPopup.get(), nullptr);
  }
}

TEST_F(MergeTest, AFailedMergeShowsNoRewardPopup) {
  own(1, kSword, G::Rare);
  own(2, kSword, G::Rare);
  own(3, kSword, G::Rare);
  open();
  choose(0);
  choose(1);
  choose(2);
  ASSERT_TRUE(press(screen(), "bg/btn_merge"));
  S_UpgradeOneEquip failed;
  failed.code = 2;
  failed.rewards = {
      {.type = static_cast<int32_t>(RewardType::ITEM), .count = 1, .itemcode = kSword, .grade = 2}};
  // This answer goes through the manager and not straight to ViewReward. Its code is not 1, so the
  // item it still carries must not bring up a popup, even after 3 s, well past the moment a
  // successful answer would show.
  manager().OnMergeResult(failed);
  eng_.runFrames(30, 0.1f);
  EXPECT_EQ(lobby_->mergeRewardPopup.get(), nullptr);
  EXPECT_TRUE(shown("bottom_result/type_result")) << "the screen stays in its result view";
}

TEST_F(MergeTest, MergeAllSendsShowsItsResultsAndClearsTheHint) {
  // Two Rare copies are one short of a set, three complete it. The last case leaves its three
  // swords in the inventory, and the merge below opens with them.
  struct Hint {
    int copies;
    bool dot;
  } hints[] = {{2, false}, {3, true}};
  for (const Hint& h : hints) {
    SCOPED_TRACE(h.copies);
    player().Inventory.clear();
    for (int i = 0; i < h.copies; ++i) own(1 + i, kSword, G::Rare);
    open();
    EXPECT_EQ(shown(std::string(lobbymode::MergeAllButtonPath) + "/red_dot"), h.dot);
    eng_.scene.Destroy(screen());
    eng_.runFrames(1, 0.0f);
  }
  open();
  ASSERT_TRUE(press(screen(), lobbymode::MergeAllButtonPath));
  // Opening has emptied the list, so this compares everything sent since and shows that the press
  // sent one request and nothing else.
  EXPECT_EQ(lobbyRequests_.sent, std::vector<std::string>{"C_UpgradeAllEquip"});
  S_UpgradeAllEquip answer;
  answer.code = 1;
  answer.rewards = {
      {.type = static_cast<int32_t>(RewardType::ITEM), .count = 1, .itemcode = kSword, .grade = 3},
      {.type = static_cast<int32_t>(RewardType::ITEM), .count = 0, .itemcode = kHelmet, .grade = 1}};
  lobby_->ViewReward(answer);
  auto* mergeAll = screen()->Find(lobbymode::MergeAllButtonPath)->GetComponent<engine::ui::Button>();
  EXPECT_FALSE(mergeAll->interactable());
  EXPECT_FALSE(lobby_->bCanWeaponsMergeAll);
  EXPECT_FALSE(shown(std::string(lobbymode::MergeAllButtonPath) + "/red_dot"));
  EXPECT_TRUE(shown("top_result/type_result_multy"));
  EXPECT_FALSE(shown("bottom_result"));
  // Both rewards get an entry, the one of count 0 included, though the view that holds them is
  // still hidden at this point.
  EXPECT_EQ(screen()->Find("bottom_result/type_result_multy/Scroll View/Viewport/Content")->childCount(), 2);
  const engine::Vector3 centre =
      screen()->Find(lobbymode::MergeAllResultSlotPaths[0])->transform()->position();
  engine::GameObject* mover = screen()->Find(lobbymode::MergeAllResultSlotPaths[1]);
  // Measured before any frame runs, so it is the full distance the mover has to close.
  const float start = engine::Vector3::Distance(mover->transform()->position(), centre);
  eng_.runFrames(5, 0.1f);  // a quarter of the spiral
  // After 0.5 s half of the distance is left, with one unit of tolerance. Six more frames bring
  // the time to 1.1 s, when the mover has been removed; it is looked up by path again because the
  // old pointer no longer leads to an object.
  EXPECT_NEAR(engine::Vector3::Distance(mover->transform()->position(), centre), start * 0.5f, 1.0f);
  eng_.runFrames(6, 0.1f);
  EXPECT_EQ(screen()->Find(lobbymode::MergeAllResultSlotPaths[1]), nullptr);
  EXPECT_TRUE(shown("bottom_result/type_result_multy"));
  EXPECT_EQ(lobby_->mergeAnimation, nullptr);
}

TEST_F(MergeTest, ServerDataOutsideItsRangesShowsNothingOfIt) {
  own(1, kSword, static_cast<G>(40));  // no such grade
  own(2, 999, G::Rare);                // no such row
  own(-1, kWeaponStack, G::Epic, 1, -5);
  own(-1, kWeaponStack, G::Epic, 1, 100000);
  own(3, kSword, G::Common);
  open();
  // The bad grade still gives cell 0. The missing row and the count of -5 give none, the stack of
  // 100000 is cut to 100 cells, and the Common sword is the last: 1 + 100 + 1 = 102, so its cell
  // is 101.
  EXPECT_EQ(lobby_->mergeItemLst.size(), 102u)
      << "no cell without a row, none for a negative count, a capped stack";
  EXPECT_FALSE(choosable(0)) << "a grade outside the grades is never a main item";
  EXPECT_TRUE(choosable(101));
  S_UpgradeAllEquip odd;
  odd.code = 1;
  odd.rewards = {{.type = 77, .count = 1, .itemcode = 5, .grade = 99},
                 {.type = static_cast<int32_t>(RewardType::ITEM), .count = 2, .itemcode = 4242, .grade = -3}};
  lobby_->ViewReward(odd);
  // Unknown types, ids and grades still take an entry each, so the number of entries matches the
  // answer.
  EXPECT_EQ(screen()->Find("bottom_result/type_result_multy/Scroll View/Viewport/Content")->childCount(), 2);
  S_UpgradeOneEquip one;
  one.code = 1;
  one.rewards = odd.rewards;
  // The same odd rewards take the path of a single merge, and two seconds are run so that anything
  // waiting on time comes up while the screen is open.
  lobby_->ViewReward(one);
  eng_.runFrames(20, 0.1f);
  eng_.scene.Destroy(screen());
  eng_.runFrames(1, 0.0f);
  lobby_->ViewReward(odd);  // no screen: logged, nothing shown
  EXPECT_EQ(screen(), nullptr);
}

TEST_F(MergeTest, TheFilterReordersTheListWithoutHidingAnything) {
  own(1, kSword, G::Rare);
  own(2, kBoots, G::Common);
  own(3, kHelmet, G::Epic);
  own(4, kBoots, G::Uncommon);
  open();
  engine::GameObject* content = screen()->Find(lobbymode::MergeListContentPath);
  // Reads the children in their current order at each call. A cell keeps its name when it moves,
  // so the names show where each one went.
  auto order = [&] {
    std::vector<std::string> names;
    for (int i = 0; i < content->childCount(); ++i) names.push_back(content->child(i)->name());
    return names;
  };
  // By grade the helmet is Epic, the sword Rare, and the boots Uncommon and Common, which gives
  // the positions 2, 0, 3, 1.
  EXPECT_EQ(order(), (std::vector<std::string>{"2:2", "0:0", "3:3", "1:1"}))
      << "all: the highest grade first";
  ASSERT_TRUE(press(screen(), "bottom_merge/bg/type_merge/filter"));
  EXPECT_TRUE(shown("bottom_merge/bg/type_merge/Template"));
  auto* shoes = screen()
                    ->Find(lobbymode::mergesortbutton[PartIndex(EParts::Shoes)])
                    ->GetComponent<engine::ui::Toggle>();
  shoes->setIsOn(true);
  // The index is the part plus one, because 0 stands for all parts.
  EXPECT_EQ(lobby_->sortIndex, static_cast<int32_t>(EParts::Shoes) + 1);
  // The chosen part moves to the front, with its higher grade still first: Uncommon boots before
  // Common ones. The other items follow and stay in the list.
  EXPECT_EQ(order(), (std::vector<std::string>{"3:3", "1:1", "2:2", "0:0"}))
      << "shoes first, the weapon last";
  EXPECT_EQ(text(screen(), "bottom_merge/bg/type_merge/filter/Label"), "Shoes");
  EXPECT_FALSE(shown("bottom_merge/bg/type_merge/Template"));
  ASSERT_TRUE(press(screen(), "bottom_merge/bg/type_merge/filter"));
  ASSERT_TRUE(press(screen(), "bottom_merge/bg/type_merge/Template/btn_all_top"));
  EXPECT_EQ(lobby_->sortIndex, 0);
  EXPECT_EQ(order(), (std::vector<std::string>{"2:2", "0:0", "3:3", "1:1"}));
  SCOPED_TRACE("the same part again after All");
  // Choosing All must also release the shoes toggle. The same call has to take the index from 0
  // back to the shoes, which needs the toggle to react a second time.
  shoes->setIsOn(true);
  EXPECT_EQ(lobby_->sortIndex, static_cast<int32_t>(EParts::Shoes) + 1);
}

}  // namespace
}  // namespace lobbytest
