// The level-up cards and the skill box over the shipped skills, chosen by taps.

#include <gtest/gtest.h>

#include <set>

#include "HudFixture.h"

namespace hudtest {
namespace {

using engine::GameObject;

// Every test starts with a HUD already built. The windows are opened through OnSkillSelect and
// OnSkillGet, and the helpers below read the open cards or arrange which skills can be offered.
class SkillWindowsTest : public HudTest {
 protected:
  void SetUp() override { build(); }

  // Gives null while no card window is open, so callers open one first.
  GameObject* cards() const { return hud_->skillSelect() ? hud_->skillSelect()->Find(IngameUI::skillListPath) : nullptr; }

  // The skill ids the open cards offer, by their names.
  std::vector<std::string> cardNames() const {
    std::vector<std::string> names;
    // A destroyed card can still be listed among the children until a frame has run, so such cards
    // are skipped.
    for (const auto& c : cards()->children())
      if (!c->isDestroyed()) names.push_back(text(c.get(), "Name"));
    return names;
  }

  // No skill is offered any more: every row hidden from the offers.
  void hideEverySkill() {
    // The rows are copied and the table replaced after the loop, because replacing it during the
    // loop would change what is being iterated.
    std::vector<SOTable::SkillInfo> rows;
    for (const auto& [id, row] : data_.skills.GetSkillInfoAll()) {
      rows.push_back(*row);
      rows.back().visible = false;
    }
    data_.skills.setItems(rows);
  }

