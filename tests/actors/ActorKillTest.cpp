// What a death fires through the player's equipment options: buffs on the player, fields at
// the dead actor's place and the player's option clocks; and the elite and boss deaths.

#include <gtest/gtest.h>

#include "actors/Actor.h"
#include "engine/core/Log.h"
#include "tests/actors/FakeActorStage.h"

using actortest::CountingActor;
using actortest::FakeActorStage;
using engine::Vector3;

namespace {

// Kills a monster or pet beside a player whose equipment options the fake stage supplies, then
// checks what the death left behind. Ondead and EliteBossBossDeadCheck take the options, kill
// count and clocks from the stage. Their results come back in three places: buffs in the hero's
// list, spawned fields in stage.fields and running cool-downs in stage.clocks. The fixture's stage
// and actors live through a whole test, so the table-driven loops must reset them before each
// case.
struct TestPlayer : Actor {
  TestPlayer() : Actor(Kind::Player) { team = Team::TEAM_A; }
};
// A pet on the hero's own team, for a death that must not count as a foe's.
struct TestPet : Actor {
  TestPet() : Actor(Kind::Pet) { team = Team::TEAM_A; }
};

struct ActorKills : ::testing::Test {
  FakeActorStage stage;
  TestPlayer hero;
  CountingActor monster;

