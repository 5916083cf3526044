// The program run headless against a localserver process: the modes it goes through, by
// the account's new-user step, and its picture at the end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/play/Spawn.h"

namespace {

namespace fs = std::filesystem;
using e2e::readFile;
using e2e::spawn;

// The value after `key ` on a line of the server's first lines.
std::string field(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

class PlayToLobby : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "play-XXXXXX").string();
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
    std::filesystem::remove(folder_ / "account.json");
  }

  // A localserver on `account` (a JSON object by field name; empty: a fresh account).
  void startServer(const nlohmann::json& account) {
    if (!account.is_null()) std::ofstream(folder_ / "account.json") << account.dump();
    server_ = spawn({LOCALSERVER_PROGRAM, "--account", (folder_ / "account.json").string()},
                    (folder_ / "server.txt").string(), {}, &serverIn_);
    ASSERT_GT(server_, 0);
    for (int i = 0; i < 500 && field(readFile(folder_ / "server.txt"), "server-key").empty(); ++i)
      usleep(10000);
    const std::string lines = readFile(folder_ / "server.txt");
    api_ = field(lines, "api");
    port_ = field(lines, "game-port");
    key_ = field(lines, "server-key");
    ASSERT_FALSE(key_.empty()) << lines;
  }

  // The modes the program switched to, in order.
  std::vector<std::string> play(int frames) {
    const std::string shot = (folder_ / "shot.png").string();
    pid_t game = spawn(
        {GAME_PROGRAM, "--headless", "--frames", std::to_string(frames), "--screenshot", shot, "--api", api_,
         "--game-port", port_, "--server-key", key_, "--resources", "resources", "--log-level", "info"},
        (folder_ / "game.txt").string(),
        // No leak check of the whole program: the system libraries it unloads at exit leave
        // allocations whose stacks no suppression can name. The in-process tests check leaks.
        {"XDG_CONFIG_HOME=" + (folder_ / "config").string(), "SDL_VIDEODRIVER=offscreen",
         "ASAN_OPTIONS=detect_leaks=0:strict_string_checks=1", "SDL_AUDIODRIVER=dummy"},
        nullptr);
    EXPECT_GT(game, 0);
    int status = -1;
    waitpid(game, &status, 0);
    log_ = readFile(folder_ / "game.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log_;
    EXPECT_TRUE(fs::exists(shot));
    std::vector<std::string> modes;
    std::istringstream lines(log_);
    std::string line;
    const std::string marker = "setmode: ";
    while (std::getline(lines, line))
      if (auto at = line.find(marker); at != std::string::npos)
        modes.push_back(line.substr(at + marker.size()));
    return modes;
  }

  fs::path folder_;
  pid_t server_ = 0;
  int serverIn_ = -1;
  std::string api_, port_, key_, log_;
};

// Each account on a server of its own; the run is long enough for the 2 s opening.
TEST_F(PlayToLobby, TheAccountsNewUserStepPicksTheWayIn) {
  struct Case {
    const char* name;
    nlohmann::json account;
    int frames;
    std::vector<std::string> modes;
  } cases[] = {
      {"a new account: the opening, then the lobby", nullptr, 300, {"CIMode", "Opening", "LobbyMode"}},
      {"past the tutorial: straight to the lobby",
       {{"isNewUser", -1}, {"nickname", "Veteran"}, {"level", 7}},
       300,
       {"CIMode", "LobbyMode"}},
      {"the first tutorial step: the first stage", {{"isNewUser", 1}}, 120, {"CIMode", "GameMode"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startServer(c.account);
    EXPECT_EQ(play(c.frames), c.modes) << log_;
    EXPECT_EQ(log_.find("as a guest"), std::string::npos) << "headless signs in through the game services";
    // The lobby's DNA request is answered well within the watchdog's 3 s.
    EXPECT_EQ(log_.find("LastPacketTime"), std::string::npos);
    stopServer();
  }
}

}  // namespace
