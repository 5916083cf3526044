// The check_content program on copies of the shipped pack: what it prints and how it exits.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "tests/core/tables/ContentFolder.h"

namespace {

// Tests may run outside the source tree, so the variable names it. Without the variable the
// working directory is used, and a null pointer never reaches the path.
std::filesystem::path shippedResources() {
  const char* source = std::getenv("GAME_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "resources";
}

struct ProgramRun {
  // Stays -1 when the program could not be started or did not exit by itself, so it cannot be
  // mistaken for the 0 and 1 the tests expect.
  int exitCode = -1;
  std::vector<std::string> lines;  // what it printed, one entry per line
};

// Runs the real executable through the shell and captures its standard output. Standard error is
// not part of the lines.
ProgramRun checkContent(const std::filesystem::path& root) {
  ProgramRun run;
  // The quotes keep a folder name with spaces together as one argument.
  std::string command = std::string(CHECK_CONTENT_PROGRAM) + " '" + root.string() + "'";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return run;
  std::string text;
  char buffer[4096];
  // Output is read until the pipe ends, and only then does pclose close it and collect the exit
  // status.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
  int status = pclose(out);
  // A program ended by a signal has no exit code of its own, so it is reported as -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::stringstream lines(text);
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  return run;
}

std::string joined(const ProgramRun& run) {
  std::string all;
  for (const std::string& line : run.lines) all += line + "\n";
  return all;
}

// Changes the first match only. The assertion guards against shipped content that has moved on:
// without it the fault would not be planted and the test would check an intact pack. A failed
// ASSERT leaves this helper but not the calling test.
void replaceInFile(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // Closed before the same file is opened again for writing.
  in.close();
  std::string s = text.str();
  size_t at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << file;
  s.replace(at, from.size(), to);
  std::ofstream(file) << s;
}

TEST(CheckContentProgram, TheShippedPackIsComplete) {
  ContentFolder pack;
  pack.copyFrom(shippedResources());
  ProgramRun run = checkContent(pack.root());
  EXPECT_EQ(run.exitCode, 0) << joined(run);
  ASSERT_EQ(run.lines.size(), 1u) << joined(run);
  EXPECT_NE(run.lines[0].find("content is complete: 0 problem(s)"), std::string::npos) << joined(run);
}

// Three faults from different parts of the pack are planted at once, so the program has to go on
// after the first one and count them together.
TEST(CheckContentProgram, ABadScriptLineANonFiniteNumberAndAMissingSoundAreThreeProblems) {
  ContentFolder pack;
  pack.copyFrom(shippedResources());
  const std::filesystem::path root = pack.root();
  // Line 4 of the script: its direction distance is no number.
  replaceInFile(root / "skills" / "chainsaw.txt", "ViewDirection,0.8,", "ViewDirection,far,");
  // A speed no float holds: it would load as infinity.
  {
    std::ifstream in(root / "Tables" / "characters.json");
    engine::Json doc = engine::Json::parse(in);
    in.close();
    // 1e300 is valid JSON and fits a double, but a float ends near 3.4e38.
    doc["_CharacterInfoItems"][2]["_Speed"] = 1e300;
    std::ofstream(root / "Tables" / "characters.json") << doc.dump(1);
  }
  // A sound effect a script plays, gone from the pack.
  std::filesystem::remove(root / "Sounds" / "sfx" / "saw_start.wav");

  ProgramRun run = checkContent(root);
  EXPECT_EQ(run.exitCode, 1) << joined(run);
  const std::string all = joined(run);
  struct Expected {
    const char* where;  // file and line or row, as printed
    const char* what;
  };
  // Table rows count from 0, so the item edited at index 2 is row 2, while script lines count from
  // 1.
  const Expected expected[] = {
      {"/skills/chainsaw.txt line 4: ", "\"far\" is not a number"},
      {"/Tables/characters.json row 2 ", "_Speed"},
      {"/skills/circularsaw.txt line ", "Sounds/sfx/saw_start, which is missing"},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.where);
    int found = 0;
    // Place and message must stand on the same printed line, and exactly one line may hold both,
    // so a fault reported twice fails too.
    for (const std::string& line : run.lines)
      if (line.find(e.where) != std::string::npos && line.find(e.what) != std::string::npos) ++found;
    EXPECT_EQ(found, 1) << all;
  }
  ASSERT_FALSE(run.lines.empty());
  // The total catches extra problems that the table of expected lines would not notice.
  EXPECT_NE(run.lines.back().find("content has problems: 3 problem(s)"), std::string::npos) << all;
}

TEST(CheckContentProgram, WaveScriptsBreakingTheWarningRuleFailTheCheck) {
  ContentFolder pack;
  pack.copyFrom(shippedResources());
  pack.write("waves/stage_01.txt",
             "0,MONSTER_WAVE\n0,30,2,1,2000,100\n60,FIRSTBOSS,1,2505,100\n61,MONSTER_WAVE\n");
  ProgramRun run = checkContent(pack.root());
  EXPECT_EQ(run.exitCode, 1) << joined(run);
  const std::string all = joined(run);
  EXPECT_NE(all.find("/waves/stage_01.txt line 1: MONSTER_WAVE is the script's first line"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("/waves/stage_01.txt line 4: MONSTER_WAVE right after the boss line"), std::string::npos)
      << all;
  ASSERT_FALSE(run.lines.empty());
  EXPECT_NE(run.lines.back().find("content has problems: 2 problem(s)"), std::string::npos) << all;
}

TEST(CheckContentProgram, ARowNamingNoClassAndAWaveSpawningThePlayerFailTheCheck) {
  ContentFolder pack;
  pack.copyFrom(shippedResources());
  {
    std::ifstream in(pack.root() / "Tables" / "characters.json");
    engine::Json doc = engine::Json::parse(in);
    in.close();
    // The name is a well-formed string, so the table still loads and the fault lies only in there
    // being no such class.
    doc["_CharacterInfoItems"][3]["_Pattern"] = "Dragon";
    std::ofstream(pack.root() / "Tables" / "characters.json") << doc.dump(1);
  }
  pack.write("waves/stage_01.txt", "0,30,2,1,2000,100\n40,50,2,1,1000,100\n");
  ProgramRun run = checkContent(pack.root());
  EXPECT_EQ(run.exitCode, 1) << joined(run);
  const std::string all = joined(run);
  EXPECT_NE(all.find("/Tables/characters.json row 3 "), std::string::npos) << all;
  EXPECT_NE(all.find("_Pattern \"Dragon\" names no actor class"), std::string::npos) << all;
  EXPECT_NE(all.find("/waves/stage_01.txt line 2: names character 1000, whose _Pattern \"Player\""),
            std::string::npos)
      << all;
  ASSERT_FALSE(run.lines.empty());
  EXPECT_NE(run.lines.back().find("content has problems: 2 problem(s)"), std::string::npos) << all;
}

}  // namespace

namespace {

// The lobby's layouts are checked against every node its code looks up, and its clips.
TEST(CheckContentProgram, ALobbyLayoutWithoutTheStartButtonAndAMissingPopupClipFailTheCheck) {
  ContentFolder pack;
  pack.copyFrom(shippedResources());
  const std::filesystem::path root = pack.root();
  // Renaming the node keeps the layout readable, so only looking up the node's path can find the
  // fault.
  replaceInFile(root / "ui" / "prefab" / "lobbyitem" / "home_02.json", "\"btn_start\"", "\"btn_begin\"");
  std::filesystem::remove(root / "ui" / "Animations" / "popupoutro.json");

  ProgramRun run = checkContent(root);
  EXPECT_EQ(run.exitCode, 1) << joined(run);
  const char* expected[] = {"contents/start_door/btn_start: the lobby looks up this node",
                            "popupoutro: clip ui/Animations/popupoutro is missing"};
  for (const char* e : expected) {
    SCOPED_TRACE(e);
    int found = 0;
    // The comparison adds 0 or 1, which makes this a count of matching lines.
    for (const std::string& line : run.lines) found += line.find(e) != std::string::npos;
    EXPECT_EQ(found, 1) << joined(run);
  }
}

}  // namespace
