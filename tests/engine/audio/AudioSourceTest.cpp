/*
 * Tests AudioSource the way a game uses it: a component on a scene object that plays through the
 * AudioSystem of its engine. Running engine frames moves the null device on, so sounds end after a
 * known number of quarter-second steps with no real waiting. The mixer is checked directly where
 * the source alone can't show how many voices are left. The last tests build their own Engine, to
 * cover a missing audio system, an unusable device and two systems on one engine.
 */
#include "engine/audio/AudioSource.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::shared_ptr<const AudioClip> constantClip(float seconds, float value) {
  return AudioClip::fromSamples("beep", 48000, 1,
                                std::vector<float>(static_cast<size_t>(seconds * 48000), value));
}

// A headless engine with the null audio device, stepped in quarter seconds.
class SourceFixture : public testing::Test {
 protected:
  // Order matters: the audio system is built on the engine, and the source is created in the
  // engine's scene after it. Destruction runs the other way, so the system goes before its engine.
  Engine engine;
  AudioSystem audio{engine, {.headless = true}};
  AudioSource* source = engine.scene.CreateObject("Sound")->AddComponent<AudioSource>();

  void step(int quarters) { engine.runFrames(quarters, 0.25f); }
  float peakOfNext(int frames) {
    // Clears earlier peaks so that the result covers just these frames. Rendering also moves the
    // playing sounds on, by a third of a millisecond for 16 frames at 48 kHz.
    audio.nullDevice()->resetPeak();
    audio.nullDevice()->render(frames);
    return audio.nullDevice()->peak();
  }
};

