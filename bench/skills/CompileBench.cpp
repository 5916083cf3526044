// Compiling every skill script of the content pack, as the data loader does at start-up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "skills/compiledskills.h"

namespace {

// The environment variable wins over the built-in root. Every entry of the folder is read, with no
// filter on its extension.
std::vector<std::string> readScripts() {
  const char* root = std::getenv("GAME_SOURCE_DIR");
  std::filesystem::path folder =
      std::filesystem::path(root ? root : GAME_SOURCE_ROOT) / "resources" / "skills";
  std::vector<std::string> texts;
  // With an error code a missing folder yields no entries instead of throwing, and the empty list
  // makes the benchmark skip.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
  }
  return texts;
}

void BM_CompileAllSkillScripts(benchmark::State& state) {
  engine::Log::setEnabled(false);  // as at start-up
  std::vector<std::string> texts = readScripts();
  if (texts.empty()) {
    state.SkipWithError("no scripts in resources/skills");
    return;
  }
  size_t commands = 0;
  size_t bytes = 0;
  for (const std::string& t : texts) bytes += t.size();
  for (auto _ : state) {
    for (const std::string& text : texts) {
      // A new object for each text, so no commands carry over and its construction is part of the
      // measured time.
      compiledskills script;
      script.compile(text, "bench");
      commands += script.commands.size();
      benchmark::DoNotOptimize(script.commands.data());
    }
  }
  state.counters["scripts"] = static_cast<double>(texts.size());
  // commands already sums all iterations, so kIsRate only divides it by the elapsed time. bytes
  // covers one pass and is multiplied below: 3 iterations over 2,000 bytes report 6,000.
  state.counters["commands/s"] =
      benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CompileAllSkillScripts);

}  // namespace
