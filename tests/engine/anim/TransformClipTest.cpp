/*
 * Samples a JSON clip onto a small tree of objects and checks the transforms it writes. Each curve
 * names a node by its path below the sampled root and one axis of position, rotation or scale.
 * Sampling writes the animated axes, leaves the others as they were and returns how many paths it
 * could not find. The remaining tests cover the default length, the trip to JSON text and back,
 * rejected input and loading from a file.
 */
#include "engine/anim/TransformClip.h"

#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The hand moves 0 -> 2 along x, turns 0 -> 90 about z and doubles its x scale over one
// second; y is held at 1; z is not animated.
const char* kWave = R"({"loop": false, "curves": [
  {"path": "arm/hand", "property": "localPosition.x",
   "curve": {"keys": [{"time": 0, "value": 0, "outTangent": 2}, {"time": 1, "value": 2, "inTangent": 2}]}},
  {"path": "arm/hand", "property": "localPosition.y", "curve": {"keys": [{"time": 0, "value": 1}]}},
  {"path": "arm/hand", "property": "localEulerAngles.z",
   "curve": {"keys": [{"time": 0, "value": 0, "outTangent": 90}, {"time": 1, "value": 90, "inTangent": 90}]}},
  {"path": "arm/hand", "property": "localScale.x",
   "curve": {"keys": [{"time": 0, "value": 1, "outTangent": 1}, {"time": 1, "value": 2, "inTangent": 1}]}}]})";

// The tree is root, arm, hand, so the path "arm/hand" starts below root and does not include it.
// The clip is parsed during construction, where no assertion is made, so tests check the pointer
// themselves.
class ClipFixture : public testing::Test {
 protected:
  Engine engine;
  GameObject* root = engine.scene.CreateObject("root");
  GameObject* arm = engine.scene.CreateObject("arm", root);
  GameObject* hand = engine.scene.CreateObject("hand", arm);
  std::shared_ptr<TransformClip> clip = TransformClip::fromJson(Json::parse(kWave));
};

// Expected hand pose at one time: x position, degrees about z, and x scale.
struct SampleCase {
  float time;
  float x;
  float angle;
  float scaleX;
};

class ClipAtTime : public ClipFixture, public testing::WithParamInterface<SampleCase> {};

TEST_P(ClipAtTime, MovesTheChildAlongItsPath) {
  const SampleCase& c = GetParam();
  ASSERT_TRUE(clip);
  // The 9s must be overwritten by the x and y curves, while the 5 on z must survive because no
  // curve drives it.
  hand->transform()->localPosition = {9, 9, 5};
  EXPECT_EQ(clip->SampleAnimation(root, c.time), 0);
  Transform* t = hand->transform();
  EXPECT_NEAR(t->localPosition.x, c.x, 1e-5f);
  EXPECT_FLOAT_EQ(t->localPosition.y, 1.0f);
  EXPECT_FLOAT_EQ(t->localPosition.z, 5.0f) << "an axis without a curve keeps its value";
  // Comparing the angle between two rotations avoids depending on the sign of the quaternion, as q
  // and -q are the same rotation.
  EXPECT_NEAR(Quaternion::Angle(t->localRotation, Quaternion::Euler(0, 0, c.angle)), 0.0f, 0.05f);
  EXPECT_NEAR(t->localScale.x, c.scaleX, 1e-5f);
  EXPECT_FLOAT_EQ(t->localScale.y, 1.0f);
  EXPECT_EQ(arm->transform()->localPosition, Vector3::zero()) << "only the named node moves";
}

// At 0.25 s, x is 2 * 0.25 = 0.5, the angle 90 * 0.25 = 22.5 and the scale 1 + 0.25 = 1.25. At 3 s
// the clip is past its end and, not looping, holds the last keys.
INSTANTIATE_TEST_SUITE_P(Times, ClipAtTime,
                         testing::Values(SampleCase{0.0f, 0.0f, 0.0f, 1.0f},
                                         SampleCase{0.25f, 0.5f, 22.5f, 1.25f},
                                         SampleCase{0.75f, 1.5f, 67.5f, 1.75f},
                                         SampleCase{3.0f, 2.0f, 90.0f, 2.0f}));

TEST_F(ClipFixture, LengthDefaultsToTheLastKey) {
  ASSERT_TRUE(clip);
  // kWave gives no "length", so the value 1 comes from its latest key.
  EXPECT_FLOAT_EQ(clip->length, 1.0f);
  EXPECT_FALSE(clip->loop);
}

TEST_F(ClipFixture, MissingPathsAreCountedAndTheRestStillApplies) {
  // An empty path means the sampled root itself. "leg" does not exist in the tree, so it is the
  // one path reported missing below.
  clip->SetCurve("", TransformProperty::PositionZ, AnimationCurve::Constant(0, 1, 7));
  clip->SetCurve("leg", TransformProperty::PositionZ, AnimationCurve::Constant(0, 1, 7));
  EXPECT_EQ(clip->SampleAnimation(root, 1.0f), 1);
  EXPECT_FLOAT_EQ(root->transform()->localPosition.z, 7.0f);
  EXPECT_FLOAT_EQ(hand->transform()->localPosition.x, 2.0f);
  // Without a root nothing can be found. The clip now has six curves but three distinct paths,
  // "arm/hand", "" and "leg", so the count is per path and not per curve.
  EXPECT_EQ(clip->SampleAnimation(nullptr, 1.0f), 3);
}

TEST_F(ClipFixture, JsonRoundTripSamplesTheSame) {
  // Going through text also proves that what toJson writes is accepted by the parser. Sampling
  // between the keys, at 0.25 s, depends on the tangents having survived too.
  auto back = TransformClip::fromJson(Json::parse(clip->toJson().dump()));
  ASSERT_TRUE(back);
  back->SampleAnimation(root, 0.25f);
  EXPECT_NEAR(hand->transform()->localPosition.x, 0.5f, 1e-5f);
  EXPECT_NEAR(hand->transform()->localScale.x, 1.25f, 1e-5f);
}

TEST(TransformClipJson, RejectsBadClipsWithAReason) {
  // In order: no curves member, an unknown property, an axis that does not exist, a missing curve,
  // a key without a value, and a negative length.
  const char* bad[] = {
      R"({})",
      R"({"curves": [{"property": "position.x", "curve": {"keys": []}}]})",
      R"({"curves": [{"property": "localScale.w", "curve": {"keys": []}}]})",
      R"({"curves": [{"property": "localScale.x"}]})",
      R"({"curves": [{"property": "localScale.x", "curve": {"keys": [{"time": 0}]}}]})",
      R"({"length": -1, "curves": []})",
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(TransformClip::fromJson(Json::parse(text), &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(TransformClipFile, LoadsByPathWithItsName) {
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("engine_clip_" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "map");
  std::ofstream(root / "map" / "Wave.json") << kWave;
  {
    Resources resources(root);
    // The file is Wave.json but the request says "wave": the lookup ignores case, and the clip's
    // name comes out in lower case rather than with the file's spelling.
    auto clip = resources.load<TransformClip>("map/wave");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "wave");
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine
