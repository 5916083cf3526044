// Elites, bosses with phases and the sequence boss: their hit gates, appear, rewards and the
// arena they lock and open.

#include <gtest/gtest.h>

#include "actors/Boss.h"
#include "actors/EliteBoss.h"
#include "actors/SequenceBoss.h"
#include "core/tables/characters.h"
#include "tests/actors/FakeMonsterStage.h"

using actortest::EndingRenderer;
using actortest::FakeMonsterStage;
using engine::Vector3;

namespace {

// Drives elites, phased bosses and the sequence boss through a fake stage that records music,
// drops, camera moves, boss kills and the arena's lock. The fixture lays out a chain of rows: 5001
// turns into 5002 at half health, and 5002 has no phase after it. A typical test initialises a
// boss, gets it past its appear with fight, then deals damage and steps process by hand. Clips end
// when a test sets the renderer's ended flag, and a negative damageTime lets the next hit through
// at once. The hero here counts the hits it takes instead of losing health.
struct TestHero : Actor {
  TestHero() : Actor(Kind::Player) { team = Team::TEAM_A; }
  int hits = 0;
  float lastDamage = -1.0f;
  void OnDamage(float damage, std::optional<std::string_view>, engine::Color, int32_t, bool) override {
    ++hits;
    lastDamage = damage;
  }
  float getAttk() const override { return 33.0f; }
};

struct Bosses : ::testing::Test {
  FakeMonsterStage stage;
  TestHero hero;

