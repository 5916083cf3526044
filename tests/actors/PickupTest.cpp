// Pickups and the skill box: the phases' clock rates, the reach of the hop, what each kind
// does on arrival, the magnet, the meat cap, bombs, the pause and the view test.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actors/bolt.h"
#include "actors/skillbox.h"
#include "tests/actors/FakeActorStage.h"
#include "tests/actors/FakePickupStage.h"

using actortest::CountingActor;
using actortest::FakeActorStage;
using actortest::FakePickupStage;
using engine::Vector3;

namespace {

// The hero stands far from the origin, where pickups are made by default, so no hop starts unless
// a test moves the hero closer. Pickups reach the hero through a plain pointer in the fake stage.
class Pickups : public ::testing::Test {
 protected:
  void SetUp() override {
    stage.addRow(1000);
    hero.attach(stage);
    ASSERT_TRUE(hero.init(Vector3(50, 0, 50), 1000, "idle", Direction::R));  // far away
    hero.team = Team::TEAM_A;
    pickups.hero = &hero;
  }
  // Uses EXPECT and not ASSERT, because the fatal form returns from the function without a value
  // and so cannot stand in one that returns a pointer.
  std::unique_ptr<bolt> make(int32_t kind, Vector3 at = {}) {
    auto b = std::make_unique<bolt>(pickups);
    EXPECT_TRUE(b->init(kind, at));
    return b;
  }
  // Straight to the end of the final flight: the next frame arrives.
  static void nearlyThere(PickupFlight& f) {
    f.status = PickupFlight::Status::GOTOPLAYER;
    // The slowest flight rate used here, the box's 2.5 a second, adds 0.25 in a frame of 0.1 s,
    // enough to pass 1. A frame of zero length still adds nothing.
    f.time = 0.99f;
  }

