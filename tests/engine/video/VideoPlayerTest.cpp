#include "engine/video/VideoPlayer.h"

#include <cmath>
#include <fstream>

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The opening clip made by scripts/make-video: 272x480, 30 fps, 2 s, a frame counter.
constexpr const char* kOpening = "movies/Opening";

TEST(VideoDecoder, ReadsEveryFrameOfTheOpeningInOrder) {
  Resources resources("resources");
  auto file = resources.find(kOpening, VideoPlayer::extensions());
  ASSERT_TRUE(file);
  VideoDecoder decoder;
  std::string error;
  ASSERT_TRUE(decoder.open(*file, &error)) << error;
  EXPECT_EQ(decoder.width(), 272);
  EXPECT_EQ(decoder.height(), 480);
  EXPECT_NEAR(decoder.duration(), 2.0, 1e-6);
  EXPECT_NEAR(decoder.frameRate(), 30.0, 1e-6);
  VideoFrame frame;
  int count = 0;
  while (decoder.next(frame)) {
    EXPECT_NEAR(frame.time, count / 30.0, 1e-6) << "frame " << count;
    EXPECT_EQ(frame.rgba.size(), 272u * 480u * 4u);
    ++count;
  }
  EXPECT_EQ(count, 60);
  // After a rewind the first frame comes again.
  ASSERT_TRUE(decoder.rewind());
  ASSERT_TRUE(decoder.next(frame));
  EXPECT_EQ(frame.time, 0.0);
}

class OpeningFixture : public testing::Test {
 protected:
  Engine engine;
  int ends = 0;

  VideoPlayer* makePlayer(bool looping = false) {
    GameObject* go = engine.scene.CreateObject("movie");
    auto* p = go->AddComponent<VideoPlayer>();
    // Enabled on attach, so it would already play; set up, then play again from the start.
    p->clip = kOpening;
    p->isLooping = looping;
    p->loopPointReached = [this](VideoPlayer&) { ++ends; };
    p->Play();
    return p;
  }
};

TEST_F(OpeningFixture, PlaysFromItsFirstFrameAndEndsAfterItsLength) {
  VideoPlayer* movie = makePlayer();
  EXPECT_TRUE(movie->isPrepared());
  EXPECT_TRUE(movie->isPlaying()) << "playing at once, before any frame ran";
  ASSERT_TRUE(movie->frame());
  EXPECT_EQ(movie->frame()->time, 0.0);
  engine.runFrames(7, 0.25f);
  EXPECT_TRUE(movie->isPlaying());
  EXPECT_NEAR(movie->frame()->time, 52 / 30.0, 1e-6) << "at 1.75 s, frame 52 is on screen";
  engine.runFrames(1, 0.25f);
  EXPECT_FALSE(movie->isPlaying());
  EXPECT_TRUE(movie->ended());
  EXPECT_EQ(ends, 1);
  engine.runFrames(4, 0.25f);
  EXPECT_EQ(ends, 1) << "the end is reported once";
}

TEST_F(OpeningFixture, RunsOnUnscaledTimeWhileTheGameIsPaused) {
  engine.clock.timeScale = 0.0f;
  VideoPlayer* movie = makePlayer();
  engine.runFrames(8, 0.25f);
  EXPECT_TRUE(movie->ended());
}

TEST_F(OpeningFixture, LoopingStartsOverAndKeepsPlaying) {
  VideoPlayer* movie = makePlayer(true);
  engine.runFrames(9, 0.25f);
  EXPECT_TRUE(movie->isPlaying());
  EXPECT_EQ(ends, 1);
  EXPECT_NEAR(movie->time(), 0.25, 1e-6);
  EXPECT_NEAR(movie->frame()->time, 7 / 30.0, 1e-6);
}

double meanDifference(const std::vector<uint8_t>& rgba, const uint8_t* png, int pixels) {
  double sum = 0;
  for (int i = 0; i < pixels; ++i)
    for (int c = 0; c < 3; ++c) sum += std::abs(int(rgba[i * 4 + c]) - int(png[i * 4 + c]));
  return sum / (pixels * 3.0);
}

// The reference is frame 30 cut out of the clip by the ffmpeg tool, so our decode and
// colour conversion are checked against an outside one.
TEST_F(OpeningFixture, MidClipFrameMatchesTheReferencePicture) {
  VideoPlayer* movie = makePlayer();
  engine.runFrames(4, 0.25f);
  const VideoFrame* f = movie->frame();
  ASSERT_TRUE(f);
  EXPECT_NEAR(f->time, 1.0, 1e-6);

  std::string out =
      (std::filesystem::temp_directory_path() / ("opening_frame30_" + std::to_string(getpid()) + ".png"))
          .string();
  ASSERT_TRUE(stbi_write_png(out.c_str(), f->width, f->height, 4, f->rgba.data(), f->width * 4));

  int w = 0, h = 0, n = 0;
  uint8_t* ref = stbi_load("tests/engine/video/opening_frame30.png", &w, &h, &n, 4);
  ASSERT_TRUE(ref);
  ASSERT_EQ(w, f->width);
  ASSERT_EQ(h, f->height);
  double same = meanDifference(f->rgba, ref, w * h);
  // The first frame must be far off, or this comparison could not tell frames apart.
  movie->Stop();
  double first = meanDifference(movie->frame()->rgba, ref, w * h);
  stbi_image_free(ref);
  EXPECT_LT(same, 2.0) << "written to " << out;
  EXPECT_GT(first, 4 * same + 2.0);
}

TEST(VideoPlayerFailure, MissingOrBrokenClipNeverPlaysAndSaysWhy) {
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("engine_video_bad_" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "movies");
  std::ofstream(root / "movies" / "junk.mp4") << "this is not a video";
  // A real media file without a picture: opened by libav, then given up after its stream search.
  std::filesystem::copy_file("resources/Sounds/test/tone_ogg.ogg", root / "movies" / "sound.ogv");
  {
    Engine engine({.resourcesRoot = root});
    LogCapture log;
    for (const char* clip : {"movies/none", "movies/junk", "movies/sound"}) {
      auto* p = engine.scene.CreateObject("movie")->AddComponent<VideoPlayer>();
      p->playOnAwake = false;
      p->clip = clip;
      p->Play();
      p->Play();
      engine.runFrames(2, 0.25f);
      EXPECT_TRUE(p->failed()) << clip;
      EXPECT_FALSE(p->isPlaying()) << clip;
      EXPECT_FALSE(p->isPrepared()) << clip;
      EXPECT_EQ(p->frame(), nullptr) << clip;
      EXPECT_EQ(log.count(std::string("video \"") + clip), 1) << clip;
    }
  }
  std::filesystem::remove_all(root);
}

// With two engines alive, a player looks in the resources of its own, not of the newest.
TEST(VideoPlayerEngines, LooksInTheResourcesOfItsOwnEngine) {
  Engine withMovies({.resourcesRoot = "resources"});
  Engine without({.resourcesRoot = std::filesystem::temp_directory_path() / "engine_video_no_movies"});
  auto* p = withMovies.scene.CreateObject("movie")->AddComponent<VideoPlayer>();
  p->clip = kOpening;
  p->Play();
  withMovies.runFrames(1, 0.25f);
  EXPECT_FALSE(p->failed());
  EXPECT_TRUE(p->isPlaying());
}

}  // namespace
}  // namespace engine
