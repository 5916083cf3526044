/*
 * Runs ContentChecker over the shipped pack and over copies with planted faults, and looks for the
 * expected problem by file, row and message. The check function is the common path: it loads the
 * tables from a folder, then passes the loaded data and the same resources to the checker. A pack
 * must therefore be copied first, broken second and checked last. Single faults use the
 * BrokenPackTest fixture, while the case tables make a new copy for each entry. Most table cases
 * only ask that the problem is present, whereas the fixture tests often fix the total as well.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/LzmaAlone.h"
#include "core/tables/datamanager.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/core/tables/ContentFolder.h"
#include "tools/content/ContentChecker.h"

namespace {

// The variable lets the tests run from a build folder; without it the working directory must be
// the source folder.
std::filesystem::path shippedResources() {
  const char* source = std::getenv("GAME_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "resources";
}

// Resources and tables are built anew on each call, so edits made to the folder since the last
// call are seen. The tables must be loaded before the checker runs, because it works on the loaded
// data.
std::vector<ContentProblem> check(const std::filesystem::path& root) {
  engine::LogCapture quiet;  // load's own lines are checked through the problems
  engine::Resources resources(root);
  datamanager data(resources, nullptr);
  data.load();
  return ContentChecker(data, resources).run();
}

// Joins the problems for failure messages, so a failing test shows what was reported and not just
// that something was missing.
std::string listed(const std::vector<ContentProblem>& problems) {
  std::string out;
  for (const ContentProblem& p : problems) out += p.text() + "\n";
  return out;
}

TEST(ContentCheckerTest, ShippedPackHasNoDanglingReference) {
  std::vector<ContentProblem> problems = check(shippedResources());
  EXPECT_TRUE(problems.empty()) << listed(problems);
}

// Texts the program itself shows through the translation table, before any table row is read:
// the network-error, guest-warning and restart popups. No row names them, so the checker
// cannot see them missing.
TEST(ContentCheckerTest, PopupTextsOfTheProgramHaveRowsInEveryLanguage) {
  engine::LogCapture quiet;
  engine::Resources resources(shippedResources());
  datamanager data(resources, nullptr);
  data.load();
  // These strings are the lookup keys themselves, so a changed space or full stop in the program's
  // text needs the same change here and in the table.
  const char* const texts[] = {
      "NETWORK ERROR",
      "Unable to connect to the Internet. Please check your connection status and try again.",
      "Try Again",
      "GUEST ACCOUNT",
      "All game data may be deleted if you delete a game or change devices when you sign in as a guest. To "
      "keep your game data safe, we suggest you to sign in with your Play Games account.",
      "OK",
      "Restart the app to synchronize to the latest version.",
      "Restart",
  };
  for (const char* text : texts) {
    const SOTable::LanguageInfo* row = data.i18n.GetLanguageInfo(text);
    // ASSERT is needed because the row is dereferenced on the next line.
    ASSERT_NE(row, nullptr) << text;
    // A row alone is not enough: an empty cell in one of the four language columns would show an
    // empty popup text.
    for (int language = 1; language <= 4; ++language) EXPECT_FALSE(row->column(language)->empty()) << text;
  }
}

// Edits one table of a pack: the callback gets its rows.
void editTable(const std::filesystem::path& root, const std::string& table, const std::string& itemsField,
               const std::function<void(engine::Json& rows)>& change) {
  std::filesystem::path file = root / "Tables" / (table + ".json");
  std::ifstream in(file);
  engine::Json doc = engine::Json::parse(in);
  // The callback gets a reference into the document, so its edits are part of what is written
  // back. Passing a copy would leave the file unchanged.
  change(doc[itemsField]);
  std::ofstream(file) << doc.dump(1);
}

// The file must match exactly, the row by its start and the message by any part; an empty prefix
// or fragment matches everything. Callers write "row 2 " with a trailing space, because "row 2"
// would also match row 20.
bool has(const std::vector<ContentProblem>& problems, const std::string& file, const std::string& rowPrefix,
         const std::string& fragment) {
  for (const ContentProblem& p : problems)
    if (p.file == file && p.row.rfind(rowPrefix, 0) == 0 && p.message.find(fragment) != std::string::npos)
      return true;
  return false;
}

// A copy of the shipped pack with one fault planted in it.
class BrokenPackTest : public ::testing::Test {
 protected:
  // Each test gets its own full copy, so it can edit or delete files without touching the shipped
  // pack.
  void SetUp() override { folder.copyFrom(shippedResources()); }

  // Checks the folder as it is now and keeps the whole result in problems. Tests call it before
  // they list or count problems, which would otherwise be empty or left from an earlier call.
  bool reports(const std::string& file, const std::string& rowPrefix, const std::string& fragment) {
    problems = check(folder.root());
    return has(problems, file, rowPrefix, fragment);
  }

  ContentFolder folder;
  // The result of the latest check, kept for failure messages and for the totals that tests
  // compare after reports.
  std::vector<ContentProblem> problems;
};

TEST_F(BrokenPackTest, OnlyOfferedActiveSkillsNeedAPlayerOrPetOwner) {
  // Skill 101 escapes the owner rule because it is hidden. Skills 301 and 302 keep their
  // visibility, so they have to escape it by not being active skills.
  editTable(folder.root(), "skills", "_SkillInfoItems", [](engine::Json& rows) {
    for (engine::Json& row : rows) {
      if (row["_Id"] == 101) row["_Visible"] = false;  // never offered: the owner may be anyone
      if (row["_Id"] == 101 || row["_Id"] == 301) row["_Owner"] = "Both";
      if (row["_Id"] == 302) row["_Owner"] = "Default";
    }
  });
  EXPECT_FALSE(reports("Tables/skills.json", "", "_Owner Player or Pet")) << listed(problems);
  // The first expectation looks for one message only; this one makes sure the edits caused no
  // other problem either.
  EXPECT_TRUE(problems.empty()) << listed(problems);
}

TEST_F(BrokenPackTest, DanglingSkillIdIsNamedWithFileAndRow) {
  editTable(folder.root(), "characters", "_CharacterInfoItems",
            [](engine::Json& rows) { rows[2]["_Skills"] = {99999}; });
  EXPECT_TRUE(reports("Tables/characters.json", "row 2 ", "skill 99999")) << listed(problems);
  // One bad id must give one problem, without follow-on reports from other tables.
  EXPECT_EQ(problems.size(), 1u) << listed(problems);
}

TEST(ContentCheckerFaultsTest, EveryKindOfDanglingReferenceIsFound) {
  struct Case {
    const char* table;
    const char* itemsField;
    // Gets the array of rows, indexed from 0, and breaks it in place.
    std::function<void(engine::Json&)> change;
    const char* file;
    // A fragment of the message, which also serves as the trace, so it names the failing case.
    const char* message;
  };
  // Each entry makes one edit to one table. The reported file can differ from the edited one: a
  // level cap raised in equipmentlevel is reported against equipmentmaterials, where the rows are
  // missing.
  const Case cases[] = {
      {"item", "_ItemInfoItems", [](engine::Json& r) { r[0]["_Values"].erase(0); }, "Tables/item.json",
       "_Values has 11 entries, needs 12"},
      {"item", "_ItemInfoItems", [](engine::Json& r) { r[0]["_Icon"] = "icon_nowhere"; }, "Tables/item.json",
       "\"icon_nowhere\" is not in ui/icons/icons"},
      {"item", "_ItemInfoItems", [](engine::Json& r) { r[0]["_FileName"] = "weapon_none"; },
       "Tables/item.json", "\"weapon_none\" is not in weapon/weapons"},
      {"stage", "_StageInfoItems", [](engine::Json& r) { r[1]["_WaveName"] = "no_such_wave"; },
       "Tables/stage.json", "missing wave file waves/no_such_wave"},
      {"stage", "_StageInfoItems", [](engine::Json& r) { r[1]["_FileName"] = "no_such_map"; },
       "Tables/stage.json", "missing map file map/no_such_map"},
      {"stage", "_StageInfoItems", [](engine::Json& r) { r[0]["_Icon"] = "icon_stage_99"; },
       "Tables/stage.json", "\"icon_stage_99_1\""},
      {"skills", "_SkillInfoItems", [](engine::Json& r) { r[0]["_Name"] = "A name nobody translated"; },
       "Tables/skills.json", "has no i18n row"},
      {"skills", "_SkillInfoItems", [](engine::Json& r) { r[0]["_Scriptfilename"][0] = "gone"; },
       "Tables/skills.json", "missing file skills/gone"},
      {"skills", "_SkillInfoItems", [](engine::Json& r) { r[0]["_Cooltime"] = {1.0}; }, "Tables/skills.json",
       "_Cooltime has 1 entries, needs 5"},
      {"skills", "_SkillInfoItems",
       [](engine::Json& r) {
         // Rows that combine fewer than two skills are left alone. In the others 308 comes first
         // and is the bad entry, so the message must name entry 0.
         for (engine::Json& row : r)
           if (row["_Combine"].size() >= 2) row["_Combine"] = {308, 104};
       },
       "Tables/skills.json", "_Combine entry 0 (308) is not an active skill"},
      // Offered active skills must reach an actor.
      {"skills", "_SkillInfoItems", [](engine::Json& r) { r[0]["_Owner"] = "Both"; }, "Tables/skills.json",
       "an offered active skill needs _Owner Player or Pet, not Both"},
      {"skills", "_SkillInfoItems", [](engine::Json& r) { r[3]["_Owner"] = "Default"; }, "Tables/skills.json",
       "an offered active skill needs _Owner Player or Pet, not Default"},
      {"artifact", "_ArtifactInfoItems", [](engine::Json& r) { r[0]["_Options"][0] = 777; },
       "Tables/artifact.json", "artifactstring 777"},
      {"battleexp", "_BattleExpItems",
       [](engine::Json& r) {
         // 900 + 200 + 0 = 1100, which is 100 more than the 1000 slots.
         r[3]["_ExpRate"] = {900, 200, 0};
       },
       "Tables/battleexp.json", "asks for 1100 of the 1000 drop slots"},
      {"equipmentmaterials", "_EquipmentMaterialsInfoItems", [](engine::Json& r) { r.erase(r.size() - 1); },
       "Tables/equipmentmaterials.json", "no row for level"},
      {"item", "_ItemInfoItems", [](engine::Json& r) { r[0]["_BaseSkill"] = 99999; }, "Tables/item.json",
       "_BaseSkill names skill 99999"},
      {"item", "_ItemInfoItems", [](engine::Json& r) { r[0]["_Optiondescript"][2] = 4444; },
       "Tables/item.json", "itemoptionstring 4444"},
      // Shares near the int32 limit must not wrap around to a small sum.
      {"battleexp", "_BattleExpItems",
       [](engine::Json& r) {
         // The true sum is 4000000000, above the int32 limit of 2147483647. Wrapped to 32 bits it
         // would be -294967296, which is under 1000 and would pass.
         r[0]["_ExpRate"] = {2000000000, 2000000000, 0};
       },
       "Tables/battleexp.json", "asks for 4000000000 of the 1000 drop slots"},
      {"battleexp", "_BattleExpItems",
       [](engine::Json& r) {
         // 1200 - 300 = 900 stays under 1000, so a check of the sum alone would accept it. The
         // negative share has to be found by itself.
         r[0]["_ExpRate"] = {1200, -300, 0};
       },
       "Tables/battleexp.json", "_ExpRate holds -300"},
      // A phase chain that comes back round never ends the boss fight.
      {"characters", "_CharacterInfoItems", [](engine::Json& r) { r[17]["_Phase"] = 3001; },
       "Tables/characters.json", "_Phase chain of 3001 comes back to 3001"},
      {"characters", "_CharacterInfoItems", [](engine::Json& r) { r[17]["_Phase"] = 3002; },
       "Tables/characters.json", "_Phase chain of 3002 comes back to 3002"},
      // Actors are made by their row's class name: a name no class has would make nothing.
      {"characters", "_CharacterInfoItems", [](engine::Json& r) { r[3]["_Pattern"] = "Dragon"; },
       "Tables/characters.json", "_Pattern \"Dragon\" names no actor class"},
      {"characters", "_CharacterInfoItems", [](engine::Json& r) { r[16]["_Phase"] = 1100; },
       "Tables/characters.json",
       "_Phase names character 1100, whose _Pattern \"Pet\" is not a class a boss phase can make"},
      // A cap far above the material rows is one problem, not one per missing level.
      {"equipmentlevel", "_EquipmentMaxLevelInfoItems",
       [](engine::Json& r) { r[0]["_MaxLevel"] = 2000000000; }, "Tables/equipmentmaterials.json",
       "no row for level 120"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A new copy for each case; with a shared one the faults would pile up and a later case could
    // match an earlier problem.
    ContentFolder pack;
    pack.copyFrom(shippedResources());
    editTable(pack.root(), c.table, c.itemsField, c.change);
    std::vector<ContentProblem> problems = check(pack.root());
    // Only presence is tested here, since one edit may break several rules at once. The row is
    // left open because the messages are specific enough.
    EXPECT_TRUE(has(problems, c.file, "", c.message)) << listed(problems);
  }
}

TEST_F(BrokenPackTest, WaveNamingAMissingMonsterIsNamedWithItsLine) {
  folder.write("waves/stage_01.txt", "0,30,2,1,2000,100\n10,20,2,2,2001,4242,50,50\n");
  EXPECT_TRUE(reports("waves/stage_01.txt", "line 2", "character 4242")) << listed(problems);
  EXPECT_EQ(problems.size(), 1u) << listed(problems);
}

TEST_F(BrokenPackTest, WaveLineShortOfItsWeightsIsMalformed) {
  // Two ids need two weights; the parser would read past the line for the second.
  folder.write("waves/stage_01.txt", "0,30,2,2,2000,2001,70\n10,FIRSTBOSS,2,2505,2506,x,50\n");
  problems = check(folder.root());
  EXPECT_TRUE(has(problems, "waves/stage_01.txt", "line 1", "malformed")) << listed(problems);
  EXPECT_TRUE(has(problems, "waves/stage_01.txt", "line 2", "malformed")) << listed(problems);
  EXPECT_EQ(problems.size(), 2u) << listed(problems);
}

// Each wave rule broken in a copy of the pack, one script at a time. A warning line first or
// right after a boss line is dropped by the generator, and the line before it runs again.
TEST(ContentCheckerWaveTest, EveryWaveRuleIsEnforcedWithItsLine) {
  struct Case {
    const char* script;
    const char* line;               // where the problem is reported
    const char* message;            // a fragment of it
    // Needed where the script itself is correct and the fault is a file that its event uses.
    const char* removed = nullptr;  // a file the case takes out of the pack first
  };
  const Case cases[] = {
      {"0,MONSTER_WAVE\n0,30,2,1,2000,100\n", "line 1", "MONSTER_WAVE is the script's first line"},
      {"0,30,2,1,2000,100\n60,FIRSTBOSS,1,2505,100\n61,MONSTER_WAVE\n", "line 3",
       "MONSTER_WAVE right after the boss line line 2"},
      // A skipped line does not stand between them: the generator never sees it.
      {"60,SECONDBOSS,1,3001,100,14\n61,BOMB\n62,MONSTER_WAVE\n", "line 3",
       "MONSTER_WAVE right after the boss line line 1"},
      {"60,SECONDBOSS,1,3001,100,14\n61,BOMB\n62,MONSTER_WAVE\n", "line 2", "malformed, skipped"},
      {"0,30,2,1,2000,100\n5,ADDONMAP,no_such_piece\n", "line 2", "missing map file map/no_such_piece"},
      {"0,30,2,1,2000,100\n5,WARPMAP,no_such_ground\n", "line 2", "missing map file map/no_such_ground"},
      {"5,10,PlayAnimation,gate,no_clip\n", "line 1", "ground clip map/Animations/no_clip"},
      {"0,30,2,1,2000,100\n5,USEBOMB\n", "line 2", "Sounds/sfx/bombacq, which is missing",
       "Sounds/sfx/bombacq.wav"},
      {"0,30,2,1,2000,100\n5,DDIYONG\n", "line 2", "fx/ExclamationMark, which is missing",
       "fx/ExclamationMark.json"},
      {"7,MOVETO,0\n", "line 1", "malformed, skipped: missing walk target z"},
      {"0,30,2,2,2000,2001,70,30\n60,THIRDBOSS,2,3001,4242,50,50\n", "line 2", "character 4242"},
      {";\n\n", "", "the wave file has no line"},
      {"0,30,2,1,1000,100\n", "line 1",
       "names character 1000, whose _Pattern \"Player\" is not a class the waves can make"},
      {"0,30,2,1,2000,100\n60,FIRSTBOSS,1,1100,100\n", "line 2",
       "names character 1100, whose _Pattern \"Pet\" is not a class the waves can make"},
  };
  for (const Case& c : cases) {
    // The script is part of the trace because a message alone may not tell which script failed.
    SCOPED_TRACE(std::string(c.script) + " / " + c.message);
    ContentFolder pack;
    pack.copyFrom(shippedResources());
    pack.write("waves/stage_01.txt", c.script);
    // Runs after the copy, which would otherwise put the file back.
    if (c.removed) std::filesystem::remove(pack.root() / c.removed);
    std::vector<ContentProblem> problems = check(pack.root());
    EXPECT_TRUE(has(problems, "waves/stage_01.txt", c.line, c.message)) << listed(problems);
  }
}

TEST_F(BrokenPackTest, WarningLinesAfterSpawnAndEventLinesAreFine) {
  folder.write("waves/stage_01.txt",
               "0,30,2,1,2000,100\n30,MONSTER_WAVE\n31,60,2,1,2000,100\n60,FIRSTBOSS,1,2505,100\n"
               "61,USEMAGNET\n62,MONSTER_WAVE\n63,90,2,1,2000,100\n");
  problems = check(folder.root());
  EXPECT_TRUE(problems.empty()) << listed(problems);
}

TEST_F(BrokenPackTest, EmptySkillScriptIsReportedLikeAMissingOne) {
  // The loader skips an empty script silently, so the skill would have no script at all.
  folder.write("skills/chainsaw.txt", "");
  // The problem is filed under the table row that names the script, because an empty script has no
  // line to point at.
  EXPECT_TRUE(reports("Tables/skills.json", "row ", "skills/chainsaw, which is empty")) << listed(problems);
  EXPECT_EQ(problems.size(), 1u) << listed(problems);
}

TEST_F(BrokenPackTest, SpriteOutsideItsImageIsReported) {
  std::filesystem::path index = folder.root() / "weapon" / "weapons.json";
  std::ifstream in(index);
  engine::Json doc = engine::Json::parse(in);
  in.close();
  // The rectangle starts at 200 and is 64 wide, so it ends at 264, past the edge of the sheet.
  doc["sprites"][1]["rect"] = {200, 0, 64, 64};
  std::ofstream(index) << doc.dump(1);
  EXPECT_TRUE(reports("weapon/weapons.json", "sprite weapon_shotgun", "outside the image"))
      << listed(problems);
  EXPECT_EQ(problems.size(), 1u) << listed(problems);
}

TEST_F(BrokenPackTest, ScriptHoldingAnUnknownWeaponIsNamedWithItsLine) {
  folder.write("skills/chainsaw.txt",
               "0,StartSkill\n// swap\n0,ChangeWeponSlot,weapon_spoon\n0.5,EndSkill\n");
  EXPECT_TRUE(reports("skills/chainsaw.txt", "line 3", "\"weapon_spoon\" is not in weapon/weapons"))
      << listed(problems);
  EXPECT_EQ(problems.size(), 1u) << listed(problems);
}

TEST_F(BrokenPackTest, NumberOutOfRangeIsNamedWithFileRowAndField) {
  editTable(folder.root(), "characters", "_CharacterInfoItems",
            [](engine::Json& rows) { rows[2]["_Speed"] = 1e300; });
  // The message must give the field and the number as well as the row, since a row has many
  // numeric fields. 1e300 is a valid double, so the range has to be tested against float.
  EXPECT_TRUE(reports("Tables/characters.json", "row 2 ", "field _Speed: 1e+300 is out of range for float"))
      << listed(problems);
  EXPECT_EQ(problems.size(), 1u) << listed(problems);
}

TEST_F(BrokenPackTest, EveryScriptLineTheCompilerDropsIsNamedWithItsLine) {
  folder.write("skills/chainsaw.txt",
               "0,StartSkill\n"
               "0,Action\n"                                            // no clip name
               "0.1,CreateProjectile,chainsaw,Sideways,0.8,0,0.5,0\n"  // no direction of that name
               "// a comment line\n"
               "0.1,Moving,quickly\n"  // no number
               "0.7,EndSkill\n");
  problems = check(folder.root());
  for (const char* line : {"line 2", "line 3", "line 5"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(has(problems, "skills/chainsaw.txt", line, "token")) << listed(problems);
  }
  // Three in total means that the start and end commands and the comment give no problem, and that
  // a dropped line is reported once.
  EXPECT_EQ(problems.size(), 3u) << listed(problems);
}

TEST_F(BrokenPackTest, ContentThatRowsAndScriptsNameMustExistAndRead) {
  struct Case {
    const char* what;
    // Breaks the copied pack on disk. The folder is passed as const because only its files change.
    std::function<void(const ContentFolder&)> plant;
    const char* file;
    // A row prefix for table faults and a line prefix for scripts. Faults in content that no row
    // names use a fixed group as the file, such as "stage mode", with the item's name here.
    const char* row;
    const char* message;
  };
  // Three kinds of fault are planted: the file is gone, the file does not read, or it reads but
  // lacks something the game needs. The third kind needs replacement content that is valid in
  // every other respect.
  const Case cases[] = {
      {"a script's sound effect",
       [](const ContentFolder& f) { std::filesystem::remove(f.root() / "Sounds/sfx/chainsaw.wav"); },
       "skills/chainsaw.txt", "line 5", "Sounds/sfx/chainsaw, which is missing"},
      {"a stage's music",
       [](const ContentFolder& f) { std::filesystem::remove(f.root() / "Sounds/BGM/bgm_stage_03.wav"); },
       "Tables/stage.json", "row 2 ", "Sounds/BGM/bgm_stage_03, which is missing"},
      {"a boss's music that does not decode",
       [](const ContentFolder& f) { f.write("Sounds/BGM/bgm_boss.wav", "RIFF, but no sound in it"); },
       "Tables/characters.json", "row 13 ", "Sounds/BGM/bgm_boss, which does not decode"},
      {"a boss's death sound",
       [](const ContentFolder& f) { std::filesystem::remove(f.root() / "Sounds/sfx/boss_dead.wav"); },
       "Tables/characters.json", "row 13 ", "Sounds/sfx/boss_dead, which is missing"},
      {"a boss's entrance effect",
       [](const ContentFolder& f) { std::filesystem::remove(f.root() / "fx/boss_appear.json"); },
       "Tables/characters.json", "row 13 ", "effect template fx/boss_appear, which is missing"},
      {"a script's effect",
       [](const ContentFolder& f) { f.write("fx/muzzle_flash.json", "{ not a template"); },
       "skills/autoshotgun.txt", "line ", "effect template fx/muzzle_flash, which does not read"},
      {"an interface sound",
       [](const ContentFolder& f) { std::filesystem::remove(f.root() / "Sounds/sfx/coinacq.wav"); },
       "interface sounds", "coinacq", "Sounds/sfx/coinacq, which is missing"},
      {"a sheet's picture",
       [](const ContentFolder& f) { f.write("weapon/weapons.png", "\x89PNG but nothing after"); },
       "weapon/weapons.png", "", "is not a PNG the game can read"},
      {"an actor's death effect",
       [](const ContentFolder& f) { std::filesystem::remove(f.root() / "fx/mon_dead.json"); },
       "actor effects", "mon_dead", "effect template fx/mon_dead, which is missing"},
      {"a shared hit effect",
       [](const ContentFolder& f) { std::filesystem::remove(f.root() / "fx/Boss04/boss04_Phase1_hit.json"); },
       "shared hit effects", "Boss04/boss04_Phase1_hit",
       "effect template fx/Boss04/boss04_Phase1_hit, which is missing"},
      {"the damage-number layout",
       [](const ContentFolder& f) { std::filesystem::remove(f.root() / "ui/prefab/Ingame_Effect.json"); },
       "ui/prefab/Ingame_Effect", "", "is missing or does not read"},
      {"a damage number's label",
       [](const ContentFolder& f) {
         // Child 00 is complete, so the search has to go on to 01, which has no Label child at
         // all. Child 02 has a child of that name but no Label component.
         f.write("ui/prefab/Ingame_Effect.json",
                 R"({"name": "Ingame_Effect", "children": [{"name": "00", "children": [{"name": "Label",
                     "components": [{"type": "Label"}]}]}, {"name": "01"}, {"name": "02", "children": [{"name":
                     "Label"}]}, {"name": "03"}]})");
       },
       "ui/prefab/Ingame_Effect", "01/Label", "needs a Label at 01/Label"},
      {"a hit effect that shows no particles",
       [](const ContentFolder& f) { f.write("fx/TeslagunHit.json", R"({"name": "TeslagunHit"})"); },
       "shared hit effects", "TeslagunHit", "fx/TeslagunHit, which has no particle system that plays"},
      {"a script effect whose particles never play",
       [](const ContentFolder& f) {
         // The layout reads and does hold a particle system, but with duration 0 it never plays.
         // Looking for the component alone would accept it.
         f.write("fx/muzzle_flash.json",
                 R"({"name": "m", "children": [{"name": "c", "components": [{"type": "ParticleSystem",
                     "duration": 0}]}]})");
       },
       "skills/autoshotgun.txt", "line ", "fx/muzzle_flash, which has no particle system that plays"},
      {"a script's projectile class",
       [](const ContentFolder& f) {
         // The command has its full set of tokens and a valid direction, so just the misspelt
         // class name is wrong.
         f.write("skills/chainsaw.txt", "0,StartSkill\n0.1,CreateProjectile,chainsw,ViewDirection,0.8,0,0.5,0\n");
       },
       "skills/chainsaw.txt", "line 2", "names projectile class \"chainsw\", which no class is named"},
      {"a removal naming no class (it would release every projectile)",
       [](const ContentFolder& f) { f.write("skills/chainsaw.txt", "0,StartSkill\n0,RemoveAllProjectileType,Chainsaw\n"); },
       "skills/chainsaw.txt", "line 2", "names projectile class \"Chainsaw\""},
      {"each name of a script effect's random suffix",
       [](const ContentFolder& f) {
         // The script's last two numbers, 0 and 2, give the suffixes 0 and 1. Only spark0 is
         // written, so a check that stops at the first name would miss spark1.
         f.write("fx/spark0.json", R"({"name": "s", "components": [{"type": "ParticleSystem"}]})");
         f.write("skills/chainsaw.txt", "0,CreateFx,spark,NearDirection,0,0,0,0,1,0,2\n");
       },
       "skills/chainsaw.txt", "line 1", "fx/spark1, which is missing"},
      {"a script's aim indicator",
       [](const ContentFolder& f) { f.write("skills/chainsaw.txt", "0,CreateIndicator,aim_line,2\n"); },
       "skills/chainsaw.txt", "line 1", "fx/aim_line, which is missing"},
      {"a damage number's death mark",
       [](const ContentFolder& f) {
         // With 00 as its only child, the layout lacks 03. For that one the child itself is
         // required, not a label below it.
         f.write("ui/prefab/Ingame_Effect.json",
                 R"({"name": "Ingame_Effect", "children": [{"name": "00"}]})");
       },
       "ui/prefab/Ingame_Effect", "03", "needs a child 03"},
      {"the joystick's layout",
       [](const ContentFolder& f) { std::filesystem::remove(f.root() / "ui/prefab/pad.json"); }, "ui/prefab/pad", "",
       "is missing or does not read"},
      {"the joystick's knob",
       [](const ContentFolder& f) {
         // The knob's node exists but has no Image, so finding it by name is not enough. The base
         // is complete and should not be the one named.
         f.write("ui/prefab/pad.json", R"({"name": "pad", "children": [{"name": "padbase", "components":
                     [{"type": "Image"}]}, {"name": "padstick"}]})");
       },
       "ui/prefab/pad", "padstick", "needs a child padstick with an Image"},
      {"the fog ring's material",
       [](const ContentFolder& f) { std::filesystem::remove(f.root() / "materials/circle.json"); },
       "materials/circle", "", "is missing or does not read"},
      {"the stage's warning banner",
       [](const ContentFolder& f) { std::filesystem::remove(f.root() / "ui/prefab/Warning.json"); }, "stage mode",
       "Warning", "layout ui/prefab/Warning is missing or does not read"},
      {"the stage's boss banner that does not read",
       [](const ContentFolder& f) { f.write("ui/prefab/Boss.json", "{ not a layout"); }, "stage mode", "Boss",
       "layout ui/prefab/Boss is missing"},
      {"the stage's loading backdrop",
       [](const ContentFolder& f) { std::filesystem::remove(f.root() / "ui/prefab/LoadingBack.json"); },
       "stage mode", "LoadingBack", "layout ui/prefab/LoadingBack is missing"},
      {"the stage's warning sound",
       [](const ContentFolder& f) { std::filesystem::remove(f.root() / "Sounds/sfx/warning.wav"); }, "stage mode",
       "warning", "Sounds/sfx/warning, which is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContentFolder pack;
    pack.copyFrom(shippedResources());
    // Must follow the copy, or the shipped files would overwrite the planted fault.
    c.plant(pack);
    std::vector<ContentProblem> found = check(pack.root());
    EXPECT_TRUE(has(found, c.file, c.row, c.message)) << listed(found);
  }
}

TEST_F(BrokenPackTest, MissingTableIsReported) {
  std::filesystem::remove(folder.root() / "Tables" / "battleexp.json");
  // No total is checked here, because losing a whole table may lead to further problems elsewhere.
  EXPECT_TRUE(reports("Tables/battleexp.json", "", "missing")) << listed(problems);
}

}  // namespace

namespace {

// A file's bytes as the folder's write takes them.
std::string bytesOf(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Read in binary mode so that the bytes come through unchanged. The callers shorten the result, so
// the named file has to exist and be longer than what they cut off.
std::string shippedBytes(const std::string& relative) {
  std::ifstream in(shippedResources() / relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A small piece: bounds, no limits, the named materials each with an empty index list, and
// the named decorations.
std::vector<uint8_t> piece(const std::vector<std::string>& materials,
                           const std::vector<std::string>& decorations) {
  std::vector<uint8_t> b;
  // Appends a value's bytes as they lie in memory, so numbers are written in the byte order of the
  // machine running the test.
  auto put = [&](const void* p, std::size_t n) {
    b.insert(b.end(), (const uint8_t*)p, (const uint8_t*)p + n);
  };
  for (float v : {-10.0f, 10.0f, 20.0f, -20.0f}) put(&v, 4);
  // The number of materials goes into a single byte, so a piece built here can name at most 255.
  b.insert(b.end(), {0, 0, 0, 0, static_cast<uint8_t>(materials.size())});
  for (const std::string& m : materials) {
    // A length byte comes before the text and there is no terminator, so names must be short. An
    // empty name is just a 0 byte, which the empty material case relies on.
    b.push_back(static_cast<uint8_t>(m.size()));
    put(m.data(), m.size());
  }
  b.insert(b.end(), {0, 0});  // no vertices
  // Each material needs its own index list, even an empty one. Leaving one out would make a reader
  // take the bytes that follow for the missing list.
  for (std::size_t i = 0; i < materials.size(); ++i) b.insert(b.end(), {0, 0});
  // This count takes four bytes, unlike the material count above.
  int32_t d = static_cast<int32_t>(decorations.size());
  put(&d, 4);
  for (const std::string& n : decorations) {
    b.push_back(static_cast<uint8_t>(n.size()));
    put(n.data(), n.size());
    // Each decoration name is followed by nine floats, 36 bytes. They must be there even when only
    // the name matters to the test, since the next name starts after them.
    float nine[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    put(nine, sizeof nine);
  }
  // The whole piece is compressed at once, so a fault in a name is found only after unpacking.
  return LzmaAlone::Compress(b);
}

}  // namespace

// Map pieces, their materials and decorations, ground clips and mesh models, each broken once.
TEST(ContentCheckerFaultsTest, GroundAndMeshModelFaultsAreFound) {
  struct Case {
    const char* what;
    // The file on disk that is broken. The problem may be filed under another name, such as the
    // wave script that plays a ground clip or the mesh model that uses a material.
    const char* path;
    std::string bytes;  // empty: the file is removed
    const char* file;
    const char* message;
  };
  std::string cut = shippedBytes("map/map_02.bytes");
  // Dropping the last four bytes spoils the compressed data at its end, so the fault appears while
  // unpacking and not at the header.
  cut.resize(cut.size() - 4);
  std::string barricade = shippedBytes("meshes/barricade.bytes");
  barricade.resize(barricade.size() / 2);
  // Where a piece names two materials or decorations, the first is good and the second is missing,
  // so the check has to go through the whole list.
  const Case cases[] = {
      {"a truncated piece", "map/map_02.bytes", cut, "map/map_02", "map piece is refused"},
      {"a missing ground material", "map/map_03.bytes", bytesOf(piece({"ground_01", "ground_99"}, {})),
       "map/map_03", "materials/ground_99"},
      {"an empty material name", "map/map_03.bytes", bytesOf(piece({""}, {})), "map/map_03",
       "names no material"},
      {"a missing decoration", "map/map_04.bytes", bytesOf(piece({"ground_04"}, {"rock", "statue"})),
       "map/map_04", "map/prefabs/statue"},
      {"a broken top cap", "map/map_top.bytes", "not lzma at all", "map/map_top", "map piece is refused"},
      {"a missing ground clip", "map/Animations/gate_open.json", "", "waves/stage_01.txt",
       "map/Animations/gate_open"},
      {"a broken mesh model", "meshes/barricade.bytes", barricade, "meshes/barricade",
       "mesh model is refused"},
      {"a missing mesh model", "meshes/itembox.bytes", "", "meshes/itembox", "mesh model is missing"},
      {"a missing table material", "materials/item.json", "", "meshes/itembox", "materials/item"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContentFolder pack;
    pack.copyFrom(shippedResources());
    // Empty content stands for removal, so this table cannot plant a file that exists but is
    // empty.
    if (c.bytes.empty())
      std::filesystem::remove(pack.root() / c.path);
    else
      pack.write(c.path, c.bytes);
    std::vector<ContentProblem> problems = check(pack.root());
    // The row is left open, since these problems are told apart by file and message.
    EXPECT_TRUE(has(problems, c.file, "", c.message)) << listed(problems);
  }
}
