// The stage HUD's top bar, clock, pause window, sound switch and return-home exit, driven
// through taps on the shipped layouts.

#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/core/Engine.h"

namespace hudtest {
namespace {

using engine::GameObject;

// Walks one HUD through two updates: ordinary progress first, then a level-up, reading the bar's
// texts and fill after each Display call.
TEST_F(HudTest, TopBarFollowsKillsCoinsAndLevelUps) {
  build();
  GameObject* main = hud_->mainUI();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(text(main, IngameUI::levelTextPath), "1");
  EXPECT_EQ(fillOf(main, IngameUI::expBarPath), 0.0f);

  info_->kill = 37;
  info_->addGold(120);
  // Half of maxexp stays short of a level, so the level text must still read 1 while the bar
  // moves.
  info_->addExp(info_->maxexp / 2);
  hud_->Display(*info_);
  EXPECT_EQ(text(main, IngameUI::killTextPath), "37");
  EXPECT_EQ(text(main, IngameUI::coinTextPath), "120");
  EXPECT_EQ(text(main, IngameUI::levelTextPath), "1");
  EXPECT_FLOAT_EQ(fillOf(main, IngameUI::expBarPath), info_->getExpRate());
  // Without this the comparison above could pass with both the bar and the rate at zero.
  EXPECT_GT(info_->getExpRate(), 0.0f);

  // A level-up opens the cards (paused) and the bar restarts at the new level.
  info_->addExp(info_->maxexp);
  // Half a bar was already held, so the full maxexp added on top passes the threshold once and
  // leaves experience over. That is why one pending level-up is expected and the bar is compared
  // with a fresh getExpRate instead of zero.
  hud_->Display(*info_);
  EXPECT_EQ(text(main, IngameUI::levelTextPath), "2");
  EXPECT_EQ(hud_->levelupCount, 1);
  EXPECT_NE(hud_->skillSelect(), nullptr);
  EXPECT_EQ(eng_.clock.timeScale, 0.0f);
  EXPECT_FLOAT_EQ(fillOf(main, IngameUI::expBarPath), info_->getExpRate());
}

// One HUD serves all the rows, so each SetTime must overwrite the previous text, including the
// step back from "100:00" to "00:00".
TEST_F(HudTest, ClockReadsMinutesAndSecondsPastAnHour) {
  build();
  struct Case {
    float seconds;
    const char* shown;
  };
  // Seconds are cut, not rounded: 59.99 stays at "00:59" and 3599.5 at "59:59". Minutes do not
  // roll over into hours, so 6000 s is 6000 / 60 = 100 minutes and takes three digits. A negative
  // time shows as zero.
  const Case cases[] = {{0.0f, "00:00"},    {59.99f, "00:59"},  {60.0f, "01:00"},   {600.0f, "10:00"},
                        {3599.5f, "59:59"}, {3600.0f, "60:00"}, {6000.0f, "100:00"}, {-3.0f, "00:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    hud_->SetTime(c.seconds);
    EXPECT_EQ(text(hud_->mainUI(), IngameUI::timeTextPath), c.shown);
  }
}

TEST_F(HudTest, PauseButtonPausesAndTheWindowsButtonResumes) {
  build();
  // The window already exists after the build, merely inactive; opening and closing switch this
  // same object, so the pointer holds for the whole test.
  GameObject* pause = hud_->pauseUI();
  ASSERT_NE(pause, nullptr);
  EXPECT_FALSE(pause->activeSelf());
  tap(hud_->mainUI(), "Top/PauseButton");
  EXPECT_TRUE(pause->activeSelf());
  EXPECT_EQ(eng_.clock.timeScale, 0.0f);
  EXPECT_EQ(pauses_, 1);
  // Runs one frame with the time scale at 0, so the resume button is pressed while the game clock
  // stands still.
  frame();
  tap(pause, "PassiveWindow/ButtonFrame/Button");
  EXPECT_FALSE(pause->activeSelf());
  EXPECT_EQ(eng_.clock.timeScale, 1.0f);
  EXPECT_EQ(resumes_, 1);
}

// While the stage loads the mode holds the button off: a press opens no window and pauses
// nothing, and once live the same button pauses.
TEST_F(HudTest, PauseButtonHeldOffDoesNothingUntilLive) {
  build();
  GameObject* pause = hud_->pauseUI();
  ASSERT_NE(pause, nullptr);
  hud_->setPauseButtonLive(false);
  tap(hud_->mainUI(), "Top/PauseButton");
  // A frame passes before the checks, so an opening put off to the next frame would be caught as
  // well.
  frame();
  EXPECT_FALSE(pause->activeSelf());
  EXPECT_EQ(pauses_, 0);
  EXPECT_EQ(eng_.clock.timeScale, 1.0f);

  // The counter was still 0 after the held press, so the single pause expected below belongs to
  // this second tap and the earlier one was not saved up.
  hud_->setPauseButtonLive(true);
  tap(hud_->mainUI(), "Top/PauseButton");
  EXPECT_TRUE(pause->activeSelf());
  EXPECT_EQ(pauses_, 1);
}

TEST_F(HudTest, PauseWindowShowsSixEntriesPerRowEachTimeItOpens) {
  build();
  // The skill is taken from the shipped table by its properties, not by a fixed id, so the test
  // follows changes in the data. The assert below stops it if no row qualifies.
  const SOTable::SkillInfo* active = nullptr;
  for (const auto& [id, row] : data_.skills.GetSkillInfoAll())
    if (row->skillType == SOTable::SkillInfo::eType::Active && row->visible && row->Combine.size() <= 1) {
      active = row;
      break;
    }
  ASSERT_NE(active, nullptr);
  info_->EquipSkill(active->id);
  // Equipping the same skill again raises its level instead of taking a second slot: hence "Lv.2"
  // and one filled entry below.
  info_->EquipSkill(active->id);
  // The second opening shows that the rows are filled afresh. If entries were appended to those of
  // the first opening, the count would be 12 instead of 6.
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    tap(hud_->mainUI(), "Top/PauseButton");
    frame();
    GameObject* activeRow = hud_->pauseUI()->Find(IngameUI::pauseActiveSlotPath);
    GameObject* passiveRow = hud_->pauseUI()->Find(IngameUI::pausePassiveSlotPath);
    ASSERT_EQ(activeRow->childCount(), 6);
    ASSERT_EQ(passiveRow->childCount(), 6);
    int filled = 0;
    for (int i = 0; i < 6; ++i) {
      GameObject* e = activeRow->child(i);
      // rfind with position 0 is a prefix test, so an empty slot is recognised even if its name
      // carries a suffix.
      if (e->name().rfind("skillslotitemempty", 0) == 0) continue;
      ++filled;
      EXPECT_EQ(text(e, IngameUI::levelPath), "Lv.2");
      EXPECT_EQ(spriteOf(e, IngameUI::iconPath), active->icon);
    }
    EXPECT_EQ(filled, 1);
    // The window has to close here, or the next pass would not be an opening.
    tap(hud_->pauseUI(), "PassiveWindow/ButtonFrame/Button");
    frame();
  }
}

// The mute marker shows while both switches are off; the toggle restores what was stored at
// the start, never more.
TEST_F(HudTest, SoundSwitchRestoresOnlyWhatThePlayerHadOn) {
  struct Case {
    int bgm, sfx;
    bool markerAtStart;
    std::vector<std::array<int, 3>> afterEachToggle;  // marker shown, stored BGM, stored SFX
  };
  // In the second row only the effects are on: the first toggle stores 0 and 0, the second brings
  // back 0 and 1, so music the player had off stays off. In the third row there is nothing to
  // restore: the toggle hides the marker, yet both stored values remain 0.
  const Case cases[] = {
      {1, 1, false, {{1, 0, 0}, {0, 1, 1}}},
      {0, 1, false, {{1, 0, 0}, {0, 0, 1}}},
      {0, 0, true, {{0, 0, 0}, {1, 0, 0}}},
  };
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE("BGM " + std::to_string(c.bgm) + " SFX " + std::to_string(c.sfx));
    // The order matters: the old HUD goes, the row's values are stored, LocalSettings is read from
    // them, and then the new HUD is made. A HUD made earlier would start from the previous row's
    // settings.
    hud_.reset();
    store_->SetInt(StoredSettings::kBGMStatus, c.bgm);
    store_->SetInt(StoredSettings::kSFXStatus, c.sfx);
    gm_->LocalSettings = settings_->readLocalSettings(engine::SystemLanguage::Other);
    makeHud();
    GameObject* marker = hud_->pauseUI()->Find("RightBottom/bgm/off");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->activeSelf(), c.markerAtStart);
    // The sound switch sits in the pause window, so that is opened before the switch is tapped.
    tap(hud_->mainUI(), "Top/PauseButton");
    for (const auto& [shown, bgm, sfx] : c.afterEachToggle) {
      tap(hud_->pauseUI(), "RightBottom/bgm");
      EXPECT_EQ(marker->activeSelf(), shown == 1);
      // The default of -1 tells a missing key apart from a stored 0.
      EXPECT_EQ(store_->GetInt(StoredSettings::kBGMStatus, -1), bgm);
      EXPECT_EQ(store_->GetInt(StoredSettings::kSFXStatus, -1), sfx);
      EXPECT_EQ(gm_->LocalSettings.bIsBGMOn, bgm == 1);
      EXPECT_EQ(gm_->LocalSettings.bIsSFXOn, sfx == 1);
    }
  }
}