TEST_F(SourceFixture, PlayingRightAfterPlayAndEndedAfterTheClip) {
  source->clip = constantClip(0.5f, 0.5f);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  step(1);
  EXPECT_TRUE(source->isPlaying());
  step(1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, PitchTwoEndsInHalfTheLength) {
  source->clip = constantClip(1.0f, 0.5f);
  source->setPitch(2.0f);
  source->Play();
  step(1);
  EXPECT_TRUE(source->isPlaying());
  step(1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, TwoOneShotsOverlapAndKeepTheSourcePlayingUntilBothEnd) {
  // This clip is never started. Were it sounding as well, the peak below would be 0.875 instead of
  // 0.75.
  auto kept = constantClip(0.25f, 0.125f);
  source->clip = kept;
  source->PlayOneShot(constantClip(0.5f, 0.25f));
  source->PlayOneShot(constantClip(1.0f, 0.5f));
  EXPECT_EQ(source->clip, kept) << "a one-shot never replaces the source's clip";
  EXPECT_FLOAT_EQ(peakOfNext(16), 0.75f) << "both sound at once";
  step(2);
  EXPECT_TRUE(source->isPlaying()) << "the longer one still runs";
  step(1);
  EXPECT_TRUE(source->isPlaying());
  step(1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, PlayRestartsTheClipButLeavesOneShotsRunning) {
  source->clip = constantClip(0.5f, 0.25f);
  source->Play();
  source->PlayOneShot(constantClip(1.0f, 0.5f));
  step(1);
  source->Play();  // clip back to its start, 0.5 s from now
  // Two voices, not three: the second Play replaced the clip's first voice.
  EXPECT_EQ(audio.mixer().voiceCount(), 2);
  // Now 0.75 s in: the restarted clip has run its half second, while the one-second one-shot has a
  // quarter left.
  step(2);
  EXPECT_EQ(audio.mixer().voiceCount(), 1);
  source->Stop();
  EXPECT_FALSE(source->isPlaying()) << "Stop ends one-shots too";
}

TEST_F(SourceFixture, VolumeChangeReachesWhatIsAlreadyPlaying) {
  source->PlayOneShot(constantClip(1.0f, 0.5f));
  source->setVolume(source->volume() * 0.8f);
  EXPECT_FLOAT_EQ(peakOfNext(16), 0.4f);
  source->setVolume(0.0f);
  EXPECT_EQ(peakOfNext(16), 0.0f);
  EXPECT_TRUE(source->isPlaying()) << "silent sounds still run";
}

TEST_F(SourceFixture, GroupAtMinus80IsSilentButStillPlays) {
  source->clip = constantClip(1.0f, 0.5f);
  source->setOutputAudioMixerGroup(MixerGroup::Effects);
  audio.mixer().setGroupVolumeDb(MixerGroup::Effects, -80.0f);
  source->Play();
  EXPECT_EQ(peakOfNext(4800), 0.0f);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(SourceFixture, SoundsRunOutWhileTheGameIsPaused) {
  // Sounds follow unscaled time, so a time scale of zero doesn't hold them.
  engine.clock.timeScale = 0.0f;
  source->clip = constantClip(0.5f, 0.5f);
  source->Play();
  step(2);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, DeactivatingOrDestroyingTheObjectStopsIt) {
  source->clip = constantClip(1.0f, 0.5f);
  // A looping sound can't run out by itself, so its end below must come from deactivating or
  // destroying the object.
  source->setLoop(true);
  source->Play();
  source->gameObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(audio.mixer().voiceCount(), 0);

  LogCapture log;
  source->Play();
  source->PlayOneShot(source->clip);
  EXPECT_FALSE(source->isPlaying()) << "an inactive source plays nothing";
  // Two refused calls, one message: the warning isn't repeated for each attempt.
  EXPECT_EQ(log.count("is inactive and cannot play"), 1);

  source->gameObject()->SetActive(true);
  source->Play();
  engine.scene.Destroy(source->gameObject());
  // Looping is still on, so this quarter second alone could not have ended the voice.
  step(1);
  EXPECT_EQ(audio.mixer().voiceCount(), 0);
}

TEST_F(SourceFixture, ClipsLoadByPathOnceAndMissingOnesAreNull) {
  auto a = audio.loadClip("Sounds/test/tone_ogg");
  // The same path in other letter case must give the same clip object, not a second copy.
  auto b = audio.loadClip("sounds/TEST/tone_ogg");
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  LogCapture log;
  EXPECT_EQ(audio.loadClip("Sounds/test/nothing"), nullptr);
  EXPECT_TRUE(log.has(LogItem::ResourceMissing));
}

TEST(AudioSourceAlone, WithoutAnAudioSystemNothingPlaysAndItSaysSoOnce) {
  Engine engine;
  auto* source = engine.scene.CreateObject("Sound")->AddComponent<AudioSource>();
  source->clip = constantClip(1.0f, 0.5f);
  LogCapture log;
  source->Play();
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log.count("has no audio system"), 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(AudioSystemDevice, NoUsableDeviceFallsBackToTheNullOneAndSaysSo) {
  // SDL reads its driver name from this variable, so it must be set before the system opens a
  // device. A name that matches no driver makes the opening fail.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  Engine engine;
  LogCapture log;
  {
    AudioSystem audio(engine, {.headless = false});
    EXPECT_FALSE(audio.hasRealDevice());
    ASSERT_TRUE(audio.nullDevice());
    EXPECT_TRUE(log.contains("playing silently"));
    auto* source = engine.scene.CreateObject("Sound")->AddComponent<AudioSource>();
    source->clip = constantClip(0.25f, 0.5f);
    source->Play();
    engine.runFrames(1, 0.25f);
    EXPECT_FALSE(source->isPlaying()) << "sounds still run out on the null device";
  }
  // The variable belongs to the whole process, so later tests would otherwise inherit the unusable
  // driver.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(AudioSystemDevice, AnEngineFindsItsNewestSystemWhateverTheOrder) {
  Engine engine;
  auto a = std::make_unique<AudioSystem>(engine, AudioSystem::Desc{});
  auto b = std::make_unique<AudioSystem>(engine, AudioSystem::Desc{});
  EXPECT_EQ(AudioSystem::of(engine.scene), b.get());
  // Removing the older system must not unregister the newer one.
  a.reset();  // out of order: b stays registered
  EXPECT_EQ(AudioSystem::of(engine.scene), b.get());
  b.reset();
  EXPECT_EQ(AudioSystem::of(engine.scene), nullptr);
}

}  // namespace
}  // namespace engine
