// Animation events: which keys fire when, and listeners that tear their owner down.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {
namespace {

const char* kEvents = R"({
  "bones": [{"name": "root"}],
  "events": {"start": {}, "step": {"int": 7}, "end": {"string": "bye"}},
  "animations": {"loop": {"duration": 1, "events": [
      {"time": 1, "name": "end"}, {"time": 0, "name": "start"}, {"time": 0.25, "name": "step"}]}}})";

std::shared_ptr<SkeletonData> Data() {
  std::string error;
  auto d = SkeletonData::FromJson(Json::parse(kEvents), nullptr, nullptr, &error);
  EXPECT_TRUE(d) << error;
  return d;
}

TEST(SkeletonEvents, KeysFireInLastToNowAcrossALoopWrap) {
  auto data = Data();
  Skeleton skeleton(data);
  AnimationState state(data);
  std::vector<std::string> heard;
  state.AddListener([&](const StateEvent& e) {
    heard.push_back(e.type == StateEvent::Type::Complete ? "complete" : e.name());
  });
  state.SetAnimation(0, "loop", true);
  struct Step {
    float dt;
    std::vector<std::string> expected;
  } steps[] = {
      {0.0f, {"start"}},                             // the first apply includes time 0
      {0.25f, {"step"}},                             // (0, 0.25]: the key at its right end
      {0.5f, {}},                                    // (0.25, 0.75]
      {0.5f, {"end", "complete", "start", "step"}},  // (0.75, 1.25]: across the wrap
      {0.0f, {}},                                    // an empty interval fires nothing
      {0.75f, {"end", "complete", "start"}},         // (1.25, 2.0]: 2.0 is the next start
  };
  for (const Step& s : steps) {
    heard.clear();
    state.Update(s.dt);
    state.Apply(skeleton);
    EXPECT_TRUE(state.DispatchEvents());
    EXPECT_EQ(heard, s.expected) << "after " << state.current(0)->trackTime;
  }
}

// A loop's pass p starts at track time p x d; where p x d rounds below the true product, the
// start of that pass must still be heard (a footstep at time 0 of a run loop).
TEST(SkeletonEvents, LoopKeyAtTimeZeroFiresOncePerPassWhenAPassStartRoundsDown) {
  struct Case {
    float duration;
    int passes;  // reached by one step of exactly passes x duration
  } cases[] = {{0.22f, 3}, {0.11f, 6}, {0.86f, 3}, {0.25f, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    std::string error;
    Json json = Json::parse(R"({"bones": [{"name": "root"}], "events": {"step": {}},
        "animations": {"run": {"events": [{"time": 0, "name": "step"}]}}})");
    json["animations"]["run"]["duration"] = c.duration;
    auto data = SkeletonData::FromJson(json, nullptr, nullptr, &error);
    ASSERT_TRUE(data) << error;
    Skeleton skeleton(data);
    AnimationState state(data);
    int steps = 0, completes = 0;
    state.AddListener(
        [&](const StateEvent& e) { (e.type == StateEvent::Type::Complete ? completes : steps)++; });
    state.SetAnimation(0, "run", true);
    for (float dt : {static_cast<float>(c.passes) * c.duration, 0.01f}) {
      state.Update(dt);
      state.Apply(skeleton);
      state.DispatchEvents();
    }
    EXPECT_EQ(steps, c.passes + 1);  // passes 0 .. passes have started
    EXPECT_EQ(completes, c.passes);
  }
}

TEST(SkeletonEvents, EventCarriesKeyValuesOverTheEventDefaults) {
  auto data = Data();
  Skeleton skeleton(data);
  AnimationState state(data);
  std::vector<StateEvent> heard;
  state.AddListener([&](const StateEvent& e) { heard.push_back(e); });
  state.SetAnimation(2, "loop", false);
  state.Update(1.0f);
  state.Apply(skeleton);
  state.DispatchEvents();
  ASSERT_EQ(heard.size(), 4u);  // start, step, end, complete
  EXPECT_EQ(heard[1].intValue, 7);
  EXPECT_EQ(heard[2].stringValue, "bye");
  EXPECT_EQ(heard[2].track, 2);
  EXPECT_EQ(heard[3].clip, "loop");
}

TEST(SkeletonEvents, ZeroLengthLoopFiresOnceAndNeverSpins) {
  std::string error;
  auto data = SkeletonData::FromJson(Json::parse(R"({"bones": [{"name": "root"}], "events": {"ping": {}},
      "animations": {"blink": {"events": [{"time": 0, "name": "ping"}]}}})"),
                                     nullptr, nullptr, &error);
  ASSERT_TRUE(data) << error;
  Skeleton skeleton(data);
  AnimationState state(data);
  int pings = 0, completes = 0;
  state.AddListener(
      [&](const StateEvent& e) { (e.type == StateEvent::Type::Complete ? completes : pings)++; });
  state.SetAnimation(0, "blink", true);
  for (int i = 0; i < 3; ++i) {
    state.Update(0.25f);
    state.Apply(skeleton);
    state.DispatchEvents();
  }
  EXPECT_EQ(pings, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(state.isComplete(0));
}

