/*
 * Loads small hand-written JSON tables through datamanager and checks the maps, lookups, problem
 * list and log lines that come out. A test writes its files into a ContentFolder, then calls
 * loadFolder, which builds Resources on that folder and a datamanager with a counting fake
 * compiler, and runs load. Files that a test leaves out count as missing assets, so the log also
 * holds lines for them and the checks look for particular texts. Two tests write nothing, to see
 * how load reports an empty folder and in which order it asks for its assets.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ContentFolder.h"
#include "core/tables/datamanager.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

// The registry only keeps compiled scripts; this stand-in remembers its text.
class compiledskills {
 public:
  std::string text;
};

namespace {

// Stands in for the real script compiler and counts requests by file name, so a second compile of
// the same script shows up as a 2.
class FakeCompiler : public ISkillScriptCompiler {
 public:
  std::shared_ptr<compiledskills> compile(const std::string& fileName, const std::string& text) override {
    // A name not seen before starts at 0, so its first compile gives 1. Names that are not asked
    // for get no key, which lets a test compare the whole map.
    ++calls[fileName];
    auto script = std::make_shared<compiledskills>();
    script->text = text;
    return script;
  }
  std::map<std::string, int> calls;
};

// One skill row with only the fields the registry reads filled in.
std::string skillRow(int id, const std::vector<std::string>& scripts) {
  engine::Json row = {{"_Id", id}, {"_Scriptfilename", scripts}};
  return row.dump();
}

// Joins the rows with commas inside one list: field "_X" with rows 1 and 2 gives {"mVersion": 1,
// "_X": [1,2]}. Rows go in as raw text, so a test can also pass one that is no object.
std::string table(const char* itemsField, const std::vector<std::string>& rows) {
  std::string out = std::string(R"({"mVersion": 1, ")") + itemsField + R"(": [)";
  // The brackets are needed because + binds tighter than ?:, and without them the row would be
  // joined to the empty string alone.
  for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "," : "") + rows[i];
  return out + "]}";
}

class DatamanagerTest : public ::testing::Test {
 protected:
  // Call this after the test has written its files. The datamanager is handed the Resources object
  // by reference and the compiler by address, so both have to exist first.
  void loadFolder() {
    resources = std::make_unique<engine::Resources>(folder.root());
    data = std::make_unique<datamanager>(*resources, &compiler);
    data->load();
  }

  // Members are destroyed in reverse order: data goes before the resources and compiler it was
  // given, and the log capture goes last.
  engine::LogCapture log;
  ContentFolder folder;
  FakeCompiler compiler;
  std::unique_ptr<engine::Resources> resources;
  std::unique_ptr<datamanager> data;
};

TEST_F(DatamanagerTest, EachScriptFileCompilesOnceAndMissingOnesLeaveNoEntry) {
  folder.write("Tables/skills.json",
               table("_SkillInfoItems", {skillRow(1, {"shared", "shared", "missing"}),
                                         skillRow(2, {"shared", "own"}), skillRow(3, {"empty"})}));
  folder.write("skills/shared.txt", "0,StartSkill\n");
  folder.write("skills/own.txt", "0,EndSkill\n");
  folder.write("skills/empty.txt", "");
  loadFolder();

  // Comparing the whole map also rules out extra keys: "shared" is named three times in two rows
  // yet compiles once, and neither "missing" nor the zero-length "empty" reaches the compiler.
  EXPECT_EQ(compiler.calls, (std::map<std::string, int>{{"shared", 1}, {"own", 1}}));
  EXPECT_EQ(data->skillscripts.size(), 2u);
  EXPECT_EQ(data->skillscripts.at("shared")->text, "0,StartSkill\n");
  EXPECT_EQ(data->skillscripts.count("missing"), 0u);
  EXPECT_EQ(data->skillscripts.count("empty"), 0u);
  EXPECT_EQ(log.count("skills/missing"), 0) << "a missing script file is silent";
  EXPECT_EQ(log.count("skills/empty"), 0);

  // Asking again later compiles nothing new.
  data->compileSkillScripts("shared");
  EXPECT_EQ(compiler.calls.at("shared"), 1);
}

TEST_F(DatamanagerTest, SpecialDnaLevelsChainSpecialRowsInTableOrder) {
  // The rows differ in their id and fourth option, the value that decides whether a row is
  // special.
  auto artifact = [](int id, int special) {
    return engine::Json{{"_Id", id},
                        {"_Options", {1, 2, 3, special}},
                        {"_Values", {0, 0, 0, 0}},
                        {"_Materials", {1, 1, 1, 1}}}
        .dump();
  };
  // A, B, C, D with options[3] of 0, 1, 0, 2, stored out of key order.
  folder.write("Tables/artifact.json",
               table("_ArtifactInfoItems", {artifact(7, 0), artifact(3, 1), artifact(9, 0), artifact(5, 2)}));
  loadFolder();

  std::vector<std::pair<int32_t, int32_t>> chain(data->specialDnaLevels.begin(),
                                                 data->specialDnaLevels.end());
  // In table order the ids are 7, 3, 9, 5 with fourth options 0, 1, 0, 2. Rows 7 and 9 drop out; 3
  // is the first special row and maps to 0, and 5 maps to the special row before it, 3.
  EXPECT_EQ(chain, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}, {5, 3}}));
}

// With two options there is no fourth one to read, so the row is reported and gets no entry in the
// chain.
TEST_F(DatamanagerTest, ArtifactWithFewerThanFourPlacesIsNotSpecial) {
  folder.write(
      "Tables/artifact.json",
      table("_ArtifactInfoItems", {R"({"_Id": 1, "_Options": [1, 2], "_Values": [], "_Materials": []})"}));
  loadFolder();
  EXPECT_TRUE(data->specialDnaLevels.empty());
  // The message gives the row's position counted from 0, then its id in brackets.
  EXPECT_TRUE(log.contains("Tables/artifact.json row 0 (1): _Options has fewer than 4 entries"));
}

TEST_F(DatamanagerTest, GetItemIdFindsTheFirstMatchInTableOrder) {
  auto item = [](int id, const char* type, const char* parts) {
    return engine::Json{{"_Id", id}, {"_Type", type}, {"_Parts", parts}}.dump();
  };
  folder.write("Tables/item.json",
               table("_ItemInfoItems", {item(90, "Design", "Armor"), item(12, "Design", "Weapon"),
                                        item(11, "Design", "Weapon"), item(5, "Material", "Weapon")}));
  loadFolder();
  using T = SOTable::ItemInfo::eType;
  using P = SOTable::ItemInfo::eParts;
  struct Case {
    T type;
    P parts;
    int32_t id;
  };
  // The first case tells table order from id order, since 12 stands before 11. The last two give
  // 0: one has the type but not the part, the other has no row of that type.
  const Case cases[] = {{T::Design, P::Weapon, 12},
                        {T::Design, P::Armor, 90},
                        {T::Material, P::Weapon, 5},
                        {T::Material, P::Shoes, 0},
                        {T::Equip, P::Weapon, 0}};
  for (const Case& c : cases) EXPECT_EQ(data->getItemId(c.type, c.parts), c.id);
}

TEST_F(DatamanagerTest, LoadTracesFirstAndNamesEveryMissingAsset) {
  loadFolder();
  std::vector<engine::LogLine> lines = log.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().text, "Load");
  EXPECT_EQ(lines.front().level, engine::LogLevel::Error);
  // Problems carry the file name with .json and are matched exactly, while the log is searched for
  // the bare name.
  auto listed = [&](const std::string& file) {
    for (const ContentProblem& p : data->loadProblems())
      if (p.file == file + ".json" && p.message == "missing") return true;
    return false;
  };
  for (const char* name : {"Tables/characters", "Tables/i18n", "Tables/MissileDatas", "Tables/GradeColors",
                           "ui/icons/icons", "weapon/weapons", "Tables/venombottle"}) {
    EXPECT_TRUE(log.contains(name)) << name;
    EXPECT_TRUE(listed(name)) << name;
  }
  // Lookups still answer when their table is missing: an unknown character is null and the curve
  // evaluates to 0.
  EXPECT_EQ(data->characters.GetCharacterInfo(1000), nullptr);
  EXPECT_EQ(data->knockbackData.curve.Evaluate(0.5f), 0.0f);
}

// In an empty folder each asset asked for leaves a ResourceMissing line, so the log doubles as a
// record of the loading order.
TEST_F(DatamanagerTest, AssetsLoadInTheFixedOrder) {
  loadFolder();
  std::vector<std::string> asked;
  for (const engine::LogLine& line : log.lines()) {
    if (line.item != engine::LogItem::ResourceMissing) continue;
    // Takes what stands between the first ": " and the next space, so "x: Tables/skills y" gives
    // Tables/skills.
    std::string name = line.text.substr(line.text.find(": ") + 2);
    asked.push_back(name.substr(0, name.find(' ')));
  }
  // The comparison covers order, count and repeats, so a new asset in load needs its entry here at
  // the matching place.
  const std::vector<std::string> expected = {"Tables/characters",
                                             "Tables/skills",
                                             "Tables/skillstring",
                                             "Tables/player",
                                             "Tables/mail",
                                             "Tables/stage",
                                             "Tables/ChallengeOptionString",
                                             "Tables/item",
                                             "Tables/itemoptionstring",
                                             "Tables/equipmentlevel",
                                             "Tables/equipmentmaterials",
                                             "Tables/artifact",
                                             "Tables/artifactstring",
                                             "Tables/queststring",
                                             "Tables/battleexp",
                                             "Tables/exppoint",
                                             "Tables/MissileDatas",
                                             "Tables/i18n",
                                             "Tables/KnockBack",
                                             "Tables/AxeData",
                                             "Tables/BombCurve",
                                             "Tables/can",
                                             "Tables/dead",
                                             "Tables/hit",
                                             "Tables/venombottle",
                                             "Tables/GradeColors",
                                             "Tables/TweenCurve",
                                             "weapon/weapons",
                                             "ui/icons/icons",
                                             "ui/icons/icon_stage"};
  EXPECT_EQ(asked, expected);
}

TEST_F(DatamanagerTest, MalformedRowsAreNamedWithFileAndRow) {
  folder.write(
      "Tables/exppoint.json",
      table("_ExpInfoItems", {R"({"_Index": 1, "_Color": "red", "_Exp": 1})",
                              R"({"_Index": 2, "_Color": "blue", "_Exp": "lots"})", R"("not a row")"}));
  loadFolder();
  EXPECT_TRUE(log.contains("Tables/exppoint.json row 1 (2): field _Exp has a value of the wrong type"));
  // This row is a bare string without an index, so the message shows 0 in its place.
  EXPECT_TRUE(log.contains("Tables/exppoint.json row 2 (0): row is not an object"));
  ASSERT_NE(data->exppointTable.GetExpInfo(2), nullptr);
  // A field of the wrong type costs its value but not its row: row 2 stays with Exp 0, while the
  // row that is no object is dropped, leaving two.
  EXPECT_EQ(data->exppointTable.GetExpInfo(2)->Exp, 0);
  EXPECT_EQ(data->exppointTable.items().size(), 2u);
}

TEST_F(DatamanagerTest, NumbersOutOfRangeAreNamedWithFileRowAndField) {
  folder.write(
      "Tables/stage.json",
      table("_StageInfoItems", {R"({"_Id": 1, "_Challenge": [0.5, 0.25]})",
                                R"({"_Id": 2, "_Challenge": [0.5, 1e300, 0.25], "_Rewards": [7e9]})"}));
  loadFolder();
  auto listed = [&](const std::string& row, const std::string& message) {
    for (const ContentProblem& p : data->loadProblems())
      if (p.file == "Tables/stage.json" && p.row == row && p.message == message) return true;
    return false;
  };
  // The list position counts from 0, and the number is printed anew, so 1e300 in the file reads
  // 1e+300 here. It exceeds the largest float, about 3.4e38, as 7e9 exceeds the int32 limit of
  // 2147483647.
  const std::string challenge = "field _Challenge[1]: 1e+300 is out of range for float; loads as 0";
  const std::string rewards = "field _Rewards[0]: 7e+09 is out of range for int32; loads as 0";
  EXPECT_TRUE(listed("row 1 (2)", challenge));
  EXPECT_TRUE(listed("row 1 (2)", rewards));
  EXPECT_TRUE(log.contains("Tables/stage.json row 1 (2): " + challenge));
  const SOTable::StageInfo* stage = data->stages.GetStageInfo(2);
  ASSERT_NE(stage, nullptr);
  // The bad element becomes 0 in its own place, so the list keeps its length and its neighbours
  // keep their positions.
  EXPECT_EQ(stage->challenge, (std::vector<float>{0.5f, 0.0f, 0.25f}));
  EXPECT_EQ(stage->rewards, (std::vector<int32_t>{0}));
  EXPECT_EQ(data->stages.GetStageInfo(1)->challenge, (std::vector<float>{0.5f, 0.25f}));
}

TEST_F(DatamanagerTest, MistypedHeadersFallBackInsteadOfThrowing) {
  folder.write("Tables/stage.json", R"({"mVersion": "one", "_StageInfoItems": [{"_Id": 1}]})");
  folder.write("ui/icons/icon_stage.json", R"({"width": "wide", "pixelsPerUnit": [], "sprites": []})");
  folder.write("Tables/mail.json", R"({"_MailInfoItems": {"_Id": 1}})");
  loadFolder();
  // This 1 is the fallback, as the text "one" gives no number. The row below the header still
  // loads.
  EXPECT_EQ(data->stages.mVersion, 1);
  ASSERT_NE(data->stages.GetStageInfo(1), nullptr);
  EXPECT_TRUE(data->stageicons.empty());
  // An object where the list should be is reported as having no list.
  EXPECT_TRUE(log.contains("Tables/mail.json: no list _MailInfoItems"));
}

TEST_F(DatamanagerTest, SpriteSheetsFillTheDictionariesInSheetOrder) {
  folder.write("ui/icons/icons.json", R"({"width": 64, "height": 32, "sprites": [
      {"name": "b", "rect": [0, 0, 32, 32]}, {"name": "a", "rect": [32, 0, 32, 32], "pivot": [0, 1]},
      {"name": "b", "rect": [32, 0, 16, 16]}, {"name": "broken"}]})");
  loadFolder();
  std::vector<std::string> names;
  for (const auto& [name, sprite] : data->icons) names.push_back(name);
  // The order is that of the sheet, not the alphabet. The second "b" adds no entry and the first
  // keeps its rect, as the next check shows.
  EXPECT_EQ(names, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(data->icons.find("b")->rect, engine::Rect(0, 0, 32, 32));
  EXPECT_EQ(data->icons.find("a")->pivot.y, 1.0f);
  EXPECT_TRUE(log.contains("sprite name b is used twice"));
  // The entry without a rect is named by its position, counted from 0.
  EXPECT_TRUE(log.contains("sprite 3 has no rect"));
}

}  // namespace