  // Rows come first and attach comes before init, because init fails without a stage or a matching
  // row. The monster's place (3, 0, 4) is where the spawned fields are later expected.
  void SetUp() override {
    stage.addRow(1000);
    stage.addRow(2001);
    hero.attach(stage);
    ASSERT_TRUE(hero.init(Point(128, 128), 1000, "idle", Direction::R));
    // The stage knows the player only through this handle, which is how a test can make the player
    // gone while the hero object still exists.
    stage.hero = hero.handle();
    monster.attach(stage);
    ASSERT_TRUE(monster.init(Vector3(3, 0, 4), 2001, "idle", Direction::L));
  }
};

TEST_F(ActorKills, OptionsFireOnAFoesDeath) {
  struct Case {
    const char* name;
    int32_t option;
    OptionValues values;
    int32_t kills;
    PlayerOptionClocks clocks;
    int32_t wantBuffType;  // 0: none
    float wantBuffDuration, wantBuffValue;
    const char* wantField;  // nullptr: none
    PlayerOptionClocks wantClocks;
  };
  // The clock sets come in pairs: what the stage holds before the death and what it must hold
  // after. A case that must not fire names the same set twice.
  const PlayerOptionClocks idle{};
  PlayerOptionClocks busy65;
  busy65.optionsTerm[1] = 0.5f;
  PlayerOptionClocks busy33;
  busy33.optionGenerationTerm = 3.0f;
  // The 7 is the third value of option 65 in the cases below: {3, 0.4, 7} gives a buff of 3 s, a
  // strength of 0.4 and a new cool-down of 7 s.
  PlayerOptionClocks after65;
  after65.optionsTerm[1] = 7.0f;
  // Unlike the 7 above, this 20 is in none of option 33's values {2.5, 0.3, 0}; the death code
  // supplies it.
  PlayerOptionClocks after33;
  after33.optionGenerationTerm = 20.0f;
  PlayerOptionClocks cool;
  cool.coolTimeOptionValue = 0.1f;
  // The cap case: 0.2 already gathered plus a step of 0.1 would make 0.3, so the third value of
  // {4, 0.1, 0.25} holds it at 0.25.
  PlayerOptionClocks coolCap;
  coolCap.coolTimeOptionValue = 0.25f;
  PlayerOptionClocks coolNear;
  coolNear.coolTimeOptionValue = 0.2f;
  // Options 70 and 23 start with a kill interval and fire when the kill count is a multiple of it:
  // 10 kills fit an interval of 5 and 11 do not, 8 fit 4 and 9 do not.
  const Case cases[] = {
      {"65 attack up",
       ItemOption::KillFrenzy,
       {3, 0.4f, 7},
       1,
       idle,
       BuffType::AttackUp,
       3,
       0.4f,
       nullptr,
       after65},
      {"65 cooling down", ItemOption::KillFrenzy, {3, 0.4f, 7}, 1, busy65, 0, 0, 0, nullptr, busy65},
      {"33 radiation",
       ItemOption::DeathRadiation,
       {2.5f, 0.3f, 0},
       1,
       idle,
       0,
       0,
       0,
       "RadiationFields",
       after33},
      {"33 cooling down", ItemOption::DeathRadiation, {2.5f, 0.3f, 0}, 1, busy33, 0, 0, 0, nullptr, busy33},
      {"30 explosion",
       ItemOption::DeathExplosion,
       {2.5f, 0.3f, 0},
       1,
       idle,
       0,
       0,
       0,
       "MonsterExplosion",
       idle},
      {"70 on the tenth kill",
       ItemOption::KillSpeed,
       {5, 2, 0.3f},
       10,
       idle,
       BuffType::SpeedUp,
       2,
       0.3f,
       nullptr,
       idle},
      {"70 off the beat", ItemOption::KillSpeed, {5, 2, 0.3f}, 11, idle, 0, 0, 0, nullptr, idle},
      {"23 adds", ItemOption::KillCooldown, {4, 0.1f, 0.25f}, 8, idle, 0, 0, 0, nullptr, cool},
      {"23 capped", ItemOption::KillCooldown, {4, 0.1f, 0.25f}, 8, coolNear, 0, 0, 0, nullptr, coolCap},
      {"23 off the beat", ItemOption::KillCooldown, {4, 0.1f, 0.25f}, 9, idle, 0, 0, 0, nullptr, idle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage.options = {{c.option, c.values}};
    stage.kills = c.kills;
    stage.clocks = c.clocks;
    stage.fields.clear();
    hero.buffList.clear();
    // The case before left the monster in "dead"; without this the action check below would pass
    // even if Ondead set nothing.
    monster.setAction("idle");

    monster.Ondead(false);
    EXPECT_TRUE(monster.isAction("dead"));
    if (c.wantBuffType) {
      ASSERT_EQ(hero.buffList.size(), 1u);
      const Buff& b = hero.buffList[0];
      EXPECT_EQ(b.type, c.wantBuffType);
      EXPECT_FLOAT_EQ(b.duration, c.wantBuffDuration);
      // Where a buff keeps its strength depends on its type, so the slot is looked up rather than
      // fixed.
      EXPECT_FLOAT_EQ(b.values[static_cast<size_t>(Buff::getTypeIndex(b.type))], c.wantBuffValue);
    } else {
      EXPECT_TRUE(hero.buffList.empty());
    }
    if (c.wantField) {
      ASSERT_EQ(stage.fields.size(), 1u);
      EXPECT_EQ(stage.fields[0].kind, c.wantField);
      EXPECT_EQ(stage.fields[0].at, Vector3(3, 0, 4));
      // Range and damage are the option's first two values; the duration of 1 and the type of 1
      // are the same for options 33 and 30.
      EXPECT_FLOAT_EQ(stage.fields[0].range, 2.5f);
      EXPECT_FLOAT_EQ(stage.fields[0].damageMultiply, 0.3f);
      EXPECT_FLOAT_EQ(stage.fields[0].duration, 1.0f);
      EXPECT_EQ(stage.fields[0].type, 1);
    } else {
      EXPECT_TRUE(stage.fields.empty());
    }
    // The whole set of terms is compared, so starting some other option's clock by mistake fails
    // as well.
    EXPECT_EQ(stage.clocks.optionsTerm, c.wantClocks.optionsTerm);
    EXPECT_FLOAT_EQ(stage.clocks.optionGenerationTerm, c.wantClocks.optionGenerationTerm);
    EXPECT_FLOAT_EQ(stage.clocks.coolTimeOptionValue, c.wantClocks.coolTimeOptionValue);
  }
}

// 65 and 33 are for foes; the pet's death still fires 30 and 70.
TEST_F(ActorKills, PetDeathSkipsTheFoeOnlyOptions) {
  stage.addRow(1100);
  TestPet pet;
  pet.attach(stage);
  ASSERT_TRUE(pet.init(Vector3(-0.5f, 0, 0), 1100, "idle", Direction::R));
  // All four options are worn at once. The interval of 1 for option 70 divides every kill count,
  // so the speed buff does not depend on stage.kills.
  stage.options = {{ItemOption::KillFrenzy, {3, 0.4f, 7}},
                   {ItemOption::DeathRadiation, {2, 0.3f, 0}},
                   {ItemOption::DeathExplosion, {2, 0.3f, 0}},
                   {ItemOption::KillSpeed, {1, 2, 0.3f}}};
  pet.Ondead(true);
  // One field, not two: option 33 would have added its radiation next to the explosion.
  ASSERT_EQ(stage.fields.size(), 1u);
  EXPECT_EQ(stage.fields[0].kind, "MonsterExplosion");
  ASSERT_EQ(hero.buffList.size(), 1u);
  EXPECT_EQ(hero.buffList[0].type, BuffType::SpeedUp);
  // Had option 65 fired, this clock would stand at 7.
  EXPECT_FLOAT_EQ(stage.clocks.optionsTerm[1], 0.0f);
}

// A player that has left the stage is never touched; a kill interval of 0 (or not a
// number of kills) is bad table data, logged once, and never fires.
TEST_F(ActorKills, GonePlayerAndBadIntervalsFireNothing) {
  stage.options = {{ItemOption::KillSpeed, {0, 2, 0.3f}}, {ItemOption::KillCooldown, {-1, 0.1f, 0.2f}}};
  engine::LogCapture log;
  // Two deaths with the same bad rows, so that a message repeated on each death would be counted
  // twice below.
  monster.Ondead(false);
  monster.setAction("idle");
  monster.Ondead(false);
  EXPECT_TRUE(hero.buffList.empty());
  EXPECT_FLOAT_EQ(stage.clocks.coolTimeOptionValue, 0.0f);
  EXPECT_EQ(log.count("item option 70"), 1);
  EXPECT_EQ(log.count("item option 23"), 1);

  // Both options would fire on this death if the player were there, so the empty lists below come
  // from the missing player alone.
  stage.options = {{ItemOption::KillFrenzy, {3, 0.4f, 7}}, {ItemOption::DeathExplosion, {2, 0.3f, 0}}};
  hero.endLifetime();
  monster.setAction("idle");
  monster.Ondead(true);
  EXPECT_TRUE(monster.isAction("dead"));
  EXPECT_TRUE(hero.buffList.empty());
  EXPECT_TRUE(stage.fields.empty());
}

TEST_F(ActorKills, EliteDeathGivesBraveBuffsAndTheWave) {
  struct Case {
    const char* name;
    // Several options at once, since the elite death merges some of them and lets one depend on
    // another.
    std::map<int32_t, OptionValues> options;
    int32_t wantBrave;  // the merged brave type, 0: none
    size_t wantBuffs;
    bool wantWave;
  };
  // In the first case option 20 gives 0.2 to slot 0, option 62 gives 0.1 to slot 1, and option
  // 40's {3, 0.05} gives the term of 3 and 0.05 to slot 3, all in one buff. Option 51 grants its
  // two buffs only when option 50 is worn too, while 50 makes its wave alone.
  const Case cases[] = {
      {"brave attack, heal and speed merge",
       {{20, {0.2f, 0, 0}}, {40, {3, 0.05f, 0}}, {62, {0.1f, 0, 0}}},
       0x1000B,
       1,
       false},
      {"51 without 50 grants nothing", {{51, {4, 0.2f, 0.1f}}}, 0, 0, false},
      {"50 with 51", {{50, {3, 1.5f, 2}}, {51, {4, 0.2f, 0.1f}}}, 0, 2, true},
      {"50 alone", {{50, {3, 1.5f, 2}}}, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage.options = c.options;
    stage.fields.clear();
    hero.buffList.clear();
    // Called directly, without Ondead, so the options an ordinary death fires do not mix into the
    // result.
    monster.EliteBossBossDeadCheck();
    ASSERT_EQ(hero.buffList.size(), c.wantBuffs);
    if (c.wantBrave) {
      const Buff& b = hero.buffList[0];
      EXPECT_EQ(b.type, c.wantBrave);
      EXPECT_FLOAT_EQ(b.values[0], 0.2f);
      EXPECT_FLOAT_EQ(b.values[1], 0.1f);
      EXPECT_FLOAT_EQ(b.values[3], 0.05f);
      EXPECT_FLOAT_EQ(b.termduration, 3.0f);
      EXPECT_LT(b.duration, 0.0f);
    }
    // Option 51's {4, 0.2, 0.1} splits into a speed buff of 0.2 for 4 s and then a cool-down buff
    // of 0.1; the order in the list is checked too.
    if (c.wantBuffs == 2) {
      EXPECT_EQ(hero.buffList[0].type, BuffType::SpeedUp);
      EXPECT_FLOAT_EQ(hero.buffList[0].duration, 4.0f);
      EXPECT_FLOAT_EQ(hero.buffList[0].values[1], 0.2f);
      EXPECT_EQ(hero.buffList[1].type, BuffType::CoolTimeDown);
      EXPECT_FLOAT_EQ(hero.buffList[1].values[2], 0.1f);
    }
    ASSERT_EQ(stage.fields.size(), c.wantWave ? 1u : 0u);
    if (c.wantWave) {
      // Option 50's {3, 1.5, 2} are the wave's range, damage and knockback, in that order.
      EXPECT_EQ(stage.fields[0].kind, "CircularWaves");
      EXPECT_FLOAT_EQ(stage.fields[0].range, 3.0f);
      EXPECT_FLOAT_EQ(stage.fields[0].damageMultiply, 1.5f);
      EXPECT_FLOAT_EQ(stage.fields[0].knockback, 2.0f);
    }
  }
}

}  // namespace
