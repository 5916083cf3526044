// Start-up costs, release build, run from the source tree:
//   BM_ColdStart: the program object made and started up in process (device, tables, skill
//     scripts, stored settings, the splash and the watchdog layouts, the first mode), then
//     its first frame. Budget: 150 ms.
//   BM_ProcessStartToLobby: the game process started against a localserver process on
//     loopback with an account past the tutorial, until the lobby's first update. Budget: 1 s.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Program.h"
#include "engine/core/Log.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path tempFolder() {
  std::string pattern = (fs::temp_directory_path() / "bench-app-XXXXXX").string();
  return mkdtemp(pattern.data());
}

void BM_ColdStart(benchmark::State& state) {
  fs::path folder = tempFolder();
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  app::Options options;
  options.headless = true;
  options.fast = true;
  options.frames = 1;
  options.api = "http://127.0.0.1:9";  // closed: the sign-in fails at once, off the main thread
  for (auto _ : state) {
    auto program = std::make_unique<app::Program>(options);
    if (!program->ok()) {
      state.SkipWithError("no device");
      break;
    }
    program->step();
    state.PauseTiming();
    program.reset();
    state.ResumeTiming();
  }
  engine::Log::setEnabled(true);
  fs::remove_all(folder);
}

// A process with its output in a pipe; stdinWrite gets the writing end of its input.
pid_t spawnWithPipes(std::vector<std::string> args, int* outRead, int* stdinWrite) {
  int out[2], in[2];
  if (pipe(out) != 0 || pipe(in) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(in[0]);
  *outRead = out[0];
  *stdinWrite = in[1];
  return pid;
}

// Reads lines until one contains `marker`; false at the end of the output.
bool readUntil(FILE* lines, const std::string& marker, std::string* found = nullptr) {
  char buffer[512];
  while (fgets(buffer, sizeof buffer, lines)) {
    std::string line(buffer);
    if (line.find(marker) != std::string::npos) {
      if (found) *found = line;
      return true;
    }
  }
  return false;
}

std::string after(const std::string& line, const std::string& key) {
  std::string rest = line.substr(line.find(key) + key.size());
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.pop_back();
  return rest;
}

void BM_ProcessStartToLobby(benchmark::State& state) {
  fs::path folder = tempFolder();
  std::ofstream(folder / "account.json") << R"({"isNewUser": -1})";
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  int serverOut = -1, serverIn = -1;
  pid_t server = spawnWithPipes({LOCALSERVER_PROGRAM, "--account", (folder / "account.json").string()},
                                &serverOut, &serverIn);
  FILE* serverLines = fdopen(serverOut, "r");
  std::string api, port, key, line;
  if (readUntil(serverLines, "api ", &line)) api = after(line, "api ");
  if (readUntil(serverLines, "game-port ", &line)) port = after(line, "game-port ");
  if (readUntil(serverLines, "server-key ", &line)) key = after(line, "server-key ");
  if (key.empty()) state.SkipWithError("localserver did not start");
  for (auto _ : state) {
    if (key.empty()) break;
    int gameOut = -1, gameIn = -1;
    pid_t game = spawnWithPipes({GAME_PROGRAM, "--headless", "--api", api, "--game-port", port,
                                 "--server-key", key, "--log-level", "info"},
                                &gameOut, &gameIn);
    FILE* gameLines = fdopen(gameOut, "r");
    const bool reached = readUntil(gameLines, "lobby: first frame");
    state.PauseTiming();
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    fclose(gameLines);
    close(gameIn);
    if (!reached) {
      state.SkipWithError("the game ended before the lobby");
      break;
    }
    state.ResumeTiming();
  }
  close(serverIn);  // the server stops when its input closes
  if (server > 0) waitpid(server, nullptr, 0);
  if (serverLines) fclose(serverLines);
  fs::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_ProcessStartToLobby)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
