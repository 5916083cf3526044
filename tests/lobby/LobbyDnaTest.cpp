// The DNA page: rows and slots from the artifact table, the purchase gates of the detail
// popup, the unlock and shortage answers, and the tab's red dot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollRect.h"

namespace lobbytest {
namespace {

using A = EArtifactType;

// Values below one are multiplied by 100 and rounded, with halves going to the even neighbour:
// 0.125 is 12.5 and gives 12, while 0.375 is 37.5 and gives 38. A negative value also counts as
// below one, so -0.5 gives -50. From 1.0 on the number is printed as it stands.
TEST(DnaValueText, BelowOneAPercentageRoundedHalfToEvenElseThePlainNumber) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{0.05f, "5"},   {0.125f, "12"}, {0.375f, "38"}, {0.0f, "0"},    {0.999f, "100"},
               {3.5f, "3.5"},  {1.0f, "1"},    {20.0f, "20"},  {-0.5f, "-50"}, {1.25f, "1.25"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(lobbymode::DnaValueText(c.value), c.text);
  }
}

// The three lists run in slot order: First, Second, Third, Special. The normal slots use text ids
// 1, 2 and 3 in each row made here, and a special id of 0 means that the row has no Special slot.
SOTable::ArtifactInfo artifactRow(int32_t id, int32_t special, std::vector<float> values, std::vector<int32_t> prices) {
  SOTable::ArtifactInfo row;
  row.id = id;
  row.options = {1, 2, 3, special};
  row.values = std::move(values);
  row.materials = std::move(prices);
  return row;
}

// The id is what an artifact row's options refer to. The marker <0> in descript is replaced by the
// slot's value when the detail popup is filled.
SOTable::ArtifactStringInfo textRow(int32_t id, const char* name, const char* icon, const char* descript) {
  SOTable::ArtifactStringInfo row;
  row.id = id;
  row.name = name;
  row.icon = icon;
  row.descript = descript;
  return row;
}

// Four artifacts; the second and the fourth have a Special slot (10, then 11 after it).
class DnaTest : public LobbyTest {
 protected:
  // Artifact ids run from 1 to 4, but the player's status map and the page rows count from 0, so
  // row k shows artifact k + 1.
  static constexpr int kRows = 4;

  // The tables and the player are filled in the constructor, before a test calls enter(), because
  // the page builds its rows from them. A test that needs other data replaces it before enter()
  // too.
  DnaTest() {
    data_->artifacts.setItems({artifactRow(1, 0, {0.05f, 0.125f, 3.5f, 0}, {100, 200, 300, 0}),
                               artifactRow(2, 10, {5, 20, 0.02f, 0.1f}, {110, 210, 310, 30}),
                               artifactRow(3, 0, {5, 20, 0.02f, 0}, {120, 220, 320, 0}),
                               artifactRow(4, 11, {5, 20, 0.02f, 0.2f}, {130, 230, 330, 60})});
    data_->artifactstring.setItems({textRow(1, "Strong Arm", "dna_attack", "Attack +<0> (<0>)"),
                                    textRow(2, "Thick Blood", "dna_hp", "Max HP +<0>"),
                                    textRow(3, "Swift Legs", "dna_speed", "Move speed +<0>"),
                                    textRow(10, "Eagle Eye", "dna_eye", "Sight +<0>"),
                                    textRow(11, "Hearty Eater", "dna_meat", "Meat +<0>")});
    // Artifacts 2 and 4 are the ones with a Special slot. The 2 given with artifact 4 is the
    // artifact holding the earlier Special, and the 0 given with artifact 2 fits its place as the
    // first.
    data_->specialDnaLevels.clear();
    data_->specialDnaLevels.add(2, 0);
    data_->specialDnaLevels.add(4, 2);
    player().artifactsStatus.clear();
    // A default ArtifactStatus owns nothing, so every test starts from a player without DNA.
    for (int32_t k = 0; k < kRows; ++k) player().artifactsStatus.emplace(k, ArtifactStatus{});
    player().setLevel(1);
  }

