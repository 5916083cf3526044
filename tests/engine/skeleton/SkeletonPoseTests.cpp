// Skeleton poses: world transforms, track blending, code-driven bones and skins.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {
namespace {

std::shared_ptr<SkeletonData> Parse(const char* text) {
  std::string error;
  auto data = SkeletonData::FromJson(Json::parse(text), nullptr, nullptr, &error);
  EXPECT_TRUE(data) << error;
  return data;
}

TEST(SkeletonPose, ThreeBoneChainWorldValuesMatchHandComputedOnes) {
  // root turned 90 degrees and stretched 2x along its own x; arm turned back by -90.
  auto data = Parse(R"({"bones": [
      {"name": "root", "x": 1, "rotation": 90, "scaleX": 2},
      {"name": "arm", "parent": "root", "x": 1, "rotation": -90},
      {"name": "hand", "parent": "arm", "x": 1, "y": 0.5}]})");
  Skeleton skeleton(data);
  struct Case {
    const char* bone;
    float x, y, rotation;
  } cases[] = {
      {"root", 1, 0, 90},  // at its own offset
      {"arm", 1, 2, 0},    // root's x axis is (0, 2): one unit along it is two up
      {"hand", 2, 3, 0},   // arm's axes are (1, 0) and (0, 2): y 0.5 becomes 1 up
  };
  // Facing left is a negative x scale: x mirrors and every x axis turns to 180 - r.
  for (float facing : {1.0f, -1.0f}) {
    skeleton.scaleX = facing;
    skeleton.UpdateWorldTransform();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.bone) + (facing < 0 ? " facing left" : ""));
      Bone* b = skeleton.FindBone(c.bone);
      ASSERT_TRUE(b);
      EXPECT_NEAR(b->worldX, c.x * facing, 1e-5f);
      EXPECT_NEAR(b->worldY, c.y, 1e-5f);
      const float rotation = facing < 0 ? 180 - c.rotation : c.rotation;
      EXPECT_NEAR(std::remainder(b->worldRotationX() - rotation, 360.0f), 0.0f, 1e-4f);
    }
    EXPECT_NEAR(skeleton.FindBone("hand")->LocalToWorld({0, 1}).y, 5.0f, 1e-5f);  // y axis scaled by 2
  }
}

// Every angle off the axes and unequal scales, so each world basis has four different
// entries: a basis read by rows instead of columns moves every bone. Values worked out by
// hand from rotation-times-scale products down the chain.
TEST(SkeletonPose, OffAxisChainWorldBasesAndPositionsMatchHandComputedOnes) {
  auto data = Parse(R"({"bones": [
      {"name": "root", "x": 1, "rotation": 30, "scaleX": 2},
      {"name": "arm", "parent": "root", "x": 1, "y": 0.5, "rotation": 60, "scaleY": 0.5},
      {"name": "hand", "parent": "arm", "x": 0.5, "y": 1, "rotation": -45}]})");
  Skeleton skeleton(data);
  skeleton.UpdateWorldTransform();
  struct Case {
    const char* bone;
    float a, b, c, d;  // columns: the bone's x axis (a, c) and y axis (b, d) in the world
    float x, y;
  } cases[] = {
      {"root", 1.732051f, -0.5f, 1.0f, 0.866025f, 1.0f, 0.0f},
      {"arm", 0.433013f, -0.875f, 1.25f, -0.216506f, 2.482051f, 1.433013f},
      {"hand", 0.924905f, -0.312532f, 1.036977f, 0.730790f, 1.823557f, 1.841506f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bone);
    const Bone* b = skeleton.FindBone(c.bone);
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->a, c.a, 1e-5f);
    EXPECT_NEAR(b->b, c.b, 1e-5f);
    EXPECT_NEAR(b->c, c.c, 1e-5f);
    EXPECT_NEAR(b->d, c.d, 1e-5f);
    EXPECT_NEAR(b->worldX, c.x, 1e-5f);
    EXPECT_NEAR(b->worldY, c.y, 1e-5f);
  }
  Vector2 p = skeleton.FindBone("hand")->LocalToWorld({1, 2});
  EXPECT_NEAR(p.x, 2.123397f, 1e-5f);
  EXPECT_NEAR(p.y, 4.340064f, 1e-5f);
}