  FakeActorStage stage;
  CountingActor hero;
  FakePickupStage pickups;
};

// Each expected time is the phase's rate times 0.1 s. The intro runs at 2.5 for both kinds; the
// hop runs at 2 for a gem and 1 for a box, and the flight at 3.5 and 2.5.
TEST_F(Pickups, PhaseClocksRunAtEachKindsRate) {
  struct Case {
    const char* name;
    bool box;
    PickupFlight::Status status;
    float want;
  };
  const Case cases[] = {
      {"gem intro", false, PickupFlight::Status::INTRO, 0.25f},
      {"gem hop", false, PickupFlight::Status::UP, 0.2f},
      {"gem flight", false, PickupFlight::Status::GOTOPLAYER, 0.35f},
      {"box intro", true, PickupFlight::Status::INTRO, 0.25f},
      {"box hop", true, PickupFlight::Status::UP, 0.1f},
      {"box flight", true, PickupFlight::Status::GOTOPLAYER, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickupFlight f;
    Vector3 at(0, 5, 0);
    f.status = c.status;
    // The phase is set by hand, without the step that would normally lead into it, so its starting
    // point is given here too.
    f.originpos = at;
    f.advance(at, 0.1f, hero.position, 1.0f, c.box ? skillbox::kRates : bolt::kRates);
    EXPECT_FLOAT_EQ(f.time, c.want);
  }
}

TEST_F(Pickups, DropBounceRisesThenLandsAndLies) {
  auto gem = make(1);
  const float d = 1.0f / 60.0f;
  gem->process(d);
  // The bounce runs on the intro clock, which is 2.5 times faster than the frame: t is that clock
  // after one frame. With d = 1/60 the height expected below is 0.01 + 0.4 x (0.1667 - 0.0163),
  // about 0.070.
  const float t = 2.5f * d;
  EXPECT_FLOAT_EQ(gem->position.y, 0.01f + 0.4f * (10.0f * d - 9.8f * ((t + d) * (t + d) - t * t)));
  // Six hundred frames are ten seconds, a bound that keeps the test from hanging if the gem never
  // lands.
  for (int i = 0; i < 600 && gem->flight.status == PickupFlight::Status::INTRO; ++i) gem->process(d);
  EXPECT_EQ(gem->flight.status, PickupFlight::Status::IDLE);
  EXPECT_FLOAT_EQ(gem->position.y, 0.0f);
}

// The reach is measured on the ground and includes its edge: (0.6, 7, 0.8) counts as exactly 1
// away, since 0.36 + 0.64 is 1 and the height of 7 is left out. A magnet value of 0.5 brings a
// player 1.4 away within reach.
TEST_F(Pickups, HopStartsWithinReachOnTheGroundInclusive) {
  struct Case {
    const char* name;
    Vector3 player;
    float magnet;
    bool hops;
  };
  const Case cases[] = {
      {"exactly 1 away", {1, 0, 0}, 0, true},
      {"height does not count", {0.6f, 7, 0.8f}, 0, true},
      {"just out", {1.01f, 0, 0}, 0, false},
      {"magnet passive widens", {1.4f, 0, 0}, 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pickups.effects.clear();
    pickups.magnet = c.magnet;
    auto gem = make(1);
    // A new gem begins with its bounce; lying down at once lets the single frame below decide
    // about the hop.
    gem->flight.status = PickupFlight::Status::IDLE;
    hero.position = c.player;
    gem->process(0.016f);
    EXPECT_EQ(gem->flight.status == PickupFlight::Status::UP, c.hops);
    // The effect belongs to the start of the hop, so a gem that stays down must not add one.
    EXPECT_EQ(pickups.effects.size(), c.hops ? 1u : 0u);
  }
}

// Coins are raised by the money rate and cut to a whole number: 25 x 1.1 is 27.5 and gives 27. A
// gem reaching a hero at 0 hit points is still released, but gives no experience.
TEST_F(Pickups, ArrivalByKind) {
  struct Case {
    const char* name;
    int32_t kind;
    int32_t gold;
    float heroHp;
    int32_t exp, coins, tokens;
    std::vector<std::string> sounds;
  };
  const Case cases[] = {
      {"gem 1", 1, 0, 100, 3, 0, 0, {}},
      {"gem 2 reads the second value", 2, 0, 100, 5, 0, 0, {}},
      {"gem 3", 3, 0, 100, 8, 0, 0, {}},
      {"gem while dead gives nothing", 1, 0, 0, 0, 0, 0, {}},
      {"coins 25 at rate 0.1 give 27", 7, 25, 100, 0, 27, 0, {"goldacq"}},
      {"coins of the third kind", 9, 25, 100, 0, 27, 0, {"goldacq"}},
      {"skill-box token", 10, 0, 100, 0, 0, 1, {"baseitem"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fake stage adds up over its lifetime, so its counters and sounds start again for each
    // case.
    pickups.exp = pickups.coins = pickups.tokens = 0;
    pickups.sounds.clear();
    pickups.moneyRate = 0.1f;
    hero.hp = c.heroHp;
    auto b = make(c.kind);
    b->gold = c.gold;
    nearlyThere(b->flight);
    b->process(0.1f);
    EXPECT_TRUE(b->beRelease);
    EXPECT_EQ(pickups.exp, c.exp);
    EXPECT_EQ(pickups.coins, c.coins);
    EXPECT_EQ(pickups.tokens, c.tokens);
    EXPECT_EQ(pickups.sounds, c.sounds);
  }
}

// The rate is kept between the steps on purpose. The first meat adds 0.1 and reaches 0.3, the
// second can add just 0.05 before the cap, and the third adds nothing. The hit points likewise
// stop at 100.
TEST_F(Pickups, MeatRaisesItsRateUpToTheOption54CapAndHealsUpToMaximum) {
  pickups.options[ItemOption::MeatHeal] = {0.1f, 0.15f, 0};
  hero.maxhp = 100;
  hero.hp = 0;  // heals until the death runs
  struct Step {
    float rate, hp;
  };
  const Step steps[] = {{0.3f, 50}, {0.35f, 100}, {0.35f, 100}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.rate);
    auto meat = make(5);
    nearlyThere(meat->flight);
    meat->process(0.1f);
    EXPECT_FLOAT_EQ(pickups.rate, s.rate);
    EXPECT_FLOAT_EQ(hero.hp, s.hp);
  }
  EXPECT_EQ(pickups.sounds, (std::vector<std::string>{"meat", "meat", "meat"}));
}

// Picking up a bomb only queues an action on the stage. The hero is among the actors to show that
// the blast spares its own side, and the enemy has 1000 hit points so that it lives through ten
// times the hero's attack.
TEST_F(Pickups, TwoBombsGiveTwoActionsEachHittingEveryEnemy) {
  CountingActor enemy;
  stage.addRow(2001).Hp = 1000;
  enemy.attach(stage);
  ASSERT_TRUE(enemy.init(Vector3(1, 0, 0), 2001, "idle", Direction::L));
  pickups.actors = {&hero, &enemy};
  auto b1 = make(4), b2 = make(4);
  nearlyThere(b1->flight);
  nearlyThere(b2->flight);
  b1->process(0.1f);
  b2->process(0.1f);
  ASSERT_EQ(pickups.bombs.size(), 2u);
  EXPECT_TRUE(pickups.sounds.empty());  // nothing at the moment of pickup
  b1.reset();
  b2.reset();  // the pickups are gone before their bombs run
  // The queued actions run after both bolts are destroyed, so they must not hold on to the pickup
  // they came from.
  for (auto& bomb : pickups.bombs) bomb();
  EXPECT_EQ(pickups.sounds, (std::vector<std::string>{"bombacq", "bombacq"}));
  EXPECT_FLOAT_EQ(enemy.hp, 1000 - 10 * hero.getAttk());  // the second meets the hit reaction
  EXPECT_FLOAT_EQ(hero.hp, hero.maxhp);
}

// Only the two gems, kinds 1 and 3, are pulled: one still in its bounce and one lying down. The
// coin and the magnet itself are in the same list and show that the kind is checked.
TEST_F(Pickups, MagnetPullsGemsFromAnyPhaseAndLeavesTheRest) {
  auto bouncing = make(1, {0, 2, 0});
  auto lying = make(3);
  lying->flight.status = PickupFlight::Status::IDLE;
  auto coin = make(7);
  coin->flight.status = PickupFlight::Status::IDLE;
  auto magnet = make(6);
  pickups.pickups = {bouncing.get(), lying.get(), coin.get(), magnet.get()};
  nearlyThere(magnet->flight);
  magnet->process(0.1f);
  EXPECT_EQ(bouncing->flight.status, PickupFlight::Status::GOTOPLAYER);
  // The flight starts where the gem is at that moment, in mid-bounce too, so that it does not jump
  // back to its drop point.
  EXPECT_EQ(bouncing->flight.originpos, bouncing->position);
  EXPECT_EQ(lying->flight.status, PickupFlight::Status::GOTOPLAYER);
  EXPECT_EQ(coin->flight.status, PickupFlight::Status::IDLE);
  EXPECT_EQ(pickups.sounds, (std::vector<std::string>{"magneticacq"}));
}

// The hero stands within reach of the gem, so a paused frame that did any work would show. The
// first frame with a length draws it.
TEST_F(Pickups, PausedFrameNeitherMovesNorDrawsAGem) {
  auto gem = make(1, {0, 1, 0});
  hero.position = {0, 0, 0};
  const Vector3 before = gem->position;
  gem->process(0.0f);
  EXPECT_EQ(gem->position, before);
  EXPECT_TRUE(pickups.sprites.empty());
  gem->process(0.016f);
  EXPECT_EQ(pickups.sprites, (std::vector<std::string>{"bolt-1"}));
}

// The view is closed at its edge: a gem at z = 10 is drawn and one at 11 is not. The far-away hero
// keeps the gems lying still during the check.
TEST_F(Pickups, DrawnOnlyInsideTheViewAndOnItsEdge) {
  struct Case {
    const char* name;
    Vector3 at;
    bool drawn;
  };
  const Case cases[] = {{"inside", {0, 0, 0}, true}, {"beyond the far edge", {0, 0, 11}, false},
                        {"on the far edge", {0, 0, 10}, true}, {"left of the view", {-11, 0, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pickups.sprites.clear();
    auto gem = make(2, c.at);
    gem->flight.status = PickupFlight::Status::IDLE;
    gem->position = c.at;
    gem->process(0.016f);
    EXPECT_EQ(pickups.sprites.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      // The picture's number is not the kind: kind 1 draws "bolt-1", but kind 2 draws "bolt-3".
      EXPECT_EQ(pickups.sprites[0], "bolt-3");
    }
  }
}

// Built directly, since make() expects init to succeed. 0 and 11 lie just outside the kinds that
// the other tests use.
TEST_F(Pickups, UnknownKindIsRefused) {
  for (int32_t kind : {0, 11, -3}) {
    SCOPED_TRACE(kind);
    bolt b(pickups);
    EXPECT_FALSE(b.init(kind, {}));
  }
}

// Unlike a gem, a box is drawn in a frame of zero length and can begin its hop in it. The phase
// changes at once, though its clock does not advance.
TEST_F(Pickups, SkillBoxDrawsWhilePausedAndStartsItsHop) {
  skillbox box(pickups);
  box.init(0, {0, 0, 0});
  box.flight.status = PickupFlight::Status::IDLE;
  box.position = {0, 0, 0};
  hero.position = {1, 0, 0};  // exactly at reach
  box.process(0.0f);
  EXPECT_EQ(box.flight.status, PickupFlight::Status::UP);
  ASSERT_EQ(pickups.boxes.size(), 1u);
  EXPECT_EQ(pickups.boxes[0].g, 1.0f);
}

// The paused first frame draws either box once. On arrival the green box, id 0, opens its window
// and is not drawn again, while the blue one is drawn a second time, which gives totals of 1 and
// 2.
TEST_F(Pickups, GreenBoxOpensTheWindowOnArrivalUndrawnBlueIsJustCollected) {
  struct Case {
    int32_t id;
    int windows;
    size_t draws;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 1}}) {
    SCOPED_TRACE(c.id);
    pickups.windows = 0;
    pickups.boxes.clear();
    skillbox box(pickups);
    box.init(c.id, {0, 0, 0});
    nearlyThere(box.flight);
    box.process(0.0f);
    EXPECT_EQ(pickups.windows, 0);  // paused: no progress
    box.process(0.1f);
    EXPECT_TRUE(box.beRelease);
    EXPECT_EQ(pickups.windows, c.windows);
    EXPECT_EQ(pickups.boxes.size(), 1u + c.draws);
  }
}

}  // namespace
