/*
 * Plays the opening video, then switches to the lobby when it ends, is tapped, fails or does not
 * start in time. The single loading step builds the movie object and notes the time; update()
 * first waits for playback to begin, then watches for its end. The switch goes through the
 * manager's setmode, and release() destroys the movie object.
 */
#include "core/openingmode.h"

#include "core/gamemanager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Input.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoScreen.h"

openingmode::openingmode(gamemanager& gm, const engine::Input* input) : gm_(gm), input_(input) {}

double openingmode::realtime() const {
  const engine::Engine* eng = engine::Engine::of(gm_.scene());
  return eng ? eng->clock.realtimeSinceStartup() : 0.0;
}

void openingmode::loadingupdate() {
  engine::GameObject* movie = gm_.scene().CreateObject("movie");
  movie_ = movie;
  auto* player = movie->AddComponent<engine::VideoPlayer>();
  player->clip = MovieClip;
  _moviePlayer = player;
  auto* screen = movie->AddComponent<engine::VideoScreen>();
  engine::GameObject* cameraObject = gm_.mainCamera.get();
  auto* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
  if (camera) {
    screen->targetCamera = camera;
    camera->clearFlags = engine::ClearFlags::Color;
    camera->backgroundColor = {1, 1, 1, 1};
  } else {
    engine::log::warning("openingmode: no main camera to show the video on");
  }
  waitForPlay = true;
  startTime_ = realtime();
  // The base call clears the loading flag; without it this step would run again next frame and
  // create a second movie object.
  gameprocess::loadingupdate();
}

void openingmode::leave(const char* why) {
  if (why) engine::log::warning("openingmode: ", why, "; on to the lobby");
  gm_.setmode(gamemanager::GameMode::LobbyMode);
}

void openingmode::update() {
  engine::VideoPlayer* player = _moviePlayer.get();
  if (!player || player->failed()) return leave("the opening video cannot be played");
  // A player that has not begun also reports that it is not playing, which the last test would
  // take for the end. Taps are ignored during this wait.
  if (waitForPlay) {
    if (!player->isPlaying()) {
      if (realtime() - startTime_ > START_TIMEOUT) leave("the opening video did not start");
      return;
    }
    waitForPlay = false;
  }
  const bool tapped = input_ && input_->pointerDown;
  if (tapped || !player->isPlaying()) leave(nullptr);
}

void openingmode::release() {
  if (engine::GameObject* movie = movie_.get()) movie->scene().Destroy(movie);
}
