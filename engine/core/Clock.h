#pragma once
// The one clock of a running game.
//
//   clock.timeScale = 0;         // pause: scaled time stands still
//   float dt = clock.deltaTime(); // scaled; unscaledDeltaTime() ignores timeScale
//
// The frame loop calls tick(realDelta) once per frame. A delta above maxDelta (1/3 s)
// is cut to it, so a stall does not teleport the game. Tests step exact deltas.

#include <cstdint>

namespace engine {

class Clock {
 public:
  static constexpr float maxDelta = 1.0f / 3.0f;

  float timeScale = 1.0f;

  // Starts a new frame that lasted `realDelta` seconds of real time.
  void tick(float realDelta);

  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Scaled seconds since start-up (the clock of scaled waits).
  double time() const { return time_; }
  // Unscaled seconds since start-up, as seen by the frame loop.
  double unscaledTime() const { return unscaledTime_; }
  // Real seconds since start-up, stalls included (never cut to maxDelta).
  double realtimeSinceStartup() const { return realtime_; }
  int64_t frameCount() const { return frameCount_; }

 private:
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double realtime_ = 0.0;
  int64_t frameCount_ = 0;
};

}  // namespace engine
