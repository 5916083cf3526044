// The program as a process: what it does with a start it cannot go on from.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Options.h"

namespace {

struct ProcessRun {
  int status = -1;
  std::string output;
};

ProcessRun RunGame(const std::string& args, const std::string& environment = "") {
  ProcessRun r;
  FILE* p = popen((environment + " " + std::string(GAME_BINARY) + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(Program, AMissingResourcesFolderEndsTheRunWithStatusOneAndSaysWhich) {
  struct Case {
    const char* what;
    std::string folder;
  };
  std::string file = (std::filesystem::temp_directory_path() / "game-resources-not-a-folder.txt").string();
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  for (const Case& c : {Case{"absent", "no/such/resources"}, Case{"a file", file}}) {
    SCOPED_TRACE(c.what);
    ProcessRun run = RunGame("--headless --fast --frames 1 --resources " + c.folder);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("resources folder not found: " + c.folder), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ran "), std::string::npos) << "no frame runs: " << run.output;
  }
  std::filesystem::remove(file);
}

TEST(Program, StartsWithTheResourcesFolderAndRunsItsFrames) {
  // This run draws through Mesa, whose own allocations the leak checker cannot tell from ours
  // (the sanitizer tree leaves pictures out for the same reason).
  // Its stored settings go to a folder of the test's own; without --log-level it logs nothing.
  std::string config = (std::filesystem::temp_directory_path() / "game-program-test-config").string();
  ProcessRun run = RunGame("--headless --fast --frames 2 --resources resources --log-level info",
                           "ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME=" + config);
  std::filesystem::remove_all(config);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("ran 2 frames"), std::string::npos) << run.output;
}

TEST(Options, CheckFoldersNamesTheMissingResourcesFolder) {
  app::Options o;
  o.resources = "no/such/resources";
  EXPECT_NE(app::checkFolders(o).find("no/such/resources"), std::string::npos);
  o.resources = "resources";
  EXPECT_EQ(app::checkFolders(o), "");
}

}  // namespace
