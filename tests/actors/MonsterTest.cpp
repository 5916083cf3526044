// The ordinary monster: the view test, touch attacks once per attack pass and only on screen,
// the skill cycle, the shrinks and the kill rewards.

#include <gtest/gtest.h>

#include "actors/BaseMonster.h"
#include "actors/Chicken.h"
#include "tests/actors/FakeMonsterStage.h"

using actortest::FakeMonsterStage;
using engine::Vector3;

namespace {

struct TestHero : Actor {
  TestHero() : Actor(Kind::Player) { team = Team::TEAM_A; }
  int hits = 0;
  float lastDamage = -1.0f;
  void OnDamage(float damage, std::optional<std::string_view>, engine::Color, int32_t, bool) override {
    ++hits;
    lastDamage = damage;
  }
};

struct Monsters : ::testing::Test {
  FakeMonsterStage stage;
  TestHero hero;
  BaseMonster monster;

  void SetUp() override {
    stage.addRow(1000);
    stage.addRow(2001).Scale = 2.0f;
    hero.attach(stage);
    ASSERT_TRUE(hero.init(Vector3(0, 0, 0), 1000, "idle", Direction::R));
    stage.hero = hero.handle();
    stage.actors = {&hero, &monster};
    monster.attach(stage);
    ASSERT_TRUE(monster.init(2001, "idle", Direction::L));
    monster.team = Team::TEAM_B;
  }
  auto* anim() { return static_cast<actortest::EndingRenderer*>(monster._Anim.get()); }
};

TEST(MonsterView, InsideOnlyStrictlyWithinEveryEdge) {
  // A trapezoid as a slanted camera sees the ground: wide far edge, narrow near edge.
  const std::array<Vector3, 4> c = {Vector3(-8, 0, 6), Vector3(8, 0, 6), Vector3(4, 0, -4), Vector3(-4, 0, -4)};
  struct Case {
    Vector3 p;
    bool inside;
  };
  const Case cases[] = {
      {{0, 0, 0}, true},   {{7, 0, 5.5f}, true}, {{0, 0, 6.5f}, false}, {{0, 0, -4.5f}, false},
      {{6, 0, -3}, false}, {{-6, 0, -3}, false}, {{0, 0, 6}, false},    // on the far edge: not inside
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.p.x << "," << k.p.z);
    EXPECT_EQ(BaseMonster::inView(c, k.p), k.inside);
  }
}

