#pragma once
// A component that plays a packaged video by resource path, frame by frame on the clock.
//
//   auto* movie = scene.CreateObject("movie")->AddComponent<engine::VideoPlayer>();
//   movie->clip = "movies/Opening";      // .mp4, .webm, .ogv or .mkv under resources/
//   // playOnAwake (default on) plays on the first frame after the component is enabled
//   if (movie->isPlaying()) ...          // true from the frame it started until the end
//   if (const engine::VideoFrame* f = movie->frame()) draw(*f);   // the picture due now
//   movie->loopPointReached = [](engine::VideoPlayer&) { ... };   // once at the end
//
// Time runs on the clock's unscaled delta, so pausing the game does not stop the video.
// The video ends when its time reaches the clip's length; a looping one starts over.
// A clip that is missing or unreadable never plays: failed() says so, with one log line.
// Drawing is somebody else's job (a camera quad reads frame() and frameSerial()).

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

class Resources;

class VideoPlayer : public Component {
 public:
  static std::vector<std::string_view> extensions() { return {".mp4", ".webm", ".ogv", ".mkv"}; }

  // Makes "VideoPlayer" and "VideoScreen" known to templates.
  static void Register(ComponentRegistry& registry);

  std::string clip;
  bool playOnAwake = true;
  bool isLooping = false;
  std::function<void(VideoPlayer&)> loopPointReached;
  // Where the clip is looked up; the resources of the scene's engine when unset.
  Resources* resources = nullptr;

  // Opens the clip (again, when `clip` changed); true when it can be played.
  bool Prepare();
  void Play();
  void Pause();
  void Stop();

  bool isPrepared() const { return decoder_.isOpen(); }
  bool isPlaying() const { return playing_; }
  bool ended() const { return ended_; }
  bool failed() const { return failed_; }
  double time() const { return time_; }
  double length() const { return length_; }
  int width() const { return decoder_.width(); }
  int height() const { return decoder_.height(); }

  // The picture due at time(); nullptr before the first one.
  const VideoFrame* frame() const { return hasFrame_ ? &current_ : nullptr; }
  // Counts pictures shown; changes whenever frame() does.
  uint64_t frameSerial() const { return serial_; }

  void readFields(const FieldReader& fields) override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  void advanceTo(double time);
  void reachEnd();
  bool restart();

  VideoDecoder decoder_;
  VideoFrame current_;
  VideoFrame pending_;
  bool hasFrame_ = false;
  bool hasPending_ = false;
  bool streamOver_ = false;
  bool playing_ = false;
  bool ended_ = false;
  bool failed_ = false;
  double time_ = 0.0;
  double length_ = 0.0;
  uint64_t serial_ = 0;
  std::string openedClip_;
  bool autoPlayDue_ = false;
};

}  // namespace engine
