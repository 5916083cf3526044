#pragma once
// A localserver process for tests and benchmarks that talk to it over loopback:
//
//   LocalServer server(logPath, {"--account", accountPath});   // LOCALSERVER_PROGRAM names it
//   config.URL = server.api;  config.gamePort = server.gamePort;  config.serverKey = server.serverKey;
//   for (const auto& line : readLog(logPath)) ...              // one JSON object per frame
//
// The process stops when the object goes (its stdin closes) and is waited for.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

// A localserver process with its first lines read; stopped by closing its stdin.
class LocalServer {
 public:
  explicit LocalServer(const std::string& logPath, std::vector<std::string> extra = {}) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {LOCALSERVER_PROGRAM, "--log", logPath};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, LOCALSERVER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    FILE* lines = fdopen(out[0], "r");
    char buffer[256];
    for (int i = 0; i < 3 && lines && fgets(buffer, sizeof buffer, lines); ++i) {
      std::string line(buffer);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      if (line.rfind("api ", 0) == 0) api = line.substr(4);
      if (line.rfind("game-port ", 0) == 0) gamePort = std::stoi(line.substr(10));
      if (line.rfind("server-key ", 0) == 0) serverKey = line.substr(11);
    }
    if (lines) fclose(lines);
  }
  ~LocalServer() {
    if (stdin_ >= 0) close(stdin_);
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }

  std::string api;
  int gamePort = 0;
  std::string serverKey;

 private:
  pid_t pid_ = 0;
  int stdin_ = -1;
};

// The lines written so far; a last line the server is still writing is left for the next read.
inline std::vector<nlohmann::json> readLog(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    auto parsed = nlohmann::json::parse(line, nullptr, false);
    if (!parsed.is_discarded()) lines.push_back(std::move(parsed));
  }
  return lines;
}
