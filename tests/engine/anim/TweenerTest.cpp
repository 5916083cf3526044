/*
 * Starts tweens on one object, advances the engine in fixed steps and checks position, rotation,
 * scale, callbacks and the number of running tweens. Tweens started with MoveTo, RotateTo, ScaleTo
 * or ValueTo are advanced by the engine's frames on the scaled or unscaled clock. The follow forms
 * MoveUpdate, RotateUpdate and ScaleUpdate are instead called again after each frame and cover
 * part of the remaining way. The final tests check the ease functions by themselves.
 */
#include "engine/anim/Tweener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Engine.h"

namespace engine {
namespace {

// The engine comes first because cell is created in its scene, and t is taken from cell, so the
// order of the members matters.
class TweenFixture : public testing::Test {
 protected:
  Engine engine;
  GameObject* cell = engine.scene.CreateObject("cell");
  Transform* t = cell->transform();
  void step(int quarters) { engine.runFrames(quarters, 0.25f); }
};

TEST_F(TweenFixture, ScaledTweenStandsStillAtTimeScaleZero) {
  Tweener::MoveTo(cell, {4, 0, 0}, {.duration = 1.0f, .ease = Ease::Linear});
  engine.clock.timeScale = 0.0f;
  step(4);
  EXPECT_EQ(t->localPosition, Vector3::zero());
  EXPECT_EQ(Tweener::Count(cell), 1);
  engine.clock.timeScale = 1.0f;
  // Half a second of a one-second move to 4 gives 2. The second spent at scale 0 must not count,
  // or the tween would have ended already.
  step(2);
  EXPECT_FLOAT_EQ(t->localPosition.x, 2.0f);
}

TEST_F(TweenFixture, UnscaledTweenRunsWhilePaused) {
  Tweener::ScaleTo(cell, {3, 3, 3}, {.duration = 0.5f, .ease = Ease::Linear, .clock = TweenClock::Unscaled});
  engine.clock.timeScale = 0.0f;
  step(2);
  EXPECT_EQ(t->localScale, Vector3(3, 3, 3));
  EXPECT_EQ(Tweener::Count(cell), 0);
}

TEST_F(TweenFixture, ReachesTheExactTargetOnceAndCallsBack) {
  int done = 0;
  t->localPosition = {0.1f, 0.2f, 0.3f};
  // Three quarters complete the tween. The position is compared exactly, so the last frame has to
  // land on the target without rounding error from interpolating. The callback must run on that
  // frame and not on later ones.
  Tweener::MoveTo(cell, {1.7f, -3.3f, 9.1f},
                  {.duration = 0.75f, .ease = Ease::OutCubic, .onComplete = [&] { ++done; }});
  step(2);
  EXPECT_EQ(done, 0);
  step(1);
  EXPECT_EQ(t->localPosition, Vector3(1.7f, -3.3f, 9.1f));
  EXPECT_EQ(done, 1);
  step(2);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenFixture, WorldMoveUnderAMovedParent) {
  GameObject* parent = engine.scene.CreateObject("parent");
  parent->transform()->localPosition = {10, 0, 0};
  cell->SetParent(parent, false);
  // With local = false the target is a world position. The parent stands at x = 10, so world 0
  // means local -10.
  Tweener::MoveTo(cell, {0, 0, 0}, {.duration = 0.25f, .local = false});
  step(1);
  EXPECT_NEAR(t->localPosition.x, -10.0f, 1e-5f);
}

TEST_F(TweenFixture, RotateToTurnsAboutZ) {
  Tweener::RotateTo(cell, {0, 0, 90}, {.duration = 1.0f, .ease = Ease::Linear});
  step(2);
  EXPECT_NEAR(Quaternion::Angle(t->localRotation, Quaternion::Euler(0, 0, 45)), 0.0f, 0.05f);
  step(2);
  EXPECT_NEAR(Quaternion::Angle(t->localRotation, Quaternion::Euler(0, 0, 90)), 0.0f, 0.05f);
}

TEST_F(TweenFixture, SameKindReplacesAndValuesRunBeside) {
  float value = 0.0f;
  Tweener::MoveTo(cell, {8, 0, 0}, {.duration = 1.0f, .ease = Ease::Linear});
  // A second move replaces the first, which leaves one move, one scale and one value tween. Had
  // the first kept running, x would be 4 at half time; instead y is 4 and x stays 0.
  Tweener::MoveTo(cell, {0, 8, 0}, {.duration = 1.0f, .ease = Ease::Linear});
  Tweener::ScaleTo(cell, {2, 2, 2}, {.duration = 1.0f});
  Tweener::ValueTo(cell, 10, 20, {.duration = 1.0f, .ease = Ease::Linear}, [&](float v) { value = v; });
  EXPECT_EQ(Tweener::Count(cell), 3);
  step(2);
  EXPECT_FLOAT_EQ(t->localPosition.x, 0.0f);
  EXPECT_FLOAT_EQ(t->localPosition.y, 4.0f);
  EXPECT_FLOAT_EQ(value, 15.0f);
}

TEST_F(TweenFixture, StopCancelsEveryTweenOnTheObject) {
  Tweener::MoveTo(cell, {8, 0, 0}, {.duration = 1.0f});
  Tweener::RotateTo(cell, {0, 0, 90}, {.duration = 1.0f});
  step(1);
  // The position is taken after one frame, since stopping has to leave the object where it is and
  // neither return it to the start nor jump to the target.
  Vector3 at = t->localPosition;
  Tweener::Stop(cell);
  EXPECT_EQ(Tweener::Count(cell), 0);
  step(4);
  EXPECT_EQ(t->localPosition, at);
}

TEST_F(TweenFixture, ZeroDurationPlacesAtOnceWithoutATween) {
  int done = 0;
  // No frame is run: the placement and the callback both happen inside this call.
  Tweener::MoveTo(cell, {1, 2, 3}, {.duration = 0.0f, .onComplete = [&] { ++done; }});
  EXPECT_EQ(t->localPosition, Vector3(1, 2, 3));
  EXPECT_EQ(Tweener::Count(cell), 0);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenFixture, CurveReplacesTheEase) {
  auto curve = std::make_shared<AnimationCurve>(AnimationCurve::Linear(0, 0, 0.5f, 1));  // there by half time
  // At 0.5 s the curve has already reached 1, so the object is at the full 4, where a linear ease
  // would give 2.
  Tweener::MoveTo(cell, {4, 0, 0}, {.duration = 1.0f, .curve = curve});
  step(2);
  EXPECT_FLOAT_EQ(t->localPosition.x, 4.0f);
}

TEST_F(TweenFixture, DelayWaitsAndTakesItsStartWhenItBegins) {
  // The delay ends after two quarters. The third is half of the 0.5 s duration, and starting from
  // the 2 set below it gives 2 + (4 - 2) / 2 = 3. A start taken at the time of this call would
  // give 2.
  Tweener::MoveTo(cell, {4, 0, 0}, {.duration = 0.5f, .ease = Ease::Linear, .delay = 0.5f});
  step(1);
  t->localPosition = {2, 0, 0};  // moved by someone else while it waits
  step(1);
  EXPECT_FLOAT_EQ(t->localPosition.x, 2.0f);
  step(1);
  EXPECT_FLOAT_EQ(t->localPosition.x, 3.0f);
}

TEST_F(TweenFixture, CallbackMayChainTheNextTween) {
  Tweener::MoveTo(cell, {1, 0, 0}, {.duration = 0.25f, .onComplete = [this] {
                                      Tweener::MoveTo(cell, {1, 1, 0}, {.duration = 0.25f});
                                    }});
  step(1);
  // The finished tween is gone and the chained one is counted. It must not be advanced in the
  // frame that started it, because its 0.25 s would then be used up at once.
  EXPECT_EQ(Tweener::Count(cell), 1);
  step(1);
  EXPECT_EQ(t->localPosition, Vector3(1, 1, 0));
}

TEST_F(TweenFixture, ValueCallbackMayStartAndStopTweensOnItsOwnObject) {
  int calls = 0;
  Tweener::MoveTo(cell, {4, 0, 0}, {.duration = 1.0f});
  // The first call swaps the move and adds a scale tween. The second does the same and then stops
  // everything, including the tween that is making the call, so the count stays at 2 although four
  // frames run.
  Tweener::ValueTo(cell, 0, 1, {.duration = 1.0f}, [&](float) {
    ++calls;
    // Both change the list of running tweens while a frame walks it.
    Tweener::MoveTo(cell, {0, 4, 0}, {.duration = 1.0f});
    Tweener::ScaleTo(cell, {2, 2, 2}, {.duration = 1.0f});
    if (calls == 2) Tweener::Stop(cell);
  });
  step(4);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Tweener::Count(cell), 0);
}

TEST_F(TweenFixture, FollowCoversMostOfTheWayInItsTimeAtAnyFrameRate) {
  GameObject* other = engine.scene.CreateObject("other");
  Tweener::MoveTo(cell, {0, 9, 0}, {.duration = 5.0f});
  // Both objects follow for half a second, one in four steps and one in two. What remains of the
  // way shrinks by e^-0.75 per step here and by e^-1.5 per step below, so both end with e^-3 of it
  // left: 10 * (1 - e^-3) is about 9.502. A fixed share per call would make the result depend on
  // the frame rate.
  for (int i = 0; i < 4; ++i) {
    // The frame runs before the follow call so that the call uses the length of this frame.
    engine.runFrame(0.125f);
    Tweener::MoveUpdate(cell, {10, 0, 0}, 0.5f);
  }
  for (int i = 0; i < 2; ++i) {
    engine.runFrame(0.25f);
    Tweener::MoveUpdate(other, {10, 0, 0}, 0.5f);
  }
  EXPECT_NEAR(t->localPosition.x, 9.502f, 0.01f);
  EXPECT_NEAR(other->transform()->localPosition.x, 9.502f, 0.01f);
  EXPECT_EQ(Tweener::Count(cell), 0) << "the follow form stops a running move";
}

// The follow forms read the clock they are given: at half speed a scaled follow covers the
// way of half the time, an unscaled one the way of all of it. Half a second real time with
// time 0.5: 1 - e^-1.5 of the way on the scaled clock, 1 - e^-3 on the unscaled one.
TEST_F(TweenFixture, FollowFormsRunOnTheClockTheyAreGiven) {
  // Pairs a follow call with a reading of its progress from 0 to 1, so that one loop can check all
  // three kinds against the same numbers. The scale reading takes off 1 because scale runs from 1
  // to 11.
  struct Form {
    const char* name;
    std::function<void(TweenClock)> call;
    std::function<float()> fraction;  // of the way covered so far
  };
  const Form forms[] = {
      {"move",
       [&](TweenClock c) {
         Tweener::MoveUpdate(cell, {10, 0, 0}, 0.5f, c);
       },
       [&] { return t->localPosition.x / 10; }},
      {"rotate",
       [&](TweenClock c) {
         Tweener::RotateUpdate(cell, {0, 0, 90}, 0.5f, c);
       },
       [&] { return t->localRotation.eulerAngles().z / 90; }},
      {"scale",
       [&](TweenClock c) {
         Tweener::ScaleUpdate(cell, {11, 11, 11}, 0.5f, c);
       },
       [&] { return (t->localScale.x - 1) / 10; }},
  };
  const float scaled = 1 - std::exp(-1.5f), unscaled = 1 - std::exp(-3.0f);
  for (const Form& f : forms) {
    for (TweenClock clock : {TweenClock::Scaled, TweenClock::Unscaled}) {
      SCOPED_TRACE(std::string(f.name) + (clock == TweenClock::Scaled ? " scaled" : " unscaled"));
      // Follow calls continue from the current pose, so it is put back before each clock is tried.
      t->localPosition = Vector3::zero();
      t->localRotation = Quaternion::identity();
      t->localScale = Vector3::one();
      engine.clock.timeScale = 0.5f;
      // Four frames of 0.125 s are 0.5 s unscaled and 0.25 s at half speed. The expected shares
      // are about 0.950 and 0.777, far enough apart for the tolerance to tell the clocks apart.
      for (int i = 0; i < 4; ++i) {
        engine.runFrame(0.125f);
        f.call(clock);
      }
      engine.clock.timeScale = 1.0f;
      EXPECT_NEAR(f.fraction(), clock == TweenClock::Scaled ? scaled : unscaled, 0.002f);
    }
  }
}

TEST_F(TweenFixture, DestroyedObjectTakesItsTweensWithIt) {
  int done = 0;
  Tweener::MoveTo(cell, {1, 0, 0}, {.duration = 1.0f, .onComplete = [&] { ++done; }});
  engine.scene.Destroy(cell);
  // Two seconds are twice the duration, so a tween that outlived its object would have completed
  // and raised done.
  step(8);
  EXPECT_EQ(done, 0);
  // Starting a tween on a null object must simply return.
  Tweener::MoveTo(nullptr, {1, 0, 0}, {});
}

// An ease and its value at half progress, the point where the shapes differ most plainly; the ends
// are the same for the whole table.
struct EaseCase {
  Ease ease;
  float half;
};

class Eases : public testing::TestWithParam<EaseCase> {};

TEST_P(Eases, RunFromZeroToOne) {
  const EaseCase& c = GetParam();
  EXPECT_FLOAT_EQ(applyEase(c.ease, 0.0f), 0.0f);
  EXPECT_NEAR(applyEase(c.ease, 1.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(applyEase(c.ease, 0.5f), c.half, 1e-5f);
  EXPECT_NEAR(applyEase(c.ease, 2.0f), 1.0f, 1e-6f) << "progress past the end is clamped";
}

// Some of the values: InCubic is 0.5 cubed, 0.125, and OutCubic mirrors it as 1 - 0.125. InSine is
// 1 - cos 45°, about 0.293. OutBack is above 1 because it overshoots the target before settling,
// so results must not be clamped to 1, only the progress going in.
INSTANTIATE_TEST_SUITE_P(All, Eases,
                         testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::InQuad, 0.25f},
                                         EaseCase{Ease::OutQuad, 0.75f}, EaseCase{Ease::InOutQuad, 0.5f},
                                         EaseCase{Ease::InCubic, 0.125f}, EaseCase{Ease::OutCubic, 0.875f},
                                         EaseCase{Ease::InOutCubic, 0.5f}, EaseCase{Ease::InSine, 0.2928932f},
                                         EaseCase{Ease::OutSine, 0.7071068f}, EaseCase{Ease::InOutSine, 0.5f},
                                         EaseCase{Ease::OutBack, 1.0876975f}));

TEST(EaseNames, KnownAndUnknown) {
  EXPECT_EQ(easeFromName("outBack"), Ease::OutBack);
  // An unknown name gives an empty optional, which leaves the choice of a fallback to the caller.
  EXPECT_EQ(easeFromName("bounce"), std::nullopt);
}

}  // namespace
}  // namespace engine
