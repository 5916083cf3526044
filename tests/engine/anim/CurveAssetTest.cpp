/*
 * Writes small JSON files into a temporary folder and loads them as named curves or colour lists,
 * and also passes JSON straight to the two parsers. Loading goes by path without the extension and
 * gives a null pointer on failure, with the reason in the log; the parsers hand their reason back
 * through an error string. Lookups outside the data are checked as well: curves give a null
 * pointer, colours the fallback passed by the caller.
 */
#include "engine/anim/CurveAsset.h"

#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/anim/ColorList.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

// A resources folder of its own, filled by each test.
class AssetFolder : public testing::Test {
 protected:
  // The process id keeps parallel test processes apart, which matters because TearDown deletes the
  // whole folder.
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("engine_anim_assets_" + std::to_string(getpid()));

  void SetUp() override { std::filesystem::create_directories(root / "Tables"); }
  void TearDown() override { std::filesystem::remove_all(root); }
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // test loads it.
  void write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
};

TEST_F(AssetFolder, SingleCurvesAndCurveArraysByName) {
  write("Tables/hit.json", R"({"name": "hit",
      "scalex": {"keys": [{"time": 0, "value": 1}, {"time": 0.2, "value": 0.5}]},
      "scaley": {"keys": [{"time": 0, "value": 1, "outTangent": -5}, {"time": 0.2, "value": 0}]},
      "alpha": {"keys": []}})");
  write("Tables/MissileDatas.json", R"({
      "heightCurve": [{"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]}],
      "speedCurve": [{"keys": [{"time": 0, "value": 3}]}, {"keys": [{"time": 0, "value": 4}]}]})");
  Resources resources(root);

  auto hit = resources.load<CurveAsset>("Tables/hit");
  ASSERT_TRUE(hit);
  ASSERT_TRUE(hit->curve("scalex"));
  // 0.1 is midway between the keys at 0 and 0.2, so the value is midway between 1 and 0.5.
  EXPECT_FLOAT_EQ(hit->curve("scalex")->Evaluate(0.1f), 0.75f);
  // The first key's value is held before it. Following the tangent of -5 back by one second would
  // give 6 instead.
  EXPECT_FLOAT_EQ(hit->curve("scaley")->Evaluate(-1.0f), 1.0f) << "before the first key";
  // A curve with no keys still counts as a curve: the lookup succeeds and evaluating it gives 0.
  EXPECT_EQ(hit->curve("alpha")->Evaluate(0.5f), 0.0f) << "an empty curve";
  EXPECT_EQ(hit->curve("name"), nullptr) << "non-curve members are not curves";

  auto missiles = resources.load<CurveAsset>("Tables/MissileDatas");
  ASSERT_TRUE(missiles);
  EXPECT_EQ(missiles->count("speedCurve"), 2);
  EXPECT_EQ(missiles->curve("speedCurve"), nullptr) << "an array is not a single curve";
  EXPECT_FLOAT_EQ(missiles->curve("speedCurve", 1)->Evaluate(0), 4.0f);
  EXPECT_FLOAT_EQ(missiles->curve("heightCurve", 0)->Evaluate(0.5f), 1.0f);
  // An index from data past the array gives nothing instead of reading past it.
  EXPECT_EQ(missiles->curve("heightCurve", 1), nullptr);
  EXPECT_EQ(missiles->curve("heightCurve", -1), nullptr);
  EXPECT_EQ(missiles->curve("nothing", 0), nullptr);
}

TEST_F(AssetFolder, BadFilesAreLoggedWithTheirReasonAndGiveNothing) {
  // The key has a time but no value, so this is valid JSON with a bad curve, while the second file
  // is not JSON at all. Both count as bad format; a file that does not exist is logged as a
  // separate item.
  write("Tables/broken.json", R"({"curve": {"keys": [{"time": 0}]}})");
  write("Tables/garbage.json", "{not json");
  Resources resources(root);
  LogCapture log;
  EXPECT_EQ(resources.load<CurveAsset>("Tables/broken"), nullptr);
  EXPECT_TRUE(log.contains("\"curve\": key 0 needs numeric"));
  EXPECT_EQ(resources.load<CurveAsset>("Tables/garbage"), nullptr);
  EXPECT_TRUE(log.contains("not valid JSON"));
  EXPECT_EQ(log.count(LogItem::ResourceBadFormat), 2);
  EXPECT_EQ(resources.load<CurveAsset>("Tables/absent"), nullptr);
  EXPECT_TRUE(log.has(LogItem::ResourceMissing));
}

TEST(CurveAssetJson, ReportsWhichMemberIsBad) {
  std::string error;
  EXPECT_FALSE(CurveAsset::fromJson(Json::parse(R"([1, 2])"), &error));
  // The first element is a valid empty curve and the second is bad, so the message has to point at
  // index 1, counted from 0.
  EXPECT_FALSE(CurveAsset::fromJson(Json::parse(R"({"a": [{"keys": []}, {"keys": 5}]})"), &error));
  EXPECT_NE(error.find("\"a\"[1]"), std::string::npos) << error;
}

TEST_F(AssetFolder, ColourListReadsEveryForm) {
  // The forms are four numbers, three numbers, six hex digits and eight hex digits. The last pair
  // of eight is alpha: 80 hex is 128, so alpha is 128/255, about 0.502. Three numbers must compare
  // equal to the full green, so the parser has to supply their alpha.
  write("Tables/grades.json", R"({"colors": [[1, 0, 0, 1], [0, 1, 0], "#0000FF", "#FFFFFF80"]})");
  Resources resources(root);
  auto list = resources.load<ColorList>("Tables/grades");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 4);
  EXPECT_EQ(list->at(0, Color::black()), Color::red());
  EXPECT_EQ(list->at(1, Color::black()), Color::green());
  EXPECT_EQ(list->at(2, Color::black()), Color::blue());
  EXPECT_NEAR(list->at(3, Color::black()).a, 128 / 255.0f, 1e-6f);
  // The list holds indices 0 to 3, so 4 and -1 both give back the second argument.
  EXPECT_EQ(list->at(4, Color::black()), Color::black()) << "a grade past the list";
  EXPECT_EQ(list->at(-1, Color::black()), Color::black());
}

TEST(ColorListJson, RejectsBadEntries) {
  // In order: no list, an object in place of the array, too few components, a component that is
  // not a number, too few hex digits, and an entry that is neither array nor text.
  const char* bad[] = {R"({})",
                       R"({"colors": {}})",
                       R"({"colors": [[1, 0]]})",
                       R"({"colors": [[1, 0, "x"]]})",
                       R"({"colors": ["#12"]})",
                       R"({"colors": [7]})"};
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(ColorList::fromJson(Json::parse(text), &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace engine
