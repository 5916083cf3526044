// Stage 1 played by an input script: sign-in, the lobby's start button, the fight. The server
// plays a fresh copy of the test account with its clock standing still, and the lobby's clock starts
// on the same second, so each run is replayed exactly: the same requests in the server's log and
// the same final picture, byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/LocalServerProcess.h"
#include "tests/e2e/play/Spawn.h"

namespace {

namespace fs = std::filesystem;

// The day the server's clock stands at: 2026-01-01 00:00 UTC, the account's own day.
constexpr const char* kEpoch = "1767225600";

struct GameRun {
  int status = -1;
  std::string log;                          // the program's
  std::vector<nlohmann::json> requests;     // what the server was sent, in order, less secrets
  std::string picture;                      // the final PNG's bytes
};

class StageOne : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stage1-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
  }
  void TearDown() override {
    // A failed run keeps its logs and pictures to look at.
    if (HasFailure()) {
      std::cerr << "the runs are kept in " << folder_.string() << "\n";
      return;
    }
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // One run of the program over `frames` frames with the input script, against a fresh server.
  GameRun play(const std::string& script, int frames, const std::string& name) {
    const fs::path run = folder_ / name;
    fs::create_directories(run);
    fs::copy_file("tests/e2e/stage1-account.json", run / "account.json");
    GameRun result;
    LocalServer server((run / "server.jsonl").string(), {"--account", (run / "account.json").string(), "--knob", std::string("now=") + kEpoch});
    if (server.serverKey.empty()) {
      ADD_FAILURE() << "localserver did not start";
      return result;
    }
    // The shipped settings, with the connectivity probe pointed at this server.
    nlohmann::json settings = nlohmann::json::parse(e2e::readFile("tests/e2e/settings.json"));
    settings["network"]["probeUrl"] = server.api + "/probe.txt";
    std::ofstream(run / "settings.json") << settings.dump();

    const fs::path shot = run / "out.png";
    pid_t game = e2e::spawn(
        {GAME_PROGRAM, "--headless", "--fast", "--seed", "7", "--frames", std::to_string(frames), "--screenshot",
         shot.string(), "--input", script, "--settings", (run / "settings.json").string(), "--api", server.api,
         "--game-port", std::to_string(server.gamePort), "--server-key", server.serverKey, "--resources",
         "resources", "--log-level", "info", "--now", kEpoch},
        (run / "game.txt").string(),
        {"XDG_CONFIG_HOME=" + (run / "config").string(), "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
         "ASAN_OPTIONS=detect_leaks=0:strict_string_checks=1"},
        nullptr);
    EXPECT_GT(game, 0);
    int status = -1;
    waitpid(game, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.log = e2e::readFile(run / "game.txt");
    result.picture = e2e::readFile(shot);
    // The key exchange and the session token are fresh secrets on every connection.
    for (nlohmann::json& line : readLog((run / "server.jsonl").string())) {
      const std::string n = line.value("name", "");
      if (line.value("dir", "") == "in" && n != "C_CryptoAES" && n != "C_Establish")
        result.requests.push_back(std::move(line));
    }
    return result;
  }

  // The requests of these names, in the order the server got them.
  static std::vector<nlohmann::json> named(const GameRun& run, const std::vector<std::string>& names) {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& r : run.requests)
      for (const std::string& n : names)
        if (r.value("name", "") == n) out.push_back(r);
    return out;
  }

  fs::path folder_;
};

// Each script signs in and starts stage 1 from the lobby's home page (one C_PlayStage for stage 1).
// The clearing script beats the stage and reports C_ClearStage; the failing one dies, lets the
// revive offer run out and reports C_FailStage. The same run again sends the server the same
// requests with the same fields and ends on the same picture, byte for byte.
TEST_F(StageOne, EachScriptEndsStageOneWithItsReportAndReplaysExactly) {
  struct Case {
    const char* script;
    int frames;
    const char* report;  // the result the run ends with
    const char* other;   // the result it must not send
    int killboss;        // both phases of the mech down, or none
  };
  // Either run reports its result before frame 7,400 and is back in the lobby after it.
  const Case cases[] = {
      {"tests/e2e/stage1-clear.input", 8400, "C_ClearStage", "C_FailStage", 1},
      {"tests/e2e/stage1-fail.input", 8400, "C_FailStage", "C_ClearStage", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string name = fs::path(c.script).stem().string();
    GameRun first = play(c.script, c.frames, name + "-first");
    ASSERT_EQ(first.status, 0) << first.log;
    const std::vector<nlohmann::json> results = named(first, {"C_PlayStage", "C_ClearStage", "C_FailStage"});
    ASSERT_EQ(results.size(), 2u) << first.log;
    EXPECT_EQ(results[0].value("name", ""), "C_PlayStage");
    EXPECT_EQ(results[0]["fields"], nlohmann::json::array({1})) << results[0].dump();
    EXPECT_EQ(results[1].value("name", ""), c.report) << results[1].dump();
    EXPECT_TRUE(named(first, {c.other}).empty());
    // stageValue, skillboxGold, dropGold, dropEquip, dropScroll, recordtime, killboss, killmob
    const nlohmann::json& fields = results[1]["fields"];
    ASSERT_EQ(fields.size(), 8u) << results[1].dump();
    EXPECT_EQ(fields[0], 1) << "stage 1";
    EXPECT_EQ(fields[5], 100) << "the clock stands still during the boss fight, which opens at 100 seconds";
    EXPECT_EQ(fields[6], c.killboss);
    EXPECT_GT(fields[7].get<int>(), 0) << "monsters were killed";
    EXPECT_NE(first.log.find("taps ButtonFrame/Button"), std::string::npos) << "the result screen opened";
    EXPECT_NE(first.log.find("taps contents/start_door/btn_start"), std::string::npos);
    EXPECT_NE(first.log.find("taps skillLst/normalskill(Clone)"), std::string::npos) << "a level-up was answered";
    EXPECT_EQ(first.log.find("the run goes on without it"), std::string::npos) << "every answer came in time";

    GameRun second = play(c.script, c.frames, name + "-second");
    ASSERT_EQ(second.status, 0) << second.log;
    EXPECT_EQ(second.log.find("the run goes on without it"), std::string::npos) << "every answer came in time";
    EXPECT_EQ(second.requests, first.requests);
    ASSERT_FALSE(first.picture.empty());
    EXPECT_TRUE(second.picture == first.picture) << "the final pictures differ";
  }
}

// A script line the reader refuses stops the program before it starts, naming file and line.
TEST_F(StageOne, ABadInputLineIsNamedAndTheProgramExitsTwo) {
  const fs::path bad = folder_ / "bad.input";
  std::ofstream(bad) << "# fine\n10 tap home/start\n12 press 1\n";
  pid_t game = e2e::spawn({GAME_PROGRAM, "--headless", "--fast", "--frames", "1", "--input", bad.string()},
                          (folder_ / "game.txt").string(), {"SDL_VIDEODRIVER=offscreen"}, nullptr);
  ASSERT_GT(game, 0);
  int status = -1;
  waitpid(game, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
  EXPECT_NE(e2e::readFile(folder_ / "game.txt").find(bad.string() + ":3: press needs x and y"), std::string::npos)
      << e2e::readFile(folder_ / "game.txt");
}

}  // namespace