  // A box raises skills already held: five of them at level 1.
  void holdFiveSkills() {
    for (int32_t id : {101, 102, 301, 302, 303}) info_->EquipSkill(id);
  }
};

TEST_F(SkillWindowsTest, ThreeDifferentCardsPauseAndAChoiceEquipsAndResumes) {
  // All rounds share one info_, so later offers are made with more and more skills already held.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    // The count says how many choices are owed and has to be set before the window opens; each
    // choice uses up one.
    hud_->setLevelupCount(1);
    hud_->OnSkillSelect(*info_);
    ASSERT_NE(hud_->skillSelect(), nullptr);
    EXPECT_EQ(eng_.clock.timeScale, 0.0f);
    frame();
    ASSERT_EQ(cards()->childCount(), 3);
    std::vector<std::string> names = cardNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 3u) << "an offer repeats";
    // The cards stand 300 apart around the centre: -300, 0 and 300.
    for (int i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(cards()->child(i)->transform()->localPosition.x, 300.0f * static_cast<float>(i) - 300.0f);
    EXPECT_EQ(hud_->skillSelect()->Find(IngameUI::skillActiveSlotPath)->childCount(), 7) << "icon and six slots";
    EXPECT_EQ(hud_->skillSelect()->Find(IngameUI::skillPassiveSlotPath)->childCount(), 7);

    // The first card is chosen: its skill rises one level.
    const std::string chosen = names[0];
    // A card shows only a localized name, so the id is found by comparing names over the table. 0
    // means that no row matched.
    int32_t id = 0;
    for (const auto& [key, r] : data_.skills.GetSkillInfoAll())
      if (loc(r->name) == chosen) id = key;
    ASSERT_NE(id, 0) << chosen;
    // The level is read before the tap, so the check holds both for a new skill and for one
    // already held.
    const int32_t before = info_->getEquipmentSkill(id);
    const int resumes = resumes_;
    tap(cards()->child(0));
    EXPECT_EQ(info_->getEquipmentSkill(id), before + 1) << chosen;
    // The window is given up within the tap itself, without waiting for a frame.
    EXPECT_EQ(hud_->skillSelect(), nullptr);
    EXPECT_EQ(resumes_, resumes + 1);
    EXPECT_EQ(eng_.clock.timeScale, 1.0f);
    frame();
  }
}

// The first choice uses up one of the two levels and refills the open window; the second closes
// it. The game resumes once, after the last choice, not between them.
TEST_F(SkillWindowsTest, TwoLevelsAtOnceRefillTheWindowBeforeItCloses) {
  hud_->setLevelupCount(2);
  hud_->OnSkillSelect(*info_);
  frame();
  GameObject* window = hud_->skillSelect();
  tap(cards()->child(1));
  EXPECT_EQ(hud_->skillSelect(), window) << "the same window, refilled";
  EXPECT_EQ(resumes_, 0);
  // The frame removes the old cards; without it they could still be counted beside the three new
  // ones.
  frame();
  EXPECT_EQ(cards()->childCount(), 3);
  tap(cards()->child(2));
  EXPECT_EQ(hud_->skillSelect(), nullptr);
  EXPECT_EQ(resumes_, 1);
  EXPECT_EQ(hud_->levelupCount, 0);
}

TEST_F(SkillWindowsTest, RefreshIsOfferedWhileRefreshesRemain) {
  // Allows one refresh. Using it brings refreshSkillCount to 1, which reaches the limit and hides
  // the button.
  dna_.skillEefresh = 1.0f;
  hud_->setLevelupCount(1);
  hud_->OnSkillSelect(*info_);
  frame();
  GameObject* holder = hud_->skillSelect()->Find("Bottom/Refreshbutton");
  ASSERT_TRUE(holder->activeSelf());
  EXPECT_NE(text(hud_->skillSelect(), std::string(IngameUI::skillRefreshButtonPath) + "/Label"), "<none>");
  tap(hud_->skillSelect(), IngameUI::skillRefreshButtonPath);
  EXPECT_EQ(info_->refreshSkillCount, 1);
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_EQ(hud_->levelupCount, 1) << "a refresh is not a choice";
  frame();
  EXPECT_EQ(cards()->childCount(), 3);
  tap(cards()->child(0));
  frame();

  // One refresh a stage: the next window keeps the button hidden.
  hud_->setLevelupCount(1);
  // The used refresh is counted in info_, not in the window, so a newly opened window still sees
  // it.
  hud_->OnSkillSelect(*info_);
  EXPECT_FALSE(hud_->skillSelect()->Find("Bottom/Refreshbutton")->activeSelf());
}

// With every row hidden, the three cards are filled by draws between Meat and Gold. The first
// choice takes a heal and the second takes gold, which also closes the window.
TEST_F(SkillWindowsTest, NoSkillLeftOffersMeatAndGoldCards) {
  hideEverySkill();
  actors_.playerHp = 90.0f;
  actors_.playerMax = 100.0f;
  // One number is drawn per card, so two fills use all six. 0.2 and 0.4 give Meat, while 0.7 and
  // 0.9 give Gold.
  random_.floats = {0.2f, 0.7f, 0.4f, 0.9f, 0.9f, 0.9f};  // Meat, Gold, Meat; then all gold
  hud_->setLevelupCount(2);
  hud_->OnSkillSelect(*info_);
  frame();
  EXPECT_EQ(cardNames(), (std::vector<std::string>{loc("Meat"), loc("GOLD"), loc("Meat")}));
  EXPECT_EQ(text(cards()->child(0), "Descript"), loc("Recovers HP"));
  EXPECT_NE(text(cards()->child(1), "Descript").find("50"), std::string::npos);
  EXPECT_EQ(spriteOf(cards()->child(0), "box/Icon"), "Meat250x250");
  EXPECT_EQ(spriteOf(cards()->child(1), "box/Icon"), "icon_gold_03");

  tap(cards()->child(0));  // the heal stops at the maximum; the window refills
  EXPECT_EQ(actors_.playerHp, 100.0f);
  frame();
  EXPECT_EQ(cardNames(), (std::vector<std::string>{loc("GOLD"), loc("GOLD"), loc("GOLD")}));
  // Read after the Meat card, so the 50 belongs to the Gold card alone.
  const int32_t coins = info_->coin;
  tap(cards()->child(1));
  EXPECT_EQ(info_->coin, coins + 50);
  EXPECT_EQ(hud_->skillSelect(), nullptr);
  // An empty list shows that the two fills took exactly one draw per card and closing took none.
  EXPECT_EQ(random_.floats.size(), 0u);
}

TEST_F(SkillWindowsTest, PlainCardsShowTheirEvolutionPartnersAndTheLevelTheyReach) {
  // The order of the ids is part of the expectation. A skill without a combination gives an empty
  // list.
  EXPECT_EQ(hud_->findCombine(104), (std::vector<int32_t>{308, 105}));
  EXPECT_TRUE(hud_->findCombine(101).empty());
  info_->EquipSkill(104);
  info_->EquipSkill(104);
  info_->EquipSkill(104);
  info_->EquipSkill(104);  // level 4: the card shows the last level, 5 of 5
  std::vector<SOTable::SkillInfo> rows;
  for (const auto& [id, r] : data_.skills.GetSkillInfoAll()) {
    rows.push_back(*r);
    // Just three rows stay visible, few enough that the card for 104 can be expected in the offer.
    // It is then searched by name, because its position is not fixed.
    rows.back().visible = id == 104 || id == 105 || id == 301;
  }
  data_.skills.setItems(rows);
  hud_->setLevelupCount(1);
  hud_->OnSkillSelect(*info_);
  frame();
  GameObject* saw = nullptr;
  for (const auto& c : cards()->children())
    if (text(c.get(), "Name") == loc("Circular Saw")) saw = c.get();
  ASSERT_NE(saw, nullptr);
  EXPECT_TRUE(saw->Find("Combine")->activeSelf());
  // One entry for each of the two ids that findCombine gave for 104.
  EXPECT_EQ(saw->Find("Combine/Group")->childCount(), 2);
  // The bar shows the level the choice leads to, not the one held: 4 + 1 = 5 of 5 fills it
  // completely.
  EXPECT_FLOAT_EQ(fillOf(saw, "level"), 1.0f);
  EXPECT_EQ(spriteOf(saw, "box/Icon"), "skill_saw");
}

TEST_F(SkillWindowsTest, DescriptionsRoundHalvesToEvenAndLogAMissingLevel) {
  SOTable::skillstringinfo s;
  s.id = 900;
  s.descript = "Deals <0>% every <1> s";
  // This replaces the whole string table, so 900 is the one description that can be found.
  data_.skillstrings.setItems({s});
  SOTable::SkillInfo r;
  r.id = 950;
  r.descriptId = {900, 900, 900, 900, 900};
  // The value is shown as a percentage with halves going to the even number: 12.5 becomes 12, 14.5
  // becomes 14 and 15.5 becomes 16. The cooldown is cut instead, so 2.9 reads 2 and 0.5 reads 0.
  r.passivevalue = {0.125f, 0.145f, 0.155f, 0.5f, 1.0f};
  r.cooltime = {2.9f, 1.0f, 0.5f, 3.99f, 10.0f};
  struct Case {
    int32_t level;
    const char* shown;
  };
  // English shows capitals.
  const Case cases[] = {{0, "DEALS 12% EVERY 2 S"}, {1, "DEALS 14% EVERY 1 S"}, {2, "DEALS 16% EVERY 0 S"},
                        {4, "DEALS 100% EVERY 10 S"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(hud_->skillDescription(r, c.level), c.shown);
  }
  // Levels count from 0, so with five entries 4 is the last one. Both -1 and 5 lie just outside
  // and must give an empty text and a log line instead of an access out of range.
  for (int32_t bad : {-1, 5, 9}) {
    SCOPED_TRACE(bad);
    engine::LogCapture log;
    EXPECT_EQ(hud_->skillDescription(r, bad), "");
    EXPECT_TRUE(log.contains("skillstringinfo is null Skill950,Level" + std::to_string(bad)));
  }
  // Level 3 has a value and a cooldown but no description id, so the range must be checked against
  // this list too.
  r.descriptId = {900, 900};  // a row shorter than its levels
  engine::LogCapture log;
  EXPECT_EQ(hud_->skillDescription(r, 3), "");
  EXPECT_TRUE(log.contains("skillstringinfo is null Skill950,Level3"));
}

// ---------------------------------------------------------------- skill box

TEST_F(SkillWindowsTest, SkillBoxOfEachSizeEquipsItsSkillsAndPaysItsBonus) {
  // Five held skills at level 1 give the boxes something to raise; they are also the 5 in the sum
  // at the end.
  holdFiveSkills();
  bonusGold_ = std::vector<int32_t>{100, 110, 120, 130, 140, 150, 160, 170, 180, 190};
  // The draw is an index, not a size: 0, 1 and 2 stand for boxes of one, three and five skills.
  const struct {
    int draw;
    const char* layout;
    int entries;
  } cases[] = {{0, "SkillGet1", 1}, {1, "SkillGet3", 3}, {2, "SkillGet5", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    // The scripted numbers are used in order. The bonus draw is an index into the list above,
    // where entry 3 is 130.
    random_.ints = {c.draw, 3};  // the size, then the bonus 130
    const int32_t coins = info_->coin;
    const int32_t boxCoins = info_->skillboxcoin;
    hud_->OnSkillGet(*info_);
    GameObject* box = hud_->skillGet();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name().rfind(c.layout, 0), 0u) << box->name();
    // Despite its name this returns the drawn index, so a box of five gives 2.
    EXPECT_EQ(hud_->skillGetCount(), c.draw);
    EXPECT_EQ(eng_.clock.timeScale, 0.0f);
    EXPECT_EQ(text(box, "CreatingSkills/window/Label"), "130");
    // The bonus is paid when the box opens, before the player claims it.
    EXPECT_EQ(info_->coin, coins + 130);
    EXPECT_EQ(info_->skillboxcoin, boxCoins + 130);
    // The windows are numbered from 1 in the layout, hence the i + 1. Each must hold exactly one
    // entry, plain or evolved, and the window after the last must not exist.
    for (int i = 0; i < c.entries; ++i) {
      GameObject* window = box->Find("back/window/window" + std::to_string(i + 1));
      ASSERT_NE(window, nullptr);
      int shown = 0;
      for (const auto& e : window->children())
        if (e->name().rfind("item", 0) == 0 || e->name().rfind("evolution_item", 0) == 0) ++shown;
      EXPECT_EQ(shown, 1) << "entry " << i;
    }
    EXPECT_EQ(box->Find("back/window/window" + std::to_string(c.entries + 1)), nullptr);

    // The opening plays on real time to "End"; the stage mode then shows the window.
    EXPECT_TRUE(hud_->skillGetAnimationShowing());
    EXPECT_NE(hud_->skillGetAnimationState(), "End");
    // Twenty frames of 0.1 s make 2 s. The time scale is 0 meanwhile, so an animation on game time
    // would not move.
    for (int f = 0; f < 20; ++f) eng_.runFrame(0.1f);
    EXPECT_EQ(hud_->skillGetAnimationState(), "End");
    EXPECT_FALSE(hud_->skillGetWindow()->activeSelf());
    // Reaching "End" does not reveal the window by itself; this call does, and it has to come
    // before the claim button is tapped.
    hud_->endSkillGetAnimation();
    EXPECT_FALSE(hud_->skillGetAnimationShowing());
    EXPECT_TRUE(hud_->skillGetWindow()->activeSelf());
    const int resumes = resumes_;
    tap(box, "back/Bottom/Getbutton/button");
    EXPECT_EQ(hud_->skillGet(), nullptr);
    EXPECT_EQ(resumes_, resumes + 1);
    frame();
  }
  int equipped = 0;
  // An empty slot counts as 0. The levels should come to 5 held at the start plus 1, 3 and 5 from
  // the boxes, 14 in all.
  for (const auto& s : info_->equipSkills) equipped += s ? s->level : 0;
  EXPECT_EQ(equipped, 5 + 1 + 3 + 5) << "every skill of the boxes was granted";
}

TEST_F(SkillWindowsTest, ChallengeBoxHasNoGoldBonus) {
  holdFiveSkills();
  // Without a bonus list no second number is drawn, so one scripted draw for the size is enough.
  bonusGold_.reset();
  random_.ints = {1};
  const int32_t coins = info_->coin;
  hud_->OnSkillGet(*info_);
  ASSERT_NE(hud_->skillGet(), nullptr);
  EXPECT_FALSE(hud_->skillGet()->Find("CreatingSkills/window/Label")->activeSelf());
  EXPECT_EQ(info_->coin, coins);
  EXPECT_EQ(info_->skillboxcoin, 0);
}

TEST_F(SkillWindowsTest, EmptyBoxEntriesHealOrPayFifty) {
  hideEverySkill();
  actors_.playerHp = 10.0f;
  actors_.playerMax = 100.0f;
  // Draw 1 makes a box of three, and each entry then takes one of the three numbers below.
  random_.ints = {1};
  random_.floats = {0.1f, 0.6f, 0.3f};  // Meat, Gold, Meat
  const int32_t coins = info_->coin;
  hud_->OnSkillGet(*info_);
  // Each Meat heals 20 here, so two raise 10 to 50. Heal and gold are granted on opening, with no
  // claim tapped.
  EXPECT_FLOAT_EQ(actors_.playerHp, 50.0f);
  EXPECT_EQ(info_->coin, coins + 50);
  GameObject* box = hud_->skillGet();
  // The entry is the window's second child, so it is read at index 1.
  EXPECT_EQ(text(box->Find("back/window/window1")->child(1), "Name"), loc("Meat"));
  EXPECT_EQ(text(box->Find("back/window/window2")->child(1), "Name"), loc("GOLD"));
}

TEST_F(SkillWindowsTest, SecondBoxWhileOneIsOpenWaitsForTheClaim) {
  holdFiveSkills();
  bonusGold_ = std::vector<int32_t>{100};
  // Size index 2, then index 0 of a bonus list with a single entry. Nothing is left for another
  // box to draw.
  random_.ints = {2, 0};  // a box of five
  hud_->OnSkillGet(*info_);
  GameObject* first = hud_->skillGet();
  const int32_t coins = info_->coin;
  hud_->OnSkillGet(*info_);  // nothing drawn: the scripted draws would fail the test
  EXPECT_EQ(hud_->skillGet(), first);
  EXPECT_EQ(hud_->skillGetCount(), 2) << "the closing sound stays the shown box's";
  // The second box is only counted as waiting. Its bonus is not paid yet either, as the unchanged
  // coins show.
  EXPECT_EQ(info_->tempGetSkill, 1);
  EXPECT_EQ(info_->coin, coins);
}

}  // namespace
}  // namespace hudtest
