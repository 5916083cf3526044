#pragma once
// A stage's wave script read into its lines, in file order.
//
//   engine::Random& random = engine.random();
//   WaveScript script = WaveScript::Load(resources, stage.WaveName, random);  // "waves/" + name
//   for (const Wave& w : script.waves) ...
//   for (const WaveFault& f : script.faults) ...   // each already logged with file and line
//
// Lines are cut at line feeds (a CR before the feed is dropped); text after ";" is a
// comment, and a line whose text starts after ";" is read as that text; the text is split
// at ",", "(" and ")". Empty and blank lines are skipped quietly. A line that does not parse
// is logged with its file and line, listed in `faults` and skipped: a bad line never stops a
// script from loading, and nothing here throws.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "stage/Wave.h"

namespace engine {
class Resources;
}

// A line that was skipped, for tests and the content checker.
struct WaveFault {
  int line = 0;  // 1-based, counting every line of the text
  std::string text;
  std::string what;
};

struct WaveScript {
  static constexpr const char* kFolder = "waves/";

  // Parses a script's text; `fileName` names it in the log lines.
  static WaveScript Parse(std::string_view text, const std::string& fileName, engine::IRandom& random);
  // Reads "waves/" + name; a missing file or a script without a line is logged at error level
  // ("Wave file is empty") and gives no waves.
  static WaveScript Load(engine::Resources& resources, const std::string& name, engine::IRandom& random);

  // One line's tokens: the text before the first ";" (or the first text after one), cut at
  // ",", "(" and ")", empty pieces dropped, nothing trimmed.
  static std::vector<std::string> tokensOf(std::string_view line);

  std::deque<Wave> waves;
  std::vector<WaveFault> faults;
};
