// A new account's road through the tutorial, the program run headless with an input script
// against a localserver process: the lobby's first step into the tutorial stage, its hints,
// home through the pause window, and the lobby's step after the stage with its level-up.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/play/Spawn.h"

namespace {

namespace fs = std::filesystem;

std::string field(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

class NewPlayerRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "road-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
  }
  void TearDown() override {
    stopServer();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  void stopServer() {
    if (serverIn_ >= 0) close(serverIn_);  // the server stops when its input closes
    if (server_ > 0) waitpid(server_, nullptr, 0);
    serverIn_ = -1;
    server_ = 0;
  }

  // The client's frames the server logged, with their fields, for the names asked about.
  std::vector<std::string> requests(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    std::ifstream in(folder_ / "server.jsonl");
    std::string line;
    while (std::getline(in, line)) {
      auto frame = nlohmann::json::parse(line, nullptr, false);
      if (frame.is_discarded() || frame.value("dir", "") != "in") continue;
      const std::string name = frame.value("name", "");
      if (std::find(names.begin(), names.end(), name) != names.end()) out.push_back(name + " " + frame["fields"].dump());
    }
    return out;
  }

  fs::path folder_;
  pid_t server_ = 0;
  int serverIn_ = -1;
};

TEST_F(NewPlayerRoad, FromTheFirstStepThroughTheTutorialStageBackToTheLobby) {
  server_ = e2e::spawn({LOCALSERVER_PROGRAM, "--account", (folder_ / "account.json").string(), "--log",
                        (folder_ / "server.jsonl").string()},
                       (folder_ / "server.txt").string(), {}, &serverIn_);
  ASSERT_GT(server_, 0);
  for (int i = 0; i < 500 && field(e2e::readFile(folder_ / "server.txt"), "server-key").empty(); ++i) usleep(10000);
  const std::string lines = e2e::readFile(folder_ / "server.txt");
  ASSERT_FALSE(field(lines, "server-key").empty()) << lines;

  pid_t game = e2e::spawn(
      {GAME_PROGRAM, "--headless", "--fast", "--seed", "7", "--frames", "1300", "--api", field(lines, "api"),
       "--game-port", field(lines, "game-port"), "--server-key", field(lines, "server-key"), "--resources",
       "resources", "--log-level", "info", "--input", "tests/e2e/play/tutorial-road.input"},
      (folder_ / "game.txt").string(),
      // No leak check of the whole program (see the run-to-lobby test); the in-process tests check leaks.
      {"XDG_CONFIG_HOME=" + (folder_ / "config").string(), "SDL_VIDEODRIVER=offscreen",
       "ASAN_OPTIONS=detect_leaks=0:strict_string_checks=1", "SDL_AUDIODRIVER=dummy"},
      nullptr);
  ASSERT_GT(game, 0);
  int status = -1;
  waitpid(game, &status, 0);
  const std::string log = e2e::readFile(folder_ / "game.txt");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;

  std::vector<std::string> modes;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (auto at = line.find("setmode: "); at != std::string::npos) modes.push_back(line.substr(at + 9));
  // Once the tutorial is over the door can be pressed, and the script's taps on it may start
  // the stage again before the run ends: only what comes before is compared.
  const std::vector<std::string> road{"CIMode", "Opening", "LobbyMode", "GameMode", "LobbyMode"};
  ASSERT_GE(modes.size(), road.size()) << log;
  EXPECT_EQ(std::vector<std::string>(modes.begin(), modes.begin() + 5), road) << log;

  // Step 1 stored before the door starts the stage, step 2 at the end of the stage's hints,
  // the stage left home, then the stage settled and the tutorial ended, in that order.
  const std::vector<std::string> steps{"C_TutorialNext [1]", "C_PlayStage [1]", "C_TutorialNext [2]",
                                       "C_FailStage [-1,0,0,0,0,0,0,0]", "C_TutorialStageClear []",
                                       "C_TutorialNext [-1]"};
  std::vector<std::string> sent = requests({"C_TutorialNext", "C_PlayStage", "C_FailStage", "C_TutorialStageClear"});
  ASSERT_GE(sent.size(), steps.size());
  sent.resize(steps.size());
  EXPECT_EQ(sent, steps);
  // Every path, layout, text and sound the scripts name was there.
  for (const char* miss : {"TEXT File Not Found", "Not Found Transform", "Not Found:", "MoveTo Not Found",
                           "WaitButton-Not Found", "Not Found Language Info", "Not Found Clip:tutorial"})
    EXPECT_EQ(log.find(miss), std::string::npos) << miss;

  stopServer();
  const nlohmann::json account = nlohmann::json::parse(std::ifstream(folder_ / "account.json"), nullptr, false);
  EXPECT_EQ(account.value("isNewUser", 0), -1);
  EXPECT_EQ(account.value("level", 0), 2);  // the tutorial stage's experience, paid once
}

}  // namespace
