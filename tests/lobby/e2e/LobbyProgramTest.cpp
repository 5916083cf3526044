// The program run headless in the lobby against a localserver process, tapped through an
// input script: the stage select's first mission of stage 1 claimed, stage 1 chosen, and the
// start door entering it.
#include <gtest/gtest.h>
#include <signal.h>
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

// Looks up a value in output made of "key value" lines. The first line that starts with the key
// and a space wins, so with "game-port 4000" the key "game-port" gives "4000" and "game" gives
// nothing. A key not yet printed gives an empty string, which the start-up wait below relies on.
std::string field(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

TEST(LobbyProgram, AMissionClaimedThenStageOneFromTheStartDoor) {
  // mkdtemp overwrites the six X's in place, so the pattern has to be a mutable string and not a
  // temporary.
  std::string pattern = (fs::temp_directory_path() / "lobby-program-XXXXXX").string();
  const fs::path folder = mkdtemp(pattern.data());
  // Today's attendance done: the calendar does not open over the home page.
  std::ofstream(folder / "account.json") << R"({"isNewUser": -1, "nickname": "Veteran", "level": 4,
    "energy": 30, "gem": 500, "gold": 1000, "unlockStage": 2, "unlockShowStage": 2, "attendanceDay": 999999,
    "stageRewardInfos": [{"stage": 1, "level": 1, "state": 1}]})";
  // Each tap waits until its node is shown and on top; frames keep them in order.
  std::ofstream(folder / "input.txt") << "60 tap contents/stage_info/img_stage_select\n"
                                         "100 tap bg_left_on/btn_left\n"
                                         "130 tap btn_claim/btn_Get\n"
                                         "170 tap popup_reward\n"
                                         "200 tap bg_right_on/btn_play\n"
                                         "240 tap contents/start_door/btn_start\n";
  // Holds the server's input open while the game runs.
  int serverIn = -1;
  const fs::path requests = folder / "requests.jsonl";
  pid_t server = e2e::spawn({LOCALSERVER_PROGRAM, "--account", (folder / "account.json").string(), "--log",
                             requests.string()},
                            (folder / "server.txt").string(), {}, &serverIn);
  ASSERT_GT(server, 0);
  // Up to 500 polls of 10 ms, about 5 s, until the server has printed its key; the game's
  // connection arguments are read from the same output afterwards.
  for (int i = 0; i < 500 && field(e2e::readFile(folder / "server.txt"), "server-key").empty(); ++i) usleep(10000);
  const std::string lines = e2e::readFile(folder / "server.txt");
  // 400 frames leave 160 after the last scripted tap at frame 240 for the stage request to be
  // answered and the mode to switch.
  pid_t game = e2e::spawn(
      {GAME_PROGRAM, "--headless", "--frames", "400", "--screenshot", (folder / "shot.png").string(), "--api",
       field(lines, "api"), "--game-port", field(lines, "game-port"), "--server-key", field(lines, "server-key"),
       "--resources", "resources", "--log-level", "info", "--input", (folder / "input.txt").string()},
      (folder / "game.txt").string(),
      {"XDG_CONFIG_HOME=" + (folder / "config").string(), "SDL_VIDEODRIVER=offscreen",
       "ASAN_OPTIONS=detect_leaks=0:strict_string_checks=1", "SDL_AUDIODRIVER=dummy"},
      nullptr);
  ASSERT_GT(game, 0);
  int status = -1;
  // Blocks until the game ends by itself, which the frame limit brings about.
  waitpid(game, &status, 0);
  close(serverIn);  // the server stops when its input closes
  waitpid(server, nullptr, 0);
  const std::string log = e2e::readFile(folder / "game.txt");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;

  std::vector<std::string> in;
  std::vector<nlohmann::json> claims, plays;
  // Read only after both processes have ended, so no request is still being written.
  std::ifstream file(requests);
  for (std::string line; std::getline(file, line);) {
    // With exceptions off, a malformed line becomes a discarded value and is skipped.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || j.value("dir", "") != "in") continue;
    in.push_back(j.value("name", ""));
    if (in.back() == "C_StageRewardGet") claims.push_back(j["fields"]);
    if (in.back() == "C_PlayStage") plays.push_back(j["fields"]);
  }
  // The lobby's start-up, in order, then the claim and the stage start.
  auto at = std::find(in.begin(), in.end(), "C_CurrentLevelExp");
  ASSERT_NE(at, in.end()) << log;
  // The min keeps the range inside the list when fewer than five requests follow.
  EXPECT_EQ(std::vector<std::string>(at, at + std::min<std::ptrdiff_t>(5, in.end() - at)),
            (std::vector<std::string>{"C_CurrentLevelExp", "C_Currency", "C_WearEquip", "C_Patrol", "C_MailList"}));
  // Whole lists are compared, so a repeated claim fails as well as a missing one; [1, 1] matches
  // the seeded stage 1, level 1.
  EXPECT_EQ(claims, std::vector<nlohmann::json>{nlohmann::json({1, 1})}) << log;
  EXPECT_EQ(plays, std::vector<nlohmann::json>{nlohmann::json({1})}) << log;
  EXPECT_LT(std::find(in.begin(), in.end(), "C_StageRewardGet"), std::find(in.begin(), in.end(), "C_PlayStage"));
  // A missing text gives npos, the largest size_t, so the order check below means something only
  // together with both npos checks.
  const size_t lobby = log.find("setmode: LobbyMode");
  const size_t stage = log.find("setmode: GameMode");
  EXPECT_NE(lobby, std::string::npos) << log;
  EXPECT_NE(stage, std::string::npos) << log;
  EXPECT_LT(lobby, stage);
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
