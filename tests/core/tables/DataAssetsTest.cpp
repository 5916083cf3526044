/*
 * Feeds small inline JSON texts to the fromJson readers of the curve, animation, missile, colour
 * and sprite sheet assets. A reader returns an asset even for bad input and adds its messages to
 * the caller's list, so the tests check the fallback value and the message together. Lookups by
 * index are tried just past the end and below zero as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/DataAssets.h"
#include "core/tables/SpriteSheet.h"

namespace {

engine::Json parse(const char* text) { return engine::Json::parse(text); }

TEST(DataAssetsTest, CurvesEvaluateFromTheirStoredForm) {
  // Both reads below add to this one list, so a single check covers them.
  std::vector<std::string> problems;
  CurveData knock = CurveData::fromJson(parse(R"({"curve": {"keys": [{"time": 0, "value": 1},
      {"time": 1, "value": 0}]}})"),
                                        &problems);
  // The empty key list of scaley is accepted without a problem; it is not treated like a missing
  // curve.
  TransformAnimationData dead = TransformAnimationData::fromJson(
      parse(R"({"scalex": {"keys": [{"time": 0, "value": 2}]}, "scaley": {"keys": []},
                "alpha": {"keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0}]}})"),
      &problems);
  EXPECT_TRUE(problems.empty());
  // The samples of this curve sit on its keys or past the end, so the test does not depend on how
  // values between keys are interpolated.
  EXPECT_EQ(knock.curve.Evaluate(0.0f), 1.0f);
  EXPECT_EQ(knock.curve.Evaluate(1.0f), 0.0f);
  EXPECT_EQ(knock.curve.Evaluate(5.0f), 0.0f);  // held after the last key
  // A curve with one key is constant: its 2 at time 0 also holds at 0.3.
  EXPECT_EQ(dead.scalex.Evaluate(0.3f), 2.0f);
  EXPECT_EQ(dead.alpha.Evaluate(0.5f), 0.0f);
}

TEST(DataAssetsTest, BadDocumentsAreListedAndLeaveTheAssetEmpty) {
  struct Case {
    const char* json;
    // Only the start of the expected message, since the last case leaves open what follows the
    // field name.
    const char* problem;
  };
  // An absent curve and an array in its place give the same message.
  const Case cases[] = {
      {R"([1, 2])", "a curve asset is a JSON object"},
      {R"({})", "missing curve curve"},
      {R"({"curve": [{"keys": []}]})", "missing curve curve"},
      {R"({"curve": {"keys": 3}})", "\"curve\": "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    CurveData data = CurveData::fromJson(parse(c.json), &problems);
    EXPECT_TRUE(data.curve.empty()) << c.json;
    // Stops the test here if the list is empty, because problems[0] is read next.
    ASSERT_EQ(problems.size(), 1u) << c.json;
    // rfind with position 0 can match only at the start, so a result of 0 means "starts with".
    EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
  }
}

TEST(DataAssetsTest, MissileCurveIndexOutsideTheListFindsNothing) {
  std::vector<std::string> problems;
  // The two height curves hold 3 and 4, so reading 4 from height(1) proves that the index picks
  // the second one.
  MissileData missile = MissileData::fromJson(parse(R"({"heightCurve": [{"keys": [{"time": 0, "value": 3}]},
      {"keys": [{"time": 0, "value": 4}]}], "speedCurve": [{"keys": [{"time": 0, "value": 1}]}]})"),
                                              &problems);
  EXPECT_TRUE(problems.empty());
  ASSERT_NE(missile.height(1), nullptr);
  EXPECT_EQ(missile.height(1)->Evaluate(0.0f), 4.0f);
  // With two height curves, 2 is the first index past the end.
  for (int index : {-1, 2, 1000}) EXPECT_EQ(missile.height(index), nullptr) << index;
  // Index 1 is valid for heights but not here: each list is checked against its own length.
  EXPECT_EQ(missile.speed(1), nullptr);

  // An object in place of the list and an empty list are reported alike.
  MissileData bad =
      MissileData::fromJson(parse(R"({"heightCurve": {"keys": []}, "speedCurve": []})"), &problems);
  EXPECT_EQ(bad.height(0), nullptr);
  EXPECT_EQ(problems,
            (std::vector<std::string>{"missing curve list heightCurve", "missing curve list speedCurve"}));
}

TEST(DataAssetsTest, GradeColoursReadRgbaAndFallBackToWhite) {
  std::vector<std::string> problems;
  // The second colour has three numbers and gets alpha 1.
  ColorData colors = ColorData::fromJson(parse(R"({"colors": [[1, 0, 0, 0.5], [0, 1, 0]]})"), &problems);
  EXPECT_TRUE(problems.empty());
  ASSERT_EQ(colors.colors.size(), 2u);
  EXPECT_EQ(colors.colorOf(0), engine::Color(1, 0, 0, 0.5f));
  EXPECT_EQ(colors.colorOf(1), engine::Color(0, 1, 0, 1));
  for (int grade : {2, 12, -1}) EXPECT_EQ(colors.colorOf(grade), engine::Color::white()) << grade;

  // One bad entry empties the whole list, the good [1, 0, 0] before it included, and gives a
  // single problem.
  ColorData bad = ColorData::fromJson(parse(R"({"colors": [[1, 0, 0], {"r": 1}]})"), &problems);
  EXPECT_TRUE(bad.colors.empty());
  EXPECT_EQ(problems.size(), 1u);
}

// A sheet size that is not a whole number in range is as good as absent; converting it to
// int as it stands is undefined.
TEST(SpriteSheetTest, SizeOutOfIntRangeOrFractionalFallsBackToZero) {
  struct Case {
    const char* index;
    int width;
    int height;
  };
  // 3000000000 is above the int maximum of 2147483647. 32.0 is accepted because its value is
  // whole, however it is written.
  const Case cases[] = {{R"({"width": 1e20, "height": -1e20, "sprites": []})", 0, 0},
                        {R"({"width": 64.5, "height": 3000000000, "sprites": []})", 0, 0},
                        {R"({"width": 64, "height": 32.0, "sprites": []})", 64, 32}};
  for (const Case& c : cases) {
    // The problem list may be null when the caller does not want messages.
    SpriteSheet sheet = SpriteSheet::fromJson(parse(c.index), "ui/icons/icons", nullptr);
    EXPECT_EQ(sheet.width, c.width) << c.index;
    EXPECT_EQ(sheet.height, c.height) << c.index;
  }
}

// Sprite sizes divide by pixels per unit, and a rect of infinities would pass every bound
// check: a number a float cannot hold is listed, never stored.
TEST(SpriteSheetTest, NumbersAFloatCannotHoldAreListed) {
  struct Case {
    const char* index;
    const char* problem;  // nullptr: none
    float pixelsPerUnit;
    std::size_t sprites;
  };
  // An absent pixelsPerUnit gives 100 silently, a bad one gives 100 with a message. A sprite with
  // a bad rect, pivot or border is dropped whole, so the count is 0 even where its rect is good.
  // 1e39 and 4e38 lie just above the float limit of about 3.4e38.
  const Case cases[] = {
      {R"({"pixelsPerUnit": 32, "sprites": [{"name": "a", "rect": [0, 0, 16, 16]}]})", nullptr, 32.0f, 1},
      {R"({"sprites": []})", nullptr, 100.0f, 0},
      {R"({"pixelsPerUnit": 1e300, "sprites": []})",
       "pixelsPerUnit 1e+300 is not a positive float; 100 is used", 100.0f, 0},
      {R"({"pixelsPerUnit": 0, "sprites": []})", "pixelsPerUnit 0 is not a positive float; 100 is used",
       100.0f, 0},
      {R"({"pixelsPerUnit": "many", "sprites": []})",
       "pixelsPerUnit \"many\" is not a positive float; 100 is used", 100.0f, 0},
      {R"({"sprites": [{"name": "a", "rect": [0, 0, 1e300, 16]}]})",
       "sprite 0 has a rect number out of range for float", 100.0f, 0},
      {R"({"sprites": [{"name": "a", "rect": [0, 0, 16, 16], "pivot": [0.5, -1e39]}]})",
       "sprite 0 has a bad pivot", 100.0f, 0},
      {R"({"sprites": [{"name": "a", "rect": [0, 0, 16, 16], "border": [1, 2, 3, 4e38]}]})",
       "sprite 0 has a bad border", 100.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    std::vector<std::string> problems;
    SpriteSheet sheet = SpriteSheet::fromJson(parse(c.index), "ui/icons/icons", &problems);
    // Comparing whole lists also fails on an extra message.
    EXPECT_EQ(problems, c.problem ? std::vector<std::string>{c.problem} : std::vector<std::string>{});
    EXPECT_EQ(sheet.pixelsPerUnit, c.pixelsPerUnit);
    EXPECT_EQ(sheet.sprites.size(), c.sprites);
  }
}

}  // namespace
