#pragma once
// The opening video, played once before the lobby for a new player.
//
//   gm.SetModeFactory(GameMode::Opening, [&] { return std::make_unique<openingmode>(gm, &input); });
//
// The video ("movies/Opening") draws over the main camera, which clears to white. Once it
// plays, a tap or its end goes on to the lobby; a tap before it plays does nothing. It
// cannot hang: a video that fails, or is still not playing 5 s of real time after the
// start, goes on to the lobby too, with a log line.

#include "core/gameprocess.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class VideoPlayer;
struct Input;
}  // namespace engine

class gamemanager;

class openingmode : public gameprocess {
 public:
  static constexpr double START_TIMEOUT = 5.0;
  static constexpr const char* MovieClip = "movies/Opening";

  // input: the frame's pointer (taps); nullptr reads no taps.
  openingmode(gamemanager& gm, const engine::Input* input);

  void loadingupdate() override;
  void update() override;
  void release() override;

  engine::Handle<engine::VideoPlayer> _moviePlayer;
  bool waitForPlay = false;

 private:
  double realtime() const;
  void leave(const char* why);

  gamemanager& gm_;
  const engine::Input* input_;
  engine::Handle<engine::GameObject> movie_;
  double startTime_ = 0;
};
