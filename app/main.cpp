// The program: the window build and the headless build are the same binary.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/InputScriptFile.h"
#include "app/Options.h"
#include "app/Program.h"
#include "engine/core/Log.h"

// Exits with 2 for a bad command line or input script, 1 for a failed folder check or no device,
// otherwise with the status of run().
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::parseOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "%s\n%s", parsed.error.c_str(), app::usage());
    return 2;
  }
  const app::Options& opt = *parsed.options;
  engine::Log::setMinimumLevel(opt.logLevel);
  if (std::string why = app::checkFolders(opt); !why.empty()) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  std::optional<inputscript::Script> script;
  // Loaded before the Program is built, so a bad script ends the process without starting the
  // engine.
  if (!opt.input.empty()) {
    auto read = inputscript::LoadInputScript(opt.input);
    if (auto* why = std::get_if<std::string>(&read)) {
      std::fprintf(stderr, "%s\n", why->c_str());
      return 2;
    }
    script = std::move(std::get<inputscript::Script>(read));
  }
  app::Program program(opt);
  if (!program.ok()) return 1;
  // Handed over before run(), so the script drives the very first frame.
  if (script) program.playInput(std::move(*script));
  return program.run();
}
