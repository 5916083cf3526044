#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

struct Owner : Component {};

Routine Ticker(const Clock& clock, std::vector<double>* times) {
  for (;;) {
    times->push_back(clock.time());
    co_await WaitForSeconds{1.0f};
  }
}

}  // namespace

TEST(Routine, ScaledWaitsResumeOnTimeAndStandStillAtTimeScaleZero) {
  Engine eng;
  auto* owner = eng.scene.CreateObject("o")->AddComponent<Owner>();
  std::vector<double> times;
  owner->StartRoutine(Ticker(eng.clock, &times));
  EXPECT_EQ(times, (std::vector<double>{0.0}));  // ran at once
  eng.runFrames(8, 0.25f);
  EXPECT_EQ(times, (std::vector<double>{0.0, 1.0, 2.0}));
  eng.clock.timeScale = 0;
  eng.runFrames(40, 0.25f);
  EXPECT_EQ(times.size(), 3u);
  eng.clock.timeScale = 1;
  eng.runFrames(4, 0.25f);
  EXPECT_EQ(times, (std::vector<double>{0.0, 1.0, 2.0, 3.0}));
}

TEST(Routine, WaitKindsAndChildren) {
  Engine eng;
  auto* owner = eng.scene.CreateObject("o")->AddComponent<Owner>();
  std::vector<std::string> j;
  eng.scene.addHook(FrameStage::Render, [&] { j.push_back("render"); });
  auto child = [&]() -> Routine {
    j.push_back("child");
    co_await NextFrame{};
    j.push_back("child done");
  };
  auto parent = [&]() -> Routine {
    co_await NextFrame{};
    j.push_back("frame");
    co_await EndOfFrame{};
    j.push_back("end of frame");
    co_await child();
    j.push_back("after child");
    co_await WaitForSecondsRealtime{0.5f};
    j.push_back("realtime");
  };
  owner->StartRoutine(parent());
  eng.clock.timeScale = 0;  // real-time waits ignore the scale
  eng.runFrames(4, 0.25f);
  EXPECT_EQ(j, (std::vector<std::string>{"frame", "render", "end of frame", "child", "child done",
                                         "after child", "render", "render", "realtime", "render"}));
}

TEST(Routine, StopsByHandleAndWithItsOwner) {
  Engine eng;
  GameObject* go = eng.scene.CreateObject("o");
  auto* owner = go->AddComponent<Owner>();
  std::vector<double> a, b;
  RoutineHandle ha = owner->StartRoutine(Ticker(eng.clock, &a));
  RoutineHandle hb = owner->StartRoutine(Ticker(eng.clock, &b));
  EXPECT_TRUE(ha.running());
  ha.Stop();
  EXPECT_FALSE(ha.running());
  eng.runFrames(4, 0.25f);
  EXPECT_EQ(a.size(), 1u);
  EXPECT_EQ(b.size(), 2u);
  eng.scene.Destroy(go);
  eng.runFrames(8, 0.25f);
  EXPECT_EQ(b.size(), 2u);
  EXPECT_FALSE(hb.running());
  hb.Stop();  // safe after the owner is gone
}

TEST(Routine, ARoutineMayDestroyItsOwnerAndStopItself) {
  Engine eng;
  GameObject* go = eng.scene.CreateObject("o");
  auto* owner = go->AddComponent<Owner>();
  int steps = 0;
  auto r = [&]() -> Routine {
    co_await NextFrame{};
    ++steps;
    owner->StopAllRoutines();
    owner->scene().Destroy(owner->gameObject());
    co_await NextFrame{};
    ++steps;
  };
  owner->StartRoutine(r());
  eng.runFrames(3, 0.25f);
  EXPECT_EQ(steps, 1);
}

TEST(Invoke, DelayedCallsRunOnTheScaledClockAndCancel) {
  Engine eng;
  auto* owner = eng.scene.CreateObject("o")->AddComponent<Owner>();
  int calls = 0;
  owner->Invoke([&] { ++calls; }, 0.5f);
  EXPECT_TRUE(owner->IsInvoking());
  eng.runFrame(0.25f);
  EXPECT_EQ(calls, 0);
  eng.runFrame(0.25f);
  EXPECT_EQ(calls, 1);
  owner->Invoke([&] { ++calls; }, 0.25f);
  owner->CancelInvoke();
  eng.runFrames(4, 0.25f);
  EXPECT_EQ(calls, 1);
}

namespace {

// Starts a follow-up routine when the routine that holds it ends, however it ends.
struct Then {
  Component* owner;
  std::vector<int>* log;
  ~Then() {
    owner->StartRoutine([](std::vector<int>* l) -> Routine {
      l->push_back(2);
      co_await NextFrame{};
      l->push_back(3);
    }(log));
  }
};

Routine WithFollowUp(Component* owner, std::vector<int>* log) {
  Then then{owner, log};
  log->push_back(1);
  for (;;) co_await NextFrame{};
}

}  // namespace

TEST(Routine, AStoppedRoutineMayStartAnotherAsItsFrameGoes) {
  Engine eng;
  auto* owner = eng.scene.CreateObject("o")->AddComponent<Owner>();
  for (int i = 0; i < 3; ++i)
    owner->StartRoutine(Routine([]() -> Routine {
      for (;;) co_await NextFrame{};
    }()));
  std::vector<int> log;
  RoutineHandle h = owner->StartRoutine(WithFollowUp(owner, &log));
  eng.runFrame(0.25f);
  owner->StopRoutine(h);
  eng.runFrames(3, 0.25f);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}
