#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/tables/datamanager.h"
#include "engine/core/Resources.h"
#include "skills/SkillScriptCompiler.h"

namespace {

// The data loader hands every script the skills table names to our compiler, once.
TEST(SkillScriptsThroughTheDataLoader, EveryNamedScriptIsCompiled) {
  const char* root = std::getenv("GAME_SOURCE_DIR");
  engine::Resources resources(std::filesystem::path(root ? root : ".") / "resources");
  SkillScriptCompiler compiler;
  datamanager data(resources, &compiler);
  data.load();

  int named = 0;
  for (const auto& [id, row] : data.skills.all()) {
    for (const std::string& file : row->scriptfilename) {
      if (!resources.exists("skills/" + file)) continue;  // the content checker's business
      ++named;
      auto it = data.skillscripts.find(file);
      ASSERT_NE(it, data.skillscripts.end()) << file;
      EXPECT_FALSE(it->second->commands.empty()) << file;
    }
  }
  if (named == 0) GTEST_SKIP() << "the skills table names no shipped script";
}

}  // namespace
