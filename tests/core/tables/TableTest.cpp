/*
 * Checks the keyed tables and the row functions beneath them. Rows handed to setItems are kept in
 * stored order, and the first lookup builds a map over them; the tests follow duplicates, misses
 * and Reset through that map. The later tests read JSON into rows with readRow, comparing the
 * loaded values with the reported problems, and then check the printed form of rows and the choice
 * of a language column.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "core/tables/artifact.h"
#include "core/tables/characters.h"
#include "core/tables/dailyrewards.h"
#include "core/tables/datamanager.h"
#include "core/tables/equipmentlevel.h"
#include "core/tables/i18n.h"
#include "core/tables/item.h"
#include "core/tables/stage.h"

namespace {

// The English text comes first because the i18n table uses it as the key. The other languages stay
// empty.
SOTable::LanguageInfo lang(std::string en, std::string kr) {
  SOTable::LanguageInfo row;
  row.EN = std::move(en);
  row.KR = std::move(kr);
  return row;
}

SOTable::StageInfo stageRow(int32_t id, std::string name) {
  SOTable::StageInfo row;
  row.id = id;
  row.name = std::move(name);
  return row;
}

// Collects the id inside each row and not the map key, in the order the table enumerates them.
std::vector<int32_t> enumeratedIds(SOTable::stage& table) {
  std::vector<int32_t> ids;
  for (const auto& [id, row] : table.GetStageInfoAll()) ids.push_back(row->id);
  return ids;
}

TEST(TableTest, DuplicateKeyKeepsFirstRowAndEnumeratesOnlyIt) {
  SOTable::i18n table;
  table.setItems({lang("Play", "first"), lang("Back", "b"), lang("Play", "second")});

  const SOTable::LanguageInfo* play = table.GetLanguageInfo("Play");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->KR, "first");

  std::vector<std::string> seen;
  // Joining key and row text lets one comparison check the pairing, the order and the absence of
  // the second "Play".
  for (const auto& [key, row] : table.GetLanguageInfoAll()) seen.push_back(key + "=" + row->KR);
  EXPECT_EQ(seen, (std::vector<std::string>{"Play=first", "Back=b"}));
  // The later duplicate stays among the stored rows.
  EXPECT_EQ(table.items().size(), 3u);
}

TEST(TableTest, EnumerationKeepsStoredOrderOfOutOfOrderKeys) {
  SOTable::stage table;
  // A map sorted by key would give 1, 2, 3, 5 instead.
  table.setItems({stageRow(5, "e"), stageRow(1, "a"), stageRow(3, "c"), stageRow(2, "b")});
  EXPECT_EQ(enumeratedIds(table), (std::vector<int32_t>{5, 1, 3, 2}));
}

TEST(TableTest, MissingKeyFindsNothingAndLeavesTheMapAlone) {
  SOTable::stage table;
  table.setItems({stageRow(1, "a"), stageRow(2, "b")});
  // If a miss inserted an empty entry, these two lookups would raise the size from 2 to 4.
  EXPECT_EQ(table.GetStageInfo(7), nullptr);
  EXPECT_EQ(table.GetStageInfo(0), nullptr);
  EXPECT_EQ(table.GetStageInfoAll().size(), 2u);
  EXPECT_EQ(enumeratedIds(table), (std::vector<int32_t>{1, 2}));
}

TEST(TableTest, LookupsHandOutTheSameStampedRow) {
  SOTable::stage table;
  table.setItems({stageRow(1, "a")});
  // setItems alone does not build the map; the first lookup does.
  EXPECT_FALSE(table.dicBuilt());
  const SOTable::StageInfo* first = table.GetStageInfo(1);
  EXPECT_TRUE(table.dicBuilt());
  // Compares addresses: the table hands out the same row, not an equal copy.
  EXPECT_EQ(first, table.GetStageInfo(1));
  EXPECT_EQ(first->mVersion, 1);
}

TEST(TableTest, ResetRaisesTheVersionOnly) {
  SOTable::stage table;
  table.setItems({stageRow(1, "a"), stageRow(2, "b")});
  // Has to come before Reset, so that the map exists and the row already carries version 1.
  const SOTable::StageInfo* before = table.GetStageInfo(2);
  table.Reset();
  // The table goes from 1 to 2, while the row keeps the stamp it got when the map was built.
  EXPECT_EQ(table.mVersion, 2);
  EXPECT_EQ(table.GetStageInfo(2), before);
  EXPECT_EQ(before->mVersion, 1);  // the map is not rebuilt
  EXPECT_EQ(table.GetStageInfo(3), nullptr);
}

TEST(RowFieldsTest, StoredNameUpperCasesTheFirstLetter) {
  struct Case {
    const char* property;
    const char* stored;
  };
  // Only the first letter changes: the c in stagepack_color stays small, and names that start with
  // a capital gain just the underscore.
  const Case cases[] = {{"id", "_Id"},
                        {"hudPos", "_HudPos"},
                        {"stagepack_color", "_Stagepack_color"},
                        {"FileName", "_FileName"},
                        {"EN", "_EN"},
                        {"CN_T", "_CN_T"}};
  for (const Case& c : cases) EXPECT_EQ(SOTable::storedName(c.property), c.stored) << c.property;
}

TEST(RowFieldsTest, ReadsStoredNamesAndEnumsByName) {
  // Every field is present, and the empty lists count as valid values, so no problem is expected.
  engine::Json json = engine::Json::parse(R"({"_Id": 7, "_Name": "Sword", "_FileName": "sword",
    "_Type": "Design", "_BaseAction": "none", "_BaseSkill": 101, "_Icon": "icon_sword", "_Parts": "Weapon",
    "_Descript": "d", "_Scount": 1, "_Values": [1, 2], "_Values2": [3], "_Options": [], "_Optionvalue": [0.5],
    "_Optionvalue1": [], "_Optionvalue2": [], "_Optiondescript": [0]})");
  SOTable::ItemInfo row;
  std::vector<std::string> problems;
  ASSERT_TRUE(SOTable::readRow(json, row, &problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(row.id, 7);
  EXPECT_EQ(row.Type, SOTable::ItemInfo::eType::Design);
  EXPECT_EQ(row.parts, SOTable::ItemInfo::eParts::Weapon);
  EXPECT_EQ(row.values, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(row.optionvalue, (std::vector<float>{0.5f}));
}

TEST(RowFieldsTest, BadFieldsKeepDefaultsAndAreListed) {
  struct Case {
    const char* json;
    const char* problem;
  };
  // 4294967296 is 2^32 and would wrap to 0, the default, so only the message tells it apart.
  // 18446744073709551611 is 2^64 - 5 and would wrap to -5. 3.0 is refused although it is whole,
  // because the field wants a number written as an integer; 1e10 is reported for its range
  // instead.
  const Case cases[] = {
      {R"({"_Grade": 3})", "missing field _MaxLevel"},
      {R"({"_Grade": 3, "_MaxLevel": "ten"})", "field _MaxLevel has a value of the wrong type"},
      {R"({"_Grade": 3, "_MaxLevel": 1.5})", "field _MaxLevel has a value of the wrong type"},
      {R"({"_Grade": 3, "_MaxLevel": 4294967296})",
       "field _MaxLevel: 4294967296 is out of range for int32; loads as 0"},
      {R"({"_Grade": 3, "_MaxLevel": 18446744073709551611})",
       "field _MaxLevel: 18446744073709551611 is out of range for int32; loads as 0"},
      {R"({"_Grade": 3, "_MaxLevel": -2147483649})",
       "field _MaxLevel: -2147483649 is out of range for int32; loads as 0"},
      {R"({"_Grade": 3, "_MaxLevel": 1e10})", "field _MaxLevel: 1e+10 is out of range for int32; loads as 0"},
      {R"({"_Grade": 3, "_MaxLevel": 3.0})", "field _MaxLevel has a value of the wrong type"},
  };
  for (const Case& c : cases) {
    SOTable::EquipmentMaxLevelInfo row;
    std::vector<std::string> problems;
    SOTable::readRow(engine::Json::parse(c.json), row, &problems);
    // The good field still loads when its neighbour fails.
    EXPECT_EQ(row.grade, 3) << c.json;
    EXPECT_EQ(row.maxLevel, 0) << c.json;
    EXPECT_EQ(problems, std::vector<std::string>{c.problem}) << c.json;
  }
  SOTable::ItemInfo item;
  std::vector<std::string> problems;
  // The double braces make an object with one member, so the row's other fields are all missing.
  engine::Json badEnum = {{"_Type", "Sword"}};
  SOTable::readRow(badEnum, item, &problems);
  EXPECT_EQ(item.Type, SOTable::ItemInfo::eType::Default);
  // Problems follow the row's field order, and _Id is its first field.
  EXPECT_EQ(problems.front(), "missing field _Id");
  EXPECT_NE(std::find(problems.begin(), problems.end(), "field _Type has a value of the wrong type"),
            problems.end());
}

// A number its field's type cannot hold is a problem of its own (with the field, and the
// entry of an array); the field, or that entry, keeps its default and the rest still loads.
TEST(RowFieldsTest, NumbersOutOfRangeForTheirFieldLoadAsTheDefault) {
  using R = SOTable::CharacterInfo;
  struct Case {
    const char* field;
    engine::Json value;
    const char* problem;  // nullptr: reads without one
    // The value expected in the property, held as Json so that numbers and lists fit the same
    // struct.
    engine::Json loaded;
    std::function<engine::Json(const R&)> property;
  };
  auto speed = [](const R& r) { return engine::Json(r.Speed); };
  auto hp = [](const R& r) { return engine::Json(r.Hp); };
  auto basecolor = [](const R& r) { return engine::Json(r.basecolor); };
  auto skills = [](const R& r) { return engine::Json(r.skills); };
  const float kLargest = std::numeric_limits<float>::max();
  // A bad list entry is reported with its index and becomes 0 in place, so {1, 2147483648, 3}
  // loads as {1, 0, 3} and later entries keep their positions. An entry of the wrong type is
  // treated the same way.
  const Case cases[] = {
      {"_Speed", 1e300, "field _Speed: 1e+300 is out of range for float; loads as 0", 0.0f, speed},
      {"_Speed", -1e39, "field _Speed: -1e+39 is out of range for float; loads as 0", 0.0f, speed},
      {"_Speed", engine::Json(INFINITY), "field _Speed: inf is out of range for float; loads as 0", 0.0f,
       speed},
      {"_Speed", engine::Json(NAN), "field _Speed: nan is out of range for float; loads as 0", 0.0f, speed},
      // The largest float as written with nine digits lies a little above it, and rounds to it.
      {"_Speed", engine::Json::parse("3.40282347e38"), nullptr, kLargest, speed},
      {"_Speed", -2.5, nullptr, -2.5f, speed},
      {"_Hp", 1e10, "field _Hp: 1e+10 is out of range for int32; loads as 0", 0, hp},
      {"_Hp", 2147483647, nullptr, 2147483647, hp},
      {"_Basecolor",
       {0.5, 1e300, 0.25},
       "field _Basecolor[1]: 1e+300 is out of range for float; loads as 0",
       {0.5f, 0.0f, 0.25f},
       basecolor},
      {"_Skills",
       {1, 2147483648u, 3},
       "field _Skills[1]: 2147483648 is out of range for int32; loads as 0",
       {1, 0, 3},
       skills},
      {"_Skills", {1, "two", 3}, "field _Skills[1] has a value of the wrong type", {1, 0, 3}, skills},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.value.dump());
    R row;
    std::vector<std::string> problems;
    // The object holds just the field under test, so every other field of the row is reported as
    // missing.
    SOTable::readRow(engine::Json{{c.field, c.value}}, row, &problems);
    std::vector<std::string> own;
    // Drops those expected messages and keeps the ones about the tested field.
    for (const std::string& p : problems)
      if (p.rfind("missing field", 0) != 0) own.push_back(p);
    EXPECT_EQ(own, c.problem ? std::vector<std::string>{c.problem} : std::vector<std::string>{});
    EXPECT_EQ(c.property(row), c.loaded);
  }
}

TEST(RowFieldsTest, ToStringListsPropertiesInOrder) {
  SOTable::ArtifactInfo row;
  row.id = 4;
  row.options = {1, 0, 2, 3};
  row.values = {0.5f};
  // Lists print in brackets, an empty one as [].
  EXPECT_EQ(row.ToString(), "[ArtifactInfo]{id:4, options:[1, 0, 2, 3], values:[0.5], materials:[]}");

  SOTable::LanguageInfo text = lang("Yes", "네");
  // Prints EN before KR, although the row lists its stored fields with KR first. Empty texts leave
  // nothing after the colon.
  EXPECT_EQ(text.ToString(), "[LanguageInfo]{EN:Yes, KR:네, CN_T:, CN_S:, VN:}");

  SOTable::ItemInfo item;
  item.Type = SOTable::ItemInfo::eType::Material;
  // Enums print by name, not by number.
  EXPECT_NE(item.ToString().find("Type:Material"), std::string::npos);
}

// Each row's printed text up to its first property's name.
template <class... Rows>
std::vector<std::string> printedHeads() {
  // The fold over the comma operator runs from left to right, so heads[i] belongs to the i-th type
  // given. The text is cut before the first colon, as in "[QuestString]{id".
  std::vector<std::string> heads;
  (heads.push_back(Rows{}.ToString().substr(0, Rows{}.ToString().find(':'))), ...);
  return heads;
}

TEST(RowFieldsTest, EveryRowPrintsItsClassNameFirst) {
  using namespace SOTable;
  // The checks below use fixed positions, so a type inserted into this list shifts the ones after
  // it. ExpInfo and expInfo are two different rows.
  std::vector<std::string> heads =
      printedHeads<CharacterInfo, SkillInfo, skillstringinfo, PlayerInfo, MailInfo, StageInfo,
                   ChallengOptionStringInfo, ItemInfo, ItemOptionStringInfo, EquipmentMaxLevelInfo,
                   EquipmentMaterialsInfo, ArtifactInfo, ArtifactStringInfo, QuestString, BattleExp, ExpInfo,
                   LanguageInfo, expInfo, DailyRewardsInfo>();
  EXPECT_EQ(heads[0], "[CharacterInfo]{id");
  EXPECT_EQ(heads[13], "[QuestString]{id");
  EXPECT_EQ(heads[14], "[BattleExp]{Level");
  EXPECT_EQ(heads[16], "[LanguageInfo]{EN");
  EXPECT_EQ(heads[18], "[DailyRewardsInfo]{id");
}

TEST(LanguageInfoTest, ColumnsFollowTheLanguageSetting) {
  // Designated initializers must follow the order of declaration, which is why KR stands before
  // EN.
  SOTable::LanguageInfo row{.KR = "kr", .EN = "en", .CN_T = "t", .CN_S = "s", .VN = "vn"};
  // The language numbers use another order than the members: 0 is EN and 1 is KR.
  const char* expected[] = {"en", "kr", "t", "s", "vn"};
  for (int language = 0; language < 5; ++language) EXPECT_EQ(*row.column(language), expected[language]);
  // Valid numbers are 0 to 4; one step outside either end gives null instead of a default
  // language.
  EXPECT_EQ(row.column(5), nullptr);
  EXPECT_EQ(row.column(-1), nullptr);
}

}  // namespace
