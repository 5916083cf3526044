/*
 * Tests the manager's sound calls on a headless audio system with short wave files made for the
 * run. Effects go through a growing pool of sources: a call takes an idle source or adds one, and
 * DeactivateIdleSources gives finished ones back. Clips are loaded by name on first use and kept
 * in a map, whether they are then played or only asked to stop. Music uses a separate source that
 * the test assigns, with its own rules for repeated and missing names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "PlayerStateFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace {

using fixture::enterLobby;

// A mono 16-bit tone of that many seconds at 8 kHz.
void writeTone(const std::filesystem::path& file, float seconds) {
  std::filesystem::create_directories(file.parent_path());
  const uint32_t rate = 8000;
  auto frames = static_cast<uint32_t>(seconds * rate);
  // A constant level is enough, since the tests look at length, volume and playing state, not at
  // the sound. Two seconds give 16000 samples, or 32000 bytes.
  std::vector<int16_t> samples(frames, 4000);
  uint32_t bytes = frames * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out the first 8 bytes of the file: 36 further header bytes plus the
  // samples, so 32036 for a two-second clip.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  // The format block is 16 bytes long: PCM, one channel, the rate, bytes per second, bytes per
  // frame (2) and bits per sample.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

void writeClips(const std::filesystem::path& root) {
  for (const char* name : {"hit", "boom", "mergecomplete", "buttonselect"})
    writeTone(root / "Sounds/sfx" / (std::string(name) + ".wav"), 2.0f);
  // Short on purpose: it ends within a few frames while the two-second clips are still playing.
  writeTone(root / "Sounds/sfx/blip.wav", 0.1f);
  writeTone(root / "Sounds/BGM/lobby.wav", 3.0f);
  writeTone(root / "Sounds/BGM/boss.wav", 3.0f);
}

class SoundTest : public fixture::PlayerStateTest {
 protected:
  SoundTest() : PlayerStateTest(writeClips) {
    audio_ = std::make_unique<engine::AudioSystem>(eng_, engine::AudioSystem::Desc{.headless = true});
  }
  // The audio system was built on eng_, so it goes first, while the base class still holds the
  // engine.
  ~SoundTest() override { audio_.reset(); }

  engine::AudioSource* source(size_t i) { return manager().audiosources.at(i).get(); }
  // Tells whether the source is taken, not whether it can be heard: a source whose sound has ended
  // stays busy until the next sweep.
  bool busy(size_t i) { return source(i)->gameObject()->activeSelf(); }
  // Makes n pool sources, then frees them all.
  void idlePool(int n) {
    // Expects an empty pool. None of the new sources is idle during this loop, so n calls leave
    // exactly n sources at indexes 0 to n - 1.
    for (int i = 0; i < n; ++i) manager().PlayOneShot("boom", {}, 1.0f);
    for (int i = 0; i < n; ++i) source(static_cast<size_t>(i))->Stop();
    // Stop ends the sound but leaves the object active; only the sweep makes the source available
    // again.
    manager().DeactivateIdleSources();
  }

  std::unique_ptr<engine::AudioSystem> audio_;
};

TEST_F(SoundTest, AnEmptyPoolGrowsByOneShotSourcesThatAreNeverTurnedDown) {
  gamemanager& gm = manager();
  for (int i = 0; i < 3; ++i) gm.PlayOneShot("hit", {1, 2, 3}, 1.0f);
  ASSERT_EQ(gm.audiosources.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(source(i)->volume(), 1.0f);
    EXPECT_TRUE(source(i)->isPlaying());  // a one-shot counts
    // A newly added source keeps a null clip, and neither the turn-down nor a stop by name touches
    // it. A reused source carries the clip and is subject to both.
    EXPECT_EQ(source(i)->clip, nullptr);  // not made its clip
    EXPECT_EQ(source(i)->gameObject()->name(), "Sound");
    EXPECT_EQ(source(i)->outputAudioMixerGroup(), engine::MixerGroup::Effects);
    EXPECT_EQ(source(i)->transform()->position().y, 2.0f);
  }
  // Stopping by name does not reach them either.
  gm.PlayOneShot("hit", {}, true, 1.0f);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(source(i)->isPlaying());
}

TEST_F(SoundTest, ReusedSourcesOfTheSameClipAreTurnedDownEachTimeItStartsAgain) {
  idlePool(3);
  gamemanager& gm = manager();
  // Each start multiplies the volume of sources already on this clip by 0.8. Source 2 begins at 1,
  // drops to 0.8 when source 1 starts and to 0.64 when source 0 starts.
  for (int i = 0; i < 3; ++i) gm.PlayOneShot("hit", {}, 1.5f);
  EXPECT_EQ(gm.audiosources.size(), 3u);
  // The last idle source is taken first.
  EXPECT_FLOAT_EQ(source(2)->volume(), 0.64f);
  EXPECT_FLOAT_EQ(source(1)->volume(), 0.8f);
  EXPECT_FLOAT_EQ(source(0)->volume(), 1.0f);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(source(i)->clip, gm.clips.at("hit"));
    EXPECT_EQ(source(i)->pitch(), 1.5f);
    EXPECT_TRUE(source(i)->isPlaying());
  }
  // Another clip leaves them as they are.
  gm.PlayOneShot("boom", {}, 1.0f);
  EXPECT_FLOAT_EQ(source(0)->volume(), 1.0f);
  // The three earlier sources are still busy, so boom had to add a fourth.
  EXPECT_EQ(gm.audiosources.size(), 4u);
}

// Busy sources are passed over, so the choice moves from 2 to 1 while 0 stays idle and the pool
// does not grow.
TEST_F(SoundTest, TheLaterOfTwoIdleSourcesIsReused) {
  idlePool(3);
  gamemanager& gm = manager();
  gm.PlayOneShot("hit", {}, 1.0f);  // the last of three idle: source 2
  EXPECT_TRUE(busy(2));
  gm.PlayOneShot("boom", {}, 1.0f);  // two idle, 0 and 1: the later one
  EXPECT_TRUE(busy(1));
  EXPECT_FALSE(busy(0));
  EXPECT_EQ(gm.audiosources.size(), 3u);
}

TEST_F(SoundTest, EffectsWithSoundOffStillTakeASourceAtVolumeZero) {
  idlePool(1);
  gamemanager& gm = manager();
  gm.LocalSettings.bIsSFXOn = false;
  // Takes the idle source; the next call finds none and adds one. Both routes must give volume 0
  // and still occupy a source.
  gm.PlayOneShot("hit", {}, 1.0f);
  gm.PlayOneShot("hit", {}, 1.0f);
  ASSERT_EQ(gm.audiosources.size(), 2u);
  EXPECT_EQ(source(0)->volume(), 0.0f);
  EXPECT_EQ(source(1)->volume(), 0.0f);
  EXPECT_TRUE(source(0)->isPlaying());
}

TEST_F(SoundTest, AStopRequestStopsEveryBusySourceOfTheClipOrOnlyLoadsAClipNotPlayedYet) {
  idlePool(4);
  gamemanager& gm = manager();
  // Sources are handed out from the end: the two hits take 3 and 2, boom takes 1, and 0 stays idle
  // to show that a stop request starts nothing.
  gm.PlayOneShot("hit", {}, 1.0f);
  gm.PlayOneShot("hit", {}, 1.0f);
  gm.PlayOneShot("boom", {}, 1.0f);
  gm.PlayOneShot("hit", {}, true, 1.0f);
  EXPECT_FALSE(source(3)->isPlaying());
  EXPECT_FALSE(source(2)->isPlaying());
  EXPECT_TRUE(source(1)->isPlaying());  // boom
  EXPECT_FALSE(busy(0));                // nothing started
  // Not loaded before: loaded and kept, nothing plays, no source is taken.
  EXPECT_EQ(gm.clips.count("mergecomplete"), 0u);
  gm.PlayOneShot("mergecomplete", {}, true, 1.0f);
  EXPECT_EQ(gm.clips.count("mergecomplete"), 1u);
  EXPECT_FALSE(busy(0));
  EXPECT_EQ(gm.audiosources.size(), 4u);
}

TEST_F(SoundTest, AMissingClipIsLoggedOnEveryCallAndPlaysNothing) {
  gamemanager& gm = manager();
  engine::LogCapture log;
  // Both overloads are tried, the second with its stop flag off. The failed lookup is not
  // remembered in clips, so the second call searches and logs again.
  gm.PlayOneShot("nowhere", {}, 1.0f);
  gm.PlayOneShot("nowhere", {}, false, 1.0f);
  EXPECT_EQ(log.count("Not Found Clip:nowhere"), 2);
  EXPECT_TRUE(gm.clips.empty());
  EXPECT_TRUE(gm.audiosources.empty());
}

TEST_F(SoundTest, FinishedSourcesAreFreedByTheSweepAndOnlyThen) {
  gamemanager& gm = manager();
  gm.PlayOneShot("blip", {}, 1.0f);
  gm.PlayOneShot("hit", {}, 1.0f);
  // Both sounds are still playing, so this sweep must leave their sources alone.
  gm.DeactivateIdleSources();
  EXPECT_TRUE(busy(0));
  eng_.runFrames(12, 1.0f / 60);  // 0.2 s: the blip has ended, the hit has not
  gm.DeactivateIdleSources();
  EXPECT_FALSE(busy(0));
  EXPECT_TRUE(busy(1));
}

TEST_F(SoundTest, InterfaceSoundsPlayTheirLowerCaseClip) {
  gamemanager& gm = manager();
  gm.PlaySfx(ESfxType::ButtonSelect);
  EXPECT_EQ(gm.clips.count("buttonselect"), 1u);
  engine::LogCapture log;
  // A value outside the enum has no clip name; it is reported in the log.
  gm.PlaySfx(static_cast<ESfxType>(42));
  EXPECT_TRUE(log.contains("not an interface sound"));
}

TEST_F(SoundTest, MusicLoopsIsNotRestartedByItsOwnNameAndStopsOnAnEmptyOne) {
  gamemanager& gm = manager();
  auto* music = eng_.scene.CreateObject("BGM", gm.gameObject())->AddComponent<engine::AudioSource>();
  // Music does not draw on the effects pool, so the manager needs this source before PlayBgm is
  // called.
  gm.bgmaudioSource = music;
  gm.PlayBgm("lobby");
  ASSERT_NE(music->clip, nullptr);
  EXPECT_TRUE(music->loop());
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->volume(), 1.0f);
  auto clip = music->clip;
  music->Stop();
  gm.PlayBgm("lobby");  // same music: a stopped source stays stopped
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(music->clip, clip);

  gm.LocalSettings.bIsBGMOn = false;
  // With music switched off the new clip is still set and started, only at volume 0, just as
  // effects are.
  gm.PlayBgm("boss");
  EXPECT_NE(music->clip, clip);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->volume(), 0.0f);
  gm.PlayBgm("");
  EXPECT_FALSE(music->isPlaying());
  // A name without a file also clears the clip, so the previous music does not stay assigned.
  gm.PlayBgm("no_such_music");
  EXPECT_EQ(music->clip, nullptr);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(SoundTest, AMergeWithoutRewardsPlaysItsSoundAndOpensNothing) {
  gamemanager& gm = manager();
  fixture::RecordingLobby& lobby = enterLobby(gm);
  S_UpgradeOneEquip merge;
  merge.code = 1;
  gm.OnMergeResult(merge);
  // Runs work queued for the main thread before the checks, so a window opened late would be seen
  // too.
  eng_.mainThread.Drain();
  EXPECT_TRUE(lobby.calls.empty());
  ASSERT_EQ(gm.audiosources.size(), 1u);
  EXPECT_TRUE(source(0)->isPlaying());
  EXPECT_EQ(gm.clips.count("mergecomplete"), 1u);
}

}  // namespace