const char* kRig = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "rotation": 5},
            {"name": "leg", "parent": "root"}, {"name": "head", "parent": "root", "y": 2},
            {"name": "control", "parent": "root"}],
  "animations": {
    "walk": {"duration": 1, "bones": {"arm": {"rotate": [{"time": 0, "angle": 10}]},
                                      "leg": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 40}]}}},
    "wave": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 45}]}}},
    "nod": {"bones": {"head": {"translate": [{"time": 0, "x": 0, "y": -1}]}}},
    "steer": {"bones": {"control": {"translate": [{"time": 0, "x": 3, "y": 0}]}}}
  }})";

class TrackFixture : public ::testing::Test {
 protected:
  TrackFixture() : data(Parse(kRig)), skeleton(data), state(data) {}
  void Step(float dt) {
    state.Update(dt);
    state.Apply(skeleton);
    skeleton.UpdateWorldTransform();
  }
  float Rotation(const char* bone) { return skeleton.FindBone(bone)->rotation; }

  std::shared_ptr<SkeletonData> data;
  Skeleton skeleton;
  AnimationState state;
};

TEST_F(TrackFixture, OverlayReplacesOnlyWhatItKeysAndClearingItHandsBack) {
  ASSERT_TRUE(state.SetAnimation(0, "walk", true));
  ASSERT_TRUE(state.SetAnimation(1, "wave", true));
  ASSERT_TRUE(state.SetAnimation(2, "nod", true));
  Step(0.5f);
  EXPECT_FLOAT_EQ(Rotation("arm"), 5 + 45);  // the overlay's, over setup
  EXPECT_FLOAT_EQ(Rotation("leg"), 20);      // track 0's, halfway through its key pair
  EXPECT_FLOAT_EQ(skeleton.FindBone("head")->y, 1);

  state.ClearTrack(1);
  state.ClearTrack(2);
  Step(0.0f);
  EXPECT_FLOAT_EQ(Rotation("arm"), 5 + 10);          // back to track 0
  EXPECT_FLOAT_EQ(skeleton.FindBone("head")->y, 2);  // nobody keys it now: setup
  EXPECT_EQ(state.clipName(1), "");
  EXPECT_EQ(state.clipName(0), "walk");
}

TEST_F(TrackFixture, CodeSetBoneSurvivesApplyUntilAClipKeysIt) {
  state.SetAnimation(0, "walk", true);
  Bone* control = skeleton.FindBone("control");
  control->x = 1.5f;
  control->y = -0.25f;
  Step(0.25f);
  Step(0.25f);
  EXPECT_FLOAT_EQ(control->x, 1.5f);
  EXPECT_FLOAT_EQ(control->worldY, -0.25f);

  state.SetAnimation(1, "steer", false);
  Step(0.25f);
  EXPECT_FLOAT_EQ(control->x, 3.0f);  // keyed: the clip wins
}

TEST_F(TrackFixture, UnknownClipOrTrackLeavesTheTrackAsItWas) {
  state.SetAnimation(0, "walk", true);
  Step(0.25f);
  EXPECT_FALSE(state.SetAnimation(0, "fly", false));
  EXPECT_FALSE(state.SetAnimation(4, "wave", false));
  EXPECT_FALSE(state.SetAnimation(-1, "wave", false));
  EXPECT_EQ(state.clipName(0), "walk");
  EXPECT_FLOAT_EQ(state.current(0)->trackTime, 0.25f);
  EXPECT_EQ(state.current(4), nullptr);
  EXPECT_TRUE(state.isComplete(3));  // empty tracks count as done
}