  engine::GameObject* page() const { return lobby_->pageObj[static_cast<int>(ELobbyPage::Dna)].get(); }
  // Live rows only: a rebuild's old rows stay until the frame ends.
  std::vector<engine::GameObject*> rows() const {
    std::vector<engine::GameObject*> out;
    engine::GameObject* content = page()->Find(lobbymode::DNAContentPath);
    for (int i = 0; content && i < content->childCount(); ++i)
      if (!content->child(i)->isDestroyed()) out.push_back(content->child(i));
    return out;
  }
  // Node names count from one, hence the plus one on the kind's number. The at() call throws when
  // row k does not exist, so a page with too few rows fails the test instead of reading past the
  // end.
  engine::GameObject* slot(int k, A kind) const {
    return rows().at(static_cast<size_t>(k))->Find("items/artifact_0" + std::to_string(static_cast<int>(kind) + 1));
  }
  engine::GameObject* details() { return uiNode("popup_dna_confirm"); }
  void tap(int k, A kind) { press(slot(k, kind), ""); }
  // Ownership is written straight into the player, without a request or an answer, so it can be
  // set up before the page exists.
  void own(int k, A kind) { player().EvolveArtifact(k, kind); }
  // This is also false when no popup is open. A test that expects false therefore has to assert
  // first that details() is not null, or it would pass without a popup.
  bool purchaseShown() {
    engine::GameObject* b = details() ? details()->Find(lobbymode::DnaPurchaseButtonPath) : nullptr;
    return b && b->activeSelf();
  }
  // Destroy takes full effect when the frame ends, so one frame is run before the next step looks
  // for a popup.
  void closeDetails() {
    if (engine::GameObject* open = details()) eng_.scene.Destroy(open);
    eng_.runFrames(1, 0.1f);
  }
};

TEST_F(DnaTest, ThePageHasARowPerArtifactWithItsSlotsAndOwnership) {
  // Ownership comes before enter(), so the first build of the page already has to show it.
  own(0, A::First);
  enter();
  const std::vector<engine::GameObject*> all = rows();
  ASSERT_EQ(all.size(), static_cast<size_t>(kRows));
  for (int k = 0; k < kRows; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(all[k]->name(), std::to_string(k));
    EXPECT_EQ(text(all[k], "level/Label"), std::to_string(k + 1));
    // At level 1 the right gauge is off on rows 0 and 1 and on from row 2.
    EXPECT_EQ(all[k]->Find("gauge_right")->activeSelf(), k >= 2);
    EXPECT_EQ(slot(k, A::Special)->activeSelf(), k == 1 || k == 3) << "a Special slot only where the table has one";
    EXPECT_TRUE(slot(k, A::First)->activeSelf());
  }
  // Row 1 names option 10 for its Special slot, and text row 10 carries the icon dna_eye. The
  // check thus follows the link from the artifact table to the text table.
  auto* icon = slot(1, A::Special)->Find("artifact_icon")->GetComponent<engine::ui::Image>();
  EXPECT_EQ(icon->sprite() ? icon->sprite()->name : "", "dna_eye");
  EXPECT_FALSE(slot(0, A::First)->Find("locked")->activeSelf()) << "owned";
  EXPECT_TRUE(slot(0, A::Second)->Find("locked")->activeSelf());
}

// Within an artifact each normal slot needs the one before it. The First of row k needs level k +
// 1 and the Third of row k - 1. A Special ignores the normal slots: it needs the earlier Special
// and level k + 1, and the first Special has no level gate. For row 3 that means level 4 and the
// Special of row 1.
TEST_F(DnaTest, PurchaseIsOfferedOnlyForTheNextStepWithinTheLevel) {
  struct Case {
    const char* name;
    int32_t level;
    std::vector<std::pair<int, A>> owned;
    int k;
    A slot;
    bool offered;
  } cases[] = {
      {"a new player's first step", 1, {}, 0, A::First, true},
      {"Second before First", 1, {}, 0, A::Second, false},
      {"Second after First", 1, {{0, A::First}}, 0, A::Second, true},
      {"Third after Second", 1, {{0, A::First}, {0, A::Second}}, 0, A::Third, true},
      {"an owned slot", 1, {{0, A::First}}, 0, A::First, false},
      {"the next artifact before its level", 1, {{0, A::First}, {0, A::Second}, {0, A::Third}}, 1, A::First, false},
      {"the next artifact without the Third before", 2, {{0, A::First}, {0, A::Second}}, 1, A::First, false},
      {"the next artifact at its level", 2, {{0, A::First}, {0, A::Second}, {0, A::Third}}, 1, A::First, true},
      {"the first Special without a level gate", 1, {}, 1, A::Special, true},
      {"the first Special owned", 1, {{1, A::Special}}, 1, A::Special, false},
      {"a later Special without the one before", 9, {}, 3, A::Special, false},
      {"a later Special below its level", 3, {{1, A::Special}}, 3, A::Special, false},
      {"a later Special after the one before", 4, {{1, A::Special}}, 3, A::Special, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The player outlives each case, so ownership left by the last one is wiped before this case's
    // own is added.
    for (auto& [k, status] : player().artifactsStatus) status = ArtifactStatus{};
    for (const auto& [k, kind] : c.owned) own(k, kind);
    player().setLevel(c.level);
    enter();
    tap(c.k, c.slot);
    // The popup opens for slots that cannot be bought as well; the cases differ only in whether
    // its purchase button is active.
    ASSERT_NE(details(), nullptr);
    EXPECT_EQ(purchaseShown(), c.offered);
    // The popup is removed here because a tap made while one is open would only close it, and the
    // next case would find no details.
    closeDetails();
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

// Gold 150 covers the price of 100 but not 200 or 300, so the second and third cases are red.
// Genes 30 match the Special's price of 30 exactly, and an exact match is not short. The effects
// come from the table values: 0.05 gives 5 in both markers, 0.125 gives 12, 3.5 stays as it is and
// 0.1 gives 10.
TEST_F(DnaTest, TheDetailShowsNameEffectAndPriceAndASecondTapClosesIt) {
  player().Gold = 150;
  player().Gene = 30;
  enter();
  struct Case {
    const char* name;
    int k;
    A slot;
    const char* title;
    const char* effect;
    const char* price;
    const char* icon;
    bool red;
  } cases[] = {
      {"a percentage, every marker", 0, A::First, "Strong Arm", "Attack +5 (5)", "x 100", "icon_gold_03", false},
      {"halves to even", 0, A::Second, "Thick Blood", "Max HP +12", "x 200", "icon_gold_03", true},
      {"a plain number", 0, A::Third, "Swift Legs", "Move speed +3.5", "x 300", "icon_gold_03", true},
      {"genes for the Special", 1, A::Special, "Eagle Eye", "Sight +10", "x 30", "icon_dna", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tap(c.k, c.slot);
    engine::GameObject* popup = details();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(text(popup, "panel/title/Label"), c.title);
    EXPECT_EQ(text(popup, "panel/content/Label"), c.effect);
    const std::string button = lobbymode::DnaPurchaseButtonPath;
    EXPECT_EQ(text(popup, button + "/Label"), c.price);
    auto* icon = popup->Find(button + "/icon")->GetComponent<engine::ui::Image>();
    EXPECT_EQ(icon->sprite() ? icon->sprite()->name : "", c.icon);
    const engine::Color colour = popup->Find(button + "/Label")->GetComponent<engine::ui::Label>()->color();
    EXPECT_EQ(colour.r == 1 && colour.g == 0 && colour.b == 0, c.red) << "red only when short";
    // Tapping any slot while it is open only closes it.
    engine::Handle<engine::GameObject> open(popup);
    tap(2, A::First);
    // The handle goes empty as soon as the popup is destroyed, before any frame has run. The
    // search by name follows only after a frame, when the object has left the scene.
    EXPECT_FALSE(open);
    eng_.runFrames(1, 0.1f);
    EXPECT_EQ(details(), nullptr);
  }
}

// With no gold the purchase button still sends its request, so the client does not hold back a
// purchase the player cannot pay for. The kind of slot alone picks which of the two requests goes
// out.
TEST_F(DnaTest, BuyingSendsTheUnlockOfItsKindAndClosesThePopup) {
  player().Gold = 0;  // short: the server's answer explains it
  enter();
  struct Case {
    const char* name;
    int k;
    A slot;
    std::vector<std::string> sent;
  } cases[] = {{"normal", 0, A::First, {"C_UnlcokNormalDna"}}, {"special", 1, A::Special, {"C_UnlcokSpecialDna"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lobbyRequests_.sent.clear();
    tap(c.k, c.slot);
    engine::Handle<engine::GameObject> open(details());
    // The request and the closing both happen within this press, which is why they are checked
    // before the next frame.
    ASSERT_TRUE(press(details(), lobbymode::DnaPurchaseButtonPath));
    EXPECT_EQ(lobbyRequests_.sent, c.sent);
    EXPECT_FALSE(open);
    eng_.runFrames(1, 0.1f);
  }
}

// Code 1 is the success answer and carries totals, not single slots. NormalValue counts normal
// slots in order, three to an artifact, so 4 fills row 0 and adds the First of row 1. SpecialValue
// counts only rows with a Special, so 1 means the one in row 1.
TEST_F(DnaTest, TheServersAnswerCodesUnlockShowAShortageOrDoNothing) {
  enter();
  S_UnlcokDna answer;
  answer.code = 1;
  answer.NormalValue = 4;  // artifact 0 whole and the First of artifact 1
  answer.SpecialValue = 1;
  lobbyRequests_.sent.clear();
  manager().OnUnlockDna(answer);
  // The effects of the answer are checked after the main-thread queue has been drained; no frame
  // is needed.
  eng_.mainThread.Drain();
  // A successful unlock asks the server again for the DNA state and the currencies, in this order.
  EXPECT_EQ(lobbyRequests_.sent, (std::vector<std::string>{"C_CheckDna", "C_Currency"}));
  EXPECT_TRUE(player().IsArtifactEvolved(0, A::Third));
  EXPECT_TRUE(player().IsArtifactEvolved(1, A::First));
  EXPECT_FALSE(player().IsArtifactEvolved(1, A::Second));
  EXPECT_TRUE(player().IsArtifactEvolved(1, A::Special));
  EXPECT_FALSE(slot(1, A::First)->Find("locked")->activeSelf()) << "the page is rebuilt";
  EXPECT_TRUE(slot(1, A::Second)->Find("locked")->activeSelf());

  for (int32_t code : {0, 2, 100, 102}) {
    SCOPED_TRACE(code);
    answer.code = code;
    // Twelve would own all normal slots of the four rows. The Second of row 1 staying locked shows
    // that the totals are ignored for these codes.
    answer.NormalValue = 12;
    lobbyRequests_.sent.clear();
    manager().OnUnlockDna(answer);
    eng_.mainThread.Drain();
    EXPECT_TRUE(lobbyRequests_.sent.empty());
    EXPECT_FALSE(player().IsArtifactEvolved(1, A::Second));
    EXPECT_EQ(uiNode("popup_shop_shortage"), nullptr);
  }
}

// The first number of a reward is its kind (1 gold, 0 gems, 7 genes) and the second is the amount
// still missing, which the popup prints. Code 101 is the answer that opens this popup.
TEST_F(DnaTest, AShortageLeadsToTheShopForCurrenciesAndToTheChallengeForGenes) {
  struct Case {
    const char* name;
    Reward missing;
    const char* currency;
    bool shop;
    ELobbyPage page;
  } cases[] = {
      {"gold", {1, 300, 0, 0}, "GOLD", true, ELobbyPage::Shop},
      {"gems", {0, 45, 0, 0}, "GEM", true, ELobbyPage::Shop},
      {"genes", {7, 12, 0, 0}, "DNA", false, ELobbyPage::Challenge},
  };
  const std::string ways = "panel/content/bottom/acquisition_based_movement/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter();
    eng_.runFrames(2, 0.1f);
    S_UnlcokDna answer;
    answer.code = 101;
    answer.rewards = {c.missing};
    // The lock is set by hand so that its release by the shortage answer can be seen.
    lobby_->disableBuy = true;
    manager().OnUnlockDna(answer);
    eng_.mainThread.Drain();
    engine::GameObject* popup = uiNode("popup_shop_shortage");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(lobby_->disableBuy) << "the shop's buy lock is let go";
    const std::string currency = c.currency;
    EXPECT_EQ(text(popup, "panel/title/Label"), "NOT ENOUGH " + currency + "!");
    EXPECT_EQ(text(popup, "panel/content/top/Label"),
              "You need " + std::to_string(c.missing.count) + " more " + currency);
    EXPECT_EQ(text(popup, "panel/content/bottom/title/Label"), "GET " + currency + " HERE");
    // Exactly one of the two ways is shown: the shop for gold and gems, game play for genes.
    EXPECT_EQ(popup->Find(ways + "purchase")->activeSelf(), c.shop);
    EXPECT_EQ(popup->Find(ways + "game_play")->activeSelf(), !c.shop);
    engine::Handle<engine::GameObject> open(popup);
    ASSERT_TRUE(press(popup, ways + (c.shop ? "purchase" : "game_play") + "/btn_move"));
    EXPECT_FALSE(open);
    // The target page is set by the press itself, so it can be read without waiting for the page
    // to slide in.
    EXPECT_EQ(lobby_->NM->targetIndex, static_cast<int>(c.page));
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

TEST_F(DnaTest, AShortageOfAnotherKindOffersNothingAndIsLogged) {
  enter();
  S_UnlcokDna answer;
  answer.code = 101;
  answer.rewards = {{2, 5, 1, 0}, {42, 1, 0, 0}};
  // The capture has to exist before the answer is handled, as it counts only what is logged from
  // then on.
  engine::LogCapture log;
  manager().OnUnlockDna(answer);
  eng_.mainThread.Drain();
  engine::GameObject* popup = uiNode("popup_shop_shortage");
  ASSERT_NE(popup, nullptr);
  // Kinds 2 and 42 are each logged once, hence two lines for two rewards. The popup still opens
  // and can be closed.
  EXPECT_EQ(log.count("has nothing to offer"), 2);
  ASSERT_TRUE(press(popup, "panel/btn_x"));
}

// At level 2 the artifact that counts is row 1, one below the level, and its Third decides the
// flag.
TEST_F(DnaTest, TheTabsRedDotFollowsTheThirdOfTheLevelOnceTheTutorialIsPast) {
  struct Case {
    const char* name;
    int32_t step;
    bool ownThird;
    bool dot;
  } cases[] = {{"step 3, not owned", 3, false, true},
               {"step 3, owned", 3, true, false},
               {"in the tutorial the dot keeps its state", 2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& [k, status] : player().artifactsStatus) status = ArtifactStatus{};
    if (c.ownThird) own(1, A::Third);
    player().setLevel(2);
    manager().playerStep = c.step;
    enter();
    // bCanDnaUnlock follows ownership at any tutorial step. Only the dot waits for step 3, so in
    // the last case the flag is set while the dot stays off.
    EXPECT_EQ(lobby_->bCanDnaUnlock, !c.ownThird);
    EXPECT_EQ(lobby_->MainUI->Find(lobbymode::DnaTabRedDotPath)->activeSelf(), c.dot);
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

// The page makes one row per table entry but looks artifacts up by id. Ids 1 and 3 give two rows,
// and the second asks for id 2, finds none and hides its slots. In the first row the two options
// give two slots, and the missing entries leave the Third and the Special hidden.
TEST_F(DnaTest, ShortTableRowsAndMissingTextsAreLoggedAndShowNothing) {
  SOTable::ArtifactInfo shortRow;
  shortRow.id = 1;
  shortRow.options = {1, 99};  // no Third, no Special entry; option 99 has no text
  shortRow.values = {0.5f};
  shortRow.materials = {};
  data_->artifacts.setItems({shortRow, artifactRow(3, 0, {1, 1, 1, 0}, {1, 1, 1, 0})});  // no row 2
  // Capturing starts before enter() because the missing rows and texts are logged while the page
  // is built.
  engine::LogCapture log;
  enter();
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_TRUE(slot(0, A::First)->activeSelf());
  EXPECT_TRUE(slot(0, A::Second)->activeSelf());
  EXPECT_FALSE(slot(0, A::Third)->activeSelf());
  EXPECT_FALSE(slot(0, A::Special)->activeSelf());
  EXPECT_FALSE(slot(1, A::First)->activeSelf()) << "no artifact row 2";
  EXPECT_TRUE(log.contains("no artifact row 2"));
  EXPECT_TRUE(log.contains("no artifact text 99"));
  tap(0, A::First);
  ASSERT_NE(details(), nullptr);
  // The empty price list still gives a readable popup: the price falls back to 0 and the gap is
  // logged.
  EXPECT_EQ(text(details(), std::string(lobbymode::DnaPurchaseButtonPath) + "/Label"), "x 0");
  EXPECT_TRUE(log.contains("no price for slot 0"));
}

// Each case owns the First of rows 1 up to lastFirst, so the page aims at row lastFirst - 1: row 4
// for the sixth artifact. Row 0 is never owned here.
TEST_F(DnaTest, EnteringThePageScrollsToTheRowBeforeTheLastOwnedFirst) {
  constexpr int kMany = 12;  // taller than the page
  std::vector<SOTable::ArtifactInfo> table;
  for (int32_t id = 1; id <= kMany; ++id) table.push_back(artifactRow(id, 0, {1, 1, 1, 0}, {1, 1, 1, 0}));
  data_->artifacts.setItems(std::move(table));
  // The constructor made only four entries, so the map is rebuilt to match the longer table.
  player().artifactsStatus.clear();
  for (int32_t k = 0; k < kMany; ++k) player().artifactsStatus.emplace(k, ArtifactStatus{});
  struct Case {
    const char* name;
    int lastFirst;  // -1: none beyond the first artifact
  } cases[] = {{"nothing owned", -1}, {"the sixth artifact's First", 5}, {"the last artifact's First", kMany - 1}};
  std::vector<float> positions;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& [k, status] : player().artifactsStatus) status = ArtifactStatus{};
    for (int k = 1; k <= c.lastFirst; ++k) own(k, A::First);
    enter();
    eng_.runFrames(2, 0.1f);
    lobby_->NM->TabClickWithoutVibrate(static_cast<int>(ELobbyPage::Dna));
    // Forty frames of 0.1 s give the page four seconds before its scroll position is read.
    eng_.runFrames(40, 0.1f);
    auto* scroll = page()->Find("panel/Scroll View")->GetComponent<engine::ui::ScrollRect>();
    positions.push_back(scroll->verticalNormalizedPosition());
    EXPECT_GE(positions.back(), 0.0f);
    EXPECT_LE(positions.back(), 1.0f);
    leave();
    eng_.runFrames(1, 0.1f);
  }
  // The position falls as the list moves down. Strict comparisons are used so that two cases
  // ending at the same place would fail.
  EXPECT_GT(positions[0], positions[1]) << "further down for a later artifact";
  EXPECT_GT(positions[1], positions[2]);
}

}  // namespace
}  // namespace lobbytest
