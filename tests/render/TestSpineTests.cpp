// The development looper: track 0 of the object's skeleton plays its clip again whenever the
// track is empty or has played a pass, and otherwise is left alone.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "render/testSpine.h"

namespace {

class Looper : public ::testing::Test {
 protected:
  Looper() : eng({.resourcesRoot = "resources"}) {
    go = eng.scene.CreateObject("skeleton");
    anim = go->AddComponent<engine::SkeletonAnimation>();
    anim->updateMode = engine::SkeletonAnimation::UpdateMode::Manual;  // only the test moves it
    anim->Initialize(eng.resources.load<engine::SkeletonData>("characters/sample/sample"));
    looper = go->AddComponent<testSpine>();
  }
  const engine::TrackEntry* track() { return anim->state()->current(0); }
  float duration(const char* clip) {
    anim->state()->SetAnimation(3, clip, false);
    float d = anim->state()->current(3)->animation->duration;
    anim->state()->ClearTrack(3);
    return d;
  }

  engine::Engine eng;
  engine::GameObject* go = nullptr;
  engine::SkeletonAnimation* anim = nullptr;
  testSpine* looper = nullptr;
};

TEST_F(Looper, PlaysItsClipOnAnEmptyOrFinishedTrackAndLeavesARunningOneAlone) {
  ASSERT_TRUE(anim->valid());
  struct Case {
    const char* name;
    const char* looperClip;
    const char* before;  // track 0 set up so ("" empty)
    bool beforeLoops;
    float played;  // of the clip's duration
    const char* after;
    bool restarted;
  };
  const Case cases[] = {
      {"an empty track takes the clip", "run", "", false, 0.0f, "run", true},
      {"a clip still running stays", "run", "attack", false, 0.5f, "attack", false},
      {"a finished clip makes way", "run", "attack", false, 1.0f, "run", true},
      {"its own loop after a pass starts again", "run", "run", true, 1.2f, "run", true},
      {"its own loop within a pass stays", "run", "run", true, 0.3f, "run", false},
      {"no name does nothing", "", "", false, 0.0f, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    anim->state()->ClearTrack(0);
    uint32_t serial = 0;
    if (*c.before) {
      anim->state()->SetAnimation(0, c.before, c.beforeLoops);
      anim->Advance(duration(c.before) * c.played);
      serial = track()->serial;
    }
    looper->clipName = c.looperClip;
    eng.runFrames(1, 0.1f);
    EXPECT_EQ(anim->state()->clipName(0), c.after);
    if (!*c.after) continue;
    ASSERT_NE(track(), nullptr);
    EXPECT_EQ(track()->serial != serial, c.restarted);
    if (c.restarted) {
      EXPECT_TRUE(track()->loop);
      EXPECT_EQ(track()->trackTime, 0.0f);
    }
  }
}

TEST_F(Looper, WithoutASkeletonNothingHappens) {
  engine::GameObject* bare = eng.scene.CreateObject("bare");
  bare->AddComponent<testSpine>()->clipName = "run";
  eng.runFrames(2, 0.1f);  // no skeleton animation on the object: no crash, nothing to do
}

}  // namespace
