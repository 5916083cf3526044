// The speed formula: enemies from their row and the stage's rate; the player's side with
// the speed passive, options 66 and 52, pickups, the stage's slow-down and the DNA bonus.

#include <gtest/gtest.h>

#include "actors/Actor.h"
#include "actors/Pet.h"
#include "tests/actors/FakeActorStage.h"

using actortest::CountingActor;
using actortest::FakeActorStage;

namespace {

// Checks an actor's speed against worked values, using tables in which a Setting names just the
// inputs that differ from neutral. apply lays a Setting over the fake stage and the actor, and the
// test compares computeSpeed with the expected number. Stage and actor are made once per test and
// reused, so apply has to overwrite every input a case can set. The last test leaves the tables
// for an actor with no row and for the time a move takes.
struct Setting {
  float enemyRate = 0.0f;
  float downRate = 0.0f;
  float dna = 0.0f;
  float passive = 0.0f;  // 0: not equipped
  std::optional<OptionValues> speedUp;
  std::optional<OptionValues> healthy;
  float pickups = 0.0f;
  float multiply = 1.0f;
  float hpShare = 1.0f;
};

void apply(const Setting& s, FakeActorStage& stage, Actor& a) {
  stage.enemyRate = s.enemyRate;
  stage.playerDownRate = s.downRate;
  stage.dnaMoveSpeed = s.dna;
  stage.passives.clear();
  // A zero passive is left out of the map rather than stored as 0, so the case runs with the skill
  // absent.
  if (s.passive != 0.0f) stage.passives[PassiveSkill::Speed] = s.passive;
  stage.options.clear();
  if (s.speedUp) stage.options[ItemOption::SpeedUp] = *s.speedUp;
  if (s.healthy) stage.options[ItemOption::HealthySpeed] = *s.healthy;
  a.speedupOptionValue = s.pickups;
  a.speedMultiply = s.multiply;
  // Health is a share of the maximum, so the actor has to be initialised before this runs.
  a.hp = a.GetMaxHp() * s.hpShare;
}

TEST(ActorSpeed, PlayerSideFormula) {
  struct Case {
    const char* name;
    Setting s;
    float want;
  };
  // Row speed 2 throughout.
  const Case cases[] = {
      {"row only", {}, 2.0f},
      {"passive 0.1 of the row", {.passive = 0.1f}, 2.2f},
      {"option 66 adds", {.speedUp = OptionValues{0.5f, 0, 0}}, 2.5f},
      {"option 52 healthy", {.healthy = OptionValues{0.5f, 0.2f, 0}}, 2.4f},
      {"option 52 at exactly its share", {.healthy = OptionValues{0.5f, 0.2f, 0}, .hpShare = 0.5f}, 2.4f},
      {"option 52 hurt", {.healthy = OptionValues{0.5f, 0.2f, 0}, .hpShare = 0.4f}, 2.0f},
      {"pickups", {.pickups = 0.5f}, 3.0f},
      {"slow-down and DNA", {.downRate = 0.25f, .dna = 0.1f}, 1.6f},
      {"multiplied last", {.downRate = 0.25f, .dna = 0.1f, .multiply = 0.5f}, 0.8f},
      // ((0.2 + 0.5 + 2) x 1.2 x 1.5 x 0.75 + 0.1) x 2
      {"everything",
       {.enemyRate = 9.0f,
        .downRate = 0.25f,
        .dna = 0.1f,
        .passive = 0.1f,
        .speedUp = OptionValues{0.5f, 0, 0},
        .healthy = OptionValues{0.5f, 0.2f, 0},
        .pickups = 0.5f,
        .multiply = 2.0f},
       7.49f},
  };
  FakeActorStage stage;
  stage.addRow(1100, 2.0f);
  Pet pet;
  pet.attach(stage);
  ASSERT_TRUE(pet.init(engine::Vector3(-0.5f, 0, 0), 1100, "idle", Direction::R));
  // Option 52 holds a health share, then a bonus: with {0.5, 0.2} a share of 0.5 gives 2 x 1.2 =
  // 2.4, and 0.4 leaves 2.0. DNA joins after the slow-down, 2 x 0.75 + 0.1 = 1.6, so it isn't
  // slowed itself. The enemy rate of 9 in the last case changes nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apply(c.s, stage, pet);
    EXPECT_NEAR(pet.computeSpeed(), c.want, 1e-5f);
  }
}

// Options and passives are the player's: an enemy reads only its row and the stage's rate.
TEST(ActorSpeed, EnemyFormulaIgnoresThePlayersOptions) {
  struct Case {
    const char* name;
    Setting s;
    float want;
  };
  const Case cases[] = {
      {"row only", {}, 2.0f},
      {"stage rate", {.enemyRate = 0.5f}, 3.0f},
      {"slowed", {.enemyRate = 0.5f, .multiply = 0.5f}, 1.5f},
      {"player's bonuses",
       {.downRate = 0.25f,
        .dna = 0.1f,
        .passive = 0.1f,
        .speedUp = OptionValues{0.5f, 0, 0},
        .pickups = 0.5f},
       2.0f},
  };
  FakeActorStage stage;
  stage.addRow(2001, 2.0f);
  CountingActor enemy;
  enemy.attach(stage);
  ASSERT_TRUE(enemy.init(2001, "idle", Direction::L));
  // The rate scales the row, 2 x (1 + 0.5) = 3, and the multiplier then halves that to 1.5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apply(c.s, stage, enemy);
    EXPECT_NEAR(enemy.computeSpeed(), c.want, 1e-5f);
    // Even a zero-length step stores the computed speed in the field.
    enemy.process(0.0f);
    EXPECT_NEAR(enemy.speed, c.want, 1e-5f);  // what the registry reads this frame
  }
}

TEST(ActorSpeed, WithoutARowTheSpeedIsTheCreatorsAndTimingAMoveNeedsSpeed) {
  CountingActor bare;
  EXPECT_FLOAT_EQ(bare.computeSpeed(), 0.0f);
  bare.speed = 3.0f;
  // With no row the field is left alone; storing computeSpeed's 0 here would wipe the creator's 3.
  bare.process(0.1f);
  EXPECT_FLOAT_EQ(bare.speed, 3.0f);

  FakeActorStage stage;
  stage.addRow(2001, 2.0f);
  CountingActor a;
  a.attach(stage);
  ASSERT_TRUE(a.init(engine::Vector3(1, 0, 1), 2001, "idle", Direction::L));
  // The offset from (1, 0, 1) is 3 and 4, hence 5 units; the second argument scales the row speed,
  // 2 x 0.5 = 1.
  EXPECT_FLOAT_EQ(a.caculateTime({4, 0, 5}, 0.5f), 5.0f);  // 5 units at 1 per second
  a.speedMultiply = 0.0f;
  EXPECT_FLOAT_EQ(a.caculateTime({4, 0, 5}, 0.5f), 0.0f);  // logged, not infinite
}

}  // namespace