  void SetUp() override {
    stage.addRow(1000);
    hero.attach(stage);
    // Placed 20 units off, so that no boss touches the hero until a test moves one to the other.
    ASSERT_TRUE(hero.init(Vector3(0, 0, -20), 1000, "idle", Direction::R));
    stage.hero = hero.handle();
    SOTable::CharacterInfo& boss = stage.addRow(5001);
    boss.Pattern = "Boss";
    boss.phase = 5002;
    boss.phasecondition = 0.5f;
    boss.appearprefab = "boss_appear";
    boss.bossbgm = "bgm_boss";
    boss.bossdyingsound = "boss_dying";
    boss.bossmovingsound = "boss_moving";
    SOTable::CharacterInfo& second = stage.addRow(5002);
    second.Pattern = "Boss";
    // Ends the chain: a boss on this row dies for good instead of making another.
    second.phase = -1;
    second.appearprefab = "none";
    stage.addRow(4001);
    stage.knownClasses = {"Boss"};
  }
  // The cast is unchecked, so it holds just for actors whose renderer came from this fake stage,
  // and init must have run first.
  static EndingRenderer* anim(Actor& a) { return static_cast<EndingRenderer*>(a._Anim.get()); }
  // A boss past its appear.
  void fight(Actor& b) {
    anim(b)->ended = true;
    b.process(0.01f);
    // Cleared again at once, or the next frame would take the clip that follows the appear as
    // finished too.
    anim(b)->ended = false;
    // Opens the hit gate, so a test's first hit doesn't have to wait a quarter of a second.
    b.damageTime = -1.0f;
  }
};

TEST_F(Bosses, EliteNeverHitsByTouchAndFadesOverASecond) {
  EliteBoss elite;
  elite.attach(stage);
  ASSERT_TRUE(elite.init(4001, "idle", Direction::L));
  // The hero stands on the very same spot, so a boss that hurts by touch would have hit it in
  // these frames.
  hero.position = elite.position;
  stage.actors = {&hero, &elite};
  for (int i = 0; i < 10; ++i) elite.process(0.016f);
  EXPECT_EQ(hero.hits, 0);
  elite.damageTime = -1.0f;
  elite.OnDamage(1000.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
  ASSERT_EQ(elite.action(), "dead");
  ASSERT_FALSE(stage.drops.empty());
  EXPECT_EQ(stage.drops[0].what, "box");
  EXPECT_EQ(stage.drops[0].kind, 0);
  EXPECT_EQ(stage.drops[0].at, elite.position + Vector3(0, 0, -0.1f));
  // Alpha falls by the time passed: nine steps of 0.1 leave 1 - 0.9 = 0.1, and the tenth brings it
  // to 0 and releases the elite.
  for (int i = 0; i < 9; ++i) elite.process(0.1f);
  EXPECT_FALSE(elite.beRelease);
  EXPECT_NEAR(elite.colors[3], 0.1f, 1e-4f);
  elite.process(0.1f);
  EXPECT_TRUE(elite.beRelease);
  EXPECT_EQ(elite.colors[3], 0.0f);
}

TEST_F(Bosses, TheHitGateLetsOneHitThroughPerQuarterSecond) {
  struct Case {
    float gap;
    bool second;
  };
  const Case cases[] = {{0.1f, false}, {0.24f, false}, {0.25f, true}, {0.4f, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.gap);
    EliteBoss elite;
    elite.attach(stage);
    ASSERT_TRUE(elite.init(4001, "idle", Direction::L));
    elite.OnDamage(10.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
    // The gap passes in a single step. At 0.24 the second hit is dropped and health stays at 100 -
    // 10 = 90; at exactly 0.25 it counts, giving 80.
    elite.process(k.gap);
    elite.OnDamage(10.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
    EXPECT_FLOAT_EQ(elite.hp, k.second ? 80.0f : 90.0f);
  }
}

TEST_F(Bosses, AppearSamplesTheTemplateCameraThenFights) {
  Boss boss;
  boss.attach(stage);
  ASSERT_TRUE(boss.init(Vector3(1, 0, 2), 5001, "idle", Direction::L));
  // The "idle" asked for in init gives way to the appear.
  EXPECT_EQ(boss.action(), "appear");
  EXPECT_EQ(stage.music, std::vector<std::string>{"bgm_boss"});
  EXPECT_EQ(stage.placed, (std::vector<std::string>{"boss_appear", "crosshair"}));
  EXPECT_EQ(stage.gaugeVisible, std::vector<bool>{true});
  EXPECT_EQ(boss.firstPosition, Vector3(1, 0, 2));
  // Hits while appearing change nothing at all.
  boss.OnDamage(50.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
  EXPECT_EQ(boss.hp, 100.0f);
  EXPECT_TRUE(stage.numbers.empty());
  // Each frame samples first and adds its time afterwards, so three steps of 0.5 sample 0, 0.5 and
  // 1.0.
  for (int i = 0; i < 3; ++i) boss.process(0.5f);
  EXPECT_EQ(stage.appearSamples, (std::vector<float>{0.0f, 0.5f, 1.0f}));
  ASSERT_EQ(stage.cameraRoot.size(), 3u);
  EXPECT_EQ(stage.cameraRoot[2], Vector3(1.0f, 5.0f, 0.0f));  // follows the camera node
  // The appear lasts until its clip ends, not for a fixed time; the same frame drops the template
  // and gives the camera back.
  anim(boss)->ended = true;
  boss.process(0.5f);
  EXPECT_TRUE(stage.appearDestroyed);
  EXPECT_EQ(stage.cameraRestores, 1);
  EXPECT_FALSE(boss.drivesCamera());
  EXPECT_NE(boss.action(), "appear");
}

TEST_F(Bosses, ATemplateWithoutTheCameraNodeLeavesTheCameraAlone) {
  // Must be set before init, which is when the boss places its template.
  stage.appearHasCamera = false;
  Boss boss;
  boss.attach(stage);
  ASSERT_TRUE(boss.init(Vector3(1, 0, 2), 5001, "appear", Direction::L));
  boss.process(0.5f);
  EXPECT_TRUE(stage.cameraRoot.empty());
  EXPECT_TRUE(stage.appearSamples.empty());
  fight(boss);
  EXPECT_EQ(boss.action(), "run");
  // The camera was never taken, so there is nothing to give back.
  EXPECT_EQ(stage.cameraRestores, 0);
}

TEST_F(Bosses, ContactHitsTheHeroWithItsOwnAttackAndStands) {
  Boss boss;
  boss.attach(stage);
  ASSERT_TRUE(boss.init(Vector3(0, 0, 0), 5002, "appear", Direction::L));
  fight(boss);
  // Half a unit away, closer than touching; the step has to push the two back to 1 apart as well
  // as deal the hit.
  hero.position = Vector3(0.5f, 0, 0);
  stage.actors = {&hero, &boss};
  boss.process(0.016f);
  EXPECT_EQ(hero.hits, 1);
  EXPECT_EQ(hero.lastDamage, 33.0f);  // the hero's attack, deliberately
  EXPECT_NEAR(Vector3::Distance(boss.position, hero.position), 1.0f, 1e-4f);  // put back to touching
  EXPECT_EQ(boss.action(), "idle");
}

TEST_F(Bosses, PhaseAtTheRatioMakesExactlyOneNextBoss) {
  Boss boss;
  boss.attach(stage);
  ASSERT_TRUE(boss.init(Vector3(3, 0, 3), 5001, "appear", Direction::L));
  fight(boss);
  // 100 - 40 leaves 60, a ratio of 0.6 against the row's 0.5.
  boss.OnDamage(40.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);  // 0.6: above the ratio
  EXPECT_TRUE(stage.inserted.empty());
  EXPECT_EQ(boss.action(), "run");
  // Longer than the 0.25 s gate, so the next hit counts and takes health to 45.
  boss.process(0.3f);
  boss.OnDamage(15.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);  // 0.45
  ASSERT_EQ(stage.inserted.size(), 1u);
  EXPECT_EQ(boss.action(), "dead");
  EXPECT_EQ(stage.bossKills, 0);  // a phase change is not a boss kill
  // However many hits land on the dying phase, no further next boss.
  for (int i = 0; i < 8; ++i) {
    // The gate reopens before every one of these hits, so it isn't the gate that keeps a second
    // boss from being made.
    boss.process(0.3f);
    boss.OnDamage(15.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
  }
  EXPECT_EQ(stage.inserted.size(), 1u);
  // Its death frame releases it and leaves the arena locked for the next phase.
  anim(boss)->ended = true;
  boss.process(0.01f);
  EXPECT_TRUE(boss.beRelease);
  EXPECT_TRUE(stage.locked);
}

TEST_F(Bosses, TheLastPhaseRewardsAndOpensTheArenaWhenItsDeathEnds) {
  struct Case {
    size_t waves;
    bool greenBox;
  };
  for (const Case& k : {Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(k.waves);
    stage.drops.clear();
    // The stage outlives each case, and the previous one left the arena open.
    stage.locked = true;
    stage.waves = k.waves;
    stage.randoms = {0.9f, 0.9f};  // no critical hit, then two blue boxes
    Boss boss;
    boss.attach(stage);
    ASSERT_TRUE(boss.init(Vector3(0, 0, 0), 5002, "appear", Direction::L));
    fight(boss);
    boss.OnDamage(1000.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
    EXPECT_EQ(boss.action(), "dead");
    EXPECT_EQ(stage.music.back(), "bgm_stage");
    EXPECT_EQ(stage.gaugeVisible.back(), false);
    std::vector<int32_t> boxes;
    for (const auto& d : stage.drops) boxes.push_back(d.kind);
    // Kind 0 comes first and appears just when the stage has a wave; the two boxes of kind 1 come
    // either way.
    EXPECT_EQ(boxes, k.greenBox ? (std::vector<int32_t>{0, 1, 1}) : (std::vector<int32_t>{1, 1}));
    EXPECT_TRUE(stage.locked);  // not until the death clip ends
    boss.process(0.1f);
    EXPECT_TRUE(stage.locked);
    anim(boss)->ended = true;
    boss.process(0.1f);
    EXPECT_FALSE(stage.locked);
    EXPECT_TRUE(boss.beRelease);
  }
  // The totals run over both cases: one kill and one fall of the barricades for each.
  EXPECT_EQ(stage.bossKills, 2);
  EXPECT_EQ(stage.barricadeFalls, 2);
}

TEST_F(Bosses, AKillingBlowToZeroOnAPhasedBossRewardsThenChangesPhase) {
  Boss boss;
  boss.attach(stage);
  ASSERT_TRUE(boss.init(Vector3(0, 0, 0), 5001, "appear", Direction::L));
  fight(boss);
  // Health goes straight past the ratio to zero, so this one hit pays out as a kill and still
  // makes the next phase. A hit that stops between the ratio and zero changes phase without the
  // kill.
  boss.OnDamage(1000.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
  EXPECT_EQ(stage.bossKills, 1);
  EXPECT_EQ(stage.inserted.size(), 1u);
}

TEST_F(Bosses, SequenceBossIgnoresHitsForThreeSecondsAndShrinksForOnePointTwo) {
  SOTable::CharacterInfo& row = stage.addRow(6001);
  row.Pattern = "SequenceBoss";
  SequenceBoss boss;
  boss.attach(stage);
  ASSERT_TRUE(boss.init(Vector3(0, 0, 0), 6001, "appear", Direction::L));
  EXPECT_EQ(stage.placed, std::vector<std::string>{"crosshair"});
  // Just short of the 3 s; the later step of 0.1 reaches the limit exactly and is enough to end
  // the appear.
  boss.process(2.9f);
  boss.OnDamage(10.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
  EXPECT_EQ(boss.hp, 100.0f);
  // An ignored hit doesn't report health to the stage either.
  EXPECT_EQ(stage.bossHp.size(), 1u);  // only the one at init
  boss.process(0.1f);
  EXPECT_EQ(boss.action(), "idle");
  boss.damageTime = -1.0f;
  boss.OnDamage(10.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
  EXPECT_EQ(boss.hp, 90.0f);
  // Never hurts the hero by touch.
  hero.position = boss.position;
  stage.actors = {&hero, &boss};
  boss.process(0.016f);
  EXPECT_EQ(hero.hits, 0);
  boss.damageTime = -1.0f;
  boss.OnDamage(1000.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
  ASSERT_EQ(boss.action(), "dead");
  EXPECT_EQ(stage.bossKills, 1);
  EXPECT_EQ(stage.shields, 1);
  int frames = 0;
  // The cap of 100 frames makes a boss that is never released fail the count below instead of
  // hanging the test.
  while (!boss.beRelease && frames < 100) {
    // The arena stays locked through the whole shrink and opens in the frame that releases the
    // boss.
    EXPECT_TRUE(stage.locked);
    boss.process(0.1f);
    ++frames;
  }
  EXPECT_EQ(frames, 12);  // -1 to 0.2 in steps of 0.1
  EXPECT_FALSE(stage.locked);
}

}  // namespace
