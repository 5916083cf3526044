#pragma once
// The command line of localserver, read strictly: every number must be a whole decimal number
// in its range, every option and knob known. A bad line is refused with the reason, and the
// program exits 2 with it.
//
//   auto parsed = ParseOptions({"--game-port", "7000", "--knob", "delay-ms=20"});
//   if (auto* why = std::get_if<std::string>(&parsed)) return usage(*why);

#include <string>
#include <variant>
#include <vector>

#include "localserver/Accounts.h"

namespace localserver {

struct Options {
  int httpPort = 0;
  int gamePort = 0;
  std::string accountPath;
  std::string logPath;
  std::string certPath;
  bool https = false;
  Knobs knobs;
};

// The options, or why the line is refused.
std::variant<Options, std::string> ParseOptions(const std::vector<std::string>& args);

}  // namespace localserver