TEST_F(Monsters, TouchAttackOnlyInsideTheView) {
  struct Case {
    const char* what;
    bool heroOnScreen;
    bool hits;
  };
  const Case cases[] = {{"on screen", true, true}, {"off screen", false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    hero.hits = 0;
    monster.setAction("idle");
    monster.position = Vector3(0.3f, 0, 0);
    if (!k.heroOnScreen) {
      stage.corners = {Vector3(20, 0, 30), Vector3(40, 0, 30), Vector3(40, 0, 10), Vector3(20, 0, 10)};
    }
    monster.process(0.016f);
    EXPECT_EQ(hero.hits, k.hits ? 1 : 0);
    EXPECT_EQ(monster.action(), k.hits ? "attack" : "run");
    if (k.hits) EXPECT_FLOAT_EQ(hero.lastDamage, 7.0f);  // the monster's own force
  }
}

TEST_F(Monsters, KeepsTouchingAndHitsOncePerAttackPass) {
  monster.position = Vector3(0.3f, 0, 0);
  for (int i = 0; i < 10; ++i) monster.process(0.016f);
  EXPECT_EQ(hero.hits, 1);  // the clip has not ended: the wait holds every frame
  anim()->ended = true;     // the pass ends (reported for one frame)
  monster.process(0.016f);
  anim()->ended = false;
  for (int i = 0; i < 10; ++i) monster.process(0.016f);
  EXPECT_EQ(hero.hits, 2);
  // The touch ends: at the end of the pass it runs again.
  hero.position = Vector3(-5, 0, 0);
  anim()->ended = true;
  monster.process(0.016f);
  EXPECT_EQ(monster.action(), "run");
  EXPECT_EQ(hero.hits, 2);
}

TEST_F(Monsters, ChasesWithTheSlantedForwardBackStep) {
  struct Case {
    Vector3 heroAt;
    Vector3 step;  // per second at speed 2
  };
  const Case cases[] = {{{10, 0, 0}, {2, 0, 0}}, {{0, 0, 10}, {0, 0, 2 * 1.414213f}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.heroAt.x);
    hero.position = k.heroAt;
    monster.position = Vector3::zero();
    monster.process(0.5f);
    EXPECT_NEAR(monster.position.x, k.step.x * 0.5f, 1e-4f);
    EXPECT_NEAR(monster.position.z, k.step.z * 0.5f, 1e-4f);
  }
}

TEST_F(Monsters, WithoutAHeroAMonsterStands) {
  stage.hero = {};
  monster.position = Vector3(1, 0, 1);
  monster.process(0.5f);
  EXPECT_EQ(monster.position, Vector3(1, 0, 1));
  EXPECT_EQ(monster.action(), "idle");
}

TEST_F(Monsters, SkillSlotsRotateAndTheFirstSlotHolds) {
  hero.position = Vector3(10, 0, 0);
  monster.skills.clear();
  monster.skills.push_back(std::make_unique<skill>(901, 1));
  monster.skills.push_back(std::make_unique<skill>(902, 1));
  monster.skills[1]->isSkillEnd = true;
  // The first slot is due at once (no cool-down): it fires and goes to the back; the second
  // decides, and it lets the monster move.
  monster.process(0.05f);
  ASSERT_EQ(monster.skills[0]->id, 902);
  EXPECT_GT(monster.position.x, 0.0f);
  // A new slot that has not ended holds the monster.
  const float x = monster.position.x;
  monster.skills[0]->currentCastTime = -100.0f;
  monster.skills[0]->isSkillEnd = false;
  monster.process(0.05f);
  EXPECT_EQ(monster.position.x, x);
}

TEST_F(Monsters, HitShrinksForAFifthThenGoesOn) {
  hero.position = Vector3(10, 0, 0);
  monster.skills.clear();
  monster.skills.push_back(std::make_unique<skill>(901, 1));
  monster.skills[0]->currentCastTime = -100.0f;  // held by the slot
  monster.OnDamage(1.0f, std::nullopt, engine::Color{1, 0, 0, 1}, 0, false);
  ASSERT_EQ(monster.action(), "hit");
  monster.process(0.1f);
  EXPECT_NEAR(monster.scaleX, 2.0f, 1e-4f);  // curve at 0 is 1, times the row's 2
  monster.process(0.1f);
  EXPECT_NEAR(monster.scaleX, 2.0f * 0.75f, 1e-4f);
  // The frame that ends the shrink frees the slot, so the monster goes on (and runs).
  monster.process(0.1f);
  EXPECT_EQ(monster.damageAnimationTime, -1.0f);
  EXPECT_TRUE(monster.skills[0]->isSkillEnd);
  EXPECT_EQ(monster.action(), "run");
}

TEST_F(Monsters, AHitShrinkStoppedByAHoldRunsAgainForOnePointTwoSeconds) {
  hero.position = Vector3(10, 0, 0);
  monster.skills.clear();
  monster.skills.push_back(std::make_unique<skill>(901, 1));  // due at once: fires, goes back
  monster.skills.push_back(std::make_unique<skill>(902, 1));  // not ended: holds
  monster.skills[1]->currentCastTime = -100.0f;
  monster.OnDamage(1.0f, std::nullopt, engine::Color{1, 0, 0, 1}, 0, false);
  for (int i = 0; i < 3; ++i) monster.process(0.1f);
  ASSERT_EQ(monster.skills[0]->id, 902);
  EXPECT_EQ(monster.action(), "hit");  // the hold ended the frame before anything set a clip
  // The shrink starts again from -1: 1.2 s more, hits ignored all along.
  int frames = 0;
  while (monster.damageAnimationTime != -1.0f || frames == 0) {
    const float hp = monster.hp;
    monster.OnDamage(5.0f, std::nullopt, engine::Color{1, 0, 0, 1}, 0, false);
    EXPECT_EQ(monster.hp, hp);
    monster.process(0.125f);
    if (++frames > 50) break;
  }
  EXPECT_EQ(frames, 10);  // -1 past 0.2 in exact steps of 1/8
}

TEST_F(Monsters, DeathShrinksAndReleasesAfterAFifth) {
  monster.setHp(0.0f);
  ASSERT_EQ(monster.action(), "dead");
  for (int i = 0; i < 3; ++i) monster.process(0.05f);
  EXPECT_FALSE(monster.beRelease);
  monster.process(0.06f);
  EXPECT_TRUE(monster.beRelease);
}

TEST_F(Monsters, KillRewardsComeOnceCoinBeforeGem) {
  struct Case {
    const char* what;
    int32_t gold, gem;
    std::vector<std::pair<std::string, int32_t>> drops;
  };
  const Case cases[] = {{"coin and gem", 12, 2, {{"bolt", 7}, {"bolt", 2}}},
                        {"gem only", 0, 1, {{"bolt", 1}}},
                        {"nothing", 0, -1, {}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    stage.drops.clear();
    stage.effects.clear();
    stage.kills = 0;
    stage.gold = k.gold;
    stage.gemKind = k.gem;
    BaseMonster m;
    m.attach(stage);
    ASSERT_TRUE(m.init(Vector3(3, 0, 4), 2001, "idle", Direction::L));
    m.OnDamage(1000.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
    m.Ondead(false);  // a second death (a field clear) gives nothing more
    EXPECT_EQ(stage.kills, 1);
    ASSERT_EQ(stage.drops.size(), k.drops.size());
    for (size_t i = 0; i < k.drops.size(); ++i) {
      EXPECT_EQ(stage.drops[i].kind, k.drops[i].second);
      EXPECT_EQ(stage.drops[i].at, Vector3(3, 0, 4));
    }
    if (k.gold > 0) EXPECT_EQ(stage.drops[0].gold, k.gold);
  }
}

TEST_F(Monsters, AFieldClearStillPaysEveryRewardWithTheDeathEffect) {
  stage.gold = 5;
  stage.gemKind = 1;
  monster.Ondead(false);
  EXPECT_EQ(stage.kills, 1);
  EXPECT_EQ(stage.shields, 1);
  EXPECT_EQ(stage.equipRolls, 1);
  EXPECT_EQ(stage.scrollRolls, 1);
  EXPECT_EQ(stage.drops.size(), 2u);
  ASSERT_EQ(stage.effects.size(), 1u);
  EXPECT_EQ(stage.effects[0].name, "mon_dead");
  EXPECT_EQ(monster.deathTime, 0.0f);
}

TEST_F(Monsters, InstantKillOptionKillsWithoutDamageAndRewardsOnce) {
  stage.options[35] = {0.5f, 0.0f, 0.0f};
  stage.randoms = {0.1f};
  stage.gemKind = 1;
  const float before = monster.hp;
  monster.OnDamage(10.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
  EXPECT_EQ(monster.hp, before);
  EXPECT_EQ(monster.action(), "dead");
  EXPECT_EQ(stage.kills, 1);
  ASSERT_FALSE(stage.numbers.empty());
  EXPECT_EQ(stage.numbers.back().kind, EDamageFxType::Death);
}

// ---- the chicken ----

struct Chickens : Monsters {
  Chicken chicken;
  void SetUp() override {
    Monsters::SetUp();
    stage.addRow(3001);
    chicken.attach(stage);
    ASSERT_TRUE(chicken.init(3001, "idle", Direction::L));
    stage.actors = {&hero, &chicken, &monster};
  }
};

TEST_F(Chickens, PecksThenStandsForTheCoolDown) {
  chicken.position = Vector3(0.5f, 0, 0);
  chicken.process(0.016f);
  EXPECT_EQ(hero.hits, 1);
  EXPECT_EQ(hero.lastDamage, 0.0f);  // its atk is never set
  // 0.35 s standing, then a new peck on the first frame back at 0.
  const Vector3 at = chicken.position;
  for (int i = 0; i < 6; ++i) {
    chicken.process(0.05f);
    EXPECT_EQ(chicken.action(), "idle");
  }
  EXPECT_EQ(chicken.position, at);
  EXPECT_EQ(hero.hits, 1);
  int frames = 0;
  while (hero.hits == 1 && frames < 10) {
    chicken.process(0.05f);
    ++frames;
  }
  EXPECT_EQ(hero.hits, 2);
  EXPECT_EQ(frames, 2);  // the cool-down reaches 0 in the 7th frame; the 8th pecks
}

TEST_F(Chickens, TurnsAwayFromAMonsterItBumps) {
  hero.position = Vector3(10, 0, 0);
  monster.position = Vector3(0.5f, 0, 0);
  chicken.position = Vector3::zero();
  chicken.process(0.1f);
  EXPECT_EQ(hero.hits, 0);
  EXPECT_LT(chicken.position.x, 0.0f);  // away from the monster, though the hero is ahead
}

TEST_F(Chickens, WalksWithTheShortForwardBackStep) {
  hero.position = Vector3(0, 0, 20);
  chicken.position = Vector3(0, 0, 5);
  stage.actors = {&hero, &chicken};
  chicken.process(1.0f);
  EXPECT_NEAR(chicken.position.z, 5.0f + 2.0f * 0.4242639f, 1e-4f);
}

TEST_F(Chickens, ADeadChickenShrinksAwayAndIsReleased) {
  chicken.setHp(0.0f);
  ASSERT_EQ(chicken.action(), "dead");
  for (int i = 0; i < 5 && !chicken.beRelease; ++i) chicken.process(0.05f);
  EXPECT_TRUE(chicken.beRelease);
  EXPECT_EQ(chicken.action(), "dead");
}

}  // namespace
