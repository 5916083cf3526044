/*
 * Plays a clip by holding two pictures, the one on show and the next one decoded. Update() adds
 * the clock's delta to time_, and advanceTo() swaps pictures in until the pending one lies in the
 * future. Prepare() opens the clip on demand, restart() returns to the first picture, and
 * reachEnd() loops or stops.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/video/VideoScreen.h"

namespace engine {

void VideoPlayer::Register(ComponentRegistry& registry) {
  registry.add<VideoPlayer>("VideoPlayer");
  registry.add<VideoScreen>("VideoScreen");
}

// openedClip_ is remembered after a failure too, so repeated calls neither retry nor log again
// until the clip changes.
bool VideoPlayer::Prepare() {
  if (decoder_.isOpen() && clip == openedClip_) return true;
  if (failed_ && clip == openedClip_) return false;
  decoder_.close();
  openedClip_ = clip;
  failed_ = false;
  time_ = 0.0;
  hasFrame_ = hasPending_ = streamOver_ = playing_ = ended_ = false;
  Engine* engine = gameObject() ? Engine::of(scene()) : nullptr;
  Resources* res = resources ? resources : (engine ? &engine->resources : nullptr);
  std::optional<std::filesystem::path> file = res ? res->find(clip, extensions()) : std::nullopt;
  std::string error = clip.empty() ? "no clip set" : (res ? "not found" : "no resources to look in");
  if (file && decoder_.open(*file, &error)) {
    length_ = decoder_.duration();
    return restart();
  }
  failed_ = true;
  log::warning("video \"", clip, "\": ", error);
  return false;
}

bool VideoPlayer::restart() {
  // A freshly opened file already stands at its start, so it needs no seek.
  if (time_ != 0.0 || hasFrame_) {
    if (!decoder_.rewind()) {
      log::warning("video \"", clip, "\": cannot go back to the start");
      return false;
    }
  }
  time_ = 0.0;
  hasFrame_ = hasPending_ = streamOver_ = false;
  ended_ = false;
  advanceTo(0.0);
  return true;
}

void VideoPlayer::Play() {
  if (!Prepare()) return;
  // Only an ended clip starts over; a paused one goes on from time_.
  if (ended_ && !restart()) return;
  playing_ = true;
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
  playing_ = false;
  if (decoder_.isOpen()) restart();
}

void VideoPlayer::readFields(const FieldReader& fields) {
  Component::readFields(fields);
  clip = fields.text("clip", clip);
  playOnAwake = fields.boolean("playOnAwake", playOnAwake);
  isLooping = fields.boolean("isLooping", isLooping);
}

void VideoPlayer::OnEnable() { autoPlayDue_ = playOnAwake; }

void VideoPlayer::OnDisable() { playing_ = false; }

void VideoPlayer::Update() {
  if (autoPlayDue_) {
    // Deferred to the first frame, so whoever made the player can set the clip first.
    autoPlayDue_ = false;
    if (!playing_) {
      Play();
      // This frame's delta is not counted, so playback starts from the picture Prepare() left on
      // show.
      return;
    }
  }
  if (!playing_) return;
  time_ += scene().clock().unscaledDeltaTime();
  advanceTo(time_);
  // Without a known length the clip ends once its last picture has been shown.
  bool over = length_ > 0.0 ? time_ >= length_ : streamOver_ && !hasPending_;
  if (over) reachEnd();
}

void VideoPlayer::advanceTo(double time) {
  while (true) {
    if (!hasPending_) {
      if (streamOver_ || !decoder_.next(pending_)) {
        streamOver_ = true;
        return;
      }
      hasPending_ = true;
    }
    // The first picture shows from time 0 even when it is stamped a little later.
    if (pending_.time > time && hasFrame_) return;
    // Swapping hands the old pixel buffer to the next decode instead of allocating another.
    std::swap(current_, pending_);
    hasPending_ = false;
    hasFrame_ = true;
    ++serial_;
  }
}

void VideoPlayer::reachEnd() {
  if (isLooping) {
    // Taken before restart() zeroes time_, so the loop keeps its overshoot: 10.02 in a 10 second
    // clip resumes at 0.02.
    double over = length_ > 0.0 ? time_ - length_ : 0.0;
    if (restart()) {
      time_ = over;
      advanceTo(time_);
    } else {
      playing_ = false;
    }
  } else {
    playing_ = false;
    ended_ = true;
  }
  // Runs last, on every loop as well, so the handler sees the settled state and may call Play() or
  // Stop().
  if (loopPointReached) loopPointReached(*this);
}

}  // namespace engine
