// Cost of one device buffer (1024 frames) with N voices resampled at a pitch other than 1,
// the work the audio callback does about 47 times a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/audio/AudioMixer.h"

namespace {

void BM_MixBuffer(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  engine::AudioMixer mixer(48000);
  std::vector<float> samples(2 * 44100);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.1f * std::sin(static_cast<float>(i) * 0.05f);
  auto clip = engine::AudioClip::fromSamples("tone", 44100, 2, samples);
  for (int i = 0; i < voices; ++i) mixer.play({.clip = clip, .pitch = 1.3f, .loop = true});
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    mixer.mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024 * voices);
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(8)->Arg(32);

}  // namespace

namespace {

// One looping music voice decoded while it plays (the packaged test tone, forced to stream).
void BM_MixStreamedBuffer(benchmark::State& state) {
  const char* root = std::getenv("GAME_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/resources/Sounds/test/tone_ogg.ogg", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto clip = engine::AudioClip::decode("tone", bytes, nullptr, 0.1f);
  if (!clip) {
    state.SkipWithError("run with GAME_SOURCE_DIR set to the source root");
    return;
  }
  engine::AudioMixer mixer(48000);
  mixer.play({.clip = clip, .loop = true});
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    mixer.mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixStreamedBuffer);

}  // namespace
