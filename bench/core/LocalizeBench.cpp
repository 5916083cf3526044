// One Localize call: a table lookup in a translated language, and the upper-casing in English.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/ExtensionMethod.h"
#include "core/tables/i18n.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

// A table the size of the game's: keys of a few words, translations of similar length.
struct Texts {
  Texts() {
    std::vector<SOTable::LanguageInfo> rows;
    for (int i = 0; i < 2000; ++i) {
      SOTable::LanguageInfo r;
      r.EN = "Reward for stage " + std::to_string(i) + " <0>";
      r.KR = "스테이지 " + std::to_string(i) + " 보상 <0>";
      r.CN_T = r.CN_S = r.VN = r.KR;
      rows.push_back(r);
      keys.push_back(r.EN);
    }
    table.setItems(std::move(rows));
  }
  SOTable::i18n table;
  std::vector<std::string> keys;
};

void BM_Localize(benchmark::State& state, ELanguage language) {
  engine::Log::setEnabled(false);
  Texts texts;
  Settings settings;
  settings.Language = language;
  engine::Engine eng;
  ExtensionMethod localize(eng, settings, texts.table);
  size_t i = 0;
  for (auto _ : state) {
    std::string shown = ExtensionMethod::Localize(eng.scene, texts.keys[i]);
    benchmark::DoNotOptimize(shown.data());
    i = (i + 1) % texts.keys.size();
  }
}
BENCHMARK_CAPTURE(BM_Localize, KR, ELanguage::KR);
BENCHMARK_CAPTURE(BM_Localize, EN, ELanguage::EN);

void BM_Format(benchmark::State& state) {
  int64_t n = 1;
  for (auto _ : state) {
    std::string shown = ExtensionMethod::Format(n);
    benchmark::DoNotOptimize(shown.data());
    n = n * 7 % 1000000000000007;
  }
}
BENCHMARK(BM_Format);

}  // namespace
