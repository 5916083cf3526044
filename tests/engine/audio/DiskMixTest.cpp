// The real output path: SDL's disk driver writes what our callback mixed to a file, and
// sox measures it from the outside.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SdlAudioDevice.h"

namespace engine {
namespace {

constexpr int kRate = 48000;

// Runs a command and returns what it printed (stdout and stderr).
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// The number after a label of `sox ... stat`, or -1 when absent.
double statValue(const std::string& stat, const std::string& label) {
  size_t at = stat.find(label);
  if (at == std::string::npos) return -1;
  return std::atof(stat.c_str() + at + label.size());
}

struct DiskFile {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("engine_audio_mix_" + std::to_string(getpid()) + ".raw");
  ~DiskFile() { std::filesystem::remove(path); }
};

TEST(DiskMix, MixWrittenThroughTheDiskDriverHasTheRightLengthAndPeak) {
  if (run("sox --version").find("SoX") == std::string::npos) GTEST_SKIP() << "sox is not installed";
  DiskFile file;
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.path.c_str(), 1);

  // One second of a 500 Hz square at 0.5, at pitch 2, through Effects at -6 dB:
  // half a second of a 1 kHz square at 0.25.
  std::vector<float> square(kRate);
  for (int i = 0; i < kRate; ++i) square[i] = (i / 48) % 2 == 0 ? 0.5f : -0.5f;
  AudioMixer mixer(kRate);
  mixer.setGroupVolumeDb(MixerGroup::Effects, -6.0206f);
  {
    SdlAudioDevice device(mixer);
    ASSERT_TRUE(device.open());
    // Queued before the device runs, so the sound starts on a buffer's first frame (the
    // driver may still write a silent buffer of its own first).
    uint32_t voice = mixer.play({.clip = AudioClip::fromSamples("square", kRate, 1, square), .pitch = 2.0f});
    device.resume();
    // A bound, not a measurement: the disk driver runs at about real time.
    for (int i = 0; i < 500 && mixer.isPlaying(voice); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(mixer.isPlaying(voice));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // some silence after it
    device.close();
  }
  unsetenv("SDL_DISKAUDIOFILE");
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  std::string input = "sox -t raw -r 48000 -e floating-point -b 32 -c 2 '" + file.path.string() + "' -n ";
  std::string whole = run(input + "stat");
  EXPECT_NEAR(statValue(whole, "Maximum amplitude:"), 0.25, 1e-4) << whole;
  EXPECT_NEAR(statValue(whole, "Minimum amplitude:"), -0.25, 1e-4) << whole;
  EXPECT_GT(statValue(whole, "Length (seconds):"), 0.5) << whole;
  // Silence cut off at both ends: what is left is the sound itself.
  std::string sound = run(input + "silence 1 1 0.01 reverse silence 1 1 0.01 reverse stat");
  EXPECT_NEAR(statValue(sound, "Length (seconds):"), 0.5, 1.0 / kRate) << sound;
}

}  // namespace
}  // namespace engine
