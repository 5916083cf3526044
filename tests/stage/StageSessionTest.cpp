// The stage session: the difficulty's wave file, fog and rates, the spawn sides of a
// ground's limits, the server's revive, gold and drop values, the bomb flash, release, and
// rows or files that are missing.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AnimationCurve.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "actors/skill.h"
#include "engine/core/Random.h"
#include "skills/EffectPool.h"
#include "stage/SessionAdapters.h"
#include "stage/ingamemanager.h"
#include "tests/stage/StageFakes.h"

namespace {

using stagefake::StageTest;

class SessionTest : public StageTest {
 protected:
  // The session is built from start_ and the tables as they stand at this call, so a test sets
  // those first. Each call also makes new parts, and parts_.waves and parts_.hud are read only
  // afterwards.
  std::unique_ptr<ingamemanager> made() {
    auto s = std::make_unique<ingamemanager>(world(), parts_.make(), start_);
    s->init();
    return s;
  }
};

TEST_F(SessionTest, DifficultyPicksTheWaveFileFogAndRates) {
  // The rates build up with the difficulty: 1 speeds the enemies up, 2 adds the drop, health and
  // attack rates, and 3 adds the fog and the slower player and changes to the disaster wave file.
  // A fog of -1 means that the difficulty sets none.
  struct Case {
    int difficulty;
    const char* wave;
    float fog, playerDown, enemySpeed, dropDown, hpUp, attackUp;
  } cases[] = {
      {0, "wave_1", -1.0f, 0, 0, 0, 0, 0},
      {1, "wave_1", -1.0f, 0, 0.1f, 0, 0, 0},
      {2, "wave_1", -1.0f, 0, 0.1f, 0.2f, 0.3f, 0.4f},
      {3, "disaster_1", 5.0f, 0.6f, 0.1f, 0.2f, 0.3f, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    start_.difficulty = c.difficulty;
    start_.challengePacket = std::make_shared<S_PlayChallenge>();
    auto s = made();
    EXPECT_EQ(s->waveFile(), c.wave);
    ASSERT_NE(parts_.waves, nullptr);
    EXPECT_EQ(parts_.waves->file, c.wave);
    EXPECT_FLOAT_EQ(s->fogSize, c.fog);
    EXPECT_FLOAT_EQ(s->playerSpeedDownRate, c.playerDown);
    EXPECT_FLOAT_EQ(s->enemySpeedUpRate, c.enemySpeed);
    EXPECT_FLOAT_EQ(s->itemdroprateDown, c.dropDown);
    EXPECT_FLOAT_EQ(s->enemyHpUpRate, c.hpUp);
    EXPECT_FLOAT_EQ(s->enemyAttackUpRate, c.attackUp);
    // What the actors read goes through the session.
    EXPECT_FLOAT_EQ(s->actorStage().enemySpeedUpRate(), c.enemySpeed);
    EXPECT_FLOAT_EQ(s->actorStage().playerSpeedDownRate(), c.playerDown);
  }
}

TEST_F(SessionTest, AShortChallengeArrayIsLoggedAndReadsZero) {
  SOTable::StageInfo row = stagefake::stageRow(1);
  // Only the first value is present, and it is the enemy speed. Difficulty 3 asks for the others
  // too, so each of them reads 0; the fog is therefore 0 here and not the -1 of a difficulty
  // without fog.
  row.challenge = {0.5f};
  data_.stages.setItems({row});
  start_.difficulty = 3;
  start_.challengePacket = std::make_shared<S_PlayChallenge>();
  engine::LogCapture log;
  auto s = made();
  EXPECT_FLOAT_EQ(s->enemySpeedUpRate, 0.5f);
  EXPECT_FLOAT_EQ(s->fogSize, 0.0f);
  EXPECT_FLOAT_EQ(s->enemyAttackUpRate, 0.0f);
  EXPECT_TRUE(log.contains("stage row 1 has 1 challenge values; value 4"));
}

TEST(SpawnSides, LimitsRemoveSidesAndNeighboursRefillThem) {
  // Side 0 is left, 1 right, 2 bottom and 3 top. A closed side takes the nearest open one before
  // it, wrapping from 0 to 3: closing the left gives slot 0 side 3, and closing left and right
  // sends slot 1 past 0 to 3 as well. With all four closed there is nothing to take, so every slot
  // is -1.
  struct Case {
    const char* name;
    bool left, right, top, bottom;
    std::array<int32_t, 4> sides;
  } cases[] = {
      {"none", false, false, false, false, {0, 1, 2, 3}},
      {"left", true, false, false, false, {3, 1, 2, 3}},
      {"right", false, true, false, false, {0, 0, 2, 3}},
      {"top", false, false, true, false, {0, 1, 2, 2}},
      {"bottom", false, false, false, true, {0, 1, 1, 3}},
      {"left and bottom", true, false, false, true, {3, 1, 1, 3}},
      {"left and right", true, true, false, false, {3, 3, 2, 3}},
      {"all but top", true, true, false, true, {3, 3, 3, 3}},
      {"all four", true, true, true, true, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(spawnSides(c.left, c.right, c.top, c.bottom), c.sides);
  }
}

TEST_F(SessionTest, ANormalStageTakesTheAnswersRevivesGoldAndDrops) {
  auto packet = std::make_shared<S_PlayStage>();
  packet->remainRevival = 2;
  packet->remainAd = 1;
  packet->costRevivalCoin = 3;
  packet->costGem = 50;
  packet->skillboxMaxGold = 18000;
  packet->dropGoldRate = 0.25f;
  packet->dropEquipMax = 4;
  packet->dropEquipRate = 0.5f;
  packet->dropScrollMax = 6;
  packet->dropScrollRate = 0.75f;
  packet->dropGoldMax = 999;
  start_.stagePacket = packet;
  // Seeded before made(), because init draws the gold shares from this generator.
  eng_.random.Seed(7);
  auto s = made();

  EXPECT_EQ(s->RemainRevival, 2);
  EXPECT_EQ(s->RemainAd, 1);
  EXPECT_EQ(s->RevivalCoinCost, 3);
  EXPECT_EQ(s->RevivalGemCost, 50);
  // The same seed replays the same draws: ten tenths, then 1800 shares of 1/1800.
  engine::Random replay(7);
  ASSERT_TRUE(s->skillGetGold.has_value());
  ASSERT_EQ(s->skillGetGold->size(), 10u);
  // A share is the maximum divided by a draw around 10, rounded down: 18000 / 10.8 gives 1666 and
  // 18000 / 9.2 gives 1956, which are the bounds below. The replay matches only while init makes
  // these ten draws first; another draw ahead of them would shift every value.
  for (int32_t g : *s->skillGetGold) {
    EXPECT_EQ(g, static_cast<int32_t>(std::floor(18000.0f / replay.Range(9.2f, 10.8f))));
    EXPECT_GE(g, 1666);
    EXPECT_LE(g, 1956);
  }
  const IngamePlayerInfo& info = *s->playerInfo;
  ASSERT_TRUE(info.boxFormGold.has_value());
  ASSERT_EQ(info.boxFormGold->size(), 1800u);
  // The replay goes on from the ten draws above, so the order of the two lists matters. The
  // divisor stays within 0.8 of 1800, so a share is just under or just over 10 and rounds down to
  // 9 or 10.
  for (int32_t g : *info.boxFormGold) {
    EXPECT_EQ(g, static_cast<int32_t>(std::floor(18000.0f / replay.Range(1799.2f, 1800.8f))));
    EXPECT_TRUE(g == 9 || g == 10) << g;
  }
  EXPECT_FLOAT_EQ(info.dropGoldRate, 0.25f);
  EXPECT_EQ(info.dropEquipMax, 4);
  EXPECT_FLOAT_EQ(info.dropEquipRate, 0.5f);
  EXPECT_EQ(info.dropScrollMax, 6);
  EXPECT_FLOAT_EQ(info.dropScrollRate, 0.75f);
}

TEST_F(SessionTest, AGoldMaximumOfZeroOrBelowGivesOnlyZeros) {
  // Dividing -500 as it stands would give negative shares, so a maximum below zero has to count as
  // zero. The lists keep their full lengths of 10 and 1800, which sets this case apart from a
  // stage that has no lists at all.
  for (int32_t max : {0, -500}) {
    SCOPED_TRACE(max);
    auto packet = std::make_shared<S_PlayStage>();
    packet->skillboxMaxGold = max;
    start_.stagePacket = packet;
    auto s = made();
    ASSERT_TRUE(s->skillGetGold.has_value());
    EXPECT_EQ(*s->skillGetGold, std::vector<int32_t>(10, 0));
    ASSERT_TRUE(s->playerInfo->boxFormGold.has_value());
    EXPECT_EQ(*s->playerInfo->boxFormGold, std::vector<int32_t>(1800, 0));
  }
}

TEST_F(SessionTest, TheTutorialAndChallengesTakeNoGoldOrDrops) {
  // This answer is handed over in every case below, with values that would show if they were used:
  // 5 revivals would appear in place of 0 or 3, and the gold lists would be filled.
  auto stage = std::make_shared<S_PlayStage>();
  stage->remainRevival = 5;
  stage->skillboxMaxGold = 1000;
  stage->dropGoldRate = 1.0f;
  auto challenge = std::make_shared<S_PlayChallenge>();
  challenge->remainRevival = 3;
  challenge->remainAd = 2;
  challenge->costRevivalCoin = 4;
  challenge->costGem = 60;
  struct Case {
    const char* name;
    int difficulty;
    int32_t playerStep;
    int32_t revivals;
  } cases[] = {{"tutorial step 1", 0, 1, 0}, {"tutorial step 0", 0, 0, 0}, {"challenge", 2, -1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_.difficulty = c.difficulty;
    start_.playerStep = c.playerStep;
    start_.stagePacket = stage;
    start_.challengePacket = challenge;
    auto s = made();
    EXPECT_EQ(s->RemainRevival, c.revivals);
    // The lists are absent here, not filled with zeros as they are for a normal stage whose
    // maximum is 0.
    EXPECT_FALSE(s->skillGetGold.has_value());
    EXPECT_FALSE(s->playerInfo->boxFormGold.has_value());
    EXPECT_FLOAT_EQ(s->playerInfo->dropGoldRate, 0.0f);
    if (c.difficulty != 0) {
      EXPECT_EQ(s->RemainAd, 2);
      EXPECT_EQ(s->RevivalCoinCost, 4);
      EXPECT_EQ(s->RevivalGemCost, 60);
    }
  }
}

TEST_F(SessionTest, InitMakesThePartsAndReadsTheGems) {
  auto s = made();
  EXPECT_TRUE(stagefake::has(calls_, "input.init"));
  EXPECT_TRUE(stagefake::has(calls_, "hud.display"));
  EXPECT_EQ(s->playerInfo->level, 1);
  EXPECT_EQ(s->boltExp, (std::array<int32_t, 3>{10, 20, 30}));
  // -1 means that no flash is running; a flash starts when the time is set to 0.
  EXPECT_FLOAT_EQ(s->bombTime, -1.0f);
  // The ground has no limits here: every side spawns.
  EXPECT_EQ(parts_.waves->sides, (std::array<int32_t, 4>{0, 1, 2, 3}));
}

TEST_F(SessionTest, MissingRowsAndFilesAreLoggedByNameAndSkipped) {
  {
    SCOPED_TRACE("no stage row");
    // start_ keeps its values from one block to the next, so each block sets its own level. Each
    // also has its own log capture, so a message from an earlier block cannot satisfy a later
    // check.
    start_.stageLevel = 9;
    engine::LogCapture log;
    auto s = made();
    EXPECT_TRUE(log.contains("no stage row 9"));
    EXPECT_EQ(s->world, nullptr);
    EXPECT_EQ(s->waveFile(), "");
    ASSERT_NE(s->waveGenerator, nullptr);  // the stage clock still runs
    // With no world and no wave file, a frame must still run through.
    s->process(0.1f);
  }
  {
    SCOPED_TRACE("no wave file");
    start_.stageLevel = 2;
    engine::LogCapture log;
    auto s = made();
    EXPECT_TRUE(log.contains("no wave file \"waves/wave_2\""));
    // The name is passed on to the generator even though the file was not found.
    EXPECT_EQ(parts_.waves->file, "wave_2");
    // The map piece is missing too: the ground logs it by name and stays empty.
    ASSERT_NE(s->world, nullptr);
    EXPECT_FALSE(s->world->loaded());
    EXPECT_TRUE(log.contains("no_such_piece"));
    s->process(0.1f);
  }
  {
    SCOPED_TRACE("no gem rows");
    data_.exppointTable.setItems({});
    // Back to level 1, whose row and files exist, so that the gem rows are all that is missing.
    start_.stageLevel = 1;
    engine::LogCapture log;
    auto s = made();
    EXPECT_EQ(s->boltExp, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_TRUE(log.contains("no exppoint row 3"));
  }
}

TEST_F(SessionTest, TheBombFlashAdvancesHoldsAtDeltaZeroAndEnds) {
  // Rises past 1 on the way, so the alpha is seen clamped.
  data_.bombCurveData.curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
  auto s = made();
  stagefake::Hud& hud = *parts_.hud;
  s->process(0.5f);
  EXPECT_TRUE(hud.covers.empty()) << "no flash runs";

  s->bombTime = 0.0f;
  struct Step {
    float delta;
    float bombTimeAfter;
    float alpha;
  } steps[] = {
      {0.25f, 0.25f, 0.5f},
      {0.0f, 0.25f, 0.5f},  // paused: the flash holds
      {0.0f, 0.25f, 0.5f},
      {0.5f, 0.75f, 1.0f},  // the curve reads 1.5 here: clamped
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.delta);
    const size_t before = hud.covers.size();
    s->process(st.delta);
    // One new cover colour per call, also when the delta is 0: a paused frame still paints the
    // cover, with the alpha unchanged.
    ASSERT_EQ(hud.covers.size(), before + 1);
    EXPECT_FLOAT_EQ(hud.covers.back().a, st.alpha);
    EXPECT_FLOAT_EQ(hud.covers.back().r, 1.0f);
    EXPECT_FLOAT_EQ(s->bombTime, st.bombTimeAfter);
  }
  // The time goes from 0.75 to 1.25, past the end of the flash, and is set back to -1.
  s->process(0.5f);
  EXPECT_FLOAT_EQ(hud.covers.back().a, 1.0f);
  EXPECT_FLOAT_EQ(s->bombTime, -1.0f) << "ended once it reached 1";
  const size_t after = hud.covers.size();
  s->process(0.5f);
  EXPECT_EQ(hud.covers.size(), after) << "an ended flash no longer colours the cover";
}

TEST_F(SessionTest, ReleaseRunsOnceAndForgetsTheSession) {
  auto s = made();
  // The test registers the session itself, so that release has an instance to clear.
  ingamemanager::setInstance(s.get());
  ASSERT_EQ(ingamemanager::Instance(), s.get());
  s->release();
  // The second call must do nothing: the HUD and the input still count one release each.
  s->release();
  EXPECT_EQ(parts_.hud->releases, 1);
  EXPECT_EQ(stagefake::count(calls_, "input.release"), 1);
  EXPECT_EQ(ingamemanager::Instance(), nullptr);
  EXPECT_TRUE(s->unitmanager->actors().empty());
  // Counted after the release, so any call recorded from here on could only come from process.
  const size_t before = calls_.size();
  s->process(0.1f);
  EXPECT_EQ(calls_.size(), before) << "a released session processes nothing";
}

TEST_F(SessionTest, TheStagesSkillsRunForItsLifeAndItsEffectPoolGoesWithIt) {
  auto s = made();
  // The skill services are shared by the whole process and not held by the session. Release has to
  // clear them, or they would point into a session that is gone.
  ASSERT_NE(skill::services().runner, nullptr) << "the slots run their scripts";
  EXPECT_NE(skill::services().stats, nullptr);
  EffectPool* pool = EffectPool::of(eng_.scene);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(skill::services().Pool, pool);
  // A hit's effect comes from the pool.
  s->actorStage().playEffect("nothing_here", {1, 0, 1}, 0.5f);
  EXPECT_TRUE(pool->hasPool("nothing_here"));
  s->release();
  EXPECT_EQ(skill::services().runner, nullptr);
  // The pool is not checked straight after the release: a frame is run first so that the scene can
  // drop it.
  eng_.runFrames(1, 0.01f);
  EXPECT_EQ(EffectPool::of(eng_.scene), nullptr) << "the stage made the pool, and took it away";
}

TEST_F(SessionTest, HitsOnActorsReachTheHudsDamageTotals) {
  auto s = made();
  s->actorStage().CalculateDamage(101, 12.5f);
  s->actorStage().CalculateDamage(101, 7.5f);
  s->actorStage().CalculateDamage(0, 3.0f);  // the HUD decides what counts
  // The two hits under 101 add up to 12.5 + 7.5 = 20. The hit under 0 arrives as well, so the
  // session passes ids on without filtering them.
  EXPECT_EQ(parts_.hud->damages, (std::map<int32_t, float>{{0, 3.0f}, {101, 20.0f}}));
}

TEST_F(SessionTest, SetMixerWritesTheMixerAndTheLabels) {
  auto s = made();
  engine::AudioMixer mixer;
  // The levels go in as master, music and effects, and the labels come back in the same order, in
  // decibels with one decimal place.
  const auto labels = s->SetMixer(&mixer, -3.5f, 0.0f, -12.0f);
  EXPECT_EQ(labels[0], "M -3.5 dB");
  EXPECT_EQ(labels[1], "BG 0.0 dB");
  EXPECT_EQ(labels[2], "FX -12.0 dB");
  EXPECT_FLOAT_EQ(mixer.groupVolumeDb(engine::MixerGroup::Master), -3.5f);
  EXPECT_FLOAT_EQ(mixer.groupVolumeDb(engine::MixerGroup::Music), 0.0f);
  EXPECT_FLOAT_EQ(mixer.groupVolumeDb(engine::MixerGroup::Effects), -12.0f);
}

}  // namespace

namespace {

TEST_F(SessionTest, TheGalleryPlacesItsMonstersAndBringsADeadOneBackAfterTheDelay) {
  SOTable::CharacterInfo hero, pet, slime, bat;
  hero.id = 1000;
  pet.id = 1100;
  slime.id = 2000;
  slime.Pattern = "BaseMonster";
  slime.Hp = 10;
  bat.id = 2004;
  bat.Pattern = "BaseMonster";
  bat.Hp = 10;
  // setItems replaces the table, so the hero and pet rows are given again beside the two monsters.
  // The other gallery ids are left without rows on purpose.
  data_.characters.setItems({hero, pet, slime, bat});
  auto s = made();
  engine::LogCapture log;
  s->SetTestLevel();
  EXPECT_TRUE(log.contains("the gallery has no character row 2001"));
  EXPECT_TRUE(log.contains("pickups need the pickup classes"));
  // A reference and not a copy, so the later size checks see the registry as it is at that moment.
  const auto& actors = s->unitmanager->actors();
  ASSERT_EQ(actors.size(), 2u) << "only the two ids with rows";
  struct Placed {
    size_t slot;
    // Columns are 5 apart from x = -5 and rows 10 apart from z = -10. Slot 4 is column 1 and row
    // 1, which gives x = 0 and z = -20.
    float x, z;
  } placed[] = {{0, -5.0f, -10.0f}, {4, 0.0f, -20.0f}};  // column slot mod 3, row slot div 3
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.slot);
    Actor* m = s->monsters[p.slot].get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->_id, ingamemanager::monsterID[p.slot]);
    EXPECT_FLOAT_EQ(m->position.x, p.x);
    EXPECT_FLOAT_EQ(m->position.z, p.z);
    EXPECT_EQ(m->team, Team::TEAM_B);
    EXPECT_EQ(m->playerType, PlayerType::CPU);
  }
  Actor* first = s->monsters[0].get();
  s->SpawnMostersWithDelay(2.5f);
  EXPECT_EQ(actors.size(), 2u) << "the living ones stay";

  // The wait does not begin at the death but at the first SpawnMostersWithDelay call that finds
  // the monster dead, so the tick right after this line does not count toward it.
  first->setAction("dead");
  eng_.clock.tick(0.25f);
  s->SpawnMostersWithDelay(2.5f);  // notes the time
  EXPECT_EQ(s->monsters[0].get(), first);
  // Quarter seconds are exact in binary, so the sums carry no rounding: nine ticks make 2.25,
  // short of 2.5, and the tenth reaches 2.5 exactly, which is already enough.
  for (int k = 0; k < 9; ++k) eng_.clock.tick(0.25f);  // 2.25 s since
  s->SpawnMostersWithDelay(2.5f);
  EXPECT_EQ(s->monsters[0].get(), first) << "not yet";
  eng_.clock.tick(0.25f);
  s->SpawnMostersWithDelay(2.5f);
  ASSERT_NE(s->monsters[0].get(), nullptr);
  EXPECT_NE(s->monsters[0].get(), first) << "made again after the delay";
  // The dead monster is still in the registry beside the bat and the new one. As it still exists,
  // the new monster cannot have its address, so comparing with first is a sound test.
  EXPECT_EQ(actors.size(), 3u);
}

}  // namespace
