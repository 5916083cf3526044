/*
 * Checks how a keyframe curve is evaluated, edited, built as a straight line, wrapped outside its
 * keys and carried through JSON. A table of constant key lists, times and expected values feeds
 * one parameterized test, which builds a fresh curve for each row. The remaining tests build their
 * own curves, so no state passes between them and their order does not matter. The JSON tests
 * evaluate or compare what was read back, so a field lost or misread on the way shows up as a
 * wrong number or a failed comparison.
 */
#include "engine/anim/AnimationCurve.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace engine {
namespace {

// As a tangent this marks a stepped segment: the left key's value holds until the right key's
// time.
constexpr float kInf = std::numeric_limits<float>::infinity();

struct CurveCase {
  const char* name;
  std::vector<Keyframe> keys;
  float time;
  float expected;
};

class CurveTable : public testing::TestWithParam<CurveCase> {};

TEST_P(CurveTable, Evaluates) {
  const CurveCase& c = GetParam();
  EXPECT_NEAR(AnimationCurve(c.keys).Evaluate(c.time), c.expected, 1e-6f) << c.name;
}

// Each key is time, value, in tangent, out tangent. With flat tangents at both ends the unit
// segment is 3t² - 2t³, so a quarter of the way gives 0.1875 - 0.03125 = 0.15625.
const std::vector<Keyframe> kEase = {{0, 0, 0, 0}, {1, 1, 0, 0}};
const std::vector<Keyframe> kLine = {{0, 0, 1, 1}, {1, 1, 1, 1}};
// The out tangent adds its Hermite weight to the ease: at 0.5 that is 0.5 + 0.125 x 2 = 0.75.
const std::vector<Keyframe> kSteep = {{0, 0, 0, 2}, {1, 1, 0, 0}};
const std::vector<Keyframe> kHill = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}};
// Starts at 2 s and lasts 2 s, so time must be made relative to the segment: 3 s is its middle and
// gives 15.
const std::vector<Keyframe> kWide = {{2, 10, 0, 0}, {4, 20, 0, 0}};
// 2 s long, leaving at slope 4 and arriving at slope -2: at 3 s the Hermite basis gives
// 0.5 x 10 + 0.125 x 2 x 4 + 0.5 x 20 - 0.125 x 2 x -2 = 16.5.
const std::vector<Keyframe> kWideSloped = {{2, 10, 0, 4}, {4, 20, -2, 0}};
const std::vector<Keyframe> kStep = {{0, 3, 0, kInf}, {1, 7, 0, 0}};
// Out of time order on purpose: 1.5 s reads 0.5 only if the keys at 1 s and 2 s end up as
// neighbours.
const std::vector<Keyframe> kShuffled = {{2, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}};

