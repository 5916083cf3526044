// Reading a whole wave script: comments, blank lines, CR LF ends, an empty file, and a bad
// line skipped with its file and line while the lines around it load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "stage/WaveScript.h"

namespace {

using Type = Wave::Type;

// Reduces a script to its wave types in stored order, so one comparison checks count, order and
// kind together.
std::vector<Type> typesOf(const WaveScript& s) {
  std::vector<Type> types;
  for (const Wave& w : s.waves) types.push_back(w.type);
  return types;
}
std::vector<int> linesOf(const WaveScript& s) {
  std::vector<int> lines;
  for (const Wave& w : s.waves) lines.push_back(w.sourceLine);
  return lines;
}

TEST(WaveScript, CommentsAndEmptyLinesAreSkippedAndLinesKeepTheirNumbers) {
  engine::LogCapture log;
  engine::Random random(1);
  const char* text =
      ";\n"
      "\n"
      "0,30,2,1,2001,100 ; opening\n"
      ";\n"
      ";;;\n"
      "   \n"
      "\t;\n"
      ";45,USEMAGNET\n"
      "60,FIRSTBOSS,1,3001,100\n";
  WaveScript s = WaveScript::Parse(text, "waves/stage_x", random);
  EXPECT_TRUE(s.faults.empty());
  EXPECT_EQ(typesOf(s), (std::vector<Type>{Type::NORMAL, Type::USEMAGNET, Type::FIRSTBOSS}));
  EXPECT_EQ(linesOf(s), (std::vector<int>{3, 8, 9}));
  EXPECT_EQ(log.count("waves/stage_x"), 0);
}

TEST(WaveScript, CarriageReturnLineEndsReadLikeLineFeeds) {
  // Two generators with the same seed keep the parses independent: draws made for one text cannot
  // shift those of the other.
  engine::Random a(1), b(1);
  const std::string lf =
      "0,30,2,1,2001,100\n45,USEMAGNET\n50,WARPMAP,map_two\n55,10,PlayAnimation,gate,open\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  WaveScript unix = WaveScript::Parse(lf, "waves/lf", a);
  WaveScript dos = WaveScript::Parse(crlf, "waves/crlf", b);
  EXPECT_TRUE(dos.faults.empty());
  // Fatal on purpose, since the checks below index waves 2 and 3.
  ASSERT_EQ(dos.waves.size(), 4u);
  EXPECT_EQ(typesOf(dos), typesOf(unix));
  // Names that end a line are where a leftover carriage return would show, as "map_two\r".
  EXPECT_EQ(dos.waves[2].mapfilename, "map_two");
  EXPECT_EQ(dos.waves[3].clipName, "open");
  // A last line without a line end still counts.
  WaveScript last = WaveScript::Parse("0,USEBOMB\r\n45,USEMAGNET", "waves/last", a);
  EXPECT_EQ(typesOf(last), (std::vector<Type>{Type::USEBOMB, Type::USEMAGNET}));
}

TEST(WaveScript, BadLinesAreSkippedWithFileAndLineAndTheRestLoads) {
  engine::LogCapture log;
  engine::Random random(1);
  // Text after a leading ";" is read as the line, so a worded comment there is a bad line.
  WaveScript s = WaveScript::Parse("0,USEBOMB\n5,BOMB\n10,USEMAGNET\n12,MOVETO,1\n; the boss\n20,DDIYONG\n",
                                   "waves/stage_x", random);
  EXPECT_EQ(typesOf(s), (std::vector<Type>{Type::USEBOMB, Type::USEMAGNET, Type::DDIYONG}));
  EXPECT_EQ(linesOf(s), (std::vector<int>{1, 3, 6}));
  ASSERT_EQ(s.faults.size(), 3u);
  EXPECT_EQ(s.faults[0].line, 2);
  EXPECT_EQ(s.faults[0].text, "5,BOMB");
  EXPECT_EQ(s.faults[1].line, 4);
  EXPECT_EQ(s.faults[2].line, 5);
  EXPECT_TRUE(log.contains("waves/stage_x line 2")) << "the log names the file and line";
  EXPECT_TRUE(log.contains("waves/stage_x line 4"));
}

TEST(WaveScript, ArbitraryBytesNeverThrowOrKeepAHalfReadLine) {
  // Any refusal must leave nothing behind; any accepted wave must have a sound table.
  std::mt19937 gen(99);
  const std::string alphabet = "0123456789,;()-.e NORMALFIRSTBOSSMOVETO\r\nPlayAnimation\t";
  engine::Random random(2);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int i = 0; i < 80; ++i) text += alphabet[gen() % alphabet.size()];
    WaveScript s = WaveScript::Parse(text, "waves/noise", random);
    for (const Wave& w : s.waves) {
      for (int32_t id : w.enemyRate) {
        // -1 marks an empty slot, which has no id to look up.
        if (id == -1) continue;
        EXPECT_NE(std::find(w.enemyIds.begin(), w.enemyIds.end(), id), w.enemyIds.end()) << text;
      }
      EXPECT_GE(w.width, 1);
      EXPECT_LE(w.width, Wave::kMaxArenaSize);
    }
  }
}

