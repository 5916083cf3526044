/*
 * Drives AudioMixer without sound hardware. Tests start voices with play, pull output through a
 * NullAudioDevice, by time with advance or by frame count with render, and then look at the
 * samples or at which voices still run. Output is interleaved stereo even for mono clips, so frame
 * i sits at 2 * i and 2 * i + 1. The streaming tests instead call mix directly on two mixers and
 * compare a decoded clip with an encoded one.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>

#include "engine/audio/NullAudioDevice.h"

namespace engine {
namespace {

// At this rate an eighth of a second is exactly 1000 frames, so the clip ends tested below fall on
// whole frames.
constexpr int kRate = 8000;

// Samples are interleaved, so the buffer holds frames * channels values: a quarter second of mono
// at 8000 is 2000 of them. A constant value makes the expected peak simply value times gain,
// wherever in the clip it is measured.
std::shared_ptr<const AudioClip> constantClip(float seconds, float value, int rate = kRate,
                                              int channels = 1) {
  size_t frames = static_cast<size_t>(seconds * rate);
  return AudioClip::fromSamples("constant", rate, channels, std::vector<float>(frames * channels, value));
}

// Covers both output sides. A NaN sample is skipped, because std::max keeps p when the comparison
// with NaN is false, so a test that cares about NaN has to look for it separately.
float peakOf(const std::vector<float>& pcm) {
  float p = 0;
  for (float s : pcm) p = std::max(p, std::fabs(s));
  return p;
}

// The device is built on the mixer, so it is declared second: it is constructed after the mixer
// and destroyed before it.
class MixerFixture : public testing::Test {
 protected:
  AudioMixer mixer{kRate};
  NullAudioDevice device{mixer};
};

// The expected end is the clip's length in seconds divided by pitch. A one-second clip at 4000 Hz
// and pitch 2 has 4000 frames and moves one clip frame per output frame, so it ends after 4000
// output frames, or 0.5 s.
struct EndCase {
  int clipRate;
  float pitch;
  float endsAt;  // seconds of output
};

class VoiceEnd : public MixerFixture, public testing::WithParamInterface<EndCase> {};

TEST_P(VoiceEnd, EndsAfterClipLengthOverPitch) {
  const EndCase& c = GetParam();
  uint32_t v = mixer.play({.clip = constantClip(1.0f, 0.5f, c.clipRate), .pitch = c.pitch});
  ASSERT_NE(v, 0u);
  // Stops an eighth of a second short first, so a voice that ends too early fails as well as one
  // that ends too late.
  device.advance(c.endsAt - 0.125f);
  EXPECT_TRUE(mixer.isPlaying(v));
  device.advance(0.125f);
  EXPECT_FALSE(mixer.isPlaying(v));
  EXPECT_EQ(mixer.voiceCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pitch, VoiceEnd,
                         testing::Values(EndCase{kRate, 1.0f, 1.0f}, EndCase{kRate, 2.0f, 0.5f},
                                         EndCase{kRate, 0.5f, 2.0f},
                                         // a clip at half the output rate still lasts its length
                                         EndCase{kRate / 2, 1.0f, 1.0f}, EndCase{kRate / 2, 2.0f, 0.5f}));

// The gain is 10^(db / 20), so -20 dB gives 0.1 and -6.0206 dB gives 0.5; -80 dB and below count
// as silence. Master scales the Music voice too, while turning down Effects leaves it at full
// level.
struct GainCase {
  MixerGroup group;
  float db;
  float gain;
};

class GroupGain : public MixerFixture, public testing::WithParamInterface<GainCase> {};

TEST_P(GroupGain, ScalesTheVoicesRoutedThroughIt) {
  const GainCase& c = GetParam();
  mixer.setGroupVolumeDb(c.group, c.db);
  uint32_t music = mixer.play({.clip = constantClip(1, 0.5f), .group = MixerGroup::Music});
  std::vector<float> pcm = device.render(100);
  EXPECT_NEAR(peakOf(pcm), 0.5f * c.gain, 1e-4f);
  // Silent or not, the voice keeps running.
  EXPECT_TRUE(mixer.isPlaying(music));
}

INSTANTIATE_TEST_SUITE_P(
    Db, GroupGain,
    testing::Values(GainCase{MixerGroup::Music, 0.0f, 1.0f}, GainCase{MixerGroup::Music, -6.0206f, 0.5f},
                    GainCase{MixerGroup::Music, -20.0f, 0.1f}, GainCase{MixerGroup::Music, -80.0f, 0.0f},
                    GainCase{MixerGroup::Music, -120.0f, 0.0f}, GainCase{MixerGroup::Master, -20.0f, 0.1f},
                    GainCase{MixerGroup::Master, -80.0f, 0.0f}, GainCase{MixerGroup::Effects, -80.0f, 1.0f}));

TEST_F(MixerFixture, SilentGroupLeavesOtherGroupsAlone) {
  mixer.setGroupVolumeDb(MixerGroup::Effects, -80.0f);
  mixer.play({.clip = constantClip(1, 0.25f), .group = MixerGroup::Effects});
  // An exact comparison: -80 dB must be cut to true zero, since the plain formula would leave 0.25
  // * 0.0001.
  EXPECT_EQ(peakOf(device.render(64)), 0.0f);
  // The Effects voice is still running here, so a peak of exactly 0.5 shows that it adds nothing
  // to the mix.
  mixer.play({.clip = constantClip(1, 0.5f), .group = MixerGroup::Music});
  EXPECT_FLOAT_EQ(peakOf(device.render(64)), 0.5f);
}

TEST_F(MixerFixture, ResamplesBetweenFramesAtHalfPitch) {
  // At half pitch the read position moves half a clip frame per output frame. The second output
  // frame reads position 0.5, halfway between 0 and 0.5, which gives 0.25; the fifth lands on the
  // last sample.
  auto ramp = AudioClip::fromSamples("ramp", kRate, 1, {0.0f, 0.5f, 1.0f});
  mixer.play({.clip = ramp, .pitch = 0.5f});
  std::vector<float> pcm = device.render(5);
  const float expected[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(pcm[2 * i], expected[i]) << i;
    EXPECT_FLOAT_EQ(pcm[2 * i + 1], expected[i]) << "mono feeds both sides " << i;
  }
}

TEST_F(MixerFixture, StereoKeepsItsSides) {
  // Different values on the two sides show a swap or a blend of the channels, which equal values
  // would hide.
  auto clip = AudioClip::fromSamples("lr", kRate, 2, {0.25f, -0.5f, 0.25f, -0.5f});
  mixer.play({.clip = clip});
  std::vector<float> pcm = device.render(2);
  EXPECT_FLOAT_EQ(pcm[0], 0.25f);
  EXPECT_FLOAT_EQ(pcm[1], -0.5f);
}

TEST_F(MixerFixture, LoopRunsUntilLoopIsTurnedOff) {
  uint32_t v = mixer.play({.clip = constantClip(0.25f, 0.5f), .loop = true});
  // Eight times the clip's length, so a voice that failed to loop would be long gone.
  device.advance(2.0f);
  EXPECT_TRUE(mixer.isPlaying(v));
  mixer.setLoop(v, false);
  // Turning the loop off lets the current pass finish instead of cutting the sound, so one more
  // clip length is enough to reach the end.
  device.advance(0.25f);
  EXPECT_FALSE(mixer.isPlaying(v));
}

TEST_F(MixerFixture, OverlappingVoicesAddUpAndClip) {
  mixer.play({.clip = constantClip(1, 0.25f)});
  mixer.play({.clip = constantClip(1, 0.5f)});
  EXPECT_FLOAT_EQ(peakOf(device.render(16)), 0.75f);
  // The three voices now sum to 1.25, which the output limits to 1.
  mixer.play({.clip = constantClip(1, 0.5f)});
  EXPECT_FLOAT_EQ(peakOf(device.render(16)), 1.0f);
}

TEST_F(MixerFixture, OwnerCallsReachEveryVoiceOfThatOwnerOnly) {
  uint32_t a = mixer.play({.clip = constantClip(1, 0.5f), .owner = 7});
  uint32_t b = mixer.play({.clip = constantClip(1, 0.5f), .scale = 0.5f, .owner = 7});
  uint32_t other = mixer.play({.clip = constantClip(1, 0.25f), .owner = 8});
  mixer.setOwnerVolume(7, 0.0f);
  // Both voices of owner 7 are silenced, so what remains is the 0.25 of owner 8.
  EXPECT_FLOAT_EQ(peakOf(device.render(16)), 0.25f);
  // Volume zero doesn't end a voice; it still counts as playing until it is stopped or runs out.
  EXPECT_TRUE(mixer.isOwnerPlaying(7));
  mixer.stopOwner(7);
  EXPECT_FALSE(mixer.isPlaying(a));
  EXPECT_FALSE(mixer.isPlaying(b));
  EXPECT_TRUE(mixer.isPlaying(other));
}

TEST_F(MixerFixture, BadInputsAreHarmless) {
  // Zero is the id for "nothing started", returned both for a missing clip and for one without
  // frames.
  EXPECT_EQ(mixer.play({}), 0u);
  EXPECT_EQ(mixer.play({.clip = AudioClip::fromSamples("empty", kRate, 1, {})}), 0u);
  EXPECT_EQ(AudioClip::fromSamples("six", kRate, 6, {0, 0, 0, 0, 0, 0}), nullptr);
  // NaN pitch plays at normal speed instead of freezing; a negative one holds still.
  uint32_t nan = mixer.play({.clip = constantClip(0.5f, 0.5f), .pitch = std::nanf("")});
  uint32_t back = mixer.play({.clip = constantClip(0.5f, 0.5f), .pitch = -1.0f});
  // Exactly the clip's length at normal speed: the NaN voice has run out by now, while the one
  // holding still has not moved towards its end.
  device.advance(0.5f);
  EXPECT_FALSE(mixer.isPlaying(nan));
  EXPECT_TRUE(mixer.isPlaying(back));
  // Left running, this voice could add to the peak measured below.
  mixer.stop(back);
  // A NaN volume is silence, not a mix of NaNs.
  mixer.play({.clip = constantClip(0.5f, 0.5f), .volume = std::nanf(""), .owner = 3});
  // NaN comes in by both routes, at play and through the owner's volume, and neither may reach the
  // output.
  mixer.setOwnerVolume(3, std::nanf(""));
  std::vector<float> pcm = device.render(8);
  EXPECT_EQ(peakOf(pcm), 0.0f);
  // Needed besides the peak check, because peakOf passes over NaN samples.
  for (float s : pcm) EXPECT_FALSE(std::isnan(s));
}

struct OutOfRangeCase {
  const char* name;
  float pitch;
  float volume;
  float groupDb;
};

class OutOfRange : public MixerFixture, public testing::WithParamInterface<OutOfRangeCase> {};

// A silent frame between two loud ones: an infinite gain times zero must not become NaN.
TEST_P(OutOfRange, LoopingVoiceMixesWithinRange) {
  const OutOfRangeCase& c = GetParam();
  mixer.setGroupVolumeDb(MixerGroup::Effects, c.groupDb);
  // Four frames looped over 64 output frames: at normal pitch the zero samples come round 16
  // times.
  auto clip = AudioClip::fromSamples("pulse", kRate, 1, {0.5f, 0.0f, -0.5f, 0.0f});
  uint32_t v = mixer.play({.clip = clip, .volume = c.volume, .pitch = c.pitch, .loop = true});
  std::vector<float> pcm = device.render(64);
  for (float s : pcm) {
    ASSERT_FALSE(std::isnan(s)) << c.name;
    ASSERT_LE(std::fabs(s), 1.0f) << c.name;
  }
  EXPECT_TRUE(mixer.isPlaying(v)) << c.name;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(Values, OutOfRange,
                         testing::Values(OutOfRangeCase{"infinite pitch", kInf, 1.0f, 0.0f},
                                         OutOfRangeCase{"infinite volume", 1.0f, kInf, 0.0f},
                                         OutOfRangeCase{"infinite group gain", 1.0f, 1.0f, kInf}),
                         [](const testing::TestParamInfo<OutOfRangeCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "infinite pitch" becomes infinite_pitch.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

// mix() runs on the audio thread, where freeing a clip's samples or a decoder can stall the
// device: an ended voice lets go of them on the next call from the game's side instead.
TEST_F(MixerFixture, EndedVoiceFreesNothingInsideMix) {
  std::shared_ptr<const AudioClip> clip = constantClip(0.125f, 0.5f);
  // A weak pointer sees when the samples are freed without keeping them alive itself. The move
  // into play below gives up the test's own reference for the same reason.
  std::weak_ptr<const AudioClip> watch = clip;
  uint32_t v = mixer.play({.clip = std::move(clip), .owner = 4});
  // Twice the clip's length, so the voice ends inside this mix. It must stop counting as playing
  // at once, although its clip is still held.
  device.advance(0.25f);
  EXPECT_FALSE(mixer.isPlaying(v));
  EXPECT_FALSE(mixer.isOwnerPlaying(4));
  EXPECT_EQ(mixer.voiceCount(), 0);
  EXPECT_FALSE(watch.expired()) << "freed on the audio thread";
  mixer.play({.clip = constantClip(0.125f, 0.5f)});
  EXPECT_TRUE(watch.expired()) << "kept past the next call that can free it";
}

TEST_F(MixerFixture, AdvanceCarriesFractionsOfAFrame) {
  // 0.3 ms is 2.4 frames at 8 kHz: ten steps must mix 24 frames, not 20.
  uint32_t v = mixer.play({.clip = AudioClip::fromSamples("24", kRate, 1, std::vector<float>(24, 0.1f))});
  // Nine steps make 21.6 frames, short of the clip's 24; the tenth completes them. Dropping the
  // fraction at each step would leave the voice running after ten.
  for (int i = 0; i < 9; ++i) device.advance(0.0003f);
  EXPECT_TRUE(mixer.isPlaying(v));
  device.advance(0.0003f);
  EXPECT_FALSE(mixer.isPlaying(v));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The packaged 0.5 s Vorbis tone, once decoded whole and once kept encoded and streamed.
class StreamFixture : public testing::Test {
 protected:
  void SetUp() override {
    // The path is relative, so the tests must run from the directory that holds resources. If the
    // file can't be opened, bytes stays empty and the asserts below stop the test before its body.
    std::ifstream in("resources/Sounds/test/tone_ogg.ogg", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    whole = AudioClip::decode("tone", bytes);
    // The last argument is a length limit in seconds: the half-second tone exceeds 0.1 and stays
    // encoded.
    streamed = AudioClip::decode("tone", bytes, nullptr, 0.1f);
    ASSERT_TRUE(whole);
    ASSERT_TRUE(streamed);
  }
  std::shared_ptr<const AudioClip> whole;
  std::shared_ptr<const AudioClip> streamed;
};

TEST_F(StreamFixture, LongSoundsStayEncoded) {
  EXPECT_FALSE(whole->streamed());
  EXPECT_TRUE(streamed->streamed());
  EXPECT_TRUE(streamed->samples.empty());
  // The length is known up front even though no samples have been decoded into the clip.
  EXPECT_EQ(streamed->frames(), whole->frames());
  EXPECT_EQ(streamed->sampleRate, 22050);
}

struct StreamCase {
  float pitch;
  bool loop;
};

class StreamMix : public StreamFixture, public testing::WithParamInterface<StreamCase> {};

TEST_P(StreamMix, SoundsLikeTheDecodedClip) {
  const StreamCase& c = GetParam();
  // Both mixers run at the clip's own rate, so at pitch 1 each output frame matches one clip
  // frame.
  AudioMixer a(22050), b(22050);
  uint32_t va = a.play({.clip = whole, .pitch = c.pitch, .loop = c.loop});
  uint32_t vb = b.play({.clip = streamed, .pitch = c.pitch, .loop = c.loop});
  ASSERT_NE(vb, 0u);
  // Long enough to cross many decode chunks, the end, and (looping) the seam.
  const int frames = 3 * 11025;
  std::vector<float> outA(2 * frames), outB(2 * frames);
  // 735 frames divide the 33075 evenly into 45 blocks, so the last call ends exactly at the end of
  // the buffers.
  for (int done = 0; done < frames; done += 735) {
    a.mix(outA.data() + 2 * done, 735);
    b.mix(outB.data() + 2 * done, 735);
  }
  int seamFrames = 0;
  for (int i = 0; i < frames; ++i) {
    // The tone is mono and feeds both sides alike, so comparing the left one is enough.
    float d = std::fabs(outA[2 * i] - outB[2 * i]);
    if (d > 1e-4f) ++seamFrames;  // 16-bit rounding of the whole decode is below this
  }
  // A streamed loop holds its last frame at the seam instead of blending into the first.
  EXPECT_LE(seamFrames, c.loop ? 8 : 0);
  EXPECT_EQ(a.isPlaying(va), b.isPlaying(vb));
}

INSTANTIATE_TEST_SUITE_P(Pitch, StreamMix,
                         testing::Values(StreamCase{1.0f, false}, StreamCase{1.5f, false},
                                         StreamCase{0.75f, false}, StreamCase{1.0f, true},
                                         StreamCase{1.5f, true}));

}  // namespace
}  // namespace engine
