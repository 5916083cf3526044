// Hits and deaths in the base: the damage options and criticals, the number each hit shows,
// the single death, and the boss phase lock.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "actors/Actor.h"
#include "actors/DamageNumber.h"
#include "engine/core/Log.h"
#include "tests/actors/FakeActorStage.h"

using actortest::CountingActor;
using actortest::FakeActorStage;
using engine::Color;
using engine::Vector3;

namespace {

constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Kind::Player is what sends OnDamage down the player's path, without options or credited damage.
struct TestPlayer : Actor {
  TestPlayer() : Actor(Kind::Player) { team = Team::TEAM_A; }
};

// Counts a death and then runs the base handling, so the "dead" clip and death effect still
// happen. The effect flag stays empty until a first death, which sets "no death" apart from "death
// without effect".
struct CountingDeaths : CountingActor {
  int deaths = 0;
  std::optional<bool> effect;
  void Ondead(bool hasEffect) override {
    ++deaths;
    effect = hasEffect;
    Actor::Ondead(hasEffect);
  }
};

// Digits are cut, not rounded: 12345 gives "12K" and 999999 gives "999K". Thousands start at 10000
// and millions at 1000000, with no larger unit, so three billion reads "3000M".
TEST(DamageNumber, FormatsThousandsAndMillions) {
  struct Case {
    int64_t num;
    const char* want;
  };
  const Case cases[] = {
      {0, "0"},         {7, "7"},        {9999, "9999"},  {10000, "10K"}, {12345, "12K"},
      {999999, "999K"}, {1000000, "1M"}, {2500000, "2M"}, {-5, "-5"},     {3000000000LL, "3000M"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.num);
    EXPECT_EQ(DamageFormat(c.num), c.want);
  }
}

// Huge or broken damage must not reach an undefined float-to-integer conversion.
TEST(DamageNumber, WholeDamageStaysInRange) {
  EXPECT_EQ(wholeDamage(3.9f), 3);
  // Rounds down rather than towards zero, which would give 0 here.
  EXPECT_EQ(wholeDamage(-0.5f), -1);
  // The limit of 9.0e18 lies below the largest int64_t, about 9.22e18, so the clamped float still
  // converts.
  EXPECT_EQ(wholeDamage(1e30f), static_cast<int64_t>(9.0e18f));
  EXPECT_EQ(wholeDamage(-1e30f), -static_cast<int64_t>(9.0e18f));
  EXPECT_EQ(wholeDamage(std::numeric_limits<float>::infinity()), static_cast<int64_t>(9.0e18f));
  // NaN fails ordered comparisons, so a range clamp alone cannot be relied on to catch it.
  EXPECT_EQ(wholeDamage(std::nanf("")), 0);
}

// With an attack of 10 the colour changes at 15 and at 70, that is 1.5 and 7 times the attack, and
// each edge already belongs to the higher band.
TEST(DamageNumber, LabelColourByThePlayersAttack) {
  struct Case {
    float damage;
    Color want;
  };
  const Case cases[] = {{0.0f, kWhite},
                        {14.9f, kWhite},
                        {15.0f, {1.0f, 0.65f, 0.0f, 1.0f}},
                        {69.9f, {1.0f, 0.65f, 0.0f, 1.0f}},
                        {70.0f, {1.0f, 0.0f, 0.0f, 1.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    EXPECT_EQ(damageLabelColor(c.damage, 10.0f), c.want);
  }
}

struct ActorDamage : ::testing::Test {
  FakeActorStage stage;
  CountingDeaths monster;

  void SetUp() override {
    stage.addRow(2001).Hp = 1000;
    // Pelvis is the height at which numbers and effects are placed: a monster at (1, 0, 2) shows
    // them around (1, 0.5, 2).
    stage.rows[2001].Pelvis = 0.5f;
    monster.attach(stage);
    ASSERT_TRUE(monster.init(Vector3(1, 0, 2), 2001, "idle", Direction::L));
    stage.critical = -1.0f;  // no DNA critical unless a case asks
  }
};

// The band is chosen by the health before the hit: full health adds 0.5, from 70 % adds 0.3, from
// 40 % adds 0.1, and less adds nothing. So 700 of 1000 takes 13 and 699 takes 11.
TEST_F(ActorDamage, HealthShareBandsRaiseTheDamage) {
  stage.options[ItemOption::HealthShareDamage] = {0.5f, 0.3f, 0.1f};
  struct Case {
    float hp;
    float want;
  };
  // Hp 1000; a hit of 10.
  const Case cases[] = {{1000.0f, 15.0f}, {999.0f, 13.0f}, {700.0f, 13.0f}, {699.0f, 11.0f},
                        {400.0f, 11.0f},  {399.0f, 10.0f}, {50.0f, 10.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    // OnDamage ignores a monster whose "hit" clip is playing, so each case starts from "idle".
    monster.setAction("idle");
    monster.hp = c.hp;
    monster.OnDamage(10.0f, std::nullopt, kWhite, 5, true);
    EXPECT_NEAR(c.hp - monster.hp, c.want, 1e-3f);
    ASSERT_FALSE(stage.numbers.empty());
    EXPECT_EQ(stage.numbers.back().kind, EDamageFxType::Normal);
    // The stage is credited with the raised damage, not the plain 10, under the number passed as
    // OnDamage's fourth argument.
    EXPECT_NEAR(stage.credited.back().second, c.want, 1e-3f);
    EXPECT_EQ(stage.credited.back().first, 5);
  }
}

// Option 27 adds first, then the option critical and the DNA critical each double; the
// number shows the last critical's child.
TEST_F(ActorDamage, CriticalsStackAndPickTheChild) {
  stage.options[ItemOption::DamageUp] = {0.5f, 0, 0};
  struct Case {
    const char* name;
    bool option38;
    float optionDraw, dnaDraw;
    float want;
    EDamageFxType kind;
    const char* text;
  };
  // A hit of 10 becomes 15 with option 27; option 38 hits below 0.3, the DNA at or below 0.2.
  const Case cases[] = {
      {"none", true, 0.9f, 0.9f, 15.0f, EDamageFxType::Normal, "15"},
      {"option", true, 0.1f, 0.9f, 30.0f, EDamageFxType::Critical1, "30"},
      {"dna", true, 0.9f, 0.1f, 30.0f, EDamageFxType::Critical2, "30"},
      {"both", true, 0.1f, 0.2f, 60.0f, EDamageFxType::Critical2, "60"},
      {"dna without option 38", false, 0.2f, 0.0f, 30.0f, EDamageFxType::Critical2, "30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Options persist in the stage between cases, so the last case needs the earlier entry
    // removed.
    stage.options.erase(ItemOption::Critical);
    if (c.option38) stage.options[ItemOption::Critical] = {0.3f, 0, 0};
    stage.critical = 0.2f;
    // The option critical draws before the DNA critical, and only when option 38 is present. In
    // the last case the single queued 0.2 therefore goes to the DNA, and that row's dnaDraw is
    // unused.
    stage.randoms = c.option38 ? std::deque<float>{c.optionDraw, c.dnaDraw} : std::deque<float>{c.optionDraw};
    monster.setAction("idle");
    monster.hp = 1000.0f;
    monster.OnDamage(10.0f, std::nullopt, kWhite, 0, true);
    EXPECT_NEAR(1000.0f - monster.hp, c.want, 1e-3f);
    ASSERT_FALSE(stage.numbers.empty());
    EXPECT_EQ(stage.numbers.back().kind, c.kind);
    EXPECT_EQ(stage.numbers.back().text, c.text);
    EXPECT_EQ(stage.numbers.back().at, Vector3(1, 0.5f, 2));
    // An empty queue shows that the hit took exactly the expected draws, with none skipped.
    EXPECT_TRUE(stage.randoms.empty());
  }
}

// 5 - 8 is held at 0 rather than -3. The hit may start a clip, as its last argument is false, yet
// death takes precedence: "dead" plays and no hit animation time is set.
TEST_F(ActorDamage, HitFromFiveToMinusThreeDiesOnceWithoutTheHitClip) {
  monster.hp = 5.0f;
  monster.OnDamage(8.0f, std::string_view("hit"), kWhite, 0, false);
  EXPECT_EQ(monster.hp, 0.0f);
  EXPECT_EQ(monster.deaths, 1);
  EXPECT_EQ(monster.effect, true);
  EXPECT_TRUE(monster.isAction("dead"));
  EXPECT_FLOAT_EQ(monster.damageAnimationTime, 0.0f);
  // Order matters here: the named hit effect is spawned before the death effect.
  ASSERT_EQ(stage.effects.size(), 2u);
  EXPECT_EQ(stage.effects[0].name, "hit");
  EXPECT_FLOAT_EQ(stage.effects[0].life, 0.5f);
  EXPECT_EQ(stage.effects[1].name, "mon_dead");
  EXPECT_FLOAT_EQ(stage.effects[1].life, 1.0f);
  // On the camera's side of the body centre, one radius out.
  const Vector3 centre(1, 0.5f, 2);
  const Vector3 out = stage.effects[1].at - centre;
  EXPECT_NEAR(out.magnitude(), 0.5f, 1e-5f);
  // A positive dot product means the effect lies on the half of the body that faces the camera.
  EXPECT_GT(Vector3::Dot(out, stage.camera - centre), 0.0f);

  // Dead: later hits and hp writes change nothing.
  const size_t numbers = stage.numbers.size();
  monster.OnDamage(8.0f, std::nullopt, kWhite, 0, false);
  monster.setHp(-1.0f);
  EXPECT_EQ(monster.deaths, 1);
  EXPECT_EQ(stage.numbers.size(), numbers);
}

// The first hit passes true, so it hurts without starting the clip and cannot block the second.
// The second starts "hit", and the third is dropped whole: 1000 - 10 - 10 leaves 980 and two
// numbers.
TEST_F(ActorDamage, HitClipBlocksTheNextHitAndIgnoreActionSkipsIt) {
  monster.OnDamage(10.0f, std::nullopt, kWhite, 0, true);
  EXPECT_TRUE(monster.isAction("idle"));
  monster.OnDamage(10.0f, std::nullopt, kWhite, 0, false);
  EXPECT_TRUE(monster.isAction("hit"));
  monster.OnDamage(10.0f, std::nullopt, kWhite, 0, false);  // ignored while "hit" plays
  EXPECT_FLOAT_EQ(monster.hp, 980.0f);
  EXPECT_EQ(stage.numbers.size(), 2u);
}

TEST_F(ActorDamage, PlayerTakesPlainDamageOutsideTheTotals) {
  // On a monster these settings would raise a hit of 10 to at least 15; the player must still lose
  // exactly 10.
  stage.options[ItemOption::DamageUp] = {0.5f, 0, 0};
  stage.options[ItemOption::Critical] = {1.0f, 0, 0};
  stage.critical = 1.0f;
  stage.addRow(1000).Hp = 100;
  TestPlayer player;
  player.attach(stage);
  ASSERT_TRUE(player.init(Point(128, 128), 1000, "idle", Direction::R));
  player.OnDamage(10.0f, std::nullopt, kWhite, 3, true);
  EXPECT_FLOAT_EQ(player.hp, 90.0f);
  EXPECT_TRUE(player.isAction("idle"));
  ASSERT_EQ(stage.numbers.size(), 1u);
  EXPECT_EQ(stage.numbers[0].kind, EDamageFxType::Normal);
  EXPECT_TRUE(stage.credited.empty());
}

// The amount is passed but must not appear, since this kind is shown without text.
TEST_F(ActorDamage, DeathMarkShowsNoText) {
  monster.SetDamageFx(EDamageFxType::Death, 123.0f);
  ASSERT_EQ(stage.numbers.size(), 1u);
  EXPECT_EQ(stage.numbers[0].kind, EDamageFxType::Death);
  EXPECT_EQ(stage.numbers[0].text, "");
}

// Two rows form a chain: 3001 hands over to 3002 at half health, and a phase of -1 marks 3002 as
// the end. The Pattern of row 3002 names the class that is created for the next phase.
struct BossPhase : ::testing::Test {
  FakeActorStage stage;
  CountingActor boss;

  void SetUp() override {
    SOTable::CharacterInfo& first = stage.addRow(3001);
    first.phase = 3002;
    first.phasecondition = 0.5f;
    stage.addRow(3002).Pattern = "Boss";
    stage.rows[3002].phase = -1;
    boss.attach(stage);
    ASSERT_TRUE(boss.init(Vector3(0, 0, 5), 3001, "appear", Direction::L));
    boss.firstPosition = {0, 0, 5};
  }
};

// The arena locks on every hit, before the threshold too; the next phase appears at it.
TEST_F(BossPhase, LocksBeforeTheThresholdAndSpawnsTheNextPhaseAtIt) {
  struct Case {
    float rate;
    bool spawns;
  };
  // The threshold is inclusive: 0.51 does not spawn, while exactly 0.5 does.
  const Case cases[] = {{0.9f, false}, {0.51f, false}, {0.5f, true}};
  int locks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(boss.checkPhase(c.rate), c.spawns);
    // The expected count goes up by one per call, so the call that spawns must lock once as well.
    EXPECT_EQ(stage.locks, ++locks);
    EXPECT_EQ(stage.inserted.size(), c.spawns ? 1u : 0u);
  }
  // The new actor must be ready to fight on its own: it plays "appear", belongs to TEAM_B under
  // CPU control, and keeps the boss's place and its direction L.
  Actor& next = *stage.inserted[0];
  EXPECT_EQ(next._id, 3002);
  EXPECT_TRUE(next.isAction("appear"));
  EXPECT_EQ(next.position, Vector3(0, 0, 5));
  EXPECT_EQ(next.team, Team::TEAM_B);
  EXPECT_EQ(next.playerType, PlayerType::CPU);
  EXPECT_EQ(next._Anim->getDirection(), Direction::L);

  // The last phase neither locks nor spawns.
  EXPECT_FALSE(next.checkPhase(0.0f));
  EXPECT_EQ(stage.locks, locks);
}

TEST_F(BossPhase, MissingPhaseRowOrClassIsLoggedByName) {
  engine::LogCapture log;
  // Row 3002 still exists at this point, so the failure comes from the class lookup alone.
  stage.knownClasses.clear();
  EXPECT_FALSE(boss.checkPhase(0.1f));
  EXPECT_TRUE(log.contains("no actor class \"Boss\" for phase row 3002"));

  // With the row gone the check fails earlier, before a class is looked up, and logs the row
  // instead. Calling it again must fail the same way and still insert no actor.
  stage.rows.erase(3002);
  EXPECT_FALSE(boss.checkPhase(0.1f));
  EXPECT_FALSE(boss.checkPhase(0.1f));
  EXPECT_TRUE(log.contains("next phase row 3002 is missing"));
  EXPECT_TRUE(stage.inserted.empty());
}

}  // namespace