// gtest builds a new fixture for each test, so SetUp and TearDown give every test its own folder
// tree, named after the test.
class WaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("wave_file_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root / "waves");
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  void write(const std::string& name, const std::string& text) {
    // Binary mode keeps "\n" and "\r\n" byte for byte on every platform. The temporary stream
    // closes at the end of the statement, so the text is on disk before a load reads it.
    std::ofstream(root / "waves" / name, std::ios::binary) << text;
  }
  std::filesystem::path root;
};

TEST_F(WaveFileTest, AnEmptyOrMissingFileGivesNoWavesAndSaysSo) {
  write("empty.txt", "");
  write("comments.txt", ";\n;;\n\n  \r\n");
  engine::Resources resources(root);
  // "absent" is never written, which makes it the missing-file case.
  for (const char* name : {"empty", "comments", "absent"}) {
    SCOPED_TRACE(name);
    engine::LogCapture log;
    engine::Random random(1);
    WaveScript s = WaveScript::Load(resources, name, random);
    EXPECT_TRUE(s.waves.empty());
    EXPECT_TRUE(s.faults.empty());
    bool said = false;
    for (const engine::LogLine& line : log.lines())
      said = said || (line.level == engine::LogLevel::Error && line.text.find(name) != std::string::npos);
    EXPECT_TRUE(said);
    // The conversion to std::string makes this compare text; two char pointers would compare
    // addresses.
    if (std::string(name) != "absent") {
      EXPECT_TRUE(log.contains("Wave file is empty"));
    }
  }
}

TEST_F(WaveFileTest, LoadReadsTheWavesFolderInFileOrder) {
  write("stage_x.txt", "0,30,2,1,2001,100\n45,USEMAGNET\n60,FIRSTBOSS,1,3001,100\n");
  engine::Resources resources(root);
  engine::Random random(1);
  WaveScript s = WaveScript::Load(resources, "stage_x", random);
  EXPECT_EQ(typesOf(s), (std::vector<Type>{Type::NORMAL, Type::USEMAGNET, Type::FIRSTBOSS}));
}

}  // namespace

namespace {

TEST(ShippedWaves, EveryScriptReadsWholeAndTogetherTheyHoldEveryLineShape) {
  const char* source = std::getenv("GAME_SOURCE_DIR");
  engine::Resources resources(std::filesystem::path(source ? source : ".") / "resources");
  std::set<Type> types;
  bool fixedPoint = false, squareArena = false, instant = false;
  for (const std::string& path : resources.list("waves")) {
    SCOPED_TRACE(path);
    engine::Random random(1);
    // Load adds the folder itself, as the "stage_x" test shows, so the prefix is cut from the
    // listed path.
    WaveScript s = WaveScript::Load(resources, path.substr(std::string(WaveScript::kFolder).size()), random);
    EXPECT_TRUE(s.faults.empty());
    EXPECT_FALSE(s.waves.empty());
    for (const Wave& w : s.waves) {
      types.insert(w.type);
      fixedPoint = fixedPoint || w.isPositionUse;
      // A boss line without a size keeps a 10 by 20 arena, while a size of 14 gives 14 by 14.
      // Equal sides therefore show that a script used the size field.
      squareArena = squareArena || (w.isBoss() && w.width == w.height);
      instant = instant || (w.type == Type::NORMAL && w.endTime == w.startTime);
    }
  }
  // The set holds distinct types, so this needs each value from 0 through DDIYONG and relies on
  // DDIYONG staying last in the enum. It also fails if the folder lists no scripts, when the loop
  // above checks nothing.
  EXPECT_EQ(types.size(), static_cast<std::size_t>(Type::DDIYONG) + 1);
  EXPECT_TRUE(fixedPoint);
  EXPECT_TRUE(squareArena);
  EXPECT_TRUE(instant);
}

}  // namespace
