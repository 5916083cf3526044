// The wave generator against a fake camera, ground and session with a real unit registry:
// when lines fire and spawn, where monsters and item boxes land, the walk, the warp and the
// end of the script.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/stage/WaveFakes.h"

namespace wavetest {
namespace {

using engine::Vector3;

// Runs a wave generator frame by frame with process, or calls its spawn steps directly, and reads
// the outcome from the fakes' records, the unit registry and the generator's own clocks. Each load
// replaces the generator, while the registry, the scripted draws and the callback counters carry
// over, so loops that load several scripts reset what they count. Scripted draws are used up in
// order, which makes the order of the generator's draws part of what is checked. Frame lengths are
// binary fractions such as 0.25, so clock values add up exactly and can be compared with equality.
class WaveGeneratorTest : public WaveFixture {};

TEST_F(WaveGeneratorTest, APausedFrameFiresADueEventButMovesNoClock) {
  load("0,2,1,1,2001,100\n1,USEMAGNET\n3,USEBOMB\n");
  runUntil(2.25f);  // the spawn line has ended; the magnet line, due since 1 s, is current
  ASSERT_TRUE(gen->currentWave);
  ASSERT_EQ(gen->currentWave->type, Wave::Type::USEMAGNET);
  // Copied before the pause and compared with plain equality: a frame of length 0 must add nothing
  // to any of the three clocks, so no tolerance is needed.
  const float elapsed = gen->ElapsedTime, wave = gen->waveTime, box = gen->itemboxTime;
  const int before = monsters();

  gen->process(0.0f);
  EXPECT_EQ(session.magnets, 1) << "due by the clock alone, so it fires while paused";
  gen->process(0.0f);
  EXPECT_TRUE(session.sounds.empty()) << "the bomb at 3 s is not due at 2.25 s plus nothing";
  EXPECT_EQ(gen->ElapsedTime, elapsed);
  EXPECT_EQ(gen->waveTime, wave);
  EXPECT_EQ(gen->itemboxTime, box);
  EXPECT_EQ(monsters(), before);

  // Brings the clock from 2.25 to exactly 3. The bomb line becomes current too late in this frame
  // to run in it, so it takes one more frame, even one of length 0, to fire it.
  gen->process(0.75f);
  EXPECT_TRUE(session.sounds.empty()) << "the bomb line is taken at the end of a running frame";
  ASSERT_TRUE(gen->currentWave);
  EXPECT_EQ(gen->currentWave->type, Wave::Type::USEBOMB);
  gen->process(0.0f);
  ASSERT_EQ(session.sounds.size(), 1u) << "3 s reached, so it fires while paused";
  EXPECT_EQ(session.sounds[0].first, "bombacq");
  EXPECT_EQ(session.sounds[0].second, camera.eye);
  EXPECT_EQ(session.magnets, 1);
}

// The spawn timer runs from the frame in which the line became current; a step runs in a
// frame that finds it at 0 once the line is due.
TEST_F(WaveGeneratorTest, SpawnStepsFollowTheIntervalFromTheFrameTheLineBecameCurrent) {
  // The line's end is inclusive: steps at 10.5, 12.5 ... 38.5 make 15, and steps at 10, 12 ... 40
  // make 16. The first line of each script is there to decide when the spawn line becomes current,
  // which shifts the whole series.
  struct Case {
    const char* script;
    float firstStep;
    int steps;
  } cases[] = {
      // current from 0.5 s: the timer is at 0 at 0.5, 2.5, 4.5 ...; due from 10 s
      {"0,USEMAGNET\n10,40,2,1,2001,100\n", 10.5f, 15},
      // current from 10 s exactly: the first step at once
      {"9.75,USEMAGNET\n10,40,2,1,2001,100\n", 10.0f, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    units.release();
    load(c.script);
    std::vector<float> steps;
    for (int frame = 0; frame < 200 && !gen->isEnd; ++frame) {
      // Read before process, which moves the clock on, so a step is booked under the time at which
      // its frame began.
      const float at = gen->ElapsedTime;
      const int before = monsters();
      gen->process(0.5f);
      if (monsters() > before) steps.push_back(at);
    }
    ASSERT_EQ(static_cast<int>(steps.size()), c.steps);
    EXPECT_FLOAT_EQ(steps.front(), c.firstStep);
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_FLOAT_EQ(steps[i] - steps[i - 1], 2.0f) << i;
    EXPECT_LE(steps.back(), 40.0f);
    EXPECT_EQ(clears, 1);
    // The counter belongs to the fixture and load does not reset it, so the next case would
    // otherwise see 2.
    clears = 0;
  }
}

// Each side's band lies just beyond its edge of the view: the draws at the two ends of each
// span give the band's corners. The near corners run right to left, and the bottom band
// still spans from the smaller x to the larger.
TEST_F(WaveGeneratorTest, EachSideDrawsInItsBandBeyondTheView) {
  // The bands are 5 deep: the left edge of the view at x -6 gives x from -11 to -6, and the far
  // edge at z 8 gives z from 8 to 13. The last row shows that side -1 is treated like side 3.
  struct Case {
    int32_t side;
    Vector3 low, high;
  } cases[] = {
      {0, {-11, 0, -2}, {-6, 0, 8}}, {1, {6, 0, -2}, {11, 0, 8}},   {2, {-6, 0, 8}, {6, 0, 13}},
      {3, {-4, 0, -7}, {4, 0, -2}},  {-1, {-4, 0, -7}, {4, 0, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    // A point takes two position draws, so the first call uses the two zeros and lands on low, and
    // the second uses the two ones and lands on high.
    random.fractions = {0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_EQ(WaveGenerator::bandPoint(c.side, camera.corners, random), c.low);
    EXPECT_EQ(WaveGenerator::bandPoint(c.side, camera.corners, random), c.high);
  }
}

// The script line reads start 0, end 10, a step each second, one slot holding row 2001 with weight
// 100, and 3 monsters per step.
TEST_F(WaveGeneratorTest, AllMonstersOfAStepComeFromOneDrawnSide) {
  load("0,10,1,1,2001,100,3\n");
  for (int32_t side : {0, 1, 2, 3}) {
    SCOPED_TRACE(side);
    units.release();
    // With the four sides listed in order, a scripted draw of 2 means side 2, and the side draw
    // has the bounds (0, 4) that are counted at the end.
    gen->waveDirection = {0, 1, 2, 3};
    random.ints = {side};  // the side draw, then the slot draws from the fallback
    gen->generateWave(false);
    ASSERT_EQ(monsters(), 3);
    for (size_t i = 0; i < units.actors().size(); ++i) {
      // Checks just the axis that leads away from the view, against the view's own edge, because a
      // band starts right at that edge. The other axis is free along the side.
      const Vector3 p = units.actors()[i].position;
      switch (side) {
        case 0: EXPECT_LE(p.x, -6.0f); break;
        case 1: EXPECT_GE(p.x, 6.0f); break;
        case 2: EXPECT_GE(p.z, 8.0f); break;
        default: EXPECT_LE(p.z, -2.0f); break;
      }
      EXPECT_EQ(units.actors()[i].team, Team::TEAM_B);
      EXPECT_EQ(units.actors()[i].playerType, PlayerType::CPU);
      EXPECT_EQ(units.actors()[i].action(), "idle");
    }
  }
  // The record of draws spans all four passes of the loop, so 4 means one per call of generateWave
  // although each call places 3 monsters.
  EXPECT_EQ(random.countCalls(0, 4), 4) << "one side draw per step";
}

// A step stops once the registry holds more than 801 actors, so it can bring it to 802;
// an instant line ignores the cap.
TEST_F(WaveGeneratorTest, SpawnStepsStopAtTheActorCapUnlessTheyIgnoreIt) {
  // The cap is tested before each spawn: from 798 the sizes 798 to 801 each let one more in, so
  // four of the five monsters appear. From 801 one does, and from 802 none.
  struct Case {
    int already;
    bool ignoreCap;
    size_t after;
  } cases[] = {{798, false, 802}, {801, false, 802}, {802, false, 802}, {802, true, 807}};
  load("0,10,1,1,2001,100,5\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.already << (c.ignoreCap ? " ignoring" : ""));
    units.release();
    // Bare actors without a row fill the registry just as well, since the cap looks at its whole
    // size and not at the number of monsters.
    for (int i = 0; i < c.already; ++i) units.insertActor(std::make_unique<Actor>());
    gen->generateWave(c.ignoreCap);
    EXPECT_EQ(units.actors().size(), c.after);
  }
}

TEST_F(WaveGeneratorTest, BandSpawnsAreKeptInsideTheGroundLimitsAndFixedPointsAreNot) {
  // Each limit cuts through the band on its side, for example -8 inside the left band from -11 to
  // -6, so a draw at the outer end has to be pulled back.
  session.stage.world = {.leftlimit = -8,
                         .rightlimit = 9,
                         .toplimit = 10,
                         .bottomlimit = -5,
                         .isLeftlimit = true,
                         .isRightlimit = true,
                         .isToplimit = true,
                         .isBottomlimit = true};
  // Side 0 with fractions 0 and 0.5 draws x -11 and z -2 + 0.5 * 10 = 3. For a fixed point the
  // spread is the full width, so 20 with spread 4 runs from 18 to 22, and the result may lie
  // beyond the limits.
  struct Case {
    const char* script;
    int32_t side;
    float fx, fz;  // the fractions of the position draws
    Vector3 at;
  } cases[] = {
      {"0,10,1,1,2001,100\n", 0, 0.0f, 0.5f, {-8, 0, 3}},             // x -11 held at the left limit
      {"0,10,1,1,2001,100\n", 1, 1.0f, 0.5f, {9, 0, 3}},              // x 11 held at the right limit
      {"0,10,1,1,2001,100\n", 2, 0.5f, 1.0f, {0, 0, 10}},             // z 13 held at the top limit
      {"0,10,1,1,2001,100\n", 3, 0.5f, 0.0f, {0, 0, -5}},             // z -7 held at the bottom limit
      {"0,10,1,1,2001,100\n", 1, 0.0f, 0.0f, {6, 0, -2}},             // inside: untouched
      {"0,10,1,1,2001,100,1,20,30,4\n", 0, 1.0f, 0.0f, {22, 0, 28}},  // fixed point x 20 z 30 spread 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.script << " side " << c.side);
    units.release();
    load(c.script);
    // The side is drawn first and then the slot. Assigning the queues, rather than adding to them,
    // drops whatever an earlier case left over.
    random.ints = {c.side, 0};
    random.fractions = {c.fx, c.fz};
    gen->generateWave(false);
    ASSERT_EQ(units.actors().size(), 1u);
    EXPECT_EQ(units.actors()[0].position, c.at);
  }
}

TEST_F(WaveGeneratorTest, ItemBoxesAreTriedInTheFirstRunningFrameAndThenEveryTwentySeconds) {
  // A line due far beyond the frames run here keeps the script from ending, so the item box timer
  // can be watched alone.
  load("1000,USEMAGNET\n");
  std::vector<float> tries;
  for (int frame = 0; frame < 4 * 65; ++frame) {
    // A try is recognised by its count draw with bounds (0, 3), not by a new box, because a try
    // may well draw 0 boxes.
    const int before = random.countCalls(0, 3);
    const float at = gen->ElapsedTime;
    gen->process(frame == 3 ? 0.0f : 0.25f);  // a paused frame tries nothing
    if (random.countCalls(0, 3) > before) tries.push_back(at);
  }
  EXPECT_EQ(tries, (std::vector<float>{0.0f, 20.0f, 40.0f, 60.0f}));
}

TEST_F(WaveGeneratorTest, AnItemBoxDropDrawsItsCountItsChanceAndOneSide) {
  session.stage.world = {.rightlimit = 8, .isRightlimit = true};
  // With no challenge there is no chance draw, so the fractions go straight to the positions, two
  // per box. With a challenge the first fraction is the chance: 0.3 still passes and 0.31 does
  // not, and a miss leaves the count without effect.
  struct Case {
    const char* what;
    int challenge;
    int count;
    std::deque<float> fractions;
    size_t boxes;
  } cases[] = {
      {"none drawn", 0, 0, {}, 0},
      {"two on the left", 0, 2, {0.5f, 0.5f, 0.5f, 0.5f}, 2},
      {"a challenge that passes its chance", 1, 2, {0.3f, 0.5f, 0.5f, 0.5f, 0.5f}, 2},
      {"a challenge that misses it", 3, 2, {0.31f}, 0},
  };
  load("1000,USEMAGNET\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session.boxes.clear();
    session.challenge = c.challenge;
    // The count comes first and the side second; side 0 with fractions of 0.5 gives x -11 + 2.5 =
    // -8.5 and z 3.
    random.ints = {c.count, 0};
    random.fractions = c.fractions;
    gen->generateItemBox();
    EXPECT_EQ(session.boxes.size(), c.boxes);
    for (const Vector3& b : session.boxes) EXPECT_EQ(b, Vector3(-8.5f, 0, 3));
  }
  // On the right the band reaches x 11 beyond a limit at 8: those boxes are skipped.
  session.boxes.clear();
  // The last case left the challenge at 3, which would take the first fraction below as a chance
  // draw and drop nothing.
  session.challenge = 0;
  random.ints = {2, 1};
  // The first box lands at x 11 and the second at x 6. A box past the limit is given up without a
  // second draw, unlike a monster, which is held at the limit.
  random.fractions = {1.0f, 0.5f, 0.0f, 0.5f};
  gen->generateItemBox();
  ASSERT_EQ(session.boxes.size(), 1u);
  EXPECT_EQ(session.boxes[0], Vector3(6, 0, 3));
}

TEST_F(WaveGeneratorTest, TheEndOfTheScriptIsReportedOnceInTheFrameItsLastLineEnds) {
  load("0,2,1,1,2001,100\n");
  int frameOfClear = -1;
  // Runs far past the end so that a second report would show. Frame 7 brings the clock to exactly
  // 2, which does not yet end the line; frame 8 takes it to 2.25.
  for (int frame = 0; frame < 40; ++frame) {
    gen->process(0.25f);
    if (clears == 1 && frameOfClear < 0) frameOfClear = frame;
  }
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(frameOfClear, 8) << "the frame that takes the clock past 2 s";
  EXPECT_TRUE(gen->isEnd);
  EXPECT_FALSE(gen->currentWave);
  EXPECT_EQ(gen->ElapsedTime, 2.25f) << "nothing runs once ended";
  EXPECT_GT(monsters(), 0) << "monsters still alive do not hold the end back";
}

TEST_F(WaveGeneratorTest, AnEmptyScriptEndsInItsFirstFrameEvenWhilePaused) {
  // The text parses without a fault but yields no line, so the generator starts with nothing
  // current.
  load(";\n\n");
  EXPECT_FALSE(gen->currentWave);
  EXPECT_FALSE(gen->hasNoneDirect()) << "the sides are set up as usual";
  gen->process(0.0f);
  EXPECT_EQ(clears, 1);
  gen->process(0.0f);
  EXPECT_EQ(clears, 1);
}

TEST_F(WaveGeneratorTest, AnInstantLastLineSpawnsWithoutTheCapAndThenTheScriptEnds) {
  load("0,USEMAGNET\n1,NORMAL,1,1,2001,100,4\n");
  // At 801 actors the cap would let in a single monster, so the 4 found below show that it was not
  // applied.
  for (int i = 0; i < 801; ++i) units.insertActor(std::make_unique<Actor>());
  gen->process(0.25f);
  EXPECT_EQ(session.magnets, 1);
  EXPECT_EQ(monsters(), 4) << "taken off the queue and run at once, before it is due";
  EXPECT_EQ(clears, 1) << "in the same frame";
  EXPECT_TRUE(gen->isEnd);
}

TEST_F(WaveGeneratorTest, AWarningAfterASpawnLineShowsAsItEndsAndLetsItRunOneMoreFrame) {
  load("0,2,0.5,1,2001,100\n2,MONSTER_WAVE\n3,USEMAGNET\n");
  runUntil(2.25f);
  EXPECT_EQ(warnings, 1) << "shown when the spawn line ended";
  ASSERT_TRUE(gen->currentWave);
  EXPECT_EQ(gen->currentWave->type, Wave::Type::NORMAL) << "the spawn line stays current";
  // The spawn line is still past its end at 2 s, so this frame ends it again; the warning is
  // already off the queue, and the magnet line is next.
  gen->process(0.25f);
  EXPECT_EQ(gen->currentWave->type, Wave::Type::USEMAGNET);
  EXPECT_EQ(warnings, 1);
}

TEST_F(WaveGeneratorTest, EventLinesDoWhatTheyNameOnceAndAreDone) {
  engine::Engine eng({.resourcesRoot = "resources"});
  engine::GameObject* withGate = eng.scene.CreateObject("piece0");
  // The animation line names a child, which is looked for under each ground object. One piece has
  // it and one does not, so exactly one player should result.
  eng.scene.CreateObject("gate", withGate);
  engine::GameObject* without = eng.scene.CreateObject("piece1");
  ground.objectList = {withGate, without};
  auto clip = std::make_shared<engine::TransformClip>();
  clip->length = 1.0f;
  ground.clips["gate_open"] = clip;
  Actor& player = addPlayerAndPet({3, 0, 4});
  // These come after the player and the pet in the registry, which is why the check for dead
  // monsters starts at index 2.
  for (int i = 0; i < 2; ++i) {
    auto m = std::make_unique<Actor>();
    m->attach(session.stage);
    ASSERT_TRUE(m->init(2001, "idle", Direction::L));
    units.insertActor(std::move(m));
  }

  load(
      "0,ADDONMAP,map_top\n0,USEMAGNET\n0,DDIYONG\n0,10,PlayAnimation,gate,gate_open\n0,USEBOMB\n5,"
      "USEMAGNET\n");
  // Two seconds leave time for the five lines due at 0, while the magnet line at 5 s stays
  // waiting. It keeps the script alive and the magnet count at 1.
  for (int frame = 0; frame < 8; ++frame) gen->process(0.25f);

  EXPECT_EQ(ground.added, (std::vector<std::string>{"map_top"}));
  EXPECT_EQ(session.magnets, 1);
  ASSERT_EQ(session.stage.effects.size(), 1u);
  EXPECT_EQ(session.stage.effects[0].name, "ExclamationMark");
  EXPECT_EQ(session.stage.effects[0].at, player.position);
  EXPECT_EQ(session.stage.effects[0].life, 1.0f);
  ASSERT_EQ(gen->mapAnimationPlayers.size(), 1u) << "an object without the child is skipped";
  EXPECT_EQ(gen->mapAnimationPlayers[0].o.get(), withGate->Find("gate"));
  EXPECT_EQ(gen->mapAnimationPlayers[0].duration, 10.0f);
  ASSERT_EQ(session.sounds.size(), 1u);
  for (size_t i = 2; i < units.actors().size(); ++i) EXPECT_TRUE(units.actors()[i].isAction("dead"));
  EXPECT_FALSE(units.actors()[0].isAction("dead")) << "the player's side is spared";

  engine::LogCapture log;
  // The gate is still on the ground but the fake has no clip of this name and returns null; the
  // line must then log the name and add no player.
  load("0,1,PlayAnimation,gate,no_such_clip\n");
  gen->process(0.25f);
  EXPECT_TRUE(gen->mapAnimationPlayers.empty());
  EXPECT_TRUE(log.contains("no_such_clip"));
}

TEST_F(WaveGeneratorTest, AWalkHeadsForItsTargetOnTheRigsPieceAndHoldsTheClockUntilItArrives) {
  Actor& player = addPlayerAndPet({40, 0, 0});
  Actor& pet = units.actors()[1];
  // Pieces are 20 wide, so a rig at x 45 stands on the one from 40 to 60, and the target's x
  // counts from 40.
  camera.rig = {45, 0, 0};  // over the piece that starts at x 40
  camera.top = 30;
  ground.capHeight = 10;
  load("0,MOVETO,3,7,2\n100,USEMAGNET\n");

  gen->process(0.25f);
  const Vector3 target(43, 0, 32);  // 40 + 3, 7 + 30 - 10 / 2
  ASSERT_TRUE(player._moveTo);
  EXPECT_EQ(player._moveTo->to, target);
  // The distance is the root of 9 + 1024, about 32.14. At row speed 4 times the line's factor 2
  // the walk lasts about 4.02 s.
  const float distance = (target - Vector3(40, 0, 0)).magnitude();
  EXPECT_FLOAT_EQ(player._moveTo->duration, distance / (4.0f * 2.0f));
  EXPECT_TRUE(player.isAction("run"));
  EXPECT_EQ(pet.speedMultiply, 2.0f);
  ASSERT_EQ(session.views.size(), 1u);
  EXPECT_NEAR(session.views[0].x, 3.0f / distance, 1e-6);
  EXPECT_NEAR(session.views[0].z, 32.0f / distance, 1e-6);
  // Yaw is measured from the z axis while atan2 measures from the x axis, hence 90 minus the
  // angle; here that is about 5.4 degrees.
  EXPECT_NEAR(player.direction.eulerAngles().y, 90.0f - std::atan2(32.0f, 3.0f) * 57.29578f, 1e-3);
  EXPECT_TRUE(gen->arena().isLock);
  EXPECT_FALSE(gen->arena().useBarricade);

  const float held = gen->ElapsedTime;
  float walked = 0;
  for (int frame = 0; frame < 400 && gen->arena().isLock; ++frame) {
    // Actors move before the generator runs, as it has to find the player arrived in order to
    // release the lock in that same frame.
    units.ProcessActor(0.25f);
    gen->process(0.25f);
    walked += 0.25f;
    if (gen->arena().isLock) {
      EXPECT_EQ(gen->ElapsedTime, held);
    }
  }
  EXPECT_FALSE(gen->arena().isLock);
  EXPECT_FLOAT_EQ(walked, 4.25f) << "the first frame at or past the walk's 4.02 s";
  EXPECT_NEAR((player.position - target).magnitude(), 0.0f, 0.5f) << "one step short at most";
  EXPECT_TRUE(player.isAction("idle"));
  EXPECT_FALSE(player._schedule);
  EXPECT_EQ(pet.speedMultiply, 1.0f);
  gen->process(0.25f);
  EXPECT_GT(gen->ElapsedTime, held) << "the clock runs again";
}

// A warp right after a boss line fires while the fight holds the lock: it drops the boss, its
// walls and the field, each released, and frees the script.
TEST_F(WaveGeneratorTest, AWarpReleasesEveryActorItDropsAndClearsTheLock) {
  std::vector<int32_t> released;
  // Takes the place of the plain Boss factory registered by the fixture, so the boss made by the
  // script also records its release.
  classes.add("Boss", [&released] {
    auto boss = std::make_unique<ReleasingActor>();
    boss->released = &released;
    return boss;
  });
  addPlayerAndPet({5, 0, 5});
  for (int32_t id : {1, 2, 3}) {
    auto a = std::make_unique<ReleasingActor>();
    a->_id = id;
    a->released = &released;
    units.insertActor(std::move(a));
  }
  units.insertIngameObject(std::make_unique<ingameobject>());
  load("0,FIRSTBOSS,1,3001,100\n0,WARPMAP,map_03\n");
  // The first frame starts the fight and makes the warp line current; the second runs the warp
  // although the lock is still held.
  gen->process(0.25f);
  ASSERT_TRUE(gen->arena().isLock);
  ASSERT_EQ(walls(), 56);
  ASSERT_EQ(gen->currentWave->type, Wave::Type::WARPMAP) << "taken while the fight holds the clock";
  gen->process(0.25f);

  // The boss is inserted last and so goes first. The walls stand between it and the three actors
  // but do not appear, because only actors of the recording type write to this list.
  EXPECT_EQ(released, (std::vector<int32_t>{3001, 3, 2, 1})) << "from the last one down, each released";
  ASSERT_EQ(units.actors().size(), 2u);
  EXPECT_EQ(units.actors()[0]._id, 1000);
  EXPECT_EQ(units.actors()[1]._id, 1100);
  EXPECT_EQ(units.actors()[0].position, Vector3());
  EXPECT_EQ(units.actors()[1].position, Vector3());
  EXPECT_TRUE(units.ingameobjects().empty());
  EXPECT_EQ(ground.warped, (std::vector<std::string>{"map_03"}));
  EXPECT_EQ(camera.topSwitchedOff, 1);
  EXPECT_EQ(session.cameraPositions, (std::vector<Vector3>{Vector3()}));
  EXPECT_EQ(session.refreshes, 1);
  EXPECT_FALSE(gen->arena().isLock);
  EXPECT_EQ(clears, 1) << "nothing holds the end any more";
}

TEST_F(WaveGeneratorTest, ABossLineClearsTheFieldRingsTheViewAndBringsItsBoss) {
  addPlayerAndPet();
  auto m = std::make_unique<Actor>();
  m->attach(session.stage);
  ASSERT_TRUE(m->init(2002, "idle", Direction::L));
  Actor& early = units.insertActor(std::move(m));
  load("0,FIRSTBOSS,1,3001,100\n1,USEMAGNET\n");

  gen->process(0.25f);
  EXPECT_TRUE(early.isAction("dead"));
  EXPECT_EQ(walls(), 56);
  EXPECT_EQ(bosses, 1);
  // The boss enters the registry after its walls, so it is the last actor.
  const Actor& boss = units.actors()[units.actors().size() - 1];
  EXPECT_EQ(boss._id, 3001);
  // From the eye at height 10 the ray (0, -1, 1) reaches the ground after 10 steps: z goes from -6
  // to 4 and x stays 2.
  EXPECT_NEAR(boss.position.x, 2.0f, 1e-5) << "where the camera looks at the ground";
  EXPECT_EQ(boss.position.y, 0.0f);
  EXPECT_NEAR(boss.position.z, 4.0f, 1e-5);
  EXPECT_TRUE(boss.isAction("appear"));
  EXPECT_EQ(boss.team, Team::TEAM_B);
  EXPECT_TRUE(gen->arena().isLock);
  EXPECT_TRUE(gen->arena().useBarricade);
  // The arena's edges are offsets from that same ground point: left is about -3.445, and
  // barricadeBottom, on the side of larger z, about 13.979.
  EXPECT_NEAR(gen->arena().barricadeLeft, 2 - 6.05f + 0.605f, 1e-4);
  EXPECT_NEAR(gen->arena().barricadeBottom, 4 + 11.74f - 1.761f, 1e-4);
  ASSERT_TRUE(gen->currentWave);
  EXPECT_EQ(gen->currentWave->type, Wave::Type::USEMAGNET) << "the next line is taken in the same frame";

  const float held = gen->ElapsedTime;
  // Eight frames are 2 s, enough to pass the magnet's 1 s if the clock were running. The same
  // number is run again after the lock is cleared.
  for (int i = 0; i < 8; ++i) gen->process(0.25f);
  EXPECT_EQ(gen->ElapsedTime, held);
  EXPECT_EQ(session.magnets, 0) << "1 s is not due while the fight holds the clock";
  gen->arena().isLock = false;  // the boss died
  for (int i = 0; i < 8; ++i) gen->process(0.25f);
  EXPECT_EQ(session.magnets, 1);
}

// Kept as the game has it (the content check refuses such a script): a warning right after a
// boss line is dropped while the boss line stays current, so its fight starts again.
TEST_F(WaveGeneratorTest, AWarningRightAfterABossLineLetsTheBossBeFoughtTwice) {
  load("0,FIRSTBOSS,1,3001,100\n0,MONSTER_WAVE\n5,USEMAGNET\n");
  gen->process(0.25f);
  EXPECT_EQ(bosses, 1);
  EXPECT_EQ(warnings, 1);
  ASSERT_TRUE(gen->currentWave);
  EXPECT_TRUE(gen->currentWave->isBoss()) << "the boss line stays current";
  for (int i = 0; i < 4; ++i) gen->process(0.25f);
  EXPECT_EQ(bosses, 1) << "the fight holds the script";
  // The first ring is put away before the line runs again, so the 56 walls counted below are the
  // second ring.
  units.AllBarricadeDead();
  gen->arena().isLock = false;  // the boss died
  gen->process(0.25f);
  EXPECT_EQ(bosses, 2);
  EXPECT_EQ(walls(), 56);
}

// A boss line that makes no boss would hold the lock for good: the fight ends at once.
TEST_F(WaveGeneratorTest, ABossLineThatMakesNoBossEndsItsFightAtOnce) {
  session.stage.addRow(3100).Pattern = "Dragon";
  // The first script has two slots, both of weight 0, so the pick finds nobody. In the other two
  // the pick succeeds and making the actor fails, once for lack of a row and once for lack of a
  // class.
  struct Case {
    const char* script;
    const char* why;
  } cases[] = {
      {"0,SECONDBOSS,2,3001,2001,0,0\n", "an empty slot"},
      {"0,SECONDBOSS,1,3999,100\n", "an id without a row"},
      {"0,SECONDBOSS,1,3100,100\n", "a class nobody registered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Created inside the loop so that each case has to produce its own message and cannot pass on
    // an earlier one.
    engine::LogCapture log;
    units.release();
    bosses = clears = 0;
    load(c.script);
    gen->process(0.25f);
    EXPECT_FALSE(gen->arena().isLock);
    EXPECT_EQ(walls(), 0);
    EXPECT_TRUE(units.actors().empty());
    EXPECT_EQ(bosses, 0);
    EXPECT_TRUE(log.contains("makes no boss")) << c.why;
    EXPECT_EQ(clears, 1) << "and the script goes on to its end";
  }
}

TEST_F(WaveGeneratorTest, AnUnknownClassIsLoggedOnceAndItsStepsSpawnNothing) {
  session.stage.addRow(2100).Pattern = "Dragon";
  engine::LogCapture log;
  load("0,10,1,1,2100,100,3\n");
  // Ten seconds with an interval of 1 s cover many steps of 3 monsters, so a message per step or
  // per monster would push the count above 1.
  for (int i = 0; i < 40; ++i) gen->process(0.25f);
  EXPECT_TRUE(units.actors().empty());
  EXPECT_EQ(log.count("\"Dragon\""), 1);
}

TEST_F(WaveGeneratorTest, AnIdWithoutARowEndsEachStepAndIsLoggedOnce) {
  engine::LogCapture log;
  // Row 2001 exists but has weight 0, so every pick falls on 4242, which has no row.
  load("0,10,1,2,2001,4242,0,100,3\n");
  for (int i = 0; i < 40; ++i) gen->process(0.25f);
  EXPECT_EQ(monsters(), 0);
  EXPECT_EQ(log.count("no character row 4242"), 1);
}

TEST(WaveGeneratorReplay, TheSameSeedSpawnsTheSameMonstersInTheSamePlaces) {
  auto run = [](uint64_t seed) {
    // Each run builds a world of its own, so no actor or draw carries over from one run to the
    // next. The generator gets the seeded r in place of the world's scripted random.
    WaveWorld f;
    engine::Random r(seed);
    UnitManager& units = f.units;
    engine::Random parse(seed);
    WaveGenerator gen(WaveScript::Parse("0,30,1,3,2001,2002,2003,30,30,40,2\n", "waves/r", parse),
                      {units, f.classes, r, f.camera, f.ground, f.session});
    for (int i = 0; i < 40; ++i) gen.process(0.25f);
    // Ids and positions are copied out because the registry and its actors are gone once the
    // lambda returns.
    std::vector<std::pair<int32_t, Vector3>> placed;
    for (size_t i = 0; i < units.actors().size(); ++i)
      placed.emplace_back(units.actors()[i]._id, units.actors()[i].position);
    return placed;
  };
  const auto a = run(11), b = run(11), c = run(12);
  // Without this check two empty runs would count as equal. The seeds are fixed, so the difference
  // between 11 and 12 comes out the same on each run.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

}  // namespace
}  // namespace wavetest
