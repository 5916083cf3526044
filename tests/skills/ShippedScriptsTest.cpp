/*
 * Compiles every regular file in the pack's resources/skills folder with its own compiledskills
 * and turns each fault returned into a separate failure naming file and line; a missing folder
 * skips the test, while a folder without files fails it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "skills/compiledskills.h"

namespace {

// Every script of the content pack compiles without a dropped line.
TEST(ShippedSkillScripts, CompileCleanly) {
  const char* root = std::getenv("GAME_SOURCE_DIR");
  std::filesystem::path folder = std::filesystem::path(root ? root : ".") / "resources" / "skills";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no skill scripts in this pack";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    compiledskills script;
    std::vector<ScriptFault> faults = script.compile(text.str(), entry.path().filename().string());
    for (const ScriptFault& f : faults)
      ADD_FAILURE() << entry.path().filename() << ":" << f.line << ": " << f.what;
    // Checked apart from the faults, so a script that reports nothing wrong but yields no commands
    // fails too.
    EXPECT_FALSE(script.commands.empty()) << entry.path().filename();
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