INSTANTIATE_TEST_SUITE_P(
    Keys, CurveTable,
    testing::Values(
        CurveCase{"empty", {}, 0.5f, 0.0f}, CurveCase{"single key", {{1, 4, 0, 0}}, -3.0f, 4.0f},
        CurveCase{"ease start", kEase, 0.0f, 0.0f}, CurveCase{"ease quarter", kEase, 0.25f, 0.15625f},
        CurveCase{"ease middle", kEase, 0.5f, 0.5f}, CurveCase{"line quarter", kLine, 0.25f, 0.25f},
        CurveCase{"out tangent 2", kSteep, 0.5f, 0.75f}, CurveCase{"before first key", kSteep, -1.0f, 0.0f},
        CurveCase{"after last key", kSteep, 5.0f, 1.0f}, CurveCase{"on inner key", kHill, 1.0f, 1.0f},
        CurveCase{"second segment", kHill, 1.5f, 0.5f},
        CurveCase{"segment scaled by its length", kWide, 3.0f, 15.0f},
        CurveCase{"before a late first key", kWide, 0.0f, 10.0f},
        CurveCase{"tangents scaled by segment length", kWideSloped, 3.0f, 16.5f},
        CurveCase{"in tangent of the right key", kWideSloped, 3.5f, 19.375f},
        CurveCase{"stepped segment", kStep, 0.75f, 3.0f},
        CurveCase{"keys sorted on build", kShuffled, 1.5f, 0.5f}),
    [](const testing::TestParamInfo<CurveCase>& info) {
      // GoogleTest accepts only letters, digits and underscores here and needs distinct names, so
      // "ease start" becomes ease_start. Two rows must not differ in punctuation alone.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Every ordered comparison with NaN is false, so a key search that relies on one being true could
// run off the end.
TEST(AnimationCurve, NanTimeGivesFirstValueInsteadOfReadingPastTheKeys) {
  AnimationCurve c(kHill);
  EXPECT_EQ(c.Evaluate(std::nanf("")), 0.0f);
}

TEST(AnimationCurve, AddKeyKeepsOrderAndReplacesSameTime) {
  AnimationCurve c;
  c.AddKey({1, 1, 0, 0});
  c.AddKey({0, 0, 0, 0});
  // Same time as the first key added: the length stays 2 and the value 1 gives way to 5.
  c.AddKey({1, 5, 0, 0});
  ASSERT_EQ(c.length(), 2);
  EXPECT_EQ(c.keys()[0].time, 0.0f);
  EXPECT_EQ(c.keys()[1].value, 5.0f);
}

TEST(AnimationCurve, LinearHelperIsAStraightLine) {
  AnimationCurve c = AnimationCurve::Linear(0, 2, 4, 10);
  // Arguments are start time, start value, end time, end value: the slope is (10 - 2) / 4 = 2, so
  // 1 s reads 2 + 2 = 4.
  EXPECT_FLOAT_EQ(c.Evaluate(1), 4.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(3), 8.0f);
  // A zero-length line must not divide by zero.
  EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 3).Evaluate(1), 2.0f);
}

// The keys come out of time order and leave out tangents, which count as 0: the middle of the
// first segment is 0.75 only with a flat arrival at 1 s. The infinite in tangent alone steps the
// second segment, holding 1 until 9 takes over at exactly 2 s.
TEST(AnimationCurveJson, ReadsKeysWithDefaultsAndSteps) {
  auto json = nlohmann::ordered_json::parse(R"({"keys":[
      {"time":1,"value":1},
      {"time":0,"value":0,"outTangent":2},
      {"time":2,"value":9,"inTangent":"Infinity"}]})");
  std::string error;
  auto c = AnimationCurve::fromJson(json, &error);
  ASSERT_TRUE(c) << error;
  ASSERT_EQ(c->length(), 3);
  EXPECT_NEAR(c->Evaluate(0.5f), 0.75f, 1e-6f);
  EXPECT_EQ(c->Evaluate(1.5f), 1.0f);
  EXPECT_EQ(c->Evaluate(2.0f), 9.0f);
}

TEST(AnimationCurveJson, WritesWhatItReads) {
  AnimationCurve c({{0, 3, 0, kInf}, {0.5f, 1, -2, 4}, {1, 7, -kInf, 0}});
  // Goes through text, not just the JSON object, because JSON has no infinite numbers and the
  // infinite tangents must survive being written out. The exact comparisons below also require
  // floats to come back unrounded.
  auto back = AnimationCurve::fromJson(nlohmann::ordered_json::parse(c.toJson().dump()));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->length(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back->keys()[i].time, c.keys()[i].time);
    EXPECT_EQ(back->keys()[i].value, c.keys()[i].value);
    EXPECT_EQ(back->keys()[i].inTangent, c.keys()[i].inTangent);
    EXPECT_EQ(back->keys()[i].outTangent, c.keys()[i].outTangent);
  }
}

