#pragma once
// The program's command line.
//
//   game [--headless] [--fast] [--frames N] [--screenshot FILE] [--seed N] [--api URL]
//        [--game-port P] [--server-key SHA256] [--settings FILE] [--resources DIR]
//        [--log-level debug|info|warning|error] [--input FILE] [--now EPOCH]
//
// --input FILE (for tests) plays a script of pointer steps, key holds and taps on UI nodes in
// place of the window's events; app/InputScriptFile.h describes its lines. --now EPOCH (for
// tests) starts the lobby's wall clock at those UTC seconds and moves it with the frames, so a
// replay's countdown texts are the same whatever the day and hour.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace app {

struct Options {
  bool headless = false;
  bool fast = false;  // with --headless: no pacing, exactly 1/60 s a frame
  int frames = -1;    // quit after this many frames; -1 runs until quit
  std::string screenshot;
  uint64_t seed = 1;
  std::string api;
  int gamePort = 7777;
  bool gamePortGiven = false;  // --game-port was given: it wins over the settings file
  std::string serverKey;  // lowercase hex SHA-256 of the server's public key
  std::string settings;
  std::string resources = "resources";
  std::string input;  // a test's input script, in place of the window's events
  std::optional<int64_t> now;  // a test's wall clock at the start, UTC seconds
  engine::LogLevel logLevel = engine::LogLevel::Info;  // lines below it are not printed
  bool logLevelGiven = false;                          // without --log-level, start-up switches the log off
};

struct ParseResult {
  std::optional<Options> options;
  std::string error;  // set when options is empty
};

ParseResult parseOptions(const std::vector<std::string>& args);
const char* usage();
// Why the program cannot start with these options ("" when it can): a resources folder that
// is not there would otherwise start a game with nothing to show.
std::string checkFolders(const Options& options);

}  // namespace app
