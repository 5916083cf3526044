// Reward icons and frames, the reward entries of a result screen, the damage statistics and
// the shortage popup of a refused revive.

#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/core/Template.h"
#include "hud/RewardIcons.h"
#include "net/messages/RevivalMessages.h"
#include "net/messages/StageMessages.h"

namespace hudtest {
namespace {

using engine::GameObject;
using ItemType = SOTable::ItemInfo::eType;

// Every test here starts with a HUD already built. The tests feed it rewards, damage or a refused
// revive and then read the objects it placed in the scene.
class ResultPiecesTest : public HudTest {
 protected:
  void SetUp() override { build(); }

  // The first shipped item of a type.
  const SOTable::ItemInfo* itemOf(ItemType type) {
    // Returns the first match in the table's own order, or null if the type has no row, so callers
    // check the result before using it.
    for (const auto& [id, row] : data_.items.GetItemInfoAll())
      if (row->Type == type) return row;
    return nullptr;
  }
};

// Each row is checked twice: first the names computed from the tables, then the sprites the HUD
// returns for the same input. A name without a matching sprite therefore fails even if the name
// itself is as expected.
TEST_F(ResultPiecesTest, RewardIconAndFrameByKindItemAndGrade) {
  const SOTable::ItemInfo* equip = itemOf(ItemType::Equip);
  const SOTable::ItemInfo* material = itemOf(ItemType::Material);
  const SOTable::ItemInfo* design = itemOf(ItemType::Design);
  // The case table below reads ids and icons through these pointers, so a missing type has to stop
  // the test here.
  ASSERT_TRUE(equip && material && design);
  struct Case {
    int32_t type, itemcode, grade;
    std::string icon, frame;
    const char* logged;  // a fragment of the line a fault writes, or nothing
  };
  // Type 3 picks its icon and frame by item code, and type 2 looks the item up and frames it by
  // grade. For equipment grades 0 and 11 give a frame, while -1 and 12 fall back to the common one
  // and are logged. Material has its own frames, and a design stays common even at grade 7. Types
  // 4, 9 and 42 get no icon and the common frame. An unknown item gives the same pair and a log
  // line.
  const Case cases[] = {
      {0, 0, 0, "icon_gem_03", "icon_bg_epic", nullptr},
      {1, 0, 0, "icon_gold_03", "icon_bg_rare", nullptr},
      {3, 0, 0, "icon_key_circle_blue_01", "icon_bg_rare", nullptr},
      {3, 1, 0, "icon_key_square_purple", "icon_bg_epic", nullptr},
      {3, 2, 0, "icon_key_dia_yellow", "icon_bg_legend", nullptr},
      {4, 0, 0, "", "icon_bg_common", nullptr},
      {5, 0, 0, "icon_reviveCoin", "icon_bg_epic", nullptr},
      {6, 0, 0, "icon_medal", "icon_bg_epic", nullptr},
      {7, 0, 0, "icon_dna_03", "icon_bg_legend", nullptr},
      {8, 0, 0, "icon_exp_03", "icon_bg_rare", nullptr},
      {9, 0, 0, "", "icon_bg_common", nullptr},
      {42, 0, 0, "", "icon_bg_common", nullptr},
      {2, equip->id, 7, equip->icon, "icon_bg_legend1", nullptr},
      {2, equip->id, 0, equip->icon, "icon_bg_common", nullptr},
      {2, equip->id, 11, equip->icon, "icon_bg_mythic1", nullptr},
      {2, material->id, 7, material->icon, "icon_bg_alternative_legend1", nullptr},
      {2, design->id, 7, design->icon, "icon_bg_common", nullptr},
      {2, equip->id, 12, equip->icon, "icon_bg_common", "grade 12"},
      {2, equip->id, -1, equip->icon, "icon_bg_common", "grade -1"},
      {2, 987654, 3, "", "icon_bg_common", "item not found:987654"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " item " + std::to_string(c.itemcode) + " grade " +
                 std::to_string(c.grade));
    // A new capture for each row keeps an earlier row's log line from satisfying this one.
    engine::LogCapture log;
    RewardIconNames n = rewardIconNames(c.type, c.itemcode, c.grade, data_.items);
    EXPECT_EQ(n.icon, c.icon);
    EXPECT_EQ(n.frame, c.frame);
    // A null fragment means the log is not looked at, not that it has to be empty.
    if (c.logged) EXPECT_TRUE(log.contains(c.logged));
    // Every name resolves to a sprite of the sheet it belongs to.
    auto frame = hud_->getRewardBgIcon(c.type, c.itemcode, c.grade);
    // A frame is required even for faulty input, whereas the icon may be null, which counts as the
    // empty name below.
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->name, c.frame);
    auto icon = hud_->getRewardIcon(c.type, c.itemcode);
    EXPECT_EQ(icon ? icon->name : "", c.icon);
  }
}

TEST_F(ResultPiecesTest, RewardEntriesForEveryCountedReward) {
  GameObject* screen = eng_.scene.CreateObject("StageClear", gm_->uiroot.get());
  // The calls nest from the inside out: "window" is created under the screen first and "layout"
  // last. The assert below confirms the resulting path.
  GameObject* layout = eng_.scene.CreateObject("layout", eng_.scene.CreateObject("box", eng_.scene.CreateObject("contents", eng_.scene.CreateObject("window", screen))));
  ASSERT_EQ(screen->Find("window/contents/box/layout"), layout);
  S_ClearStage clear;
  // The order is type, count, item code, grade. The last entry is thus two of type 3 with item
  // code 1, which gives the square purple key, and the second is dropped for its count of 0,
  // leaving three.
  clear.rewards = {{1, 250, 0, 0}, {0, 0, 0, 0}, {2, 1, 987654, 3}, {3, 2, 1, 0}};
  // SetReward only hands the reply to this callback; the entries are placed by placeRewards. Had
  // the callback not run, its own check would be skipped, but the child count below would be 0.
  hud_->OnStageClearRewardOneParam = [&](const S_ClearStage& p) { EXPECT_EQ(hud_->placeRewards(screen, p.rewards), 3); };
  hud_->SetReward(clear);
  ASSERT_EQ(layout->childCount(), 3);
  EXPECT_EQ(text(layout->child(0), "grade_bg/num/Label"), "x250");
  EXPECT_EQ(spriteOf(layout->child(0), "grade_bg"), "icon_bg_rare");
  EXPECT_EQ(spriteOf(layout->child(0), "grade_bg/icon_item"), "icon_gold_03");
  // The unknown item keeps the layout's frame and shows no icon of its own.
  EXPECT_EQ(text(layout->child(1), "grade_bg/num/Label"), "x1");
  EXPECT_EQ(spriteOf(layout->child(1), "grade_bg"), "icon_bg_common");
  EXPECT_EQ(spriteOf(layout->child(1), "grade_bg/icon_item"), "<none>");
  EXPECT_EQ(spriteOf(layout->child(2), "grade_bg/icon_item"), "icon_key_square_purple");

  S_FailStage fail;  // no filler set: nothing happens
  fail.rewards = {{1, 5, 0, 0}};
  hud_->SetReward(fail);
  EXPECT_EQ(layout->childCount(), 3);
}

// The recorded damage is 300 + 100 + 200 + 200 = 800. The hits of 104 are added to the row of 201,
// giving 400 / 800 = 50%, and 101 has 200 / 800 = 25%. The passive's 200 enlarges the total
// without a row, so the shown shares add up to 75%.
TEST_F(ResultPiecesTest, DamageSharesCountSubSkillsForActiveSlotsOnly) {
  info_->EquipSkill(201);  // Saw Storm: the saw's hits are its own
  info_->EquipSkill(101);
  info_->EquipSkill(301);  // passive: no row
  ASSERT_GT(info_->getEquipmentSkill(201), 0);
  hud_->CalculateDamage(201, 300.0f);
  hud_->CalculateDamage(104, 100.0f);
  hud_->CalculateDamage(101, 200.0f);
  hud_->CalculateDamage(301, 200.0f);  // counts in the total only
  // SetTotalDamageUI takes no arguments, so the HUD is first handed the equipped skills through
  // Display.
  hud_->Display(*info_);
  hud_->SetTotalDamageUI();
  GameObject* popup = placed("TotalDamage");
  ASSERT_NE(popup, nullptr);
  GameObject* content = popup->Find("window/Scroll View/Viewport/Content");
  ASSERT_EQ(content->childCount(), 2);
  // The rows are keyed by their localized name, so the checks do not depend on the order in which
  // they are listed.
  std::map<std::string, std::pair<std::string, float>> rows;
  for (const auto& r : content->children())
    rows[text(r.get(), "skill_name/Label")] = {text(r.get(), "percentage/Label"), fillOf(r.get(), "gauge/fill")};
  EXPECT_EQ(rows[loc("Saw Storm")].first, "50%");
  EXPECT_FLOAT_EQ(rows[loc("Saw Storm")].second, 0.5f);
  EXPECT_EQ(rows[loc("Revolver")].first, "25%");
  EXPECT_FLOAT_EQ(rows[loc("Revolver")].second, 0.25f);

  tap(popup->Find("dim"), 0.05f, 0.05f);  // beside the window
  frame();
  EXPECT_EQ(placed("TotalDamage"), nullptr);
}

// With no hits the total is 0, so a plain division would have no defined share. Both skills still
// get a row, with text and gauge at zero.
TEST_F(ResultPiecesTest, NoDamageShowsEveryActiveSkillAtZero) {
  info_->EquipSkill(101);
  info_->EquipSkill(102);
  hud_->Display(*info_);
  hud_->SetTotalDamageUI();
  GameObject* content = placed("TotalDamage")->Find("window/Scroll View/Viewport/Content");
  ASSERT_EQ(content->childCount(), 2);
  for (const auto& r : content->children()) {
    EXPECT_EQ(text(r.get(), "percentage/Label"), "0%");
    EXPECT_EQ(fillOf(r.get(), "gauge/fill"), 0.0f);
  }
}

TEST_F(ResultPiecesTest, ShortagePopupHoldsTheReviveCountdownUntilClosed) {
  int toggles = 0;
  // PauseRevival is one switch for both stopping and going on. Opening and closing must each call
  // it exactly once, since a missing or doubled call would leave the countdown in the opposite
  // state.
  hud_->PauseRevival = [&] { ++toggles; };
  S_DoRevival refused;
  // The entry of type 5 comes first, yet the popup takes its title, number and icon from the gem
  // entry: 30 of type 0.
  refused.rewards = {{5, 1, 0, 0}, {0, 30, 0, 0}};
  hud_->ViewInsufficient(refused);
  EXPECT_EQ(toggles, 1) << "the countdown stops";
  GameObject* popup = placed("popup_shop_shortage");
  ASSERT_NE(popup, nullptr);
  // The expected title is made from the localized template by replacing its three-character "<0>",
  // so the test does not depend on the wording around it.
  std::string title = loc("<0> INSUFFICIENT");
  title.replace(title.find("<0>"), 3, "GEM");
  EXPECT_EQ(text(popup, "panel/title/Label"), title);
  EXPECT_NE(text(popup, "panel/content/top/Label").find("30"), std::string::npos);
  EXPECT_EQ(spriteOf(popup, "panel/content/top/shortage_item/shortage_item_bg"), "icon_bg_epic");
  EXPECT_EQ(spriteOf(popup, "panel/content/top/shortage_item/shortage_item_bg/item_icon"), "icon_gem_03");
  EXPECT_FALSE(popup->Find("panel/content/bottom/acquisition_based_movement/game_play")->activeSelf());
  EXPECT_FALSE(popup->Find("panel/content/bottom/acquisition_based_movement/purchase")->activeSelf());
  tap(popup, "panel/btn_x");
  EXPECT_EQ(toggles, 2) << "the countdown goes on";
  frame();
  EXPECT_EQ(placed("popup_shop_shortage"), nullptr);

  // A reply without gems or gold changes no text.
  S_DoRevival other;
  other.rewards = {{7, 3, 0, 0}};
  hud_->ViewInsufficient(other);
  // The placeholder stays in the title, and the purchase node, hidden for gems above, remains
  // visible here.
  EXPECT_EQ(text(placed("popup_shop_shortage"), "panel/title/Label"), loc("<0> INSUFFICIENT"));
  EXPECT_TRUE(placed("popup_shop_shortage")->Find("panel/content/bottom/acquisition_based_movement/purchase")->activeSelf());
}

// The popup stays in the scene when the HUD is destroyed, so its close button can be pressed with
// no HUD behind it. The count stays at the 1 from opening: the press must not reach the callback.
TEST_F(ResultPiecesTest, PopupsThatOutliveTheHudDoNothingWhenPressed) {
  int toggles = 0;
  hud_->PauseRevival = [&] { ++toggles; };
  hud_->ViewInsufficient(S_DoRevival{});
  GameObject* popup = placed("popup_shop_shortage");
  hud_.reset();
  tap(popup, "panel/btn_x");
  EXPECT_EQ(toggles, 1);
}

}  // namespace
}  // namespace hudtest
