#pragma once
// A straight timed move. Each call returns the point of the time before the frame, so the
// first frame returns `from` and the last sampled point is one step short of `to`.
//
//   MoveTo m(from, to, 1.5f);
//   actor.position = m.getPosition(delta);
//   if (m.ElpsedTime >= m.duration) ...   // done

#include "engine/core/Vector3.h"

struct MoveTo {
  engine::Vector3 from;
  engine::Vector3 to;
  float ElpsedTime = 0.0f;
  float duration = 0.0f;

  MoveTo(engine::Vector3 from_, engine::Vector3 to_, float duration_)
      : from(from_), to(to_), duration(duration_) {}

  engine::Vector3 getPosition(float delta) {
    // A duration of 0 or less is already at its end.
    float t = duration > 0.0f ? ElpsedTime / duration : 1.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    ElpsedTime += delta;
    if (t >= 1.0f) return to;
    return from + (to - from) * t;
  }
};