// Each difficulty goes through the question twice: once answered with "Continue", which must send
// nothing, and once with the exit, which must send one fail message and ask for the lobby.
TEST_F(HudTest, ReturnHomeLeavesForTheLobbyWithTheFailMessage) {
  struct Case {
    EDifficulty difficulty;
    std::string sent;
    std::vector<int32_t> pages;
  };
  // The challenge messages carry the stage level 4 set below, followed by 0 for Normal and 1 for
  // Hard, and both ask for page 3. Easy uses another message, which starts with -1 although the
  // level is 4 there too, and asks for no page.
  const Case cases[] = {
      {EDifficulty::Easy, "C_FailStage -1 0 0 0 0 0 0 0.000000", {}},
      {EDifficulty::Normal, "C_FailChallenge 4 0 0 0", {3}},
      {EDifficulty::Hard, "C_FailChallenge 4 1 0 0", {3}},
  };
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.difficulty));
    // The exit at the end of a row takes the HUD's layouts away, so every row needs a new HUD. The
    // frame lets the old one's objects go, and the recorders are emptied so that the exact
    // comparisons below see this row alone.
    hud_.reset();
    frame();
    sent_ = {};
    modes_.clear();
    makeHud();
    gm_->playerinfo->Stage.CurrenfDifficulty = c.difficulty;
    gm_->playerinfo->Stage.setCurrentStageLevel(4);
    tap(hud_->mainUI(), "Top/PauseButton");
    tap(hud_->pauseUI(), "LeftBottom/home");
    GameObject* popup = placed("ReturnHome");
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(text(popup, "window/content/Label"), "<none>");

    // "Continue" only closes the question; the pause window stays.
    tap(popup, "window/btn/btn_continue/button");
    // The popup is looked up again after a frame has run, when its removal is complete.
    frame();
    EXPECT_EQ(placed("ReturnHome"), nullptr);
    EXPECT_TRUE(hud_->pauseUI()->activeSelf());
    EXPECT_TRUE(sent_.sent.empty());

    // Asking a second time also shows that "Continue" left the home button working.
    tap(hud_->pauseUI(), "LeftBottom/home");
    tap(placed("ReturnHome"), "window/btn/btn_exit/button");
    EXPECT_EQ(modes_, (std::vector<gamemanager::GameMode>{gamemanager::GameMode::LobbyMode}));
    // Comparing the whole list catches a message sent twice as well as a wrong one.
    EXPECT_EQ(sent_.sent, (std::vector<std::string>{c.sent}));
    EXPECT_EQ(sent_.pages, c.pages);
    frame();
    EXPECT_EQ(placed("ReturnHome"), nullptr);
    EXPECT_EQ(placed("mainui"), nullptr) << "the HUD went with the stage";
  }
}

