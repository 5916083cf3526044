#pragma once
// Processes for the end-to-end runs of the program: started with their output in a file and
// given variables that replace inherited ones of the same name.
//
//   pid_t game = e2e::spawn({GAME_PROGRAM, "--headless"}, "game.txt", {"SDL_VIDEODRIVER=offscreen"}, nullptr);
//   waitpid(game, &status, 0);
//   std::string log = e2e::readFile("game.txt");

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace e2e {

// Starts a program with its stdout and stderr in `output`; with stdinWrite, its input is a
// pipe whose writing end is handed back. Returns the process id, 0 when it cannot start.
inline pid_t spawn(std::vector<std::string> args, const std::string& output, const std::vector<std::string>& env,
            int* stdinWrite) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int in[2] = {-1, -1};
  if (stdinWrite) {
    if (pipe(in) != 0) return 0;
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
  }
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The given variables replace inherited ones of the same name: the first of two is the one
  // a program reads, so appending alone would leave the inherited value in force.
  auto named = [](const std::string& entry, const std::string& other) {
    const size_t eq = entry.find('=');
    return eq != std::string::npos && other.compare(0, eq + 1, entry, 0, eq + 1) == 0;
  };
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string inherited = *e;
    bool replaced = false;
    for (const auto& given : env) replaced = replaced || named(given, inherited);
    if (!replaced) envText.push_back(inherited);
  }
  envText.insert(envText.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  if (stdinWrite) {
    close(in[0]);
    *stdinWrite = in[1];
  }
  return pid;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace e2e
