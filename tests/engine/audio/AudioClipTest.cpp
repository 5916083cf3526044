/*
 * Checks that audio clips are decoded correctly from bytes and loaded by path. The WAV input is
 * built in memory, so sample values can be compared exactly, while the packaged tones go through
 * Resources and are held to a length and a peak within tolerances. Input that cannot be decoded
 * must give a null clip and a reason: an error string from decode, a log entry naming the path
 * from load.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

// A 16-bit PCM WAV written by hand, so the expected samples are known exactly.
std::vector<uint8_t> wav16(int rate, int channels, const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  // WAV stores its numbers low byte first, so the bytes are shifted out explicitly and the result
  // doesn't depend on the host's byte order.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  tag("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the data, so
  // four mono samples give 44.
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  tag("data");
  u32(dataBytes);
  // The cast keeps the bit pattern of negative samples: -32768 becomes 0x8000 and is written as 00
  // 80.
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return out;
}

TEST(AudioClip, WavSamplesBecomeFloats) {
  // Four interleaved samples make two stereo frames. Each is divided by 32768, so 16384 becomes
  // 0.5 and -32768 becomes exactly -1.
  auto bytes = wav16(11025, 2, {0, 16384, -16384, -32768});
  auto clip = AudioClip::decode("w", bytes);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->sampleRate, 11025);
  EXPECT_EQ(clip->channels, 2);
  ASSERT_EQ(clip->frames(), 2);
  EXPECT_FLOAT_EQ(clip->samples[1], 0.5f);
  EXPECT_FLOAT_EQ(clip->samples[2], -0.5f);
  EXPECT_FLOAT_EQ(clip->samples[3], -1.0f);
}

TEST(AudioClip, BadBytesGiveNothingAndAReason) {
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {'R', 'I', 'F', 'F', 1, 2, 3},
      {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0},
      {'M', 'T', 'h', 'd', 0, 0, 0, 6},
  };
  auto truncated = wav16(8000, 1, {1, 2, 3, 4});
  // The chunk headers take 20 bytes and the format fields run up to byte 36, so a cut at 30 ends
  // inside them, before any data chunk.
  truncated.resize(30);
  bad.push_back(truncated);
  for (const auto& bytes : bad) {
    std::string error;
    EXPECT_EQ(AudioClip::decode("bad", bytes, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

struct PackagedCase {
  const char* path;
  int rate;
  int channels;
  float seconds;
  float peak;
};

class PackagedClip : public testing::TestWithParam<PackagedCase> {};

// Made with sox: "synth 0.5 sine 440 vol 0.5" (mono Vorbis) and "synth 0.2 square 441 vol 0.25", whose
// band-limited edges overshoot to 0.3 (stereo 16-bit WAV).
TEST_P(PackagedClip, LoadsByPathWithItsFormat) {
  const PackagedCase& c = GetParam();
  Resources resources("resources");
  auto clip = resources.load<AudioClip>(c.path);
  ASSERT_TRUE(clip) << c.path;
  EXPECT_EQ(clip->sampleRate, c.rate);
  EXPECT_EQ(clip->channels, c.channels);
  EXPECT_NEAR(clip->length(), c.seconds, 0.001f);
  float peak = 0;
  for (float s : clip->samples) peak = std::max(peak, std::fabs(s));
  // The margin leaves room for lossy Vorbis coding, which doesn't give back the exact peak.
  EXPECT_NEAR(peak, c.peak, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Files, PackagedClip,
                         testing::Values(PackagedCase{"Sounds/test/tone_ogg", 22050, 1, 0.5f, 0.5f},
                                         PackagedCase{"Sounds/test/tone_wav", 11025, 2, 0.2f, 0.3f}));

TEST(AudioClip, UnreadableFileIsLoggedAndGivesNothing) {
  Resources resources("resources");
  // The bytes start with a valid Ogg tag but stop right after it, so the failure comes from the
  // content and not from a missing file.
  ResourceFile file{.path = "Sounds/test/broken", .file = "broken.ogg", .bytes = {'O', 'g', 'g', 'S', 9}};
  LogCapture log;
  EXPECT_EQ(AudioClip::load(file, resources), nullptr);
  EXPECT_TRUE(log.contains("Sounds/test/broken"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// An empty data chunk once reached a copy from a null buffer (the sanitizer tree sees it).
TEST(AudioClip, WavWithoutSamplesGivesAnEmptyClip) {
  auto clip = AudioClip::decode("none", wav16(8000, 1, {}));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frames(), 0);
  EXPECT_EQ(clip->sampleRate, 8000);
}

}  // namespace
}  // namespace engine