TEST(SkeletonEvents, TinyLoopIsHeardCompletingAndStaysBounded) {
  std::string error;
  auto data = SkeletonData::FromJson(Json::parse(R"({"bones": [{"name": "root"}], "events": {"ping": {}},
      "animations": {"flicker": {"duration": 1e-30, "events": [{"time": 0, "name": "ping"}]}}})"),
                                     nullptr, nullptr, &error);
  ASSERT_TRUE(data) << error;
  Skeleton skeleton(data);
  AnimationState state(data);
  int pings = 0, completes = 0;
  state.AddListener(
      [&](const StateEvent& e) { (e.type == StateEvent::Type::Complete ? completes : pings)++; });
  state.SetAnimation(0, "flicker", true);
  for (int i = 0; i < 2; ++i) {
    state.Update(0.25f);  // some 10^29 passes a step
    state.Apply(skeleton);
    state.DispatchEvents();
  }
  EXPECT_TRUE(state.isComplete(0));
  EXPECT_GE(completes, 1);  // what isComplete says is also heard
  EXPECT_GE(pings, 1);
  EXPECT_LE(pings + completes, 4 * 64);  // capped per apply, not one per pass
}

TEST(SkeletonEvents, ListenerMayClearItsTrackWhenTheClipCompletes) {
  auto data = Data();
  Skeleton skeleton(data);
  AnimationState state(data);
  state.AddListener([&](const StateEvent& e) {
    if (e.type == StateEvent::Type::Complete) state.ClearTrack(e.track);  // the player's overlay rule
  });
  state.SetAnimation(1, "loop", false);
  state.Update(1.5f);
  state.Apply(skeleton);
  EXPECT_TRUE(state.DispatchEvents());
  EXPECT_EQ(state.current(1), nullptr);
  EXPECT_EQ(state.clipName(1), "");
}

// A listener that replaces or clears a track hears nothing more of the clip it replaced from
// the same advance: its later keys and its completion belong to a clip no longer playing. The
// other listeners of the event it acted on still hear that event, and other tracks go on.
TEST(SkeletonEvents, EventsOfAReplacedClipStillQueuedAreDropped) {
  struct Case {
    const char* what;
    std::function<void(AnimationState&)> act;  // on hearing "start" of track 0
    std::vector<std::string> heard;  // tracks queue in order, each in clip time
  };
  const Case cases[] = {
      {"nothing done", [](AnimationState&) {},
       {"0 start", "0 step", "0 end", "0 complete", "1 start", "1 step", "1 end", "1 complete"}},
      {"replaced by another play of the clip", [](AnimationState& s) { s.SetAnimation(0, "loop", false); },
       {"0 start", "1 start", "1 step", "1 end", "1 complete"}},
      {"cleared", [](AnimationState& s) { s.ClearTrack(0); },
       {"0 start", "1 start", "1 step", "1 end", "1 complete"}},
      {"another track replaced", [](AnimationState& s) { s.SetAnimation(2, "loop", false); },
       {"0 start", "0 step", "0 end", "0 complete", "1 start", "1 step", "1 end", "1 complete"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto data = Data();
    Skeleton skeleton(data);
    AnimationState state(data);
    std::vector<std::string> heard;
    bool acted = false;
    state.AddListener([&](const StateEvent& e) {
      if (e.track == 0 && e.name() == "start" && !acted) {
        acted = true;
        c.act(state);
      }
    });
    state.AddListener([&](const StateEvent& e) {
      heard.push_back(std::to_string(e.track) + " " +
                      (e.type == StateEvent::Type::Complete ? std::string("complete") : e.name()));
    });
    state.SetAnimation(0, "loop", false);
    state.SetAnimation(1, "loop", false);
    state.Update(1.0f);
    state.Apply(skeleton);
    EXPECT_TRUE(state.DispatchEvents());
    EXPECT_EQ(heard, c.heard);
  }
}

// A skeleton owned by something that a listener frees in the middle of the dispatch.
struct Owner {
  explicit Owner(std::shared_ptr<SkeletonData> d) : skeleton(d), state(d) {}
  Skeleton skeleton;
  AnimationState state;
};

TEST(SkeletonEvents, ListenerThatFreesTheStateStopsTheDispatchCleanly) {
  auto owner = std::make_unique<Owner>(Data());
  int calls = 0;
  owner->state.AddListener([&](const StateEvent&) {
    ++calls;
    owner.reset();  // frees the state this call came from
  });
  owner->state.AddListener([&](const StateEvent&) { ++calls; });  // must not run
  owner->state.SetAnimation(0, "loop", true);
  owner->state.Update(0.5f);
  owner->state.Apply(owner->skeleton);
  AnimationState* state = &owner->state;
  EXPECT_FALSE(state->DispatchEvents());  // the sanitizer tree proves nothing touched it after
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(owner, nullptr);
}

TEST(SkeletonEvents, ListenerThatDestroysTheObjectGetsNoMoreEventsAndTheFrameEndsClean) {
  Engine eng({.resourcesRoot = "resources"});
  GameObject* go = eng.scene.CreateObject("Hero");
  auto* anim = go->AddComponent<SkeletonAnimation>();
  anim->updateMode = SkeletonAnimation::UpdateMode::Manual;
  anim->Initialize(Data());
  anim->state()->SetAnimation(0, "loop", true);
  std::vector<std::string> heard;
  anim->state()->AddListener([&](const StateEvent& e) {
    heard.push_back(e.name());
    eng.scene.Destroy(go);  // the released actor's object goes inside the callback
  });
  Handle<SkeletonAnimation> handle(anim);
  anim->Advance(0.5f);  // start and step are due; only start is delivered
  EXPECT_EQ(heard, std::vector<std::string>{"start"});
  EXPECT_TRUE(handle.gone());
  eng.runFrames(2, 0.125f);  // frees it at the end of the frame
  EXPECT_EQ(eng.scene.roots().size(), 0u);
}

}  // namespace
}  // namespace engine
