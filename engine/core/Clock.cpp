/*
 * Adds each frame's delta to three running times: real time before the cut to maxDelta, unscaled
 * time after it, and scaled time last.
 */
#include "engine/core/Clock.h"

namespace engine {

void Clock::tick(float realDelta) {
  if (!(realDelta >= 0.0f)) realDelta = 0.0f;  // also catches NaN
  realtime_ += realDelta;
  if (realDelta > maxDelta) realDelta = maxDelta;
  unscaledDeltaTime_ = realDelta;
  // A negative or NaN timeScale acts as a pause, so time_ never runs backwards.
  float scale = timeScale > 0.0f ? timeScale : 0.0f;
  deltaTime_ = realDelta * scale;
  unscaledTime_ += realDelta;
  time_ += deltaTime_;
  ++frameCount_;
}

}  // namespace engine
