#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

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

// Many delayed calls at random times, some at the same time, from owners of which some
// cancel and some are destroyed, and calls that add more: they run in the order of their
// time and then of their adding, each once, never after a cancel or the owner's end, and
// IsInvoking tells whether an owner still has one waiting.
TEST(Invoke, ManyDelayedCallsRunInTimeThenAddingOrder) {
  Engine eng;
  Random rng(11);
  std::vector<Owner*> owners;
  for (int i = 0; i < 8; ++i) owners.push_back(eng.scene.CreateObject("o")->AddComponent<Owner>());
  struct Call {
    int id;
    size_t owner;
    double at;
    bool live = true;  // not cancelled, owner not destroyed
    bool ran = false;
  };
  std::vector<Call> calls;
  std::vector<int> order;
  auto add = [&](auto& self, size_t owner, float seconds) -> void {
    const int id = static_cast<int>(calls.size());
    calls.push_back({id, owner, eng.clock.time() + seconds});
    owners[owner]->Invoke(
        [&, id, self] {
          calls[static_cast<size_t>(id)].ran = true;
          order.push_back(id);
          if (id % 5 == 0) self(self, static_cast<size_t>(id) % 4, 0.1f * static_cast<float>(1 + id % 3));
        },
        seconds);
  };
  for (int i = 0; i < 400; ++i)
    add(add, static_cast<size_t>(rng.Index(8)), 0.1f * static_cast<float>(rng.Index(30)));
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE(frame);
    if (frame == 5) {
      owners[1]->CancelInvoke();
      for (Call& c : calls)
        if (c.owner == 1 && !c.ran) c.live = false;
    }
    const size_t before = order.size();
    eng.runFrame(0.1f);
    // The calls due by now that had not run, in (time, adding) order, and none other; calls
    // added by calls are due a frame later at the soonest.
    std::vector<int> want;
    for (const Call& c : calls)
      if (c.live && c.at <= eng.clock.time() &&
          std::find(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(before), c.id) ==
              order.begin() + static_cast<std::ptrdiff_t>(before))
        want.push_back(c.id);
    std::stable_sort(want.begin(), want.end(),
                     [&](int a, int b) { return calls[static_cast<size_t>(a)].at < calls[static_cast<size_t>(b)].at; });
    const std::vector<int> got(order.begin() + static_cast<std::ptrdiff_t>(before), order.end());
    ASSERT_EQ(got, want);
    for (size_t o = 0; o < owners.size(); ++o) {
      if (o == 6 && frame > 9) continue;
      const bool waiting =
          std::any_of(calls.begin(), calls.end(), [&](const Call& c) { return c.owner == o && c.live && !c.ran; });
      EXPECT_EQ(owners[o]->IsInvoking(), waiting) << "owner " << o;
    }
    if (frame == 9) {
      // Gone at the end of a frame that runs nothing new.
      eng.scene.Destroy(owners[6]->gameObject());
      eng.runFrame(0.0f);
      for (Call& c : calls)
        if (c.owner == 6 && !c.ran) c.live = false;
    }
  }
  EXPECT_GT(order.size(), 300u);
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