TEST_F(TrackFixture, NonLoopingClipCompletesAtItsLengthAndHoldsItsLastPose) {
  state.SetAnimation(0, "walk", false);
  int completes = 0;
  state.AddListener([&](const StateEvent& e) { completes += e.type == StateEvent::Type::Complete; });
  struct Step_ {
    float dt;
    bool complete;
    float leg;
  } steps[] = {{0.5f, false, 20}, {0.25f, false, 30}, {0.25f, true, 40}, {1.0f, true, 40}};
  for (const auto& s : steps) {
    Step(s.dt);
    state.DispatchEvents();
    EXPECT_EQ(state.isComplete(0), s.complete) << state.current(0)->trackTime;
    EXPECT_FLOAT_EQ(Rotation("leg"), s.leg);
  }
  EXPECT_EQ(completes, 1);
}

TEST_F(TrackFixture, LoopCompletesFromTheEndOfItsFirstPassOn) {
  state.SetAnimation(0, "walk", true);
  int completes = 0;
  state.AddListener([&](const StateEvent& e) { completes += e.type == StateEvent::Type::Complete; });
  Step(0.75f);
  EXPECT_FALSE(state.isComplete(0));
  Step(0.25f);
  EXPECT_TRUE(state.isComplete(0));
  EXPECT_FLOAT_EQ(Rotation("leg"), 0);  // wrapped to the first pose
  Step(0.5f);
  EXPECT_TRUE(state.isComplete(0));
  EXPECT_FLOAT_EQ(Rotation("leg"), 20);
  Step(0.5f);
  state.DispatchEvents();
  EXPECT_EQ(completes, 2);  // one per finished pass
}

TEST(SkeletonCurves, LinearSteppedAndBezierKeysEaseAsNamed) {
  auto data = Parse(R"({"bones": [{"name": "a"}, {"name": "b"}, {"name": "c"}, {"name": "d"}],
    "animations": {"ease": {"bones": {
      "a": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 100}]},
      "b": {"rotate": [{"time": 0, "angle": 0, "curve": "stepped"}, {"time": 1, "angle": 100}]},
      "c": {"rotate": [{"time": 0, "angle": 0, "curve": [0.5, 0, 0.5, 1]}, {"time": 1, "angle": 100}]},
      "d": {"rotate": [{"time": 0, "angle": 0, "curve": [0.25, 0.1, 0.25, 1]}, {"time": 1, "angle": 100}]}}}}})");
  Skeleton skeleton(data);
  AnimationState state(data);
  state.SetAnimation(0, "ease", false);
  // c and d: y of the cubic bezier at the parameter whose x is the time, worked out apart.
  struct Case {
    float t, a, b, c, d;
  } cases[] = {
      {0.25f, 25, 0, 10.5893f, 40.8511f},  // the S-curve is slow at the start, the ease-out fast
      {0.5f, 50, 0, 50, 80.2403f},
      {0.75f, 75, 0, 89.4107f, 96.0459f},
      {1.0f, 100, 100, 100, 100},  // the stepped key lets go at the next key
  };
  float t = 0;
  for (const Case& c : cases) {
    state.Update(c.t - t);
    t = c.t;
    state.Apply(skeleton);
    EXPECT_FLOAT_EQ(skeleton.bones()[0].rotation, c.a) << c.t;
    EXPECT_FLOAT_EQ(skeleton.bones()[1].rotation, c.b) << c.t;
    EXPECT_NEAR(skeleton.bones()[2].rotation, c.c, 0.01f) << c.t;
    EXPECT_NEAR(skeleton.bones()[3].rotation, c.d, 0.01f) << c.t;
  }
}

TEST(SkeletonData, MalformedFilesFailWithAReason) {
  const char* cases[] = {
      R"({"bones": [{"name": "child", "parent": "root"}, {"name": "root"}]})",  // parent after child
      R"({"bones": [{"name": "a"}, {"name": "a"}]})",
      R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "nope"}]})",
      R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"angle": 1}]}}}}})",
      R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 0, "curve": "wobbly"}]}}}}})",
      R"({"bones": []})",
  };
  for (const char* text : cases) {
    std::string error;
    EXPECT_FALSE(SkeletonData::FromJson(Json::parse(text), nullptr, nullptr, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace engine