TEST(AnimationCurveJson, RejectsBadDocumentsWithAReason) {
  // From the outside in: wrong root, missing list, wrong list type, wrong key type, then faulty
  // fields. The last number is valid JSON but exceeds the largest float, about 3.4e38.
  const char* bad[] = {
      R"([])",
      R"({"key":[]})",
      R"({"keys":{}})",
      R"({"keys":[1]})",
      R"({"keys":[{"time":"0","value":1}]})",
      R"({"keys":[{"time":0}]})",
      R"({"keys":[{"time":0,"value":1,"inTangent":"steep"}]})",
      R"({"keys":[{"time":1e39,"value":1}]})",
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(AnimationCurve::fromJson(nlohmann::ordered_json::parse(text), &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// A linear ramp 0..1 over [1, 3]: the wrap modes decide what it reads outside the keys.
TEST(AnimationCurveWrap, EachSideWrapsByItsMode) {
  struct Case {
    CurveWrap pre, post;
    float time, expected;
  };
  // The ramp is 2 s long. Loop moves the time by whole lengths: 5.5 becomes 1.5 and reads 0.25.
  // PingPong mirrors every other pass: 3.5 turns back to 2.5 and reads 0.75, while 5.5 is on a
  // forward pass again, at 1.5. The last two rows set Loop on the side not being read, which must
  // still clamp.
  const Case cases[] = {
      {CurveWrap::Clamp, CurveWrap::Clamp, -0.5f, 0.0f},
      {CurveWrap::Clamp, CurveWrap::Clamp, 4.0f, 1.0f},
      {CurveWrap::Loop, CurveWrap::Clamp, 0.0f, 0.5f},
      {CurveWrap::Clamp, CurveWrap::Loop, 3.5f, 0.25f},
      {CurveWrap::Clamp, CurveWrap::Loop, 5.5f, 0.25f},
      {CurveWrap::PingPong, CurveWrap::Clamp, 0.5f, 0.25f},
      {CurveWrap::Clamp, CurveWrap::PingPong, 3.5f, 0.75f},
      {CurveWrap::Clamp, CurveWrap::PingPong, 5.5f, 0.25f},
      {CurveWrap::Loop, CurveWrap::Clamp, 4.0f, 1.0f},
      {CurveWrap::Clamp, CurveWrap::Loop, -1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(curveWrapName(c.pre)) + "/" + curveWrapName(c.post) + " at " +
                 std::to_string(c.time));
    AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 1);
    curve.preWrapMode = c.pre;
    curve.postWrapMode = c.post;
    EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f);
  }
}

TEST(AnimationCurveWrap, SingleKeyOrNanStaysSafeUnderEveryMode) {
  // One key spans no time, so wrapping by the curve's length would divide by zero.
  for (CurveWrap m : {CurveWrap::Clamp, CurveWrap::Loop, CurveWrap::PingPong}) {
    SCOPED_TRACE(curveWrapName(m));
    AnimationCurve one({{2, 5, 0, 0}});
    one.preWrapMode = one.postWrapMode = m;
    EXPECT_EQ(one.Evaluate(-3), 5);
    EXPECT_EQ(one.Evaluate(9), 5);
    // The ends differ here, so the result 0 shows that NaN gives the first value and not the last.
    AnimationCurve ramp = AnimationCurve::Linear(0, 0, 1, 1);
    ramp.preWrapMode = ramp.postWrapMode = m;
    EXPECT_EQ(ramp.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  }
}

TEST(AnimationCurveJson, WrapModesTravelWithTheCurve) {
  AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);
  c.preWrapMode = CurveWrap::PingPong;
  c.postWrapMode = CurveWrap::Loop;
  std::optional<AnimationCurve> back = AnimationCurve::fromJson(c.toJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->preWrapMode, CurveWrap::PingPong);
  EXPECT_EQ(back->postWrapMode, CurveWrap::Loop);
  // 1.25 s loops to 0.25 s; a clamped end would read 1.
  EXPECT_NEAR(back->Evaluate(1.25f), 0.25f, 1e-5f);

  std::string error;
  Json bad = c.toJson();
  // An unknown mode must be refused, not replaced by a default, and the error must name the field.
  bad["postWrapMode"] = "Forever";
  EXPECT_FALSE(AnimationCurve::fromJson(bad, &error));
  EXPECT_NE(error.find("postWrapMode"), std::string::npos);
}

}  // namespace
}  // namespace engine