// Ids 0 and -1 must not even create an entry. Hits of a real id add up, 10 + 15 = 25, and
// comparing the whole map shows that nothing else was recorded.
TEST_F(HudTest, DamageCountsOnlyRealSkills) {
  build();
  hud_->CalculateDamage(0, 50.0f);
  hud_->CalculateDamage(-1, 50.0f);
  EXPECT_TRUE(hud_->damages.empty());
  hud_->CalculateDamage(101, 10.0f);
  hud_->CalculateDamage(101, 15.0f);
  EXPECT_EQ(hud_->damages, (std::map<int32_t, float>{{101, 25.0f}}));
}

TEST_F(HudTest, BossBarShowsTheRateWhileABossLives) {
  build();
  GameObject* boss = hud_->mainUI()->Find("BossHP");
  ASSERT_NE(boss, nullptr);
  EXPECT_FALSE(boss->activeSelf());
  hud_->SetBossHpVisible(true);
  hud_->SetBossHp(0.25f);
  EXPECT_TRUE(boss->activeSelf());
  // The rate is used as the fill unchanged: 0.25 in, 0.25 out. The filled node is found under the
  // main UI by skillSelectPath, while visibility is switched on "BossHP".
  EXPECT_FLOAT_EQ(fillOf(hud_->mainUI(), IngameUI::skillSelectPath), 0.25f);
  hud_->SetBossHpVisible(false);
  EXPECT_FALSE(boss->activeSelf());
}

TEST_F(HudTest, ReleaseTakesTheHudsLayoutsAndIsSafeTwice) {
  build();
  // The pause window is open at the release, so an active layout has to go as well as the main
  // one.
  tap(hud_->mainUI(), "Top/PauseButton");
  hud_->release();
  // The second call comes before any frame, while the objects of the first may still await
  // removal.
  hud_->release();
  frame();
  EXPECT_EQ(placed("mainui"), nullptr);
  EXPECT_EQ(placed("Pause"), nullptr);
}

}  // namespace
}  // namespace hudtest
